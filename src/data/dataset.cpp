#include <algorithm>
#include <new>

#include "data/db.h"
#include "data/localview.h"

namespace data {

// --- TDataSet ------------------------------------------------------------------------------

TDataSet::TDataSet(ui::TComponent* owner) : ui::TComponent(owner) {}

TDataSet::~TDataSet() {
  MarkDestroying();
  Teardown();
  // Data sources that still point here let go; their links learn that the dataset is gone.
  while (!sources_.empty()) sources_.back()->SetDataSet(nullptr);
}

void TDataSet::SetActive(bool active) {
  if (active)
    Open();
  else
    Close();
}

void TDataSet::Open() {
  if (active_) return;
  auto store = std::make_unique<RowStore>();
  std::vector<TFieldDesc> descs;
  try {
    InternalOpen(*store, descs);
  } catch (const std::bad_alloc&) {
    throw ui::EDatabaseError(u"Not enough memory to hold the rows of the result");
  }
  store_ = std::move(store);
  for (std::size_t i = 0; i < descs.size(); ++i) {
    const Column* column = i < store_->columns.size() ? &store_->columns[i] : nullptr;
    fields_.list_.push_back(
        std::make_unique<TField>(this, static_cast<int>(i), std::move(descs[i]), column));
  }
  active_ = true;
  identity_ = true;
  view_.clear();
  // A local filter or sort that does not parse keeps the dataset closed.
  try {
    ApplyLocalView();
  } catch (const std::bad_alloc&) {
    Teardown();
    throw ui::EDatabaseError(u"Not enough memory to filter or sort the rows");
  } catch (...) {
    Teardown();
    throw;
  }
  pos_ = ViewSize() > 0 ? 0 : -1;
  bof_ = true;
  eof_ = ViewSize() == 0;
  Notify(Event::ActiveChanged);
  if (AfterOpen) AfterOpen(this);
  if (AfterScroll) AfterScroll(this);
}

void TDataSet::Close() {
  if (!active_) return;
  // A dataset being destroyed closes without its events: their handlers may belong to an
  // owner that is going away as well.
  const bool events = !Destroying();
  if (events && BeforeClose) BeforeClose(this);
  Teardown();
  // Links of a dataset being destroyed hear it once, when their sources let go.
  if (events) Notify(Event::ActiveChanged);
  if (events && AfterClose) AfterClose(this);
}

void TDataSet::Teardown() {
  active_ = false;
  fields_.list_.clear();
  store_.reset();
  view_.clear();
  view_.shrink_to_fit();
  localView_.reset();
  onFilterRecord_ = nullptr;  // it was for the rows that have gone
  identity_ = true;
  pos_ = -1;
  eof_ = bof_ = true;
}

// The error names the dataset, as the data layer's errors about a component do ("ZQuery1: ...").
void TDataSet::CheckActive() const {
  if (!active_)
    throw ui::EDatabaseError((Name().empty() ? String() : Name() + u": ") +
                             u"Cannot perform this operation on a closed dataset");
}

TField* TDataSet::FindField(const String& name) const {
  // An exact match first; otherwise without regard to (ASCII) case.
  for (const auto& f : fields_.list_)
    if (f->FieldName() == name) return f.get();
  const String wanted = os::AsciiUpper(name);
  for (const auto& f : fields_.list_)
    if (os::AsciiUpper(f->FieldName()) == wanted) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const String& name) const {
  if (TField* f = FindField(name)) return f;
  throw ui::EDatabaseError(u"Field '" + name + u"' not found");
}

int TDataSet::ViewSize() const {
  if (!active_) return 0;
  return identity_ ? static_cast<int>(store_->rowCount) : static_cast<int>(view_.size());
}

int TDataSet::RecordCount() const { return ViewSize(); }

int TDataSet::RecNo() const { return active_ && pos_ >= 0 ? pos_ + 1 : 0; }

std::int64_t TDataSet::RowOfRecNo(int recNo) const {
  if (recNo < 1 || recNo > ViewSize()) return -1;
  return identity_ ? recNo - 1 : static_cast<std::int64_t>(view_[recNo - 1]);
}

int TDataSet::ViewPos(std::int64_t row) const {
  if (!active_ || row < 0 || row >= static_cast<std::int64_t>(store_->rowCount)) return -1;
  if (identity_) return static_cast<int>(row);
  // A linear search: bookmarks are taken back rarely (around an export), and a million
  // rows take a millisecond.
  auto it = std::find(view_.begin(), view_.end(), static_cast<std::uint32_t>(row));
  return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
}

void TDataSet::MoveTo(int pos, bool fireScroll) {
  const int old = pos_;
  pos_ = pos;
  if (pos_ != old) Notify(Event::Scrolled, pos_ - old);
  if (fireScroll && AfterScroll) AfterScroll(this);
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  const int n = ViewSize();
  if (n == 0) return;
  recNo = std::clamp(recNo, 1, n);
  bof_ = eof_ = false;
  MoveTo(recNo - 1, true);
}

void TDataSet::First() {
  CheckActive();
  bof_ = true;
  eof_ = ViewSize() == 0;
  MoveTo(ViewSize() > 0 ? 0 : -1, true);
}

void TDataSet::Last() {
  CheckActive();
  eof_ = true;
  bof_ = ViewSize() == 0;
  MoveTo(ViewSize() - 1, true);
}

int TDataSet::MoveBy(int distance) {
  CheckActive();
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  const int n = ViewSize();
  const long long target = static_cast<long long>(pos_) + distance;
  int pos;
  if (target >= n) {
    pos = n - 1;
    eof_ = true;
    bof_ = false;
  } else if (target < 0) {
    pos = 0;
    bof_ = true;
    eof_ = false;
  } else {
    pos = static_cast<int>(target);
    bof_ = eof_ = false;
  }
  if (n == 0) pos = -1;
  const int moved = pos - pos_;
  MoveTo(pos, true);
  return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

TBookmark TDataSet::GetBookmark() const { return TBookmark{CurrentRow()}; }

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  return ViewPos(bookmark.row) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckActive();
  const int pos = ViewPos(bookmark.row);
  if (pos < 0) throw ui::EDatabaseError(u"Record not found");
  bof_ = eof_ = false;
  MoveTo(pos, true);
}

void TDataSet::DisableControls() {
  if (disableCount_++ == 0) {
    activeChangedWhileDisabled_ = false;
    wasActiveAtDisable_ = active_;
  }
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  if (activeChangedWhileDisabled_ || wasActiveAtDisable_ != active_) Notify(Event::ActiveChanged);
  if (active_) Notify(Event::DataSetChanged);
}

// A filter text takes effect only while Filtered is on; otherwise it is kept as it is, and
// parsed when Filtered goes on (as a VCL dataset does).
void TDataSet::SetFilter(const String& filter) {
  if (filter == filter_) return;
  ChangeLocalView(filter, filtered_, sortedFields_);
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  ChangeLocalView(filter_, filtered, sortedFields_);
}

void TDataSet::SetSortedFields(const String& sortedFields) {
  if (sortedFields == sortedFields_) return;
  ChangeLocalView(filter_, filtered_, sortedFields);
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler) {
  const bool had = static_cast<bool>(onFilterRecord_);
  TFilterRecordEvent old = std::move(onFilterRecord_);
  onFilterRecord_ = std::move(handler);
  if (!had && !onFilterRecord_) return;
  try {
    ChangeLocalView(filter_, filtered_, sortedFields_, true);
  } catch (...) {
    onFilterRecord_ = std::move(old);
    throw;
  }
}

void TDataSet::ApplyLocalView() {
  if (!localView_) {
    std::vector<TFieldDesc> descs;
    for (const auto& f : fields_.list_) descs.push_back(f->Desc());
    localView_ = std::make_unique<TLocalView>(*store_, descs);
  }
  std::vector<std::uint32_t> rows;
  bool identity = true;
  localView_->Build(filter_, filtered_, sortedFields_, rows, identity);
  if (filtered_ && onFilterRecord_) {
    // The program's own filter runs over what the Filter text and the sort left, in order.
    const TFilterRecordEvent handler = onFilterRecord_;  // it may be replaced while it runs
    std::vector<std::uint32_t> kept;
    auto offer = [&](std::uint32_t row) {
      bool accept = true;
      handler(this, row, accept);
      if (accept) kept.push_back(row);
    };
    if (identity)
      for (std::uint32_t row = 0; row < store_->rowCount; ++row) offer(row);
    else
      for (std::uint32_t row : rows) offer(row);
    rows = std::move(kept);
    identity = false;
  }
  SetRowView(std::move(rows), identity);
}

void TDataSet::SetRowView(std::vector<std::uint32_t> rows, bool identity) {
  identity_ = identity;
  view_ = identity ? std::vector<std::uint32_t>() : std::move(rows);
}

// The new settings are put in place and the view is built from them; when that fails the old
// settings come back and the view, the current record and the listeners are untouched. On
// success the current record stays current when it is still on show, else the first one is,
// and the listeners hear one DataSetChanged (held back while the controls are disabled).
void TDataSet::ChangeLocalView(const String& filter, bool filtered, const String& sortedFields,
                               bool rebuild) {
  const bool viewChanges = active_ && (filtered != filtered_ || sortedFields != sortedFields_ ||
                                       (filtered && filter != filter_) || (rebuild && filtered));
  String oldFilter = filter_;
  String oldSortedFields = sortedFields_;
  const bool oldFiltered = filtered_;
  filter_ = filter;
  filtered_ = filtered;
  sortedFields_ = sortedFields;
  if (!viewChanges) return;
  const std::int64_t row = CurrentRow();
  try {
    try {
      ApplyLocalView();
    } catch (const std::bad_alloc&) {
      throw ui::EDatabaseError(u"Not enough memory to filter or sort the rows");
    }
  } catch (...) {
    filter_ = std::move(oldFilter);
    filtered_ = oldFiltered;
    sortedFields_ = std::move(oldSortedFields);
    throw;
  }
  const int pos = ViewPos(row);
  pos_ = pos >= 0 ? pos : (ViewSize() > 0 ? 0 : -1);
  bof_ = pos < 0;
  eof_ = ViewSize() == 0;
  Notify(Event::DataSetChanged);
}

std::size_t TDataSet::MemoryUsage() const {
  if (!store_) return 0;
  return store_->MemoryUsage() + view_.capacity() * sizeof(std::uint32_t) +
         (localView_ ? localView_->MemoryUsage() : 0);
}

void TDataSet::Notify(Event event, int distance) {
  if (disableCount_ > 0) {
    if (event == Event::ActiveChanged) activeChangedWhileDisabled_ = true;
    return;
  }
  // Copied: a listener may detach a source while it is told.
  const std::vector<TDataSource*> sources = sources_;
  for (TDataSource* s : sources)
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
      s->Broadcast(static_cast<int>(event), distance);
}

// --- TDataSource ---------------------------------------------------------------------------

TDataSource::TDataSource(ui::TComponent* owner) : ui::TComponent(owner) {}

TDataSource::~TDataSource() {
  MarkDestroying();
  if (dataSet_) {
    auto& s = dataSet_->sources_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    dataSet_ = nullptr;
  }
  // The links lose their dataset: tell them, as a closing dataset would, so that a grid does
  // not keep the columns of a dataset it can no longer reach.
  const std::vector<TDataLink*> links = std::move(links_);
  links_.clear();
  for (TDataLink* link : links) link->source_ = nullptr;
  for (TDataLink* link : links) link->ActiveChanged();
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) {
    auto& s = dataSet_->sources_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  }
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->sources_.push_back(this);
  Broadcast(static_cast<int>(TDataSet::Event::ActiveChanged), 0);
}

void TDataSource::Broadcast(int event, int distance) {
  const std::vector<TDataLink*> links = links_;
  for (TDataLink* link : links) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) continue;
    switch (static_cast<TDataSet::Event>(event)) {
      case TDataSet::Event::ActiveChanged: link->ActiveChanged(); break;
      case TDataSet::Event::DataSetChanged: link->DataSetChanged(); break;
      case TDataSet::Event::Scrolled: link->DataSetScrolled(distance); break;
    }
  }
}

// --- TDataLink -----------------------------------------------------------------------------

TDataLink::~TDataLink() {
  if (source_) {
    auto& l = source_->links_;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == source_) return;
  if (source_) {
    auto& l = source_->links_;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
  source_ = source;
  if (source_) source_->links_.push_back(this);
  ActiveChanged();
}

}  // namespace data
