// What the class library's tests share: a fixture that resets the simulated desktop and
// frees what a test made, a form laid out like the viewer's main window (built at the 120-DPI
// design sizes inside a host window) and one laid out like the login dialog.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/sim/sim.h"
#include "ui/appevnts.h"
#include "ui/controls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"
#include "main_like_layout.h"

namespace uitest {

using namespace ui;

inline std::string U8(const String& s) { return os::StringToUtf8(s); }

inline std::string Str(const TRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height()) + ")";
}

// A window that paints itself and takes keys, standing in for the data grid.
class TGridStandIn : public TCustomControl {
 public:
  explicit TGridStandIn(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    color_ = clWindow;
  }
  std::vector<TRect> painted;

 protected:
  void Paint() override {
    Canvas()->Pen.Color = clBlack;
    Canvas()->Polyline({{0, 0}, {Width(), 0}});
    painted.push_back(ClientRect());
  }
  bool WantsKey(Word key, TShiftState) const override {
    return key == os::vkLeft || key == os::vkRight || key == os::vkUp || key == os::vkDown;
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    if (CanFocus()) SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
  }
};

// Laid out as the viewer's main window: a scroll box filling the form; a top bar with margins
// 3/12/3/15 holding a label, a table chooser, a button and an anchored edit; a hidden list at the
// left; the grid in the rest; a status line at the bottom.
class TMainLike : public TForm {
 public:
  TScrollBox* ScrollBox1;
  TPanel* Panel1;
  TLabel* Label1;
  TComboBox* comboTables;
  TButton* btQuery;
  TEdit* edQuery;
  TListBox* lbxTables;
  TGridStandIn* DBGrid;
  TPanel* panInfo;
  TPopupMenu* PopupMenu1;
  std::vector<std::string> messages;  // what reached the window procedure (selected kinds)

  explicit TMainLike(os::Handle host) : TForm(nullptr, host) {
    BeginLayout();
    testforms::LayOutLikeTheMainWindow<TGridStandIn>(*this);

    PopupMenu1 = new TPopupMenu(this);
    DBGrid->SetPopupMenu(PopupMenu1);
    panInfo->SetPopupMenu(PopupMenu1);
    EndLayout();
  }

  // The viewer's window style: a maximised child, nothing else.
  void CreateParams(TCreateParams& params) override {
    TForm::CreateParams(params);
    params.Style = os::WindowStyle{.child = true, .maximized = true, .controlParent = true};
  }

  // As the viewer's WM_SETFOCUS handler: the inherited handling, then the grid takes the focus.
  void WndProc(TMessage& m) override {
    if (m.Msg == os::wmDestroy) messages.push_back("destroy");
    if (m.Msg == os::wmSetFocus) {
      messages.push_back("setfocus");
      TForm::WndProc(m);
      if (DBGrid->CanFocus() && !Destroying()) DBGrid->SetFocus();
      return;
    }
    TForm::WndProc(m);
  }
};

// Laid out as the login dialog.
class TLoginLike : public TForm {
 public:
  TPanel* Panel;
  TBevel* Bevel;
  TLabel* DatabaseName;
  TButton* OKButton;
  TButton* CancelButton;
  TPanel* Panel1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TEdit* Password;
  TEdit* UserName;

  explicit TLoginLike(TComponent* owner) : TForm(owner) {
    BeginLayout();
    SetCaption(u"Tarnwick Database Login");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(367);
    SetClientHeight(181);
    Font().SetName(u"Tahoma");
    Font().SetHeight(-14);

    OKButton = new TButton(this);
    OKButton->SetParent(this);
    OKButton->SetCaption(u"&OK");
    OKButton->SetBounds(166, 141, 93, 31);
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);

    CancelButton = new TButton(this);
    CancelButton->SetParent(this);
    CancelButton->SetCaption(u"Cancel");
    CancelButton->SetBounds(266, 141, 92, 31);
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);

    Panel = new TPanel(this);
    Panel->SetParent(this);
    Panel->SetBounds(10, 9, 348, 120);
    Panel->SetBevelInner(bvRaised);
    Panel->SetBevelOuter(bvLowered);

    Label3 = new TLabel(this);
    Label3->SetParent(Panel);
    Label3->SetCaption(u"Database:");
    Label3->SetBounds(12, 7, Label3->Width(), Label3->Height());

    DatabaseName = new TLabel(this);
    DatabaseName->SetParent(Panel);
    DatabaseName->SetAutoSize(false);
    DatabaseName->SetBounds(82, 7, 253, 16);
    DatabaseName->SetAnchors({akLeft, akTop, akRight});
    DatabaseName->SetEllipsisPosition(epPathEllipsis);

    Bevel = new TBevel(this);
    Bevel->SetParent(Panel);
    Bevel->SetBounds(1, 30, 347, 9);
    Bevel->SetShape(bsTopLine);

    Panel1 = new TPanel(this);
    Panel1->SetParent(Panel);
    Panel1->SetBounds(2, 38, 344, 80);
    Panel1->SetAlign(alBottom);
    Panel1->SetBevelOuter(bvNone);

    Label1 = new TLabel(this);
    Label1->SetParent(Panel1);
    Label1->SetCaption(u"&User Name:");
    Label1->SetBounds(10, 10, Label1->Width(), Label1->Height());

    Label2 = new TLabel(this);
    Label2->SetParent(Panel1);
    Label2->SetCaption(u"&Password:");
    Label2->SetBounds(10, 44, Label2->Width(), Label2->Height());

    UserName = new TEdit(this);
    UserName->SetParent(Panel1);
    UserName->SetBounds(124, 6, 209, 25);
    UserName->SetMaxLength(31);

    Password = new TEdit(this);
    Password->SetParent(Panel1);
    Password->SetBounds(124, 41, 209, 25);
    Password->SetMaxLength(31);
    Password->SetPasswordChar(u'*');

    Label1->SetFocusControl(UserName);
    Label2->SetFocusControl(Password);
    SetActiveControl(Password);
    EndLayout();
  }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { os::sim::Reset(); }
  void TearDown() override {
    for (TComponent* c : owned_)
      if (c) c->Free();
    for (os::Handle h : hosts_) os::DestroyWindow(h);
    os::sim::Reset();
  }
  // A top-level foreign window, as the host's viewer window.
  os::Handle Host(int width = 800, int height = 600) {
    const os::Handle h = os::sim::CreateWindow(0, os::Rect{0, 0, width, height});
    hosts_.push_back(h);
    return h;
  }
  template <class T>
  T* Keep(T* component) {
    owned_.push_back(component);
    return component;
  }
  // Frees a kept component now.
  void Drop(TComponent* component) {
    for (auto& c : owned_)
      if (c == component) c = nullptr;
    component->Free();
  }
  // The viewer-like window in a host, made and shown.
  TMainLike* MainWindow(os::Handle host) {
    auto* form = Keep(new TMainLike(host));
    form->Handle();
    form->Show();
    return form;
  }
  // The centre of a control in the client coordinates of the window it is drawn on.
  static os::Point CentreOn(const TControl* c) {
    if (dynamic_cast<const TWinControl*>(c)) return os::Point{c->Width() / 2, c->Height() / 2};
    return os::Point{c->Left() + c->Width() / 2, c->Top() + c->Height() / 2};
  }

  std::vector<TComponent*> owned_;
  std::vector<os::Handle> hosts_;
};

}  // namespace uitest
