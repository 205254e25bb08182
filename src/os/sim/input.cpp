// The simulated keyboard and mouse: keys, characters and clicks as a user makes them, sent as
// the window messages Windows sends (with its translation of keys into characters on a US
// keyboard, and the modifier keys held for the length of one action); the key state.
#include "os/sim/desktop_state.h"

namespace os {
namespace sim {
namespace detail {
namespace {

// A key absent from the map counts as up.
bool KeyIsDown(int vk) {
  auto it = D().keys.find(vk);
  return it != D().keys.end() && it->second;
}

// The buttons and keys of a mouse message's wParam.
WParam MouseKeys(unsigned modifiers, WParam buttons) {
  // Flags come from the modifiers asked for and from the key state, so a Shift held earlier with
  // SetKeyDown shows even when modifiers is 0.
  WParam wp = buttons;
  if (modifiers & kShift || KeyIsDown(vkShift)) wp |= mkShift;
  if (modifiers & kCtrl || KeyIsDown(vkControl)) wp |= mkControl;
  return wp;
}

// Holds modifier keys down for the length of one user action.
class Modifiers {
 public:
  // The keys stay down for the life of this object, which is the rest of the calling function, so
  // handlers reached through SendMessage see them in GetKeyState.
  explicit Modifiers(unsigned mods) {
    Hold(mods & kShift, vkShift);
    Hold(mods & kCtrl, vkControl);
    Hold(mods & kAlt, vkMenu);
  }
  ~Modifiers() {
    // Each key returns to its saved state rather than to up, so a modifier the test already held
    // stays down afterwards.
    for (auto [vk, was] : saved_) D().keys[vk] = was;
  }

 private:
  void Hold(bool hold, int vk) {
    if (!hold) return;
    saved_.emplace_back(vk, KeyIsDown(vk));
    D().keys[vk] = true;
  }
  std::vector<std::pair<int, bool>> saved_;
};

// The character that Windows' translation makes of a key on a US keyboard, or 0.
char16_t Translate(int vk, bool shift, bool ctrl) {
  // Letter codes equal the capital, so Shift returns vk and no Shift moves it to lower case; Ctrl
  // wins over Shift and gives the control code, 'A' giving 1 and 'C' giving 3.
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<char16_t>(vk - 'A' + 1);
    return static_cast<char16_t>(shift ? vk : vk - 'A' + 'a');
  }
  if (vk >= vk0 && vk <= vk9) {
    if (ctrl) return 0;
    static const char16_t shifted[] = u")!@#$%^&*(";
    // Digit codes equal the digit's character; shifted, the table is indexed by the digit, key 0
    // taking its first entry.
    return shift ? shifted[vk - vk0] : static_cast<char16_t>(vk);
  }
  if (vk >= vkNumpad0 && vk <= vkNumpad9) return static_cast<char16_t>(u'0' + vk - vkNumpad0);
  switch (vk) {
    case vkSpace: return u' ';
    case vkReturn: return ctrl ? 10 : 13;
    case vkEscape: return 27;
    case vkBack: return ctrl ? 127 : 8;
    case vkTab: return ctrl ? 0 : 9;
    case 0xBA: return shift ? u':' : u';';
    case 0xBB: return shift ? u'+' : u'=';
    case 0xBC: return shift ? u'<' : u',';
    case 0xBD: return shift ? u'_' : u'-';
    case 0xBE: return shift ? u'>' : u'.';
    case 0xBF: return shift ? u'?' : u'/';
    case 0xDC: return shift ? u'|' : u'\\';
    case 0xDE: return shift ? u'"' : u'\'';
  }
  return 0;
}

// The key (and Shift) that types a character, if one does.
bool KeyFor(char16_t ch, int& vk, bool& shift) {
  // Codes are tried upward, unshifted before shifted, and the first match wins; keypad digits are
  // skipped so digits come from the main row, and Ctrl is never tried, so control characters are
  // never found here.
  for (int k = 1; k < 256; ++k) {
    if (k >= vkNumpad0 && k <= vkNumpad9) continue;
    for (bool s : {false, true}) {
      if (Translate(k, s, false) == ch && ch != 0) {
        vk = k;
        shift = s;
        return true;
      }
    }
  }
  return false;
}

void SendMouse(Handle wnd, unsigned msg, Point at, WParam keys) {
  if (Find(wnd)) D().cursorPos = ClientToScreen(wnd, at);
  SendMessage(wnd, msg, keys, MakePointParam(at.x, at.y));
}

Point Centre(Handle wnd) {
  Window* w = Find(wnd);
  if (!w) return {};
  const Rect c = ClientRect(*w);
  return Point{c.Width() / 2, c.Height() / 2};
}

}  // namespace
}  // namespace detail

using namespace detail;

void SetKeyDown(int vk, bool down) { D().keys[vk] = down; }

// Key down, character, key up, in that order, with the key marked down while the first two are
// handled; the modifiers are held before Alt is read, so kAlt turns all three into the system
// messages.
void PressKey(int vk, unsigned modifiers) {
  Modifiers held(modifiers);
  const Handle target = D().focus;
  if (!Find(target)) return;
  const bool alt = KeyIsDown(vkMenu);
  const LParam lp = 1 | (alt ? kfAltDown : 0);
  D().keys[vk] = true;
  SendMessage(target, alt ? wmSysKeyDown : wmKeyDown, static_cast<WParam>(vk), lp);
  // Windows' translation posts the character to the window that had the key down.
  const char16_t ch = Translate(vk, KeyIsDown(vkShift), KeyIsDown(vkControl) && !alt);
  // The key-down handler may have destroyed the target, hence the second Find; Translate sees Ctrl
  // as up while Alt is down.
  if (ch != 0 && Find(target)) SendMessage(target, alt ? wmSysChar : wmChar, ch, lp);
  D().keys[vk] = false;
  // A handler may have moved the focus, so the key-up goes to whichever window holds it now, with
  // bits 30 and 31 set as on every Windows key-up.
  const Handle up = D().focus;
  if (Find(up)) SendMessage(up, alt ? wmSysKeyUp : wmKeyUp, static_cast<WParam>(vk), lp | (LParam(3) << 30));
}

void TypeText(const String& text) {
  for (char16_t ch : text) {
    int vk = 0;
    bool shift = false;
    // Characters that no key types, such as '\n' or a non-ASCII letter, reach the focused window
    // as a lone character message with no key messages around it.
    if (ch == u'\r') {
      PressKey(vkReturn);
    } else if (KeyFor(ch, vk, shift)) {
      PressKey(vk, shift ? kShift : 0);
    } else if (Find(D().focus)) {
      SendMessage(D().focus, wmChar, ch, 1);
    }
  }
}

void MouseDown(Handle wnd, MouseButton button, Point at, unsigned modifiers) {
  // The move is made before the modifiers are held, so hover changes and the move message come
  // first and lack the modifiers passed here.
  MouseMove(wnd, at);
  Modifiers held(modifiers);
  switch (button) {
    case MouseButton::Left: SendMouse(wnd, wmLButtonDown, at, MouseKeys(modifiers, mkLButton)); break;
    case MouseButton::Right: SendMouse(wnd, wmRButtonDown, at, MouseKeys(modifiers, mkRButton)); break;
    case MouseButton::Middle: SendMouse(wnd, wmMButtonDown, at, MouseKeys(modifiers, mkMButton)); break;
  }
}

void MouseUp(Handle wnd, MouseButton button, Point at, unsigned modifiers) {
  Modifiers held(modifiers);
  if (!Find(wnd)) return;
  switch (button) {
    case MouseButton::Left: SendMouse(wnd, wmLButtonUp, at, MouseKeys(modifiers, 0)); break;
    case MouseButton::Right: SendMouse(wnd, wmRButtonUp, at, MouseKeys(modifiers, 0)); break;
    case MouseButton::Middle: SendMouse(wnd, wmMButtonUp, at, MouseKeys(modifiers, 0)); break;
  }
}

void Click(Handle wnd) { Click(wnd, Centre(wnd)); }

void Click(Handle wnd, Point at, unsigned modifiers) {
  MouseDown(wnd, MouseButton::Left, at, modifiers);
  MouseUp(wnd, MouseButton::Left, at, modifiers);
}

void DoubleClick(Handle wnd, Point at) {
  // Down, up, double-click, up is the order Windows uses; any handler may destroy the window, so
  // it is looked up before each later message.
  Click(wnd, at);
  if (!Find(wnd)) return;
  SendMouse(wnd, wmLButtonDblClk, at, MouseKeys(0, mkLButton));
  if (!Find(wnd)) return;
  SendMouse(wnd, wmLButtonUp, at, MouseKeys(0, 0));
}

void RightClick(Handle wnd, Point at) {
  MouseDown(wnd, MouseButton::Right, at);
  MouseUp(wnd, MouseButton::Right, at);
}

void MouseMove(Handle wnd, Point at) {
  Desktop& d = D();
  // The old hover window gets WM_MOUSELEAVE after hover already names the new one, and only if it
  // still exists.
  if (d.hover != wnd) {
    const Handle left = d.hover;
    d.hover = wnd;
    if (Find(left)) SendMessage(left, wmMouseLeave, 0, 0);
  }
  if (Find(wnd)) SendMouse(wnd, wmMouseMove, at, MouseKeys(0, 0));
}

void MouseWheel(Handle wnd, int delta, Point at) {
  if (!Find(wnd)) return;
  const Point screen = ClientToScreen(wnd, at);
  // The delta fills the high word as 16-bit two's complement, so -120 becomes 0xFF88; unlike the
  // other mouse messages the point is in screen coordinates.
  const WParam wp = (static_cast<WParam>(static_cast<std::uint16_t>(delta)) << 16) | MouseKeys(0, 0);
  SendMessage(wnd, wmMouseWheel, wp, MakePointParam(screen.x, screen.y));
}

os::Cursor CursorAt(Handle wnd, Point at) {
  // A cursor set on the desktop overrides the window's own; otherwise the window's sink chooses
  // for the point.
  if (D().cursor != os::Cursor::Default) return D().cursor;
  Window* w = Find(wnd);
  if (w && w->sink) return w->sink->PeerCursorAt(at);
  return os::Cursor::Default;
}

os::Cursor Cursor() { return D().cursor; }
int CursorChangeCount() { return D().cursorChanges; }

}  // namespace sim

using sim::detail::Desktop;

short GetKeyState(int vk) {
  auto& keys = sim::D().keys;
  auto it = keys.find(vk);
  // Only the high bit is reported, which makes the short negative, so a held key tests as
  // GetKeyState(vk) < 0.
  return it != keys.end() && it->second ? static_cast<short>(0x8000) : 0;
}

}  // namespace os
