// Inside the simulation: the count of the platform objects that the native controls hold for
// the program (os::sim::Objects reads them). Not for tests.
#pragma once

#include "os/canvas.h"

namespace os::sim::detail {

// A font object, shared by every holder of the same font and freed with its last holder, as
// the Windows build keeps one font handle per distinct font.
void HoldFont(const FontSpec& font);
void ReleaseFont(const FontSpec& font);
// Brushes, pens and bitmaps, one per holder.
enum class Gdi { Brush, Pen, Bitmap };
void Hold(Gdi kind);
void Release(Gdi kind);

}  // namespace os::sim::detail
