/*
 * Carries the base peer's operations onto the control's entry in the simulated window table.
 * Attach makes the window with ControlWndProc and links it to the sink and the peer. Each setter
 * after that looks the handle up again through With, and does nothing once the window is gone. The
 * destructor marks the lifeline dead, releases the font and brush it holds, and destroys the
 * window unless a destruction is already under way.
 */
#include "os/sim/control.h"

#include "os/sim/objects.h"

namespace os::sim::detail {

void SimControl::Attach(const CreateArgs& args, const char16_t* family) {
  h_ = NewWindow(args.parent, args.bounds, args.style, false, &ControlWndProc);
  Window* w = Find(h_);
  w->st.control = true;
  w->st.family = family;
  w->st.text = args.text;
  w->sink = sink_;
  w->peer = this;
  FitMaximised(h_, true);
}

SimControl::~SimControl() {
  *alive_ = false;
  if (hasFont_) ReleaseFont(font_);
  if (hasBrush_) Release(Gdi::Brush);
  Window* w = Find(h_);
  if (!w) return;
  w->peer = nullptr;  // the model asked for this: no PeerWindowDestroyed
  // When destroying is already set, DestroyWindow would return at once and keep the entry, so only
  // its sink is cut below; later messages then reach DefWindowProc instead of the model.
  if (!w->destroying) os::DestroyWindow(h_);
  if (Window* still = Find(h_)) {  // inside a destruction that someone else started
    still->sink = nullptr;
  }
}

LResult SimControl::Default(unsigned msg, WParam wp, LParam lp) {
  Window* w = Find(h_);
  if (!w) return 0;
  return ControlMessage(*w, msg, wp, lp);
}

LResult SimControl::ControlMessage(Window&, unsigned msg, WParam wp, LParam lp) {
  return sim::DefWindowProc(h_, msg, wp, lp);
}

void SimControl::Bounds(const Rect& r) {
  Window* w = Find(h_);
  if (!w || w->st.style.maximized) return;  // a maximised window keeps its place
  w->st.bounds = r;
  FitMaximisedChildren(h_);
}

void SimControl::Visible(bool v) { With([&](Window& w) { w.st.visible = v; }); }
void SimControl::Enabled(bool v) { With([&](Window& w) { w.st.enabled = v; }); }

void SimControl::Text(const String& text) {
  With([&](Window& w) {
    w.st.text = text;
    TextSet(w);
  });
}

void SimControl::Font(const FontSpec& font) {
  if (!Find(h_)) return;
  HoldFont(font);
  if (hasFont_) ReleaseFont(font_);
  font_ = font;
  hasFont_ = true;
  With([&](Window& w) { w.st.font = font; });
}

void SimControl::Colour(Color color) {
  if (!Find(h_)) return;
  // The brush is held once, however many colours are set after it.
  if (!hasBrush_) Hold(Gdi::Brush);
  hasBrush_ = true;
  With([&](Window& w) { w.st.color = color; });
}
void SimControl::Buffered(bool v) { With([&](Window& w) { w.st.doubleBuffered = v; }); }
void SimControl::Invalidated() { With([&](Window& w) { ++w.st.invalidations; }); }

}  // namespace os::sim::detail
