/*
 * Standard controls: a label that paints itself, and controls backed by a platform peer (button,
 * edit, memo, rich edit, combo box, list box, check box, radio button, group box). Each setter
 * stores the value in a field and passes it to the peer only when one exists. NewPeer builds a new
 * peer from those fields, and InitPeer pushes the remaining fields into it once it exists, so
 * settings made before the window is created still take effect. Settings that are creation
 * arguments (scroll bars, word wrap, combo style, check alignment, AllowGrayed) go through
 * RecreateWnd instead. The Notify* methods take the peer's reports, update the fields first and
 * raise the events after.
 */
#include "ui/stdctrls.h"

#include <algorithm>

#include "os/peers/button.h"
#include "os/peers/edit.h"
#include "os/peers/list.h"
#include "ui/forms.h"

namespace ui {

namespace {
// Appended by EndEllipsis and placed between the kept head and the file name by PathEllipsis.
const String kDots = u"...";
}  // namespace

namespace {

// The longest prefix of `text` (as a count of characters, below `text.size()`) for which
// `make(prefix length)` still fits `width`; -1 when not even the empty prefix does. The width
// grows with the prefix, so a binary search finds it in a logarithmic number of measurements:
// a path of thousands of characters is shortened at once.
template <class Make>
long LongestFitting(std::size_t size, const os::FontSpec& font, int width, Make make) {
  // Callers have already found that the whole text is too wide, so hi starts at size. The loop
  // keeps two rules: make(hi) is too wide, and make(lo) fits or lo is -1.
  long lo = -1, hi = static_cast<long>(size);  // make(lo + 1 ...) unknown; make(hi) too wide
  while (hi - lo > 1) {
    // hi - lo > 1, so mid lies strictly between them and make is only called with 0..size-1.
    // Example: size 10 where 4 characters fit and 5 do not: mids 4, 7, 5, ending at lo 4, hi 5.
    const long mid = lo + (hi - lo) / 2;
    if (os::TextWidth(font, make(static_cast<std::size_t>(mid))) <= width)
      lo = mid;
    else
      hi = mid;
  }
  // Each measurement that fits raises lo, so lo ends as the longest fitting prefix, or -1.
  return lo;
}

}  // namespace

// Example: "Document" too wide becomes e.g. "Docu...". The result is empty when even "..." alone
// does not fit.
String EndEllipsis(const String& text, const os::FontSpec& font, int width) {
  if (os::TextWidth(font, text) <= width) return text;
  auto make = [&](std::size_t keep) { return text.substr(0, keep) + kDots; };
  const long keep = LongestFitting(text.size(), font, width, make);
  return keep >= 0 ? make(static_cast<std::size_t>(keep)) : String();
}

String PathEllipsis(const String& text, const os::FontSpec& font, int width) {
  if (os::TextWidth(font, text) <= width) return text;
  // The last separator of either kind. At position 0 (as in "/file") the head would be empty, with
  // nothing to cut, so the text falls back to an end ellipsis.
  const std::size_t sep = text.find_last_of(u"\\/");
  if (sep == String::npos || sep == 0) return EndEllipsis(text, font, width);
  const String head = text.substr(0, sep);
  // The tail keeps its separator and only the head is shortened: "C:\dir\sub\file.txt" may become
  // "C:\di...\file.txt".
  const String tail = text.substr(sep);
  auto make = [&](std::size_t keep) { return head.substr(0, keep) + kDots + tail; };
  const long keep = LongestFitting(head.size(), font, width, make);
  // When not even "..." plus the tail fits, that string is itself cut from its end.
  return keep >= 0 ? make(static_cast<std::size_t>(keep)) : EndEllipsis(kDots + tail, font, width);
}

// --- TLabel -------------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  width_ = 65;
  height_ = 17;
  SetAutoSize(true);
}

void TLabel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TLabel::SetEllipsisPosition(TEllipsisPosition position) {
  if (position == ellipsis_) return;
  ellipsis_ = position;
  Invalidate();
}

void TLabel::SetShowAccelChar(bool on) {
  if (on == showAccelChar_) return;
  showAccelChar_ = on;
  // Showing or hiding the accelerator changes the text that is measured, so the size is recomputed
  // before the repaint.
  AdjustSize();
  Invalidate();
}

// The text that is measured and drawn; the raw text_ is kept for accelerator lookup.
String TLabel::PlainText() const { return showAccelChar_ ? StripAccel(text_) : text_; }

String TLabel::DisplayText() const {
  const String text = PlainText();
  switch (ellipsis_) {
    // Measured against the label's whole width; the word ellipsis is shortened the same way as the
    // end ellipsis.
    case epPathEllipsis: return PathEllipsis(text, font_.Spec(), width_);
    case epEndEllipsis:
    case epWordEllipsis: return EndEllipsis(text, font_.Spec(), width_);
    case epNone: break;
  }
  return text;
}

// AutoSize: the size of the text; a right-justified label keeps its right edge.
void TLabel::AdjustSize() {
  if (!AutoSize()) return;
  String text = PlainText();
  // An empty label is sized as one space, so it keeps the font's height and a non-zero width.
  if (text.empty()) text = String(1, u' ');
  const int width = os::TextWidth(font_.Spec(), text);
  const int height = os::TextHeight(font_.Spec());
  int left = left_;
  // The right edge stays fixed: left 10 and width 65 with a new width of 40 gives left 35, right
  // edge still 75.
  if (alignment_ == taRightJustify) left = left_ + width_ - width;
  SetBounds(left, top_, width, height);
}

void TLabel::TextChanged() {
  AdjustSize();
  Invalidate();
}

void TLabel::Paint() {
  TCanvas& c = canvas_;
  if (!Enabled()) c.Font.SetColor(clGrayText);
  c.Brush.Color = color_;
  // A clear brush leaves the parent's background behind the text.
  c.Brush.Style = Transparent ? bsClear : bsSolid;
  const String text = DisplayText();
  const int textWidth = c.TextWidth(text);
  int x = 0;
  if (alignment_ == taRightJustify) x = width_ - textWidth;
  // Text wider than the label gives a negative x, so centring then crops both ends.
  if (alignment_ == taCenter) x = (width_ - textWidth) / 2;
  c.TextRect(TRect{0, 0, width_, height_}, x, 0, text);
  // The accelerator letter is underlined, as Windows draws a label's "&" letter.
  const int accel = showAccelChar_ && ellipsis_ == epNone ? AccelIndex(text_) : -1;
  // The index comes from the raw text, so it is checked against the drawn text before it is used;
  // an ellipsis would have moved the letters, which is why no underline is drawn then.
  if (accel >= 0 && static_cast<std::size_t>(accel) < text.size()) {
    const int left = x + c.TextWidth(text.substr(0, accel));
    const int right = left + c.TextWidth(text.substr(accel, 1));
    // The line sits on the last row of the lower of the label and the text, so it stays inside the
    // label.
    const int y = std::min(height_, c.TextHeight(text)) - 1;
    c.Pen.Color = c.Font.Color();
    c.MoveTo(left, y);
    c.LineTo(right, y);
  }
}

bool TLabel::DialogChar(char16_t ch) {
  // Returns false, leaving the character to other controls, unless the label has an enabled,
  // visible focus target, shows accelerators and the character matches its accelerator.
  if (!focusControl_ || !Enabled() || !Visible() || !showAccelChar_ || !IsAccel(ch, text_)) return false;
  if (!focusControl_->CanFocus()) return false;
  focusControl_->SetFocus();
  return true;
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // Forgets the focus target when that component goes, so DialogChar never reaches a removed
  // control.
  if (operation == TOperation::opRemove && component == focusControl_) focusControl_ = nullptr;
}

// --- TButton ------------------------------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  width_ = 75;
  height_ = 25;
  SetTabStop(true);
}

void TButton::SetDefault(bool on) {
  if (on == default_) return;
  default_ = on;
  // Without a peer, InitPeer applies default_ once the window exists.
  if (Peer()) PeerAs<os::ButtonPeer>()->SetDefault(on);
}

void TButton::Click() {
  // The owning form's modal result is set before the click handlers run.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TWinControl::Click();
}

bool TButton::DialogChar(char16_t ch) {
  if (!IsAccel(ch, text_) || !CanFocus()) return false;
  Click();
  return true;
}

// Enter presses the active button: the focused one, or the default one while no other button
// has the focus. Esc presses a cancel button. Not with Shift, Ctrl or Alt.
bool TButton::DialogKey(Word key, TShiftState shift) {
  // Any of Shift, Ctrl or Alt refuses the key; other bits of the shift state are ignored.
  if (!(shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty()) return false;
  if (key == os::vkReturn) {
    TWinControl* focused = FindControl(os::GetFocus());
    // When the focused window maps to no control, the cast of null gives null, so the default
    // button still acts. Focus on another button leaves Enter to that button.
    const bool active = focused == this || (default_ && !dynamic_cast<TButton*>(focused));
    if (!active || !CanFocus()) return false;
    Click();
    return true;
  }
  if (key == os::vkEscape && cancel_ && CanFocus()) {
    Click();
    return true;
  }
  return false;
}

std::unique_ptr<os::Peer> TButton::NewPeer(const os::CreateArgs& args) {
  return os::NewButtonPeer(os::ButtonArgs{args, default_}, this);
}

void TButton::InitPeer(os::Peer& peer) {
  TWinControl::InitPeer(peer);
  static_cast<os::ButtonPeer&>(peer).SetDefault(default_);
}

// --- TEdit --------------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  width_ = 121;
  height_ = 21;
  color_ = clWindow;
  SetTabStop(true);
  SetAutoSize(true);
}

void TEdit::SetMaxLength(int length) {
  length = std::max(0, length);
  if (length == maxLength_) return;
  maxLength_ = length;
  if (Peer()) PeerAs<os::EditPeer>()->SetMaxLength(length);
}

void TEdit::SetPasswordChar(char16_t ch) {
  if (ch == passwordChar_) return;
  passwordChar_ = ch;
  if (Peer()) PeerAs<os::EditPeer>()->SetPasswordChar(ch);
}

void TEdit::SetReadOnly(bool on) {
  if (on == readOnly_) return;
  readOnly_ = on;
  if (Peer()) PeerAs<os::EditPeer>()->SetReadOnly(on);
}

// The caret and selection are the user's: asked of the window while there is one.
int TEdit::SelStart() const {
  int start = 0, length = 0;
  // The window's answer wins; the stored fields are used when there is no peer or it gives no
  // answer.
  if (Peer() && PeerAs<os::EditPeer>()->GetSelection(start, length)) return start;
  return selStart_;
}

int TEdit::SelLength() const {
  int start = 0, length = 0;
  if (Peer() && PeerAs<os::EditPeer>()->GetSelection(start, length)) return length;
  return selLength_;
}

void TEdit::SetSelStart(int start) {
  // The selection collapses to a caret within the text: with 5 characters, 9 becomes 5.
  selStart_ = std::clamp(start, 0, static_cast<int>(text_.size()));
  selLength_ = 0;
  if (Peer()) PeerAs<os::EditPeer>()->SetSelection(selStart_, 0);
}

void TEdit::SetSelLength(int length) {
  // The length counts from the current caret, which may come from the window, and is clamped to
  // the end of the text: text of 10, start 7, length 5 gives 3.
  selStart_ = SelStart();
  selLength_ = std::clamp(length, 0, static_cast<int>(text_.size()) - selStart_);
  if (Peer()) PeerAs<os::EditPeer>()->SetSelection(selStart_, selLength_);
}

void TEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = static_cast<int>(text_.size());
  if (Peer()) PeerAs<os::EditPeer>()->SetSelection(selStart_, selLength_);
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style.sunkenEdge = true;
}

// The text scrolls sideways as the caret goes past the edge.
std::unique_ptr<os::Peer> TEdit::NewPeer(const os::CreateArgs& args) {
  os::EditArgs edit;
  edit.window = args;
  edit.readOnly = readOnly_;
  edit.passwordChar = passwordChar_;
  return os::NewEditPeer(edit, this);
}

void TEdit::InitPeer(os::Peer& peer) {
  TWinControl::InitPeer(peer);
  auto& edit = static_cast<os::EditPeer&>(peer);
  edit.SetReadOnly(readOnly_);
  edit.SetMaxLength(maxLength_);
  edit.SetPasswordChar(passwordChar_);
  // Restores the selection saved by SaveWindowState, so it survives a recreated window.
  edit.SetSelection(selStart_, selLength_);
}

void TEdit::SaveWindowState() {
  int start = 0, length = 0;
  if (Peer() && PeerAs<os::EditPeer>()->GetSelection(start, length)) {
    selStart_ = start;
    selLength_ = length;
  }
}

void TEdit::DestroyHandle() {
  // Must run before the base destroys the window, while the peer can still report the selection.
  SaveWindowState();
  TWinControl::DestroyHandle();
}

// A report that changes nothing (Wine's edit reports a character refused at the limit) is no
// change of the user's.
void TEdit::NotifyTextChanged(const String& text) {
  if (text == text_) return;
  text_ = text;
  Change();
}

bool TEdit::WantsKey(Word key, TShiftState) const {
  return key == os::vkLeft || key == os::vkRight || key == os::vkUp || key == os::vkDown;
}

void TEdit::AdjustSize() {
  if (!AutoSize()) return;
  // Height follows the font plus 8 pixels; the position and width are kept.
  SetBounds(left_, top_, width_, os::TextHeight(font_.Spec()) + 8);
}

// --- TCustomMemo ---------------------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* owner) : TEdit(owner), lines_([this] { LinesChanged(); }) {
  // A memo keeps the size it is given rather than following its font.
  SetAutoSize(false);
  width_ = 185;
  height_ = 89;
}

void TCustomMemo::SetScrollBars(TScrollStyle style) {
  if (style == scrollBars_) return;
  scrollBars_ = style;
  // Scroll bars and word wrap are creation arguments (see MemoArgs), so only a new window applies
  // them.
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  RecreateWnd();
}

// The lines are the text cut at its line breaks (CR LF, a lone CR or LF); the text is the lines
// with CR LF between them.
void TCustomMemo::LinesChanged() {
  // syncing_ breaks the loop between the two forms: without it, setting the text would rebuild
  // lines_, whose change callback would come back here.
  if (syncing_) return;
  String text;
  for (int i = 0; i < lines_.Count(); ++i) {
    if (i > 0) text += u"\r\n";
    text += lines_.Strings(i);
  }
  syncing_ = true;
  // The qualified call, with syncing_ held, stores the text without splitting it back into the
  // lines it was made from.
  TEdit::SetText(text);
  syncing_ = false;
}

void TCustomMemo::SetText(const String& text) {
  TEdit::SetText(text);
  // When the text came from the lines, it is stored and not split again.
  if (syncing_) return;
  syncing_ = true;
  lines_.Clear();
  std::size_t from = 0;
  // The loop runs one past the end to flush the last line. "a\r\n" gives one line, "a", an empty
  // text gives none, and "a\n\nb" gives "a", "" and "b".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
      if (i < text.size() || i > from) lines_.Add(text.substr(from, i - from));
      // CR LF counts as one break; a lone CR or LF each count as one.
      if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
      from = i + 1;
    }
  }
  syncing_ = false;
}

void TCustomMemo::NotifyTextChanged(const String& text) {
  if (text == text_) return;
  // While syncing_ is held, changes made to the lines from within Change do not rewrite the text;
  // afterwards SetText splits the reported text into the lines.
  syncing_ = true;
  TEdit::NotifyTextChanged(text);
  syncing_ = false;
  SetText(text_);
}

os::EditArgs TCustomMemo::MemoArgs(const os::CreateArgs& args) const {
  os::EditArgs edit;
  edit.window = args;
  edit.readOnly = ReadOnly();
  edit.multiLine = true;
  edit.wordWrap = wordWrap_;
  // Sideways scrolling is only asked for without word wrap.
  edit.autoScroll = !wordWrap_;
  edit.verticalScrollBar = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  return edit;
}

std::unique_ptr<os::Peer> TCustomMemo::NewPeer(const os::CreateArgs& args) {
  return os::NewEditPeer(MemoArgs(args), this);
}

bool TCustomMemo::WantsKey(Word key, TShiftState shift) const {
  // A memo also keeps Return, Page Up and Page Down for itself.
  return TEdit::WantsKey(key, shift) || key == os::vkReturn || key == os::vkPrior ||
         key == os::vkNext;
}

// --- TCustomRichEdit -----------------------------------------------------------------------------------

TCustomRichEdit::TCustomRichEdit(TComponent* owner) : TCustomMemo(owner) {}

std::unique_ptr<os::Peer> TCustomRichEdit::NewPeer(const os::CreateArgs& args) {
  os::EditArgs edit = MemoArgs(args);
  edit.richText = true;
  return os::NewEditPeer(edit, this);
}

void TCustomRichEdit::CopyToClipboard() {
  if (Peer()) PeerAs<os::EditPeer>()->CopySelection();
}

// --- Item lists ---------------------------------------------------------------------------------------

std::vector<String> TControlStrings::ToVector() const {
  std::vector<String> out;
  out.reserve(Count());
  for (int i = 0; i < Count(); ++i) out.push_back(Strings(i));
  return out;
}

void TControlStrings::Changed() {
  // The owner's callback runs before the base list's own change handling.
  if (changed_) changed_();
  TStringList::Changed();
}

// --- TComboBox ----------------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), items_([this] { ItemsChanged(); }) {
  width_ = 145;
  // The height is always derived from the font; see SetBounds.
  height_ = FixedHeight();
  color_ = clWindow;
  SetTabStop(true);
}

// The height of a combo box follows its font, as Windows sizes it.
int TComboBox::FixedHeight() const { return os::TextHeight(font_.Spec()) + 8; }

// The requested height is ignored, so a combo box can only change height through its font.
void TComboBox::SetBounds(int left, int top, int width, int) {
  TWinControl::SetBounds(left, top, width, FixedHeight());
}

void TComboBox::AdjustSize() { SetBounds(left_, top_, width_, height_); }

void TComboBox::FontChanged() {
  TWinControl::FontChanged();
  // Re-applies the bounds so the height follows the new font.
  SetBounds(left_, top_, width_, height_);
}

void TComboBox::SetItemIndex(int index) {
  // Any index outside the list becomes -1, no selection, and the text follows the chosen item or
  // clears.
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
  text_ = index >= 0 ? items_.Strings(index) : String();
  if (Peer()) PeerAs<os::ListPeer>()->SetItemIndex(index);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  RecreateWnd();
}

void TComboBox::SetDropDownCount(int count) {
  dropDownCount_ = count;
  if (Peer()) PeerAs<os::ListPeer>()->SetDropDownCount(count);
}

void TComboBox::SetDroppedWidth(int width) {
  droppedWidth_ = width;
  if (Peer()) PeerAs<os::ListPeer>()->SetDroppedWidth(width);
}

void TComboBox::SetDroppedDown(bool on) {
  if (on == droppedDown_) return;
  // droppedDown_ changes only when the peer reports it through NotifyDropDown or NotifyCloseUp;
  // without a peer nothing happens.
  if (Peer()) PeerAs<os::ListPeer>()->SetDroppedDown(on);
}

void TComboBox::SetText(const String& text) {
  // A drop-down list can only show an item: the text selects a matching item, and SetItemIndex
  // turns an index outside the list into -1.
  if (style_ == csDropDownList) {
    SetItemIndex(items_.IndexOf(text));
    return;
  }
  TWinControl::SetText(text);
}

void TComboBox::AdjustDropDown() {
  // Between 1 and DropDownCount rows: 3 items with a count of 8 give 3, 20 items give 8, an empty
  // list gives 1.
  const int rows = std::clamp(items_.Count(), 1, std::max(1, dropDownCount_));
  if (Peer()) PeerAs<os::ListPeer>()->SetDroppedRows(rows);
}

void TComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TComboBox::Select() {
  // OnChange stands in when no OnSelect is assigned.
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

std::unique_ptr<os::Peer> TComboBox::NewPeer(const os::CreateArgs& args) {
  os::ComboBoxArgs combo;
  combo.window = args;
  switch (style_) {
    case csSimple: combo.style = os::ComboStyle::Simple; break;
    case csDropDown: combo.style = os::ComboStyle::DropDown; break;
    // The owner-draw styles open as plain drop-down lists.
    case csDropDownList:
    case csOwnerDrawFixed:
    case csOwnerDrawVariable: combo.style = os::ComboStyle::DropDownList; break;
  }
  return os::NewComboBoxPeer(combo, this);
}

void TComboBox::InitPeer(os::Peer& peer) {
  TWinControl::InitPeer(peer);
  auto& list = static_cast<os::ListPeer&>(peer);
  list.SetItems(items_.ToVector());
  // The items go in before the index so that the index refers to them.
  list.SetItemIndex(itemIndex_);
  list.SetDropDownCount(dropDownCount_);
  list.SetDroppedWidth(droppedWidth_);
}

void TComboBox::NotifySelectionChanged(int index) {
  itemIndex_ = index >= 0 && index < items_.Count() ? index : -1;
  text_ = itemIndex_ >= 0 ? items_.Strings(itemIndex_) : String();
  // A click handler may free the combo box; Select runs only while it still exists.
  const auto alive = Lifeline();
  Click();
  if (!alive.expired()) Select();
}

void TComboBox::NotifyTextChanged(const String& text) {
  text_ = text;
  // Typed text drops the selection.
  itemIndex_ = -1;
  Change();
}

void TComboBox::NotifyDropDown() {
  const auto alive = Lifeline();
  DropDown();
  // OnDropDown may free the control or change its items, so the rows are counted after it has run.
  if (alive.expired()) return;
  AdjustDropDown();
  if (!alive.expired()) droppedDown_ = true;
}

void TComboBox::NotifyCloseUp() {
  // Cleared before OnCloseUp, so the handler sees the list closed.
  droppedDown_ = false;
  CloseUp();
}

bool TComboBox::WantsKey(Word key, TShiftState) const {
  if (key == os::vkLeft || key == os::vkRight || key == os::vkUp || key == os::vkDown) return true;
  // Return and Esc are claimed only while the list is open.
  return droppedDown_ && (key == os::vkReturn || key == os::vkEscape);
}

void TComboBox::ItemsChanged() {
  // When the items shrink past the selection, nothing stays selected.
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  // A drop-down list always shows its item's text (empty with none); other styles keep typed text
  // unless an item is selected.
  if (style_ == csDropDownList || itemIndex_ >= 0)
    text_ = itemIndex_ >= 0 ? items_.Strings(itemIndex_) : String();
  if (os::ListPeer* list = PeerAs<os::ListPeer>()) {
    list->SetItems(items_.ToVector());
    list->SetItemIndex(itemIndex_);
  }
}

// --- TListBox -----------------------------------------------------------------------------------------

TListBox::TListBox(TComponent* owner) : TWinControl(owner), items_([this] { ItemsChanged(); }) {
  width_ = 121;
  height_ = 97;
  color_ = clWindow;
  SetTabStop(true);
}

void TListBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
  if (Peer()) PeerAs<os::ListPeer>()->SetItemIndex(index);
}

int TListBox::ItemHeight() const {
  // The standard style follows the font and the peer gets 0; other styles use the stored height.
  return style_ == lbStandard ? os::TextHeight(font_.Spec()) : itemHeight_;
}

void TListBox::SetStyle(TListBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  if (Peer()) PeerAs<os::ListPeer>()->SetItemHeight(style_ == lbStandard ? 0 : itemHeight_);
}

void TListBox::SetItemHeight(int height) {
  // Zero or negative heights are ignored.
  if (height <= 0 || height == itemHeight_) return;
  itemHeight_ = height;
  if (Peer() && style_ != lbStandard) PeerAs<os::ListPeer>()->SetItemHeight(height);
}

void TListBox::ChangeScale(int m, int d) {
  TWinControl::ChangeScale(m, d);
  // Scales the stored height too: 16 at 144/96 becomes 24.
  SetItemHeight(os::MulDiv(itemHeight_, m, d));
}

void TListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style.sunkenEdge = true;
}

std::unique_ptr<os::Peer> TListBox::NewPeer(const os::CreateArgs& args) {
  return os::NewListBoxPeer(args, this);
}

void TListBox::InitPeer(os::Peer& peer) {
  TWinControl::InitPeer(peer);
  auto& list = static_cast<os::ListPeer&>(peer);
  list.SetItems(items_.ToVector());
  list.SetItemHeight(style_ == lbStandard ? 0 : itemHeight_);
  list.SetItemIndex(itemIndex_);
}

void TListBox::NotifySelectionChanged(int index) {
  // A reported index outside the list becomes -1 before OnClick runs.
  itemIndex_ = index >= 0 && index < items_.Count() ? index : -1;
  Click();
}

bool TListBox::WantsKey(Word key, TShiftState) const {
  return key == os::vkLeft || key == os::vkRight || key == os::vkUp || key == os::vkDown;
}

void TListBox::ItemsChanged() {
  // The same clean-up as the combo box, without text to keep in step.
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  if (os::ListPeer* list = PeerAs<os::ListPeer>()) {
    list->SetItems(items_.ToVector());
    list->SetItemIndex(itemIndex_);
  }
}

// --- Check boxes, radio buttons, group boxes ------------------------------------------------

TCheckControl::TCheckControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TCheckControl::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  // The alignment is a creation argument (textLeft), so the window is recreated.
  RecreateWnd();
}

bool TCheckControl::DialogChar(char16_t ch) {
  if (!IsAccel(ch, text_) || !CanFocus()) return false;
  SetFocus();
  // No platform state goes with an access letter, so the control advances its own state before
  // Click.
  Pressed(nullptr);
  Click();
  return true;
}

os::CheckArgs TCheckControl::CheckArgsFor(const os::CreateArgs& args) const {
  os::CheckArgs check;
  check.window = args;
  check.textLeft = alignment_ == taLeftJustify;
  return check;
}

os::CheckState TCheckControl::PeerState(TCheckBoxState state) {
  switch (state) {
    case cbUnchecked: return os::CheckState::Unchecked;
    case cbChecked: return os::CheckState::Checked;
    case cbGrayed: return os::CheckState::Grayed;
  }
  return os::CheckState::Unchecked;
}

void TCheckControl::NotifyClicked() {
  os::CheckState state;
  // When the peer cannot report its state, null makes the control advance the state itself.
  const bool told = PeerAs<os::CheckPeer>()->GetState(state);
  Pressed(told ? &state : nullptr);
  Click();
}

TCheckBox::TCheckBox(TComponent* owner) : TCheckControl(owner) {
  width_ = 97;
  height_ = 17;
}

void TCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  state_ = state;
  if (Peer()) PeerAs<os::CheckPeer>()->SetState(PeerState(state));
}

void TCheckBox::SetAllowGrayed(bool on) {
  if (on == allowGrayed_) return;
  allowGrayed_ = on;
  RecreateWnd();
}

std::unique_ptr<os::Peer> TCheckBox::NewPeer(const os::CreateArgs& args) {
  os::CheckArgs check = CheckArgsFor(args);
  check.allowGrayed = allowGrayed_;
  return os::NewCheckBoxPeer(check, this);
}

void TCheckBox::InitPeer(os::Peer& peer) {
  TWinControl::InitPeer(peer);
  static_cast<os::CheckPeer&>(peer).SetState(PeerState(state_));
}

// The platform's press went round the states already; an access letter's press goes round here.
void TCheckBox::Pressed(const os::CheckState* state) {
  if (state) {
    // The platform has already drawn the new state, so it is only mirrored and not sent back.
    state_ = *state == os::CheckState::Checked ? cbChecked
             : *state == os::CheckState::Grayed ? cbGrayed
                                                : cbUnchecked;
    return;
  }
  switch (state_) {
    case cbUnchecked: state_ = cbChecked; break;
    // The cycle is unchecked, checked, then grayed when allowed, then unchecked again.
    case cbChecked: state_ = allowGrayed_ ? cbGrayed : cbUnchecked; break;
    case cbGrayed: state_ = cbUnchecked; break;
  }
  if (Peer()) PeerAs<os::CheckPeer>()->SetState(PeerState(state_));
}

TRadioButton::TRadioButton(TComponent* owner) : TCheckControl(owner) {
  width_ = 113;
  height_ = 17;
}

void TRadioButton::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  if (Peer()) PeerAs<os::CheckPeer>()->SetState(PeerState(on ? cbChecked : cbUnchecked));
  // Unchecking leaves the siblings alone.
  if (!on) return;
  // Every other radio button of the same parent is unchecked; their SetChecked(false) stops at the
  // early return, so the calls do not spread further.
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
        other->SetChecked(false);
  }
}

std::unique_ptr<os::Peer> TRadioButton::NewPeer(const os::CreateArgs& args) {
  return os::NewRadioButtonPeer(CheckArgsFor(args), this);
}

void TRadioButton::InitPeer(os::Peer& peer) {
  TWinControl::InitPeer(peer);
  static_cast<os::CheckPeer&>(peer).SetState(PeerState(checked_ ? cbChecked : cbUnchecked));
}

// A press checks the button and unchecks its siblings.
void TRadioButton::Pressed(const os::CheckState* state) {
  // A platform report of anything but checked is only mirrored.
  if (state && *state != os::CheckState::Checked) {
    checked_ = false;
    return;
  }
  checked_ = false;  // so that SetChecked reaches the peer and the siblings
  SetChecked(true);
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  width_ = 185;
  height_ = 105;
}

std::unique_ptr<os::Peer> TGroupBox::NewPeer(const os::CreateArgs& args) {
  return os::NewGroupBoxPeer(args, this);
}

void TGroupBox::AdjustClientRect(TRect& rect) const {
  // The caption's height is kept clear at the top and 2 pixels on the other sides.
  rect.top += os::TextHeight(font_.Spec());
  rect.left += 2;
  rect.right -= 2;
  rect.bottom -= 2;
  // A box smaller than its frame gives an empty rectangle rather than an inverted one.
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

}  // namespace ui
