// The journey of the login dialog:
//   login   (any database whose server refuses the login of the settings) the login dialog comes
//           up while the file loads; --login says how the user answers it:
//             open:PW     types PW over the preset password and presses Enter: the database
//                         opens, its tables and status line are printed ("tables: ...",
//                         "status: ...") for the caller to compare
//             refused:PW  the same, but the server refuses PW: the "Tarnwick" box shows the
//                         server's message ("error box: ..."), and nothing loads
//             cancel      types into both fields, then clicks Cancel: nothing loads, no box
//             escape      types into the user name, then presses Esc: the same
//             limits      types names and passwords too long for the fields and in other
//                         scripts, checks what the fields keep, moves between the fields with
//                         Alt+U and Alt+P, then presses Enter in the user name: refused
// tests/winjourney runs it against the test server, which refuses the viewer's login.
#include "lister/steps.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "settings/settings.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace lister {
namespace {

const String kLoginCaption = u"Tarnwick Database Login";
constexpr int kMaxCredential = 31;

// The controls of the dialog's model that the journey reads, found by their names.
struct LoginModel {
  ui::TPanel* Panel = nullptr;
  ui::TBevel* Bevel = nullptr;
  ui::TLabel* DatabaseName = nullptr;
  ui::TEdit* UserName = nullptr;
  ui::TEdit* Password = nullptr;
};

struct LoginWindows {
  HWND dialog = nullptr, user = nullptr, password = nullptr, ok = nullptr, cancel = nullptr;
  std::optional<LoginModel> model;
};

struct LoginState {
  String expectedUser, expectedPassword;  // the login of the settings: the dialog's presets
  String typedPassword;                   // what the user typed last into the password field
  bool sawBox = false;                    // the "Tarnwick" box came up at some time
};
LoginState g_login;

// The dialog and its native controls, found as a user's tool would: the window by its caption,
// the two edits by their places (user name above password), the buttons by their texts. The
// model of the dialog is found through the library that the Lister links.
LoginWindows FindLogin() {
  LoginWindows found;
  found.dialog = VisibleTopLevel(nullptr, kLoginCaption);
  if (!found.dialog) return found;
  std::vector<HWND> children;
  ::EnumChildWindows(found.dialog, CollectAll, reinterpret_cast<LPARAM>(&children));
  std::vector<HWND> edits;
  for (HWND c : children) {
    const std::string cls = ClassOf(c);
    if (cls == "Edit") edits.push_back(c);
    if (cls == "Button" && TextOf(c) == u"&OK") found.ok = c;
    if (cls == "Button" && TextOf(c) == u"Cancel") found.cancel = c;
  }
  std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) { return ScreenRect(a).top < ScreenRect(b).top; });
  if (edits.size() == 2) {
    found.user = edits[0];
    found.password = edits[1];
  }
  if (auto* form = dynamic_cast<ui::TCustomForm*>(ui::FindControl(os::win32::FromHwnd(found.dialog)))) {
    auto named = [form](const char16_t* name) { return form->FindComponent(name); };
    LoginModel m{dynamic_cast<ui::TPanel*>(named(u"Panel")), dynamic_cast<ui::TBevel*>(named(u"Bevel")),
                 dynamic_cast<ui::TLabel*>(named(u"DatabaseName")), dynamic_cast<ui::TEdit*>(named(u"UserName")),
                 dynamic_cast<ui::TEdit*>(named(u"Password"))};
    if (m.Panel && m.Bevel && m.DatabaseName && m.UserName && m.Password) found.model = m;
  }
  return found;
}

// The parts of the dialog that the journey goes on with; without them it ends.
LoginWindows RequireLogin() {
  LoginWindows w = FindLogin();
  if (!w.dialog) throw Abort{"the login dialog is gone"};
  if (!w.user || !w.password || !w.ok || !w.cancel || !w.model)
    throw Abort{"the login dialog lacks its edits, buttons or model"};
  return w;
}

String ReadSetting(const String& file, const char16_t* key, const String& fallback) {
  std::vector<WCHAR> buffer(4096);
  ::GetPrivateProfileStringW(W(u"Tarnwick"), W(key), W(fallback), buffer.data(),
                             static_cast<DWORD>(buffer.size()), W(file));
  return FromW(buffer.data());
}

bool IsDark(COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }

// Dark pixels in a rectangle of window pixels; `rightmost` gets the largest x among them.
int DarkIn(const WindowPixels& px, const RECT& r, int* rightmost = nullptr) {
  int dark = 0;
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, px.height); ++y)
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, px.width); ++x)
      if (IsDark(px.At(x, y))) {
        ++dark;
        if (rightmost) *rightmost = std::max(*rightmost, x);
      }
  return dark;
}

// The database name: the whole name handed to ListLoadW in the model; drawn on one line,
// shortened in the middle to the label's width when it is wider.
void CheckDatabaseLabel(const LoginWindows& w) {
  ui::TLabel* label = w.model->DatabaseName;
  const String full = label->Caption();
  const String shown = label->DisplayText();
  std::printf("database label: %s\n", U8(shown).c_str());
  CHECK_EQ(full, g_options->file);
  const ui::TRect b = label->BoundsRect();
  const int panelWidth = w.model->Panel->ClientWidth();
  CHECK_MSG(b.right < panelWidth, "label ends at " + std::to_string(b.right) + " in a panel " +
                                      std::to_string(panelWidth) + " wide");
  const std::size_t slash = full.find_last_of(u'/');
  const String lastPart = slash == String::npos ? full : full.substr(slash);
  if (os::TextWidth(label->Font().Spec(), full) > b.Width()) {
    const std::size_t dots = shown.find(u"...");
    CHECK_MSG(dots != String::npos && dots > 0, U8(shown));
    if (dots != String::npos) CHECK_MSG(full.compare(0, dots, shown, 0, dots) == 0, U8(shown));
    CHECK_MSG(shown.size() > lastPart.size() && shown.compare(shown.size() - lastPart.size(), lastPart.size(), lastPart) == 0,
              U8(shown));
    CHECK_MSG(os::TextWidth(label->Font().Spec(), shown) <= b.Width(), U8(shown));
  } else {
    CHECK_EQ(shown, full);
  }

  // What the screen shows: text inside the label's box, nothing right of it in the panel and
  // nothing below it before the bevel line (no second line).
  WindowPixels px;
  CHECK(ReadWindowPixels(w.dialog, px));
  if (px.width == 0) return;
  HWND panel = os::win32::ToHwnd(w.model->Panel->Handle());
  POINT origin{0, 0};
  ::ClientToScreen(panel, &origin);
  const RECT frame = ScreenRect(w.dialog);
  const int dx = origin.x - frame.left, dy = origin.y - frame.top;
  const RECT box{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
  const RECT right{b.right + dx, b.top + dy, panelWidth + dx, b.bottom + dy};
  const RECT below{b.left + dx, b.bottom + dy, b.right + dx, w.model->Bevel->Top() + dy};
  int rightmost = -1;
  const int inside = DarkIn(px, box, &rightmost);
  CHECK_MSG(inside > 20, "dark pixels in the name's box: " + std::to_string(inside));
  // The drawn text is the shortened name, whole: as wide as measured, give or take the glyphs'
  // side bearings (and, under Wine, the drawn advances, which run up to 3 per cent narrower than
  // the measured ones).
  const int drawn = rightmost + 1 - box.left, width = os::TextWidth(label->Font().Spec(), shown);
  CHECK_MSG(drawn <= width + 1 && drawn >= width - width / 20,
            "text drawn " + std::to_string(drawn) + " pixels wide, the name " + std::to_string(width) +
                " pixels wide");
  CHECK_MSG(DarkIn(px, right) == 0, "dark pixels right of the name: " + std::to_string(DarkIn(px, right)));
  CHECK_MSG(DarkIn(px, below) == 0, "dark pixels below the name: " + std::to_string(DarkIn(px, below)));
}

Step LoginAppears() {
  return {"the login dialog comes up over the refused database", [] {
            if (g_session->loaded) throw Abort{"the file loaded without a login dialog"};
            const LoginWindows w = FindLogin();
            if (!w.dialog) return false;
            RequireLogin();
            // A modal top-level window with a dialog frame, owned by the Lister, which it
            // disables; the size of the layout at the screen's DPI, centred on the screen.
            CHECK_EQ(TextOf(w.dialog), kLoginCaption);
            const LONG_PTR style = StyleOf(w.dialog);
            CHECK((style & WS_CAPTION) == WS_CAPTION);
            CHECK(!(style & (WS_CHILD | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX)));
            CHECK(::GetWindowLongPtrW(w.dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
            CHECK_EQ(::GetWindow(w.dialog, GW_OWNER), g_session->lister);
            CHECK(!::IsWindowEnabled(g_session->lister));
            HDC screen = ::GetDC(nullptr);
            const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
            ::ReleaseDC(nullptr, screen);
            RECT client{};
            ::GetClientRect(w.dialog, &client);
            const int cw = ::MulDiv(367, dpi, 120), ch = ::MulDiv(181, dpi, 120);
            CHECK_MSG(std::abs(client.right - cw) <= 2 && std::abs(client.bottom - ch) <= 2,
                      std::to_string(client.right) + "x" + std::to_string(client.bottom) + " at " +
                          std::to_string(dpi) + " DPI, expected " + std::to_string(cw) + "x" + std::to_string(ch));
            const RECT r = ScreenRect(w.dialog);
            const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
            CHECK_MSG(std::abs(r.left - (sw - (r.right - r.left)) / 2) <= 1 &&
                          std::abs(r.top - (sh - (r.bottom - r.top)) / 2) <= 1,
                      "at " + std::to_string(r.left) + "," + std::to_string(r.top) + " size " +
                          std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                          " on a screen of " + std::to_string(sw) + "x" + std::to_string(sh));
            // The presets: the login of the settings, the password as stars; 31 characters at most.
            CHECK_EQ(TextOf(w.user), g_login.expectedUser);
            CHECK_EQ(TextOf(w.password), g_login.expectedPassword);
            CHECK(StyleOf(w.password) & ES_PASSWORD);
            CHECK_EQ(static_cast<int>(::SendMessageW(w.password, EM_GETPASSWORDCHAR, 0, 0)), int{u'*'});
            CHECK(!(StyleOf(w.user) & ES_PASSWORD));
            CHECK_EQ(static_cast<int>(::SendMessageW(w.user, EM_GETPASSWORDCHAR, 0, 0)), 0);
            CHECK_EQ(static_cast<int>(::SendMessageW(w.user, EM_GETLIMITTEXT, 0, 0)), kMaxCredential);
            CHECK_EQ(static_cast<int>(::SendMessageW(w.password, EM_GETLIMITTEXT, 0, 0)), kMaxCredential);
            // The focus: in the password field, its text selected; in the user name field when
            // the settings give no user name.
            HWND focus = ::GetFocus();
            HWND expected = g_login.expectedUser.empty() ? w.user : w.password;
            CHECK_MSG(focus == expected, "the focus is in a window of class " + ClassOf(focus) +
                                             " with the text " + U8(TextOf(focus)));
            DWORD from = 1, to = 0;
            ::SendMessageW(expected, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            CHECK_MSG(from == 0 && static_cast<int>(to) == ::GetWindowTextLengthW(expected),
                      "selected " + std::to_string(from) + ".." + std::to_string(to));
            // OK is the default button.
            CHECK_EQ(StyleOf(w.ok) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
            CHECK_EQ(StyleOf(w.cancel) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_PUSHBUTTON));
            CheckDatabaseLabel(w);
            SaveScreenshotOf(w.dialog, u"-dialog");
            SaveScreenshotOf(nullptr, u"-screen");
            return true;
          }};
}

// Types `text` over the field's text; `which` picks the field.
Step TypeIntoLogin(const char* what, bool password, String text) {
  return {what, [password, text] {
            const LoginWindows w = RequireLogin();
            TypeInto(password ? w.password : w.user, text);
            if (password) g_login.typedPassword = text;
            return true;
          }};
}

// The field holds `expected` (the posted characters were handled before this timer tick).
Step LoginFieldHolds(const char* what, bool password, String expected) {
  return {what, [password, expected] {
            const LoginWindows w = RequireLogin();
            HWND edit = password ? w.password : w.user;
            CHECK_EQ(TextOf(edit), expected);
            CHECK_EQ((password ? w.model->Password : w.model->UserName)->Text(), expected);
            return true;
          }};
}

Step PressInLogin(const char* what, UINT vk) {
  return {what, [vk] {
            PostKey(::GetFocus(), vk);
            return true;
          }};
}

// Alt+letter as the message loop delivers it to the focused field; then the focus is in `to`.
Step AccelInLogin(const char* what, char16_t letter) {
  return {what, [letter] {
            ::PostMessageW(::GetFocus(), WM_SYSCHAR, letter, 1 << 29);  // bit 29: Alt is down
            return true;
          }};
}

Step LoginFocusIn(const char* what, bool password) {
  return {what, [password] {
            const LoginWindows w = RequireLogin();
            HWND focus = ::GetFocus();
            CHECK_MSG(focus == (password ? w.password : w.user),
                      "the focus is in a window of class " + ClassOf(focus) + " with the text " + U8(TextOf(focus)));
            return true;
          }};
}

Step ClickCancel() {
  return {"the user clicks Cancel", [] {
            const LoginWindows w = RequireLogin();
            ::PostMessageW(w.cancel, BM_CLICK, 0, 0);
            return true;
          }};
}

Step RefusedBox() {
  return {"the \"Tarnwick\" box shows the server's message", [] {
            HWND box = ErrorBox();
            if (!box) {
              if (g_session->loaded) throw Abort{"the load ended without the \"Tarnwick\" box"};
              return false;
            }
            const String text = BoxText(box);
            std::printf("error box: %s\n", U8(text).c_str());
            CHECK_MSG(!text.empty(), "an empty box");
            if (!g_login.typedPassword.empty())
              CHECK_MSG(!Contains(text, g_login.typedPassword), "the box shows the typed password");
            CHECK_MSG(!FindLogin().dialog, "the login dialog is still up");
            SaveScreenshotOf(box, u"-error");
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
          }};
}

Step NothingLoads(bool boxExpected) {
  return {"the load ends without a viewer window", [boxExpected] {
            if (!g_session->loaded || ErrorBox()) return false;
            CHECK_MSG(g_session->viewer == nullptr, "ListLoadW returned a window");
            CHECK_EQ(g_login.sawBox, boxExpected);
            CHECK_MSG(!FindLogin().dialog, "a login dialog is up");
            CHECK(::IsWindowEnabled(g_session->lister));
            return true;
          }};
}

Step LoginOpened() {
  return {"the database opens and lists its tables", [] {
            if (HWND box = ErrorBox()) throw Abort{"the \"Tarnwick\" box came up: " + U8(BoxText(box))};
            if (!g_session->loaded) return false;
            CHECK_MSG(!g_login.sawBox, "an error box came up");
            if (!g_session->viewer) throw Abort{"ListLoadW returned no window"};
            CHECK(!FindLogin().dialog);
            const ViewerWindows w = Find();
            if (!w.combo || !w.status || !w.grid) throw Abort{"the viewer lacks its table chooser, status line or grid"};
            const std::vector<String> items = ComboItems(w.combo);
            String list;
            for (const String& item : items) list += (list.empty() ? u"" : u", ") + item;
            std::printf("tables: %s\n", U8(list).c_str());
            const String status = TextOf(w.status);
            std::printf("status: %s\n", U8(status).c_str());
            CHECK_MSG(!items.empty(), "no tables");
            CHECK_EQ(static_cast<int>(::SendMessageW(w.combo, CB_GETCURSEL, 0, 0)), 0);
            const String prefix = u"Table: 1/" + os::Utf8ToString(std::to_string(items.size())) + u",";
            CHECK_MSG(status.compare(0, prefix.size(), prefix) == 0, U8(status));
            CHECK_MSG(DarkPixels(w.grid) > 50, "dark pixels in the grid: " + std::to_string(DarkPixels(w.grid)));
            SaveScreenshot();
            return true;
          }};
}

// "open:PW", "refused:PW", "cancel", "escape", "limits"; an empty list for anything else.
std::vector<Step> LoginSteps(const String& answer) {
  const std::size_t colon = answer.find(u':');
  const String kind = answer.substr(0, colon);
  const String typed = colon == String::npos ? String() : answer.substr(colon + 1);
  if ((kind == u"open" || kind == u"refused") && colon != String::npos) {
    std::vector<Step> steps = {
        LoginAppears(),
        TypeIntoLogin("the user types a password", true, typed),
        LoginFieldHolds("the password field holds it", true, typed.substr(0, kMaxCredential)),
        PressInLogin("the user presses Enter", VK_RETURN),
    };
    if (kind == u"open") {
      steps.push_back(LoginOpened());
    } else {
      steps.push_back(RefusedBox());
      steps.push_back(NothingLoads(true));
    }
    steps.push_back(Close());
    return steps;
  }
  if (answer == u"cancel")
    return {LoginAppears(),
            TypeIntoLogin("the user types a user name", false, u"someone"),
            TypeIntoLogin("the user types a password", true, u"typed, then cancelled"),
            LoginFieldHolds("the password field holds it", true, u"typed, then cancelled"),
            ClickCancel(),
            NothingLoads(false),
            Close()};
  if (answer == u"escape")
    return {LoginAppears(),
            TypeIntoLogin("the user types a user name", false, u"someone else"),
            LoginFieldHolds("the user name field holds it", false, u"someone else"),
            PressInLogin("the user presses Esc", VK_ESCAPE),
            NothingLoads(false),
            Close()};
  if (answer == u"limits") {
    const String longUser = u"abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40
    const String longPassword = u"P4ss-w0rd/P4ss-w0rd/P4ss-w0rd/P4ss-w0rd/";
    const String user = u"J\u00fcrgen \u03a9\u03bc\u03ad\u03b3\u03b1 \u65e5\u672c";
    const String password = u"p\u00e4ssw\u00f6rd-\u20ac-\U0001D11E-\u00df";
    return {LoginAppears(),
            TypeIntoLogin("the user types 40 characters as user name", false, longUser),
            LoginFieldHolds("the user name field keeps 31 of them", false, longUser.substr(0, kMaxCredential)),
            TypeIntoLogin("the user types 40 characters as password", true, longPassword),
            LoginFieldHolds("the password field keeps 31 of them", true, longPassword.substr(0, kMaxCredential)),
            TypeIntoLogin("the user types a user name in other scripts", false, user),
            LoginFieldHolds("the user name field holds it", false, user),
            TypeIntoLogin("the user types a password in other scripts", true, password),
            LoginFieldHolds("the password field holds it", true, password),
            {"the dialog shows the typed name, the password as stars",
             [] {
               SaveScreenshotOf(RequireLogin().dialog, u"-typed");
               return true;
             }},
            AccelInLogin("the user presses Alt+U", u'u'),
            LoginFocusIn("the focus is in the user name field", false),
            AccelInLogin("the user presses Alt+P", u'p'),
            LoginFocusIn("the focus is in the password field", true),
            AccelInLogin("the user presses Alt+U", u'u'),
            LoginFocusIn("the focus is in the user name field", false),
            LoginFieldHolds("the user name field still holds the typed name", false, user),
            PressInLogin("the user presses Enter in the user name field", VK_RETURN),
            RefusedBox(),
            NothingLoads(true),
            Close()};
  }
  return {};
}

}  // namespace

std::vector<Step> Login(const Options& options) {
  std::vector<Step> steps = LoginSteps(options.login);
  if (steps.empty()) return steps;
  // The presets the dialog must show: the login of the settings file the viewer reads.
  const settings::TSetupData defaults = settings::SetDefaultSettings();
  const String file = settings::GetSettingsFileName();
  g_login.expectedUser = ReadSetting(file, u"User", defaults.User);
  g_login.expectedPassword = ReadSetting(file, u"Password", defaults.Password);
  // The box may come up and go between two steps.
  WatchEveryTick([] {
    if (ErrorBox()) g_login.sawBox = true;
  });
  return steps;
}

}  // namespace lister
