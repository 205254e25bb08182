// The journey of the grid's client area with few rows:
//   strip   a query of one row, then of none: the grid's vertical scroll bar stays and its whole
//           client area is painted (the pixels right of the last column are the background)
#include "lister/steps.h"

#include <cstdio>

namespace lister {
namespace {

// With one row or none the grid has nothing to scroll. Its vertical scroll bar still shows
// (disabled), and every pixel right of the last column, down to the bottom of the client area,
// is the grid's background: a strip the painting left out would show what the window's memory
// held (black).
void CheckGridAreaPainted(const std::string& what) {
  const GridWindows g = RequireGrid();
  HWND wnd = g.w.grid;
  CHECK_MSG((::GetWindowLongPtrW(wnd, GWL_STYLE) & WS_VSCROLL) != 0, what + ": the vertical scroll bar is gone");
  WindowPixels px;
  if (!ReadWindowPixels(wnd, px)) throw Abort{"cannot read the grid's pixels"};
  RECT client{}, window{};
  ::GetClientRect(wnd, &client);
  ::GetWindowRect(wnd, &window);
  POINT origin{0, 0};
  ::ClientToScreen(wnd, &origin);
  const int ox = origin.x - window.left, oy = origin.y - window.top;
  const int columns = g.model->Columns().Count();
  if (columns == 0) throw Abort{what + ": no columns"};
  const int from = g.model->CellRect(GridCol(g.model, columns - 1), 0).right + 2;
  if (from + 40 > client.right) throw Abort{what + ": the columns fill the grid"};
  const COLORREF background = px.At(ox + from, oy + client.bottom / 2);
  CHECK_MSG(background != RGB(0, 0, 0), what + ": black where the background should be");
  int other = 0;
  std::string first;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = from; x < client.right; ++x)
      if (const COLORREF c = px.At(ox + x, oy + y); c != background && other++ == 0) {
        char where[96];
        std::snprintf(where, sizeof where, " (first at %d,%d: %06lX, background %06lX)", x, y,
                      static_cast<unsigned long>(c), static_cast<unsigned long>(background));
        first = where;
      }
  CHECK_MSG(other == 0, what + ": " + std::to_string(other) + " pixels right of the columns of a " +
                            std::to_string(client.right) + "x" + std::to_string(client.bottom) +
                            " client area are not the background" + first);
}

}  // namespace

std::vector<Step> Strip(const Options&) {
  auto check = [](const char* what, const String& records, const String& suffix) {
    return Step{what, [records, suffix] {
                  const ViewerWindows w = Find();
                  if (!Contains(TextOf(w.status), u"Records: " + records + u"/")) return false;
                  CheckGridAreaPainted(U8(records) + " rows");
                  SaveScreenshotOf(g_session->lister, suffix);
                  return true;
                }};
  };
  return {
      Opened(),
      TypeQuery("the user queries one row", u"select ID, CITY from CUSTOMERS where ID = 1"),
      check("the row shows and the whole client area of the grid is painted", u"1", u"-one"),
      TypeQuery("the user queries no row", u"select ID, CITY from CUSTOMERS where ID = 0"),
      check("no row shows and the whole client area of the grid is painted", u"0", u"-none"),
      Close(),
  };
}

}  // namespace lister
