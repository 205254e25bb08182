// Inside the simulated desktop: what the window of every control shares, whatever its family.
//
// `SimControl` owns the control's entry in the window table and does what the base peer does
// (bounds, visibility, text, font ...). Each family (form.cpp, edit.cpp, list.cpp, button.cpp,
// check.cpp) derives its peer from `SimPeer<Family>`, keeps its own state next to it and reacts to
// the messages the model leaves to the platform in `ControlMessage`, as the Windows control of
// that family does. Not for tests: they read a family's state through its reader (sim/edit.h ...).
#pragma once

#include <memory>

#include "os/sim/desktop_state.h"

namespace os::sim::detail {

class SimControl {
 public:
  SimControl(PeerSink* sink) : sink_(sink), alive_(std::make_shared<bool>(true)) {}
  // Destroys the window if it still exists.
  virtual ~SimControl();
  SimControl(const SimControl&) = delete;
  SimControl& operator=(const SimControl&) = delete;

  // Makes the window in the table, of the named family; the peer is attached to it from then on.
  void Attach(const CreateArgs& args, const char16_t* family);
  os::Handle Wnd() const { return h_; }
  PeerSink* Sink() const { return sink_; }

 protected:
  // The base peer's operations, for SimPeer to hand on.
  LResult Default(unsigned msg, WParam wp, LParam lp);
  void Bounds(const Rect& r);
  void Visible(bool v);
  void Enabled(bool v);
  void Text(const String& text);
  void Font(const FontSpec& font);
  void Colour(Color color);
  void Buffered(bool v);
  void Invalidated();

  // What the family's native control does with a message the model left to the platform.
  virtual LResult ControlMessage(Window& w, unsigned msg, WParam wp, LParam lp);
  // The model set the text (a family that shows it otherwise follows).
  virtual void TextSet(Window&) {}

  template <class F>
  void With(F&& f) {
    if (Window* w = Find(h_)) f(*w);
  }
  // Whether the window is still there after a call into the model.
  std::shared_ptr<bool> Lifeline() const { return alive_; }

  os::Handle h_ = 0;
  PeerSink* sink_;
  std::shared_ptr<bool> alive_;

 private:
  // The font and the background brush the native control holds, as the Windows one does
  // (counted in sim::Objects until the peer goes).
  bool hasFont_ = false;
  FontSpec font_;
  bool hasBrush_ = false;
};

// A family's peer interface over the shared window.
template <class Family>
class SimPeer : public Family, public SimControl {
 public:
  using SimControl::SimControl;
  os::Handle Handle() const override { return h_; }
  LResult DefaultMessage(unsigned msg, WParam wp, LParam lp) override { return Default(msg, wp, lp); }
  void SetBounds(const Rect& r) override { Bounds(r); }
  void SetVisible(bool v) override { Visible(v); }
  void SetEnabled(bool v) override { Enabled(v); }
  void SetText(const String& text) override { Text(text); }
  void SetFont(const FontSpec& font) override { Font(font); }
  void SetColor(Color color) override { Colour(color); }
  void SetDoubleBuffered(bool v) override { Buffered(v); }
  void Invalidate() override { Invalidated(); }
};

// The press of a button (push, check or radio) with the mouse, or with Space while it has the
// focus; `clicked` runs when the press completes over the button.
class Pressable {
 public:
  // True when the message was one of the press's.
  template <class Clicked>
  bool Message(os::Handle wnd, const Window& w, unsigned msg, WParam wp, LParam lp, Clicked&& clicked) {
    switch (msg) {
      case wmLButtonDown:
        os::SetFocus(wnd);
        pressed_ = true;
        return true;
      case wmLButtonUp:
        if (pressed_) {
          pressed_ = false;
          if (ClientRect(w).Contains(PointFromParam(lp))) clicked();
        }
        return true;
      case wmKeyDown:
        if (wp == static_cast<WParam>(vkSpace)) spaceDown_ = true;
        return false;
      case wmKeyUp:
        if (wp == static_cast<WParam>(vkSpace) && spaceDown_) {
          spaceDown_ = false;
          clicked();
          return true;
        }
        return false;
    }
    return false;
  }

 private:
  bool pressed_ = false;
  bool spaceDown_ = false;
};

// Makes the peer and its window.
template <class P, class... Extra>
std::unique_ptr<P> MakePeer(const CreateArgs& window, const char16_t* family, PeerSink* sink,
                            Extra&&... extra) {
  auto peer = std::make_unique<P>(sink, std::forward<Extra>(extra)...);
  peer->Attach(window, family);
  return peer;
}

// The family peer of a live window, or nullptr when it has none or one of another family.
template <class P>
P* PeerOf(os::Handle wnd) {
  Window* w = Find(wnd);
  return w ? dynamic_cast<P*>(w->peer) : nullptr;
}

}  // namespace os::sim::detail
