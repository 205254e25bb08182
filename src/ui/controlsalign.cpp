// TWinControl's alignment: the aligned and anchored controls placed in the client area, in the
// order and with the margins the VCL gives them, and a container's AutoSize.
#include "ui/controls.h"

#include <algorithm>

#include "ui/controlsstate.h"

namespace ui {

using controls_internal::FlagScope;

namespace {

// VCL's order of aligned controls: by position, ties keep the earlier control first for top
// and left, the later one first (nearer the edge) for bottom and right.
bool InsertBefore(const TControl* c1, const TControl* c2, TAlign align) {
  switch (align) {
    case alTop: return c1->Top() < c2->Top();
    case alBottom: return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
    case alLeft: return c1->Left() < c2->Left();
    case alRight: return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
    default: return false;
  }
}

}  // namespace

void TWinControl::EnableAlign() {
  if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign() {
  if (alignDisabled_ > 0 || InLayout() || inDestructor_ || BeforeDestructionStarted() || aligning_) {
    alignPending_ = true;
    return;
  }
  {
    FlagScope scope(aligning_, true);
    for (int pass = 0; pass < 4; ++pass) {
      alignPending_ = false;
      TRect rect = ClientRect();
      AdjustClientRect(rect);
      AlignControls(rect);
      if (!alignPending_) break;
    }
    alignPending_ = false;
  }
  if (AutoSize()) AdjustSize();
}

void TWinControl::AlignControls(TRect rect) {
  const TRect client = ClientRect();
  // Anchored controls first: akRight / akBottom keep their distance to the far edges.
  for (TControl* c : std::vector<TControl*>(controls_)) {
    if (c->align_ != alNone) continue;
    if (!c->anchorRuleValid_) {
      c->UpdateAnchorRules();
      continue;
    }
    int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
    if (c->anchors_.Contains(akRight)) {
      if (c->anchors_.Contains(akLeft))
        w = client.Width() - c->distRight_ - l;
      else
        l = client.Width() - c->distRight_ - w;
    } else if (!c->anchors_.Contains(akLeft) && c->anchorParentWidth_ > 0) {
      // Anchored neither left nor right: the centre keeps its place relative to the width.
      l = os::MulDiv(c->centreX_, client.Width(), c->anchorParentWidth_) - w / 2;
    }
    if (c->anchors_.Contains(akBottom)) {
      if (c->anchors_.Contains(akTop))
        h = client.Height() - c->distBottom_ - t;
      else
        t = client.Height() - c->distBottom_ - h;
    } else if (!c->anchors_.Contains(akTop) && c->anchorParentHeight_ > 0) {
      t = os::MulDiv(c->centreY_, client.Height(), c->anchorParentHeight_) - h / 2;
    }
    c->SetBoundsFromParent(l, t, w, h);
  }
  // Then the aligned ones: top and bottom bars from the edges inwards, then left and right,
  // then the client control in what is left.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : controls_) {
      if (c->align_ != align || !c->visible_) continue;
      auto at = list.begin();
      while (at != list.end() && !InsertBefore(c, *at, align)) ++at;
      list.insert(at, c);
    }
    for (TControl* c : list) {
      const bool m = c->alignWithMargins_;
      const int ml = m ? c->margins_.Left() : 0, mt = m ? c->margins_.Top() : 0;
      const int mr = m ? c->margins_.Right() : 0, mb = m ? c->margins_.Bottom() : 0;
      int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
      switch (align) {
        case alTop:
          l = rect.left + ml;
          t = rect.top + mt;
          w = rect.Width() - ml - mr;
          break;
        case alBottom:
          l = rect.left + ml;
          t = rect.bottom - mb - h;
          w = rect.Width() - ml - mr;
          break;
        case alLeft:
          l = rect.left + ml;
          t = rect.top + mt;
          h = rect.Height() - mt - mb;
          break;
        case alRight:
          l = rect.right - mr - w;
          t = rect.top + mt;
          h = rect.Height() - mt - mb;
          break;
        case alClient:
          l = rect.left + ml;
          t = rect.top + mt;
          w = rect.Width() - ml - mr;
          h = rect.Height() - mt - mb;
          break;
        default:
          break;
      }
      c->SetBoundsFromParent(l, t, std::max(0, w), std::max(0, h));
      // The control may have fixed its own size (an autosized bar, a combo box).
      switch (align) {
        case alTop: rect.top = c->top_ + c->height_ + mb; break;
        case alBottom: rect.bottom = c->top_ - mt; break;
        case alLeft: rect.left = c->left_ + c->width_ + mr; break;
        case alRight: rect.right = c->left_ - ml; break;
        default: break;
      }
    }
  }
}

// AutoSize of a container: its client area reaches just past its lowest (and, when its width is
// free, its rightmost) visible control.
void TWinControl::AdjustSize() {
  if (!AutoSize() || controls_.empty() || InLayout()) return;
  int right = 0, bottom = 0;
  bool any = false;
  for (TControl* c : controls_) {
    if (!c->visible_) continue;
    any = true;
    const bool m = c->alignWithMargins_;
    right = std::max(right, c->left_ + c->width_ + (m ? c->margins_.Right() : 0));
    bottom = std::max(bottom, c->top_ + c->height_ + (m ? c->margins_.Bottom() : 0));
  }
  if (!any) return;
  const TRect client = ClientRect();
  TRect inner = client;
  AdjustClientRect(inner);
  int w = width_, h = height_;
  const TAlign a = Align();
  if (a == alNone || a == alLeft || a == alRight)
    w = right + (client.right - inner.right) + (width_ - client.Width());
  if (a == alNone || a == alTop || a == alBottom)
    h = bottom + (client.bottom - inner.bottom) + (height_ - client.Height());
  SetBounds(left_, top_, w, h);
}

}  // namespace ui
