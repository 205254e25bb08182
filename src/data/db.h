// Datasets, fields, bookmarks, data sources and data links.
//
// A dataset holds all rows of its result in a RowStore (by column). The records on show are a
// row view over that storage: the storage's row numbers in the order shown, restricted to the
// rows that pass the local filter (Filter, Filtered) and ordered by the local sort
// (SortedFields). Without a local filter or sort the view is the identity and costs nothing;
// ApplyLocalView is the one place that builds it. Neither sends anything to the server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/fielddefs.h"
#include "data/rowstore.h"
#include "ui/classes.h"

namespace data {

class TDataSet;
class TDataSource;
class TLocalView;

// A field of an open dataset: one result column. The value functions read the dataset's
// current record; the ...At functions read a given storage row (TDataSet::RowOfRecNo), so a
// grid can draw rows other than the current one without moving it.
class TField {
 public:
  TField(TDataSet* dataSet, int index, TFieldDesc desc, const Column* column);

  TDataSet* DataSet() const { return dataSet_; }
  int Index() const { return index_; }
  const String& FieldName() const { return desc_.name; }
  const String& DisplayLabel() const { return displayLabel_; }
  void SetDisplayLabel(const String& label) { displayLabel_ = label; }
  // The display label when one is set, else the field name.
  const String& DisplayName() const { return displayLabel_.empty() ? desc_.name : displayLabel_; }
  TFieldType DataType() const { return desc_.type; }
  bool Required() const { return desc_.required; }
  int Size() const { return desc_.size; }
  bool IsBlob() const;
  const TFieldDesc& Desc() const { return desc_; }
  bool Visible = true;

  bool IsNull() const { return IsNullAt(CurrentRow()); }
  String AsString() const { return AsStringAt(CurrentRow()); }
  std::int32_t AsInteger() const { return AsIntegerAt(CurrentRow()); }
  std::int64_t AsLargeInt() const { return AsLargeIntAt(CurrentRow()); }
  double AsFloat() const { return AsFloatAt(CurrentRow()); }
  bool AsBoolean() const { return AsBooleanAt(CurrentRow()); }
  double AsDateTime() const { return AsDateTimeAt(CurrentRow()); }
  std::string AsBytes() const { return AsBytesAt(CurrentRow()); }

  // A row of -1 (no current record) reads as null. The value readers of a blob field read
  // its whole content (see below) and raise EDatabaseError when it cannot be read.
  bool IsNullAt(std::int64_t row) const;
  String AsStringAt(std::int64_t row) const;
  std::int32_t AsIntegerAt(std::int64_t row) const;
  std::int64_t AsLargeIntAt(std::int64_t row) const;
  double AsFloatAt(std::int64_t row) const;
  bool AsBooleanAt(std::int64_t row) const;
  double AsDateTimeAt(std::int64_t row) const;
  std::string AsBytesAt(std::int64_t row) const;
  // AsStringAt's text in UTF-8, appended to `out`, without the detour through UTF-16: for
  // writers that go through many rows (the CSV export).
  void AppendUtf8At(std::int64_t row, std::string& out) const;
  // A float field's value in the exports' form (RoundTripText in floattext.h): the shortest
  // text that reads back as exactly the value kept, a FLOAT's as a float (the grid shows 15 or
  // 7 digits); appended to `out`. For every other field, AsStringAt in UTF-8.
  void AppendRoundTripTextAt(std::int64_t row, std::string& out) const;
  std::string RoundTripTextAt(std::int64_t row) const;
  // The number that text reads as: a DOUBLE PRECISION value itself, a FLOAT value as
  // RoundTripValue (AsFloatAt, like the grid, reads a FLOAT at 7 digits). AsFloatAt for every
  // other field.
  double RoundTripFloatAt(std::int64_t row) const;
  // The bytes of a text value (ValueClass::Text) as they are kept, without a copy, for readers
  // that go through many rows; valid while the dataset stays open. Empty for null and for every
  // other kind of value.
  std::string_view TextBytesAt(std::int64_t row) const;

  // --- Blob contents ---
  // A blob field (ftWideMemo, ftBlob) of a SELECT's rows keeps only the blob's id; its
  // content is read from the server, in the transaction that read the rows, when one of these
  // asks for it (a whole content is read again by each call; see TBlobReader for the short
  // starts read for cells, which are kept while the rows live). That works while the dataset is
  // open and its connection is there; otherwise, and when the server refuses, they raise
  // EDatabaseError with the reason. For every other field they read the value as it is kept.
  //
  // The whole content, as stored: a text blob's text in UTF-8 (as stored for character set
  // NONE), a binary blob's bytes; "" for null. Raises EDatabaseError also for a content
  // larger than MaxBlobBytes or than memory can hold. What a copy, an export, the record
  // view or a filter reads. (AsStringAt and AsBytesAt read the same content.)
  std::string BlobContentAt(std::int64_t row) const;
  // At most the first `maxBytes` bytes of the content.
  std::string BlobPrefixAt(std::int64_t row, std::size_t maxBytes) const;
  // The text that a grid cell shows: AsStringAt for every field but a blob; for a blob the
  // text of its first kCellTextBytes bytes at most (cut before a character that they hold
  // only in part), which is more than a cell of any screen shows. A blob that cannot be read
  // shows "(error: " and the reason, then ")"; this never raises for a blob.
  String CellTextAt(std::int64_t row) const;
  // The same from at most the first `maxBytes` bytes of a blob (4 to kCellTextBytes), for a
  // cell that shows less; `more`, when given, tells whether the content goes on after them.
  String CellTextAt(std::int64_t row, std::size_t maxBytes, bool* more) const;
  static constexpr std::size_t kCellTextBytes = 2048;

 private:
  std::int64_t CurrentRow() const;
  // The bytes of a variable-length value (text, binary, blob), at most `limit` of them.
  std::string ContentAt(std::uint32_t row, std::size_t limit) const;
  TDataSet* dataSet_;
  int index_;
  TFieldDesc desc_;
  const Column* column_;
  String displayLabel_;
};

class TFields {
 public:
  int Count() const { return static_cast<int>(list_.size()); }
  // Raise EListError for an index outside 0 .. Count() - 1.
  TField* operator[](int index) const { return Fields(index); }
  TField* Fields(int index) const {
    if (index < 0 || index >= Count()) throw ui::EListError(u"List index out of bounds");
    return list_[static_cast<std::size_t>(index)].get();
  }

 private:
  friend class TDataSet;
  std::vector<std::unique_ptr<TField>> list_;
};

// A place in a dataset: the storage row of a record. Valid until the dataset closes.
struct TBookmark {
  std::int64_t row = -1;
  bool Empty() const { return row < 0; }
};

using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;

class TDataSet : public ui::TComponent {
 public:
  explicit TDataSet(ui::TComponent* owner);
  ~TDataSet() override;

  bool Active() const { return active_; }
  void SetActive(bool active);
  void Open();
  void Close();
  // Raises EDatabaseError "<name>: Cannot perform this operation on a closed dataset" unless open.
  void CheckActive() const;

  const TFields& Fields() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(const String& name) const;  // nullptr when there is none
  TField* FieldByName(const String& name) const;  // raises EDatabaseError when there is none

  int RecordCount() const;  // records on show (those that pass the local filter)
  int RecNo() const;        // 1-based; 0 without a current record
  void SetRecNo(int recNo);
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);  // returns the number of records moved
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return RecordCount() == 0; }

  TBookmark GetBookmark() const;
  bool BookmarkValid(const TBookmark& bookmark) const;
  void GotoBookmark(const TBookmark& bookmark);  // raises EDatabaseError when not on show
  void FreeBookmark(TBookmark& bookmark) { bookmark = {}; }

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // The local filter and sort. They are kept while the dataset is closed and applied when it
  // opens. A text is parsed when it takes effect: a filter text while Filtered is on, a sort
  // text while the dataset is open. One that does not parse raises (EDatabaseError,
  // EConvertError) and changes nothing: the setting keeps its old value, the view its rows.
  const String& Filter() const { return filter_; }
  void SetFilter(const String& filter);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  // "NAME ASC; ID DESC; ": a stable sort by these fields; empty for storage order.
  const String& SortedFields() const { return sortedFields_; }
  void SetSortedFields(const String& sortedFields);
  // A filter of the program's own on top of the Filter text: while Filtered is on, a record is
  // on show only when this also accepts its storage row. Setting it rebuilds the records on
  // show at once while the dataset is open and filtered; closing the dataset removes it.
  using TFilterRecordEvent = std::function<void(TDataSet* DataSet, std::int64_t Row, bool& Accept)>;
  const TFilterRecordEvent& OnFilterRecord() const { return onFilterRecord_; }
  void SetOnFilterRecord(TFilterRecordEvent handler);

  // The storage row of record `recNo` (1-based) of the records on show; -1 outside.
  std::int64_t RowOfRecNo(int recNo) const;
  // The storage row of the current record; -1 without one.
  std::int64_t CurrentRow() const { return RowOfRecNo(RecNo()); }
  // Bytes held for the rows (values, offsets, null bitmaps, row view).
  std::size_t MemoryUsage() const;

  TDataSetNotifyEvent AfterOpen;
  TDataSetNotifyEvent BeforeClose;
  TDataSetNotifyEvent AfterClose;
  TDataSetNotifyEvent AfterScroll;

 protected:
  // Fills `store` and `fields` with the result; raises on failure (the dataset stays closed).
  virtual void InternalOpen(RowStore& store, std::vector<TFieldDesc>& fields) = 0;
  // Builds the row view from Filter, Filtered and SortedFields (through SetRowView). Raises
  // for a text that does not parse, leaving the view as it was.
  virtual void ApplyLocalView();
  // The storage rows on show, in order. An empty `rows` with identity true shows every row
  // in storage order.
  void SetRowView(std::vector<std::uint32_t> rows, bool identity);
  const RowStore& Store() const { return *store_; }

 private:
  friend class TDataSource;
  friend class TField;
  enum class Event { ActiveChanged, DataSetChanged, Scrolled };
  void Notify(Event event, int distance = 0);
  void MoveTo(int pos, bool fireScroll);
  void ChangeLocalView(const String& filter, bool filtered, const String& sortedFields,
                       bool rebuild = false);
  void Teardown();
  int ViewSize() const;
  int ViewPos(std::int64_t row) const;

  bool active_ = false;
  std::unique_ptr<RowStore> store_;
  TFields fields_;
  std::vector<std::uint32_t> view_;
  bool identity_ = true;
  int pos_ = -1;  // index into the view; -1 when empty
  bool eof_ = true;
  bool bof_ = true;
  int disableCount_ = 0;
  bool activeChangedWhileDisabled_ = false;
  bool wasActiveAtDisable_ = false;
  String filter_;
  bool filtered_ = false;
  String sortedFields_;
  TFilterRecordEvent onFilterRecord_;
  std::unique_ptr<TLocalView> localView_;  // made when first needed, while open
  std::vector<TDataSource*> sources_;
};

class TDataLink;

// Connects data links (grids, data-aware controls) to a dataset.
class TDataSource : public ui::TComponent {
 public:
  explicit TDataSource(ui::TComponent* owner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);

 private:
  friend class TDataSet;
  friend class TDataLink;
  void Broadcast(int event, int distance);
  TDataSet* dataSet_ = nullptr;
  std::vector<TDataLink*> links_;
};

// A listener of a dataset through a data source. Nothing is sent while the dataset's
// controls are disabled; EnableControls then sends one DataSetChanged (and ActiveChanged
// first when the dataset opened or closed meanwhile).
class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const { return source_ ? source_->DataSet() : nullptr; }
  bool Active() const { return DataSet() && DataSet()->Active(); }

 protected:
  friend class TDataSource;
  // The dataset opened or closed, or the link was connected to another dataset.
  virtual void ActiveChanged() {}
  // Rows, row view (filter, sort) or the records on show changed: redraw everything.
  virtual void DataSetChanged() {}
  // The current record moved by `distance` records of the view.
  virtual void DataSetScrolled(int /*distance*/) {}

 private:
  TDataSource* source_ = nullptr;
};

}  // namespace data
