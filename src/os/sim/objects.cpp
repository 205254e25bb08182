// The count of the platform objects the simulation holds for the program: the window table's
// windows, the fonts, brushes, pens and bitmaps that the native controls keep, and the data
// blocks on the clipboard.
#include "os/sim/objects.h"

#include <utility>
#include <vector>

#include "os/sim/sim.h"

namespace os::sim {
namespace detail {
namespace {

struct Table {
  std::vector<std::pair<FontSpec, int>> fonts;  // each distinct font and its holders
  int brushes = 0;
  int pens = 0;
  int bitmaps = 0;
};

Table& T() {
  static Table table;
  return table;
}

int& Counter(Gdi kind) {
  switch (kind) {
    case Gdi::Brush: return T().brushes;
    case Gdi::Pen: return T().pens;
    case Gdi::Bitmap: break;
  }
  return T().bitmaps;
}

}  // namespace

void HoldFont(const FontSpec& font) {
  for (auto& [held, holders] : T().fonts)
    if (held == font) {
      ++holders;
      return;
    }
  T().fonts.emplace_back(font, 1);
}

void ReleaseFont(const FontSpec& font) {
  auto& fonts = T().fonts;
  for (auto it = fonts.begin(); it != fonts.end(); ++it)
    if (it->first == font) {
      if (--it->second == 0) fonts.erase(it);
      return;
    }
}

void Hold(Gdi kind) { ++Counter(kind); }
void Release(Gdi kind) { --Counter(kind); }

}  // namespace detail

ObjectCounts Objects() {
  const detail::Table& t = detail::T();
  ObjectCounts c;
  c.windows = WindowCount();
  c.fonts = static_cast<int>(t.fonts.size());
  c.brushes = t.brushes;
  c.pens = t.pens;
  c.bitmaps = t.bitmaps;
  c.clipboard = static_cast<int>(ClipboardContents().size());
  return c;
}

std::string Describe(const ObjectCounts& c) {
  return "windows=" + std::to_string(c.windows) + " fonts=" + std::to_string(c.fonts) +
         " brushes=" + std::to_string(c.brushes) + " pens=" + std::to_string(c.pens) +
         " bitmaps=" + std::to_string(c.bitmaps) + " clipboard=" + std::to_string(c.clipboard);
}

}  // namespace os::sim
