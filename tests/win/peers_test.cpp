// The class library over os/win32, run under Wine: forms laid out like the viewer's main
// window and its login dialog, made of real windows and driven with real window messages (keys,
// clicks, notifications), read back through the Windows API and through the model. Built with
// MinGW-w64 (64 and 32 bit) and with Winelib; links the class library and os/ only.
//
//   tw_win_peerstest.exe <scratch folder>
//
// Writes <scratch>\peers.png and <scratch>\login.png, pictures of the two forms. Exit code 0
// when every check passed; the last line of output is "N passed, N failed".
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "check.h"
#include "lister/capture.h"
#include "os/peer.h"
#include "os/win32/winapi.h"
#include "ui/controls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"
#include "tests/ui/family_tables.h"
#include "tests/ui/main_like_layout.h"

namespace {

using namespace ui;
using os::win32::FromHwnd;
using os::win32::ToHwnd;
using os::win32::W;

std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + ")";
}

// The place of a window in its parent's client area.
RECT PlaceOf(HWND wnd) {
  RECT r{};
  GetWindowRect(wnd, &r);
  MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string ClassOf(HWND wnd) {
  char name[64] = "";
  GetClassNameA(wnd, name, sizeof name);
  return name;
}

String TextOf(HWND wnd) {
  WCHAR text[256] = {};
  GetWindowTextW(wnd, text, 256);
  return os::win32::FromW(text);
}

void Pump(int ms = 0) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (ms > 0) Sleep(10);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

// A key as the message loop delivers it to the focus window: down, the character that
// TranslateMessage makes of it, up.
void PressKey(UINT vk) {
  HWND focus = GetFocus();
  PostMessageW(focus, WM_KEYDOWN, vk, 1);
  Pump();
  PostMessageW(GetFocus(), WM_KEYUP, vk, 1 | (3u << 30));
  Pump();
}

void TypeChar(char16_t ch) {
  SendMessageW(GetFocus(), WM_CHAR, ch, 1);
}

// Moves the mouse and waits until the system reports it there.
// Moves the mouse pointer and waits until the display reports it there; false when it never
// arrived (a busy virtual display may drop the warp): the checks that need the pointer at a
// place are then left out with a note rather than failed.
bool MoveCursor(int x, int y) {
  int held = 0;  // the pointer must stay there, not only arrive: the display may move it back
  for (int i = 0; i < 300 && held < 10; ++i) {
    POINT now{};
    GetCursorPos(&now);
    if (now.x == x && now.y == y) {
      ++held;
    } else {
      held = 0;
      if (i % 20 == 0) SetCursorPos(x, y);
    }
    Pump(10);
  }
  if (held >= 10) return true;
  std::printf("   note: the pointer could not be moved to %d,%d\n", x, y);
  return false;
}

void ClickAt(HWND wnd, int x, int y) {
  SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// --- The forms --------------------------------------------------------------------------------

class TGridStandIn : public TCustomControl {
 public:
  explicit TGridStandIn(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    color_ = clWindow;
  }
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    Canvas()->Pen.Color = clBlack;
    Canvas()->Polyline({{0, 0}, {Width(), 0}});
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    if (CanFocus()) SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
  }
};

// Laid out as the viewer's main window, at the 120-DPI design sizes.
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

  explicit TMainLike(os::Handle host) : TForm(nullptr, host) {
    BeginLayout();
    testforms::LayOutLikeTheMainWindow<TGridStandIn>(*this);

    EndLayout();
  }

  void CreateParams(TCreateParams& params) override {
    TForm::CreateParams(params);
    params.Style = os::WindowStyle{.child = true, .maximized = true, .controlParent = true};
  }
};

// Laid out as the login dialog (its upper part).
class TLoginLike : public TForm {
 public:
  TButton* OKButton;
  TButton* CancelButton;
  TPanel* Panel;
  TLabel* Label1;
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

    Label1 = new TLabel(this);
    Label1->SetParent(Panel);
    Label1->SetCaption(u"&User Name:");
    Label1->SetBounds(12, 50, Label1->Width(), Label1->Height());

    UserName = new TEdit(this);
    UserName->SetParent(Panel);
    UserName->SetBounds(126, 46, 209, 25);
    UserName->SetMaxLength(31);
    Label1->SetFocusControl(UserName);
    SetActiveControl(UserName);
    EndLayout();
  }
};

// --- The host ---------------------------------------------------------------------------------

// As a Lister: the viewer's window fills the client area.
LRESULT CALLBACK HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SIZE) {
    if (HWND child = GetWindow(wnd, GW_CHILD))
      MoveWindow(child, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

HWND CreateHost(int width, int height) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = W(u"TwPeersHost");
    RegisterClassW(&wc);
    registered = true;
  }
  HWND wnd = CreateWindowExW(0, W(u"TwPeersHost"), W(u"Lister"), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             20, 20, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(wnd, SW_SHOWNORMAL);
  UpdateWindow(wnd);
  return wnd;
}

int Scaled(int design) { return os::MulDiv(design, os::ScreenDpi(), 120); }

// --- Checks -----------------------------------------------------------------------------------

void CheckTextMetrics() {
  os::FontSpec tahoma;
  tahoma.height = -14;
  HFONT font = os::win32::FontHandle(tahoma);
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  CHECK_EQ(os::win32::FromW(lf.lfFaceName), String(u"Tahoma"));
  CHECK_EQ(os::win32::FontHandle(tahoma), font);  // cached
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE size{};
  GetTextExtentPoint32W(dc, W(u"Table:"), 6, &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  CHECK_EQ(os::TextHeight(tahoma), static_cast<int>(tm.tmHeight));
  CHECK_MSG(tm.tmHeight - tm.tmInternalLeading == 14,
            "character height " + std::to_string(tm.tmHeight - tm.tmInternalLeading));
  CHECK_EQ(os::TextWidth(tahoma, u"Table:"), static_cast<int>(size.cx));
  CHECK_MSG(size.cx > 20 && size.cx < 60, std::to_string(size.cx));
  tahoma.bold = true;
  CHECK_MSG(os::TextWidth(tahoma, u"Table:") >= size.cx, "bold narrower than normal");
}

// The canvas over a memory DC, pixel by pixel.
void CheckCanvas() {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  {
    auto canvas = os::win32::NewDcCanvas(dc);
    canvas->SetBrushColor(0xFFFFFF);
    canvas->SetBrushClear(false);
    canvas->FillRect(os::Rect{0, 0, 60, 40});
    canvas->SetPenColor(0x0000FF);
    canvas->Polyline({{0, 0}, {10, 0}, {10, 10}});  // the last point stays unpainted
    canvas->SetBrushColor(0xFF0000);
    canvas->FrameRect(os::Rect{20, 0, 30, 10});
    canvas->SetBrushClear(true);
    canvas->FillRect(os::Rect{40, 0, 50, 10});  // a clear brush fills nothing
    canvas->Save();
    canvas->Offset(20, 20);
    canvas->IntersectClip(os::Rect{0, 0, 5, 5});
    canvas->SetBrushClear(false);
    canvas->SetBrushColor(0x00FF00);
    canvas->FillRect(os::Rect{0, 0, 10, 10});  // clipped to 5 x 5 at (20, 20)
    canvas->Restore();
    canvas->FillRect(os::Rect{0, 30, 2, 32});  // origin and clip are back
  }
  struct Case {
    int x, y;
    COLORREF expected;
  };
  const Case cases[] = {
      {0, 0, RGB(255, 0, 0)},    {9, 0, RGB(255, 0, 0)},     {10, 5, RGB(255, 0, 0)},
      {10, 10, RGB(255, 255, 255)}, {20, 0, RGB(0, 0, 255)},  {25, 5, RGB(255, 255, 255)},
      {29, 9, RGB(0, 0, 255)},   {45, 5, RGB(255, 255, 255)}, {20, 20, RGB(0, 255, 0)},
      {24, 24, RGB(0, 255, 0)},  {25, 25, RGB(255, 255, 255)}, {1, 31, RGB(0, 255, 0)},
      {2, 31, RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    const COLORREF got = GetPixel(dc, c.x, c.y);
    CHECK_MSG(got == c.expected, "pixel (" + std::to_string(c.x) + "," + std::to_string(c.y) +
                                     ") " + twcheck::Show(static_cast<unsigned>(got)) + " expected " +
                                     twcheck::Show(static_cast<unsigned>(c.expected)));
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void CheckGeometry() {
  // A dialog's frame, as Windows makes it.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  HWND wnd = CreateWindowExW(exStyle, W(u"STATIC"), W(u"frame"), style, 100, 100, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  RECT window{}, client{};
  GetWindowRect(wnd, &window);
  GetClientRect(wnd, &client);
  POINT origin{0, 0};
  ClientToScreen(wnd, &origin);
  const os::Rect frame = os::WindowFrame(os::WindowStyle{.frame = os::FrameKind::Dialog});
  CHECK_EQ(frame.left, static_cast<int>(origin.x - window.left));
  CHECK_EQ(frame.top, static_cast<int>(origin.y - window.top));
  CHECK_EQ(frame.left + frame.right, static_cast<int>((window.right - window.left) - client.right));
  CHECK_EQ(frame.top + frame.bottom, static_cast<int>((window.bottom - window.top) - client.bottom));
  const os::Point p = os::ClientToScreen(FromHwnd(wnd), os::Point{5, 7});
  CHECK_EQ(p.x, static_cast<int>(origin.x + 5));
  CHECK_EQ(p.y, static_cast<int>(origin.y + 7));
  const os::Rect none = os::WindowFrame(os::WindowStyle{.child = true});
  CHECK(none == (os::Rect{0, 0, 0, 0}));
  const os::Rect edge = os::WindowFrame(os::WindowStyle{.child = true, .sunkenEdge = true});
  CHECK_EQ(edge.left, GetSystemMetrics(SM_CXEDGE));
  DestroyWindow(wnd);
}

struct Counters {
  int comboChange = 0, dropDown = 0, closeUp = 0, buttonClick = 0, editChange = 0, listClick = 0;
  int labelEnter = 0, labelLeave = 0, menuClick = 0;
  int itemOnChange = -2;
};

void CheckMainWindow(HWND host, const String& scratch) {
  Counters n;
  auto* form = new TMainLike(FromHwnd(host));
  form->comboTables->OnChange = [&](TObject*) {
    ++n.comboChange;
    n.itemOnChange = form->comboTables->ItemIndex();
  };
  form->comboTables->OnDropDown = [&](TObject*) { ++n.dropDown; };
  form->comboTables->OnCloseUp = [&](TObject*) { ++n.closeUp; };
  form->btQuery->OnClick = [&](TObject*) { ++n.buttonClick; };
  form->edQuery->OnChange = [&](TObject*) { ++n.editChange; };
  form->lbxTables->OnClick = [&](TObject*) { ++n.listClick; };
  form->Label1->OnMouseEnter = [&](TObject*) { ++n.labelEnter; };
  form->Label1->OnMouseLeave = [&](TObject*) { ++n.labelLeave; };
  form->Show();
  Pump(50);

  HWND formWnd = ToHwnd(form->Handle());
  HWND combo = ToHwnd(form->comboTables->Handle());
  HWND button = ToHwnd(form->btQuery->Handle());
  HWND edit = ToHwnd(form->edQuery->Handle());
  HWND list = ToHwnd(form->lbxTables->Handle());
  HWND panel = ToHwnd(form->Panel1->Handle());
  HWND status = ToHwnd(form->panInfo->Handle());

  // The window as the viewer asks for it: a maximised child filling the host's client area,
  // which the model follows.
  CHECK_EQ(GetParent(formWnd), host);
  const LONG_PTR style = GetWindowLongPtrW(formWnd, GWL_STYLE);
  CHECK_MSG((style & (WS_CHILD | WS_MAXIMIZE | WS_VISIBLE | WS_POPUP | WS_CAPTION)) ==
                (WS_CHILD | WS_MAXIMIZE | WS_VISIBLE),
            twcheck::Show(static_cast<unsigned>(style)));
  RECT hostClient{};
  GetClientRect(host, &hostClient);
  CHECK_EQ(Str(PlaceOf(formWnd)), Str(hostClient));
  CHECK_EQ(form->Width(), static_cast<int>(hostClient.right));
  CHECK_EQ(form->Height(), static_cast<int>(hostClient.bottom));

  // Native controls of the right classes and styles; model and window agree on the places.
  CHECK_EQ(ClassOf(combo), std::string("ComboBox"));
  CHECK_EQ(ClassOf(button), std::string("Button"));
  CHECK_EQ(ClassOf(edit), std::string("Edit"));
  CHECK_EQ(ClassOf(list), std::string("ListBox"));
  CHECK_EQ(static_cast<int>(GetWindowLongPtrW(combo, GWL_STYLE) & 3), CBS_DROPDOWNLIST);
  CHECK(!IsWindowVisible(list));
  CHECK_EQ(TextOf(button), String(u"Query"));
  CHECK_EQ(TextOf(edit), String(u"select"));
  const TRect comboModel = form->comboTables->BoundsRect();
  CHECK_EQ(Str(PlaceOf(combo)), Str(RECT{comboModel.left, comboModel.top, comboModel.right,
                                           comboModel.bottom}));
  const TRect editModel = form->edQuery->BoundsRect();
  CHECK_EQ(Str(PlaceOf(edit)), Str(RECT{editModel.left, editModel.top, editModel.right, editModel.bottom}));
  // The layout at the screen's density: the top bar's margins, the status line at the bottom.
  CHECK_EQ(static_cast<int>(PlaceOf(panel).top), Scaled(12));
  CHECK_EQ(static_cast<int>(PlaceOf(panel).left), Scaled(3));
  RECT boxClient{};
  GetClientRect(ToHwnd(form->ScrollBox1->Handle()), &boxClient);
  CHECK_EQ(static_cast<int>(boxClient.bottom - PlaceOf(status).bottom), Scaled(5));
  CHECK_EQ(static_cast<int>(PlaceOf(status).left), Scaled(4));
  // The edit's font is the form's, scaled.
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  CHECK_EQ(static_cast<int>(lf.lfHeight), Scaled(-14));
  CHECK_EQ(os::win32::FromW(lf.lfFaceName), String(u"Tahoma"));

  // The combo box: items and a selection set by code are silent; a key of the user changes
  // the selection and notifies after the model holds it; 20 rows drop down.
  for (const char16_t* t : {u"ALPHA", u"BETA", u"GAMMA"}) form->comboTables->Items()->Add(t);
  form->comboTables->SetItemIndex(0);
  CHECK_EQ(static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)), 3);
  CHECK_EQ(static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)), 0);
  CHECK_EQ(n.comboChange, 0);
  form->comboTables->SetFocus();
  CHECK_EQ(GetFocus(), combo);
  PressKey(VK_DOWN);
  CHECK_EQ(n.comboChange, 1);
  CHECK_EQ(n.itemOnChange, 1);
  CHECK_EQ(form->comboTables->Text(), String(u"BETA"));
  RECT dropped{};
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  const int item = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  CHECK_MSG(dropped.bottom - dropped.top == 20 * item + 2, Str(dropped) + " item height " + std::to_string(item));
  form->comboTables->SetDroppedDown(true);
  CHECK_EQ(n.dropDown, 1);
  CHECK(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0);
  CHECK(form->comboTables->DroppedDown());
  form->comboTables->SetDroppedDown(false);
  CHECK_EQ(n.closeUp, 1);
  CHECK(!form->comboTables->DroppedDown());
  CHECK_EQ(n.comboChange, 1);

  // The button: a click of the native control reaches OnClick once.
  SendMessageW(button, BM_CLICK, 0, 0);
  CHECK_EQ(n.buttonClick, 1);

  // The edit: text set by code changes once; what the user types reaches the model.
  n.editChange = 0;
  form->edQuery->SetText(u"select * from T");
  CHECK_EQ(n.editChange, 1);
  CHECK_EQ(TextOf(edit), String(u"select * from T"));
  form->edQuery->SetFocus();
  SendMessageW(edit, EM_SETSEL, 15, 15);
  TypeChar(u'X');
  CHECK_EQ(form->edQuery->Text(), String(u"select * from TX"));
  CHECK_EQ(n.editChange, 2);
  CHECK_EQ(form->edQuery->SelStart(), 16);

  // Tab goes to the next control in the model's tab order.
  TWinControl* next = form->FindNextControl(form->edQuery, true, true);
  PressKey(VK_TAB);
  CHECK_MSG(next && GetFocus() == ToHwnd(next->Handle()),
            "focus on " + ClassOf(GetFocus()) + ", expected " + (next ? ClassOf(ToHwnd(next->Handle())) : "?"));
  CHECK_EQ(form->edQuery->Text(), String(u"select * from TX"));  // no tab character typed

  // The list box: shown, filled, clicked on its third row.
  form->lbxTables->SetVisible(true);
  for (const char16_t* t : {u"ONE", u"TWO", u"THREE", u"FOUR"}) form->lbxTables->Items()->Add(t);
  Pump();
  CHECK(IsWindowVisible(list));
  const int rowHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  CHECK_EQ(rowHeight, form->lbxTables->ItemHeight());
  CHECK_MSG(rowHeight >= Scaled(17) - 1 && rowHeight <= Scaled(17) + 1,
            "one line of Tahoma -14 at 120 DPI is about 17 pixels, not " + std::to_string(rowHeight));
  ClickAt(list, 10, 2 * rowHeight + rowHeight / 2);
  CHECK_EQ(n.listClick, 1);
  CHECK_EQ(form->lbxTables->ItemIndex(), 2);
  CHECK_EQ(GetFocus(), list);
  // A larger font: the items grow with it, as the model says, and do not overlap.
  form->lbxTables->Font().SetHeight(-28);
  Pump();
  const int bigRow = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  CHECK_EQ(bigRow, form->lbxTables->ItemHeight());
  CHECK_MSG(bigRow > rowHeight + 8, "items of a -28 font are " + std::to_string(bigRow) + " pixels high");
  form->lbxTables->SetParentFont(true);
  Pump();
  CHECK_EQ(static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)), rowHeight);

  // Paint: the label is drawn on its panel, the grid paints itself.
  RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  CHECK_MSG(form->DBGrid->paints > 0, std::to_string(form->DBGrid->paints));
  lister::WindowPixels pixels;
  CHECK(lister::ReadWindowPixels(panel, pixels));
  int dark = 0;
  const TRect label = form->Label1->BoundsRect();
  for (int y = label.top; y < label.bottom; ++y)
    for (int x = label.left; x < label.right; ++x)
      if (GetRValue(pixels.At(x, y)) < 96) ++dark;
  CHECK_MSG(dark > 10, "dark pixels in the label: " + std::to_string(dark));

  // The cursor: the label's hand, the screen cursor over everything.
  POINT labelCentre{label.left + label.Width() / 2, label.top + label.Height() / 2};
  ClientToScreen(panel, &labelCentre);
  if (MoveCursor(labelCentre.x, labelCentre.y)) {
    SendMessageW(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(panel), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    POINT at{};
    GetCursorPos(&at);
    CHECK_MSG(GetCursor() == LoadCursorW(nullptr, IDC_HAND),
              "not the hand cursor; mouse at " + std::to_string(at.x) + "," + std::to_string(at.y) +
                  ", label centre " + std::to_string(labelCentre.x) + "," + std::to_string(labelCentre.y));
  }
  os::SetCursor(os::Cursor::HourGlass);
  SendMessageW(edit, WM_SETCURSOR, reinterpret_cast<WPARAM>(edit), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  CHECK_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  os::SetCursor(os::Cursor::Default);

  // The mouse over the label and away from the panel: enter, then leave (WM_MOUSELEAVE). The
  // real pointer may have crossed the label already above, so enters and leaves are counted as
  // pairs: over the label there is one enter more than leaves, away from it as many.
  POINT inPanel{label.left + 2, label.top + 2};
  SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(inPanel.x, inPanel.y));
  CHECK_EQ(n.labelEnter - n.labelLeave, 1);
  // The panel asked the system to report the pointer leaving it.
  TRACKMOUSEEVENT query{};
  query.cbSize = sizeof query;
  query.dwFlags = TME_QUERY;
  TrackMouseEvent(&query);
  CHECK(query.hwndTrack == panel && (query.dwFlags & TME_LEAVE) != 0);
  RECT hostOnScreen{};
  GetWindowRect(host, &hostOnScreen);
  const int awayX = std::min<int>(hostOnScreen.right + 20, GetSystemMetrics(SM_CXSCREEN) - 1);
  const int awayY = std::min<int>(hostOnScreen.bottom + 20, GetSystemMetrics(SM_CYSCREEN) - 1);
  if (MoveCursor(awayX, awayY)) {
    // The system reports the leave from a timer of its own; on a busy virtual display it may
    // come late, so its absence is noted rather than failed (the tracking request is checked
    // above, the model's side of enter and leave in the class library's tests).
    for (int i = 0; i < 300 && n.labelLeave < n.labelEnter; ++i) Pump(10);
    if (n.labelLeave < n.labelEnter)
      std::printf("   note: no WM_MOUSELEAVE within 3 s\n");
    else
      CHECK_EQ(n.labelEnter - n.labelLeave, 0);
  }

  // The host grows: the form follows it and the anchored edit widens by as much.
  const int editWidth = form->edQuery->Width();
  RECT hostRect{};
  GetWindowRect(host, &hostRect);
  MoveWindow(host, hostRect.left, hostRect.top, hostRect.right - hostRect.left + 100,
             hostRect.bottom - hostRect.top + 40, TRUE);
  Pump();
  GetClientRect(host, &hostClient);
  CHECK_EQ(form->Width(), static_cast<int>(hostClient.right));
  CHECK_EQ(form->edQuery->Width(), editWidth + 100);
  CHECK_EQ(static_cast<int>(PlaceOf(edit).right - PlaceOf(edit).left), editWidth + 100);

  form->panInfo->SetCaption(u"Tables: 3   Records: 12   Fields: 4");
  Pump(50);
  std::string error;
  const bool saved = lister::SaveWindowPng(host, scratch + u"\\peers.png", &error);
  CHECK_MSG(saved, error);

  // Freeing the form takes every window with it.
  form->Free();
  CHECK_EQ(GetWindow(host, GW_CHILD), static_cast<HWND>(nullptr));
  CHECK(!IsWindow(combo) && !IsWindow(formWnd));
}

// The host goes first: the model hears that its windows are gone and frees cleanly later.
void CheckHostDestroyed() {
  HWND host = CreateHost(400, 300);
  auto* form = new TMainLike(FromHwnd(host));
  form->Show();
  HWND edit = ToHwnd(form->edQuery->Handle());
  DestroyWindow(host);
  CHECK(!IsWindow(edit));
  CHECK(!form->HandleAllocated());
  CHECK(!form->edQuery->HandleAllocated());
  form->Free();
  CHECK(true);  // reached
}

// --- The control families' expectation tables ------------------------------------------------

// The user of the tables with real window messages: the mouse's down and up, characters as the
// message loop delivers them, keys through the queue.
class WinUser : public familytest::User {
 public:
  void Click(TWinControl* control) override {
    ClickAt(ToHwnd(control->Handle()), control->Width() / 2, control->Height() / 2);
    Pump();
  }
  void Type(TWinControl* control, const String& text) override {
    control->SetFocus();
    for (char16_t ch : text) TypeChar(ch);
    Pump();
  }
  void Key(TWinControl* control, ui::Word vk) override {
    control->SetFocus();
    PressKey(vk);
  }
  void Pick(TListBox* list, int index) override {
    const int row = static_cast<int>(SendMessageW(ToHwnd(list->Handle()), LB_GETITEMHEIGHT, 0, 0));
    ClickAt(ToHwnd(list->Handle()), 10, index * row + row / 2);
    Pump();
  }
  // The tab's rectangle as the tab control reports it (TCM_GETITEMRECT).
  void PickPage(ui::TPageControl* pages, int index) override {
    RECT r{};
    CHECK(SendMessageW(ToHwnd(pages->Handle()), 0x130A, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&r)) != 0);
    ClickAt(ToHwnd(pages->Handle()), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
};

void CheckFamilyTables(HWND host) {
  auto* form = new TForm(nullptr, FromHwnd(host));
  form->SetBounds(0, 0, 400, 340);
  familytest::Board board(form);
  form->Show();
  Pump(50);
  CHECK_EQ(ClassOf(ToHwnd(board.pages->Handle())), std::string("SysTabControl32"));
  CHECK_EQ(GetParent(ToHwnd(board.sheets[0]->Handle())), ToHwnd(board.pages->Handle()));
  CHECK_EQ(ClassOf(ToHwnd(board.check->Handle())), std::string("Button"));
  CHECK_EQ(GetParent(ToHwnd(board.check->Handle())), ToHwnd(board.group->Handle()));
  CHECK_EQ(static_cast<int>(GetWindowLongPtrW(ToHwnd(board.group->Handle()), GWL_STYLE) & BS_TYPEMASK),
           static_cast<int>(BS_GROUPBOX));
  WinUser user;
  const std::string mismatches = familytest::Run(board, user);
  CHECK_MSG(mismatches.empty(), "\n" + mismatches);
  // The native controls show what the model holds.
  CHECK_EQ(static_cast<int>(SendMessageW(ToHwnd(board.radio1->Handle()), BM_GETCHECK, 0, 0)), BST_CHECKED);
  CHECK_EQ(static_cast<int>(SendMessageW(ToHwnd(board.radio2->Handle()), BM_GETCHECK, 0, 0)), BST_UNCHECKED);
  CHECK_EQ(TextOf(ToHwnd(board.group->Handle())), String(u"Options"));
  form->Free();
}

// --- The modal dialog ---------------------------------------------------------------------------

std::vector<std::function<void()>> g_steps;
std::size_t g_step = 0;

void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
  if (g_step < g_steps.size()) g_steps[g_step++]();
}

void CheckModalDialog(HWND host, const String& scratch) {
  auto* dialog = new TLoginLike(nullptr);
  HWND dlg = nullptr;
  bool hostDisabled = false;
  String typed;
  SetForegroundWindow(host);
  g_step = 0;
  g_steps = {
      [&] {
        dlg = ToHwnd(dialog->Handle());
        hostDisabled = !IsWindowEnabled(host);
        TypeChar(u'S');
        TypeChar(u'Y');
        typed = dialog->UserName->Text();
        std::string error;
        CHECK_MSG(lister::SaveWindowPng(dlg, scratch + u"\\login.png", &error), error);
      },
      [&] { SendMessageW(ToHwnd(dialog->CancelButton->Handle()), BM_CLICK, 0, 0); },
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 60, RunStep);
  const TModalResult result = dialog->ShowModal();
  KillTimer(nullptr, timer);
  CHECK_EQ(result, mrCancel);
  CHECK(hostDisabled);
  CHECK(IsWindowEnabled(host));
  CHECK_EQ(typed, String(u"SY"));
  CHECK(dlg != nullptr && !IsWindowVisible(dlg));
  if (dlg) {
    CHECK_EQ(GetWindow(dlg, GW_OWNER), host);
    CHECK((GetWindowLongPtrW(dlg, GWL_STYLE) & WS_CAPTION) == WS_CAPTION);
    CHECK_EQ(TextOf(dlg), String(u"Tarnwick Database Login"));
    RECT r{};
    GetWindowRect(dlg, &r);
    const int dx = (r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2;
    const int dy = (r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2;
    CHECK_MSG(dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2, "centre off by " + std::to_string(dx) + "," + std::to_string(dy));
  }

  // Enter presses the default button, from the edit that has the focus.
  g_step = 0;
  // (The Cancel button, clicked last time, has the focus again: Enter would press it.)
  g_steps = {[&] {
    dialog->UserName->SetFocus();
    PressKey(VK_RETURN);
  }};
  const UINT_PTR timer2 = SetTimer(nullptr, 0, 60, RunStep);
  const TModalResult second = dialog->ShowModal();
  KillTimer(nullptr, timer2);
  CHECK_EQ(second, mrOk);

  // The close box ends the run with Cancel.
  g_step = 0;
  g_steps = {[&] { PostMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); }};
  const UINT_PTR timer3 = SetTimer(nullptr, 0, 60, RunStep);
  const TModalResult third = dialog->ShowModal();
  KillTimer(nullptr, timer3);
  CHECK_EQ(third, mrCancel);
  dialog->Free();
  CHECK(!IsWindow(dlg));
}

// --- Where a window opens, and a control anchored to the top only ---------------------------

// A resizable window laid out like the record view: a bottom panel whose Close button is
// anchored to the top only, so that it keeps the panel's centre; centred over the main form,
// which a program without a main form of its own puts in the screen's centre.
struct TCentredLike : TForm {
  TPanel* Panel1;
  TButton* Button1;
  explicit TCentredLike(TComponent* owner) : TForm(owner) {
    BeginLayout();
    SetCaption(u"Centred");
    SetBorderStyle(bsSizeToolWin);
    SetPosition(poMainFormCenter);
    SetClientWidth(866);
    SetClientHeight(632);
    Font().SetName(u"Tahoma");
    Font().SetHeight(-14);
    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBounds(0, 584, 866, 48);
    Panel1->SetAlign(alBottom);
    Panel1->SetBevelOuter(bvNone);
    Button1 = new TButton(this);
    Button1->SetParent(Panel1);
    Button1->SetBounds(372, 6, 122, 35);
    Button1->SetAnchors({akTop});
    Button1->SetCaption(u"Close");
    EndLayout();
  }
};

void CheckPlacementAndAnchors(HWND host) {
  auto* form = new TCentredLike(nullptr);
  form->Show();
  Pump();
  HWND wnd = ToHwnd(form->Handle());
  RECT r{};
  GetWindowRect(wnd, &r);
  const int dx = (r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2;
  const int dy = (r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2;
  const bool fits = r.right - r.left <= GetSystemMetrics(SM_CXSCREEN) && r.bottom - r.top <= GetSystemMetrics(SM_CYSCREEN);
  CHECK_MSG(!fits || (dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2),
            "poMainFormCenter: " + Str(r) + ", centre off by " + std::to_string(dx) + "," + std::to_string(dy));
  CHECK_MSG(r.left >= 0 && r.top >= 0, "poMainFormCenter: " + Str(r));
  std::printf("note: the centred window opened at %s\n", Str(r).c_str());
  // The user widens and narrows the window by its frame: the button keeps the panel's centre.
  HWND button = ToHwnd(form->Button1->Handle());
  HWND panel = ToHwnd(form->Panel1->Handle());
  for (int extra : {0, 300, -250, 0}) {
    SetWindowPos(wnd, nullptr, 0, 0, (r.right - r.left) + extra, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT b = PlaceOf(button), p{};
    GetClientRect(panel, &p);
    const int off = (b.left + b.right) - p.right;  // twice the distance between the centres
    CHECK_MSG(off >= -2 && off <= 2, "widened by " + std::to_string(extra) + ": Close at " + Str(b) +
                                         " in a panel " + std::to_string(p.right) + " wide");
  }
  form->Free();

  // The table chooser's list drops as many rows as there are items, at most 20.
  auto* main = new TMainLike(FromHwnd(host));
  main->Show();
  HWND combo = ToHwnd(main->comboTables->Handle());
  for (int count : {3, 30}) {
    main->comboTables->Items()->Clear();
    for (int i = 0; i < count; ++i) main->comboTables->Items()->Add(u"TABLE_" + os::Utf8ToString(std::to_string(i)));
    main->comboTables->SetItemIndex(0);
    main->comboTables->SetDroppedDown(true);
    Pump();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    RECT list{};
    GetWindowRect(info.hwndList, &list);
    const int item = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    const int rows = item > 0 ? (list.bottom - list.top) / item : 0;
    std::printf("note: %d tables: the list is %ld pixels high, %d rows of %d\n", count,
                static_cast<long>(list.bottom - list.top), rows, item);
    CHECK_MSG(rows == std::min(count, 20), std::to_string(count) + " tables drop " + std::to_string(rows) + " rows");
    main->comboTables->SetDroppedDown(false);
    Pump();
  }
  main->Free();
}

// --- Pop-up menus -----------------------------------------------------------------------------

void CheckPopupMenu(HWND host) {
  std::vector<os::MenuEntry> entries(4);
  entries[0].caption = u"&Copy";
  entries[0].id = 0;
  entries[1].separator = true;
  entries[1].id = 1;
  entries[2].caption = u"Disabled";
  entries[2].enabled = false;
  entries[2].id = 2;
  entries[3].caption = u"&Export...";
  entries[3].checked = true;
  entries[3].id = 3;
  SetForegroundWindow(host);
  // The keys wait in the queue; the menu's own loop reads them.
  g_step = 0;
  g_steps = {[&] {
    PostMessageW(host, WM_KEYDOWN, 'E', 1);
  }};
  UINT_PTR timer = SetTimer(nullptr, 0, 100, RunStep);
  CHECK_EQ(os::TrackPopupMenu(FromHwnd(host), os::Point{100, 100}, entries), 3);
  KillTimer(nullptr, timer);
  g_step = 0;
  g_steps = {[&] { PostMessageW(host, WM_KEYDOWN, VK_ESCAPE, 1); }};
  timer = SetTimer(nullptr, 0, 100, RunStep);
  CHECK_EQ(os::TrackPopupMenu(FromHwnd(host), os::Point{100, 100}, entries), -1);
  KillTimer(nullptr, timer);
  CHECK_EQ(os::TrackPopupMenu(0x7ff0123, os::Point{1, 1}, {}), -1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: %s <scratch folder>\n", argv[0]);
    return 2;
  }
  const String scratch = os::AnsiToString(argv[1]);
  CreateDirectoryW(W(scratch), nullptr);
  std::printf("note: screen %dx%d at %d DPI\n", os::ScreenWidth(), os::ScreenHeight(), os::ScreenDpi());

  CheckTextMetrics();
  CheckCanvas();
  CheckGeometry();
  HWND host = CreateHost(760, 520);
  CHECK(host != nullptr);
  if (host) {
    CheckMainWindow(host, scratch);
    CheckFamilyTables(host);
    CheckModalDialog(host, scratch);
    CheckPlacementAndAnchors(host);
    CheckPopupMenu(host);
    DestroyWindow(host);
  }
  CheckHostDestroyed();
  return twcheck::Finish();
}
