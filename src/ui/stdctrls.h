// Labels, buttons, edits, combo boxes, list boxes, check boxes, radio buttons and group boxes.
//
// Values set by code are silent (ItemIndex, a list's items); what the user does notifies
// (OnChange of a combo box pick, OnClick of a list box pick). An edit is the exception, as in the
// VCL: its OnChange runs for every change of the text, by code too. A check box's or radio
// button's state set by code is silent; a press of the user runs OnClick with the new state.
//
// Each control class asks for the peer of its own family (os/peers/) and states its intent
// there (a default button, a read-only field, a drop-down list ...); the platform decides how
// its native control shows that.
#pragma once

#include <vector>

#include "os/peers/check.h"
#include "os/peers/edit.h"
#include "ui/controls.h"

namespace ui {

enum TEllipsisPosition { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };

// Shortening to a width in pixels. The path form keeps the last path component ("\name" or
// "/name") whole and cuts the middle; when even that does not fit, the end is cut as well.
String PathEllipsis(const String& text, const os::FontSpec& font, int width);
String EndEllipsis(const String& text, const os::FontSpec& font, int width);

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TEllipsisPosition EllipsisPosition() const { return ellipsis_; }
  void SetEllipsisPosition(TEllipsisPosition position);
  // The control that the label's accelerator (Alt + the letter after '&') focuses.
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* control) { focusControl_ = control; }
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool on);
  bool Transparent = true;

  // The caption as drawn: '&' marks removed, shortened to the width by the ellipsis rule.
  String DisplayText() const;
  bool DialogChar(char16_t ch) override;

 protected:
  void Paint() override;
  void AdjustSize() override;
  void TextChanged() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  String PlainText() const;
  TAlignment alignment_ = taLeftJustify;
  TEllipsisPosition ellipsis_ = epNone;
  TWinControl* focusControl_ = nullptr;
  bool showAccelChar_ = true;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  // Enter anywhere in the form presses the default button (unless another button has the
  // focus); Esc presses the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool on);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  // Set on the form when the button is clicked (a modal form then closes).
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }

  void Click() override;
  bool DialogChar(char16_t ch) override;
  bool DialogKey(Word key, TShiftState shift) override;
  bool ClickEvents() const override { return false; }

 protected:
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  void InitPeer(os::Peer& peer) override;
  void NotifyClicked() override { Click(); }
  bool WantsChars() const override { return false; }

 private:
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);

  // The most characters the user can type (0: no limit). Text set by code is never cut, as a
  // Windows edit limit does not apply to text set with WM_SETTEXT; only typing and pasting stop
  // at the limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  // Shown for every character instead of it (0: the text shows).
  char16_t PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char16_t ch);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);
  void SelectAll();
  void Clear() { SetText(String()); }

  TNotifyEvent OnChange;
  bool ClickEvents() const override { return false; }

 protected:
  virtual void Change();
  void CreateParams(TCreateParams& params) override;
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  void InitPeer(os::Peer& peer) override;
  void DestroyHandle() override;
  void SaveWindowState() override;
  void NotifyTextChanged(const String& text) override;
  void TextChanged() override { Change(); }
  bool WantsKey(Word key, TShiftState shift) const override;
  // AutoSize: the height fits the font (a line and the frame).
  void AdjustSize() override;

 private:
  int maxLength_ = 0;
  char16_t passwordChar_ = 0;
  bool readOnly_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A control's item list: its changes show in the control.
class TControlStrings : public TStringList {
 public:
  explicit TControlStrings(std::function<void()> changed) : changed_(std::move(changed)) {}
  std::vector<String> ToVector() const;

 protected:
  void Changed() override;

 private:
  std::function<void()> changed_;
};

// An edit of several lines. Its text is its lines with CR LF between them; a line added with
// line breaks in it shows as those lines.
class TCustomMemo : public TEdit {
 public:
  explicit TCustomMemo(TComponent* owner);
  TStrings* Lines() { return &lines_; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  void SetText(const String& text) override;

 protected:
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  void NotifyTextChanged(const String& text) override;
  // The arrows, the page keys and Enter move about the text.
  bool WantsKey(Word key, TShiftState shift) const override;
  // A fresh peer of the edit family that states the memo's intent.
  os::EditArgs MemoArgs(const os::CreateArgs& args) const;

 private:
  void LinesChanged();
  TControlStrings lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  bool syncing_ = false;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
};

// A memo that renders its text as a rich-text document when it is one.
class TCustomRichEdit : public TCustomMemo {
 public:
  explicit TCustomRichEdit(TComponent* owner);
  // Puts the selection on the clipboard.
  void CopyToClipboard();

 protected:
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);

  TStrings* Items() { return &items_; }
  int ItemIndex() const { return itemIndex_; }
  // Silent: no OnChange.
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count);
  // Width of the dropped-down list (0: the control's width).
  int DroppedWidth() const { return droppedWidth_; }
  void SetDroppedWidth(int width);
  bool DroppedDown() const { return droppedDown_; }
  // Opening runs OnDropDown and AdjustDropDown, as the user's opening does.
  void SetDroppedDown(bool on);
  // In a drop-down list, setting the text selects the item of that text (or none).
  void SetText(const String& text) override;
  void SetBounds(int left, int top, int width, int height) override;

  // OnChange: the user picked an item (when no OnSelect is set) or edited the text.
  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  bool ClickEvents() const override { return false; }

 protected:
  // Runs as the list is about to drop down, after OnDropDown (which may refill the items): the
  // list drops as many rows as there are items, at least one and at most DropDownCount, at the
  // control's width; a derived combo box may fit it further.
  virtual void AdjustDropDown();
  virtual void DropDown();
  virtual void CloseUp();
  virtual void Change();
  virtual void Select();
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  void InitPeer(os::Peer& peer) override;
  void NotifySelectionChanged(int index) override;
  void NotifyTextChanged(const String& text) override;
  void NotifyDropDown() override;
  void NotifyCloseUp() override;
  bool WantsKey(Word key, TShiftState shift) const override;
  void AdjustSize() override;
  void FontChanged() override;

 private:
  void ItemsChanged();
  int FixedHeight() const;
  TControlStrings items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = csDropDown;
  int dropDownCount_ = 8;
  int droppedWidth_ = 0;
  bool droppedDown_ = false;
};

// lbStandard: the system draws the items, each one line of the list's font high;
// lbOwnerDrawFixed: every item is ItemHeight high.
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);

  TStrings* Items() { return &items_; }
  int Count() const { return items_.Count(); }
  int ItemIndex() const { return itemIndex_; }
  // Silent: no OnClick.
  void SetItemIndex(int index);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style);
  // The height of an item: a standard list's follows its font (the line height), whatever
  // ItemHeight was set to; the set value counts for an owner-drawn list only.
  int ItemHeight() const;
  void SetItemHeight(int height);
  bool ClickEvents() const override { return false; }
  void ChangeScale(int multiplier, int divider) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  void InitPeer(os::Peer& peer) override;
  // A pick by the user: OnClick.
  void NotifySelectionChanged(int index) override;
  bool WantsKey(Word key, TShiftState shift) const override;

 private:
  void ItemsChanged();
  TControlStrings items_;
  int itemIndex_ = -1;
  int itemHeight_ = 16;
  TListBoxStyle style_ = lbStandard;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// What check boxes and radio buttons share: the caption beside the box, a press of the user
// (mouse, Space, Alt + the access letter) that gives the control its next state before OnClick
// runs, and characters that are accelerators.
class TCheckControl : public TWinControl {
 public:
  // taRightJustify: the caption right of the box (the usual); taLeftJustify: left of it.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // Alt + the caption's access letter focuses the control and presses it, as a click does.
  bool DialogChar(char16_t ch) override;
  bool ClickEvents() const override { return false; }

 protected:
  explicit TCheckControl(TComponent* owner);
  // The family's creation intent for this control.
  os::CheckArgs CheckArgsFor(const os::CreateArgs& args) const;
  // The state the platform shows for the model's.
  static os::CheckState PeerState(TCheckBoxState state);
  // The user pressed the control; `state` is the one it shows now, when the platform tells.
  virtual void Pressed(const os::CheckState* state) = 0;
  void NotifyClicked() override;
  bool WantsChars() const override { return false; }

 private:
  TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCheckControl {
 public:
  explicit TCheckBox(TComponent* owner);

  // Silent: no OnClick.
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState state);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool on) { SetState(on ? cbChecked : cbUnchecked); }
  // A press goes from checked to grayed (then unchecked) instead of unchecked.
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool on);

 protected:
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  void InitPeer(os::Peer& peer) override;
  void Pressed(const os::CheckState* state) override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
};

// Of the radio buttons with one parent, one at most is checked: checking one, by code or by the
// user, unchecks the others (silently).
class TRadioButton : public TCheckControl {
 public:
  explicit TRadioButton(TComponent* owner);

  // Silent: no OnClick.
  bool Checked() const { return checked_; }
  void SetChecked(bool on);

 protected:
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  void InitPeer(os::Peer& peer) override;
  void Pressed(const os::CheckState* state) override;

 private:
  bool checked_ = false;
};

// A frame with a caption round a group of controls, their parent.
class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner);

 protected:
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  // The children align inside the frame, below the caption.
  void AdjustClientRect(TRect& rect) const override;
};

}  // namespace ui
