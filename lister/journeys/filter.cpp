// The journey of filtering and sorting:
//   filter  CUSTOMERS filtered through a filter cell's native edit (Enter applies, Esc cancels
//           every filter and leaves the viewer open), sorted by title clicks, filtered by a
//           value with Alt + click and back; Ctrl+Shift+F opens the search panel, whose typed
//           text moves to the record holding it
#include "lister/steps.h"

#include <algorithm>
#include <cstdio>

#include "grid/dbctrls.h"
#include "ui/stdctrls.h"

namespace lister {
namespace {

// The CUSTOMERS rows, those of NAME's filter "%an%" (Ana Ribeiro, Chiara Bianchi, Émilie Durand,
// Hiroshi Tanaka) and those of Portugal.
constexpr int kAll = 12, kNameMatches = 4, kPortugal = 3;

}  // namespace

// Builds the filter journey as steps run in order; a step returns false while the state it checks
// has not come yet, and true once it has done its part. Some steps post input for the next step to
// check, so the order of the list matters.
std::vector<Step> Filter(const Options&) {
  const String nameFilter = u"%an%";
  // Each lambda captures these pointers by value, so every step shares one HWND and one record
  // number. A plain HWND captured here would be copied empty into each lambda, and what one step
  // finds would never reach the next.
  auto filterEdit = std::make_shared<HWND>(nullptr);
  auto portugalRecNo = std::make_shared<int>(0);
  return {
      Opened(),
      {"CUSTOMERS shows its 12 rows under a filter row",
       [] {
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         // This is an Abort rather than a CHECK because every count below (12, 4, 3) holds only
         // for CUSTOMERS.
         if (!Contains(TextOf(g.w.edit), u"CUSTOMERS"))
           throw Abort{"the first table is not CUSTOMERS: " + U8(TextOf(g.w.edit))};
         CHECK_MSG(ShownRecords(status) == kAll, U8(status));
         // The filter row must be visible, or there is no filter cell to click in the next step.
         CHECK(g.model->STFilter().Visible());
         CHECK_EQ(g.model->DataSet()->RecordCount(), kAll);
         return true;
       }},
      {"the user clicks NAME's filter cell",
       [] {
         const GridWindows g = RequireGrid();
         const int name = ColumnNamed(g.model, u"NAME");
         // If NAME's filter cell spans x 100..200 and its drop-down button spans 180..200, the
         // click goes to 100..180. A click on the button would open the list instead of the edit.
         ui::TRect cell = g.model->FilterCellRect(name);
         if (cell.Empty()) throw Abort{"NAME's filter cell is not in view"};
         const ui::TRect button = g.model->FilterButtonRect(name);
         if (!button.Empty()) cell.right = button.left;  // the text part, not the drop-down button
         PostClickIn(g.w.grid, cell);
         return true;
       }},
      {"a native edit lies over the cell and has the focus",
       [filterEdit, nameFilter] {
         const GridWindows g = RequireGrid();
         HWND focus = ::GetFocus();
         // The click was posted, so the edit exists only after the grid has handled it; until then
         // the focus is elsewhere and the step waits.
         if (!focus || ClassOf(focus) != "Edit" || ::GetParent(focus) != g.w.grid) return false;
         *filterEdit = focus;
         const int name = ColumnNamed(g.model, u"NAME");
         CHECK_EQ(g.model->FilterEditColumn(), name);
         // The focused edit must be the grid's own filter editor, not some other Edit that happens
         // to be a child of the grid.
         CHECK(g.model->FilterEditor() && os::win32::ToHwnd(g.model->FilterEditor()->Handle()) == focus);
         CHECK(::IsWindowVisible(focus));
         // The edit's place in the grid's client area: inside the filter cell.
         RECT r{};
         ::GetWindowRect(focus, &r);
         ::MapWindowPoints(nullptr, g.w.grid, reinterpret_cast<POINT*>(&r), 2);
         const ui::TRect cell = g.model->FilterCellRect(name);
         // The edit must lie wholly inside the cell and fill more than half its width. For a cell
         // 120 pixels wide, the edit must be wider than 60.
         CHECK_MSG(r.left >= cell.left && r.top >= cell.top && r.right <= cell.right && r.bottom <= cell.bottom &&
                       r.right - r.left > cell.Width() / 2,
                   "edit at " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
                       "," + std::to_string(r.bottom) + ", cell " + std::to_string(cell.left) + "," +
                       std::to_string(cell.top) + "-" + std::to_string(cell.right) + "," + std::to_string(cell.bottom));
         // Each character goes as a posted WM_CHAR with a repeat count of 1, so the edit receives
         // it as typed text.
         for (char16_t ch : nameFilter) ::PostMessageW(focus, WM_CHAR, ch, 1);
         return true;
       }},
      {"the typed text is in the edit; the user presses Enter",
       [filterEdit, nameFilter] {
         RequireGrid();
         const String text = TextOf(*filterEdit);
         CHECK_EQ(text, nameFilter);
         // After the CHECK, an Abort stops the journey, since the row counts that follow mean
         // nothing without the typed filter.
         if (text != nameFilter) throw Abort{"the filter cell holds \"" + U8(text) + "\""};
         CHECK_EQ(::GetFocus(), *filterEdit);
         PostKey(*filterEdit, VK_RETURN);
         return true;
       }},
      {"the status line counts the 4 matching rows",
       [filterEdit, nameFilter] {
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         // While the status still counts all 12 rows, Enter has not yet applied the filter.
         if (ShownRecords(status) == kAll) return false;
         // The status reads shown/total, so four of twelve rows appear as "Records: 4/12,".
         CHECK_MSG(ShownRecords(status) == kNameMatches && Contains(status, u"Records: 4/12,"), U8(status));
         const int name = ColumnNamed(g.model, u"NAME");
         CHECK_EQ(g.model->DataSet()->RecordCount(), kNameMatches);
         CHECK_MSG(ColumnTexts(g.model, name) == "Ana Ribeiro, Chiara Bianchi, \xc3\x89milie Durand, Hiroshi Tanaka",
                   ColumnTexts(g.model, name));
         // The cell stays open with its text; the column holds it.
         CHECK_EQ(::GetFocus(), *filterEdit);
         CHECK_EQ(TextOf(*filterEdit), nameFilter);
         // The filter is kept on the column itself, not only in the open edit.
         CHECK_EQ(g.model->Columns()[name]->STFilter.ExpressionStr, nameFilter);
         // The mouse over the filter row shows the drop-down buttons in the picture.
         const ui::TRect cell = g.model->FilterCellRect(ColumnNamed(g.model, u"CITY"));
         ::PostMessageW(g.w.grid, WM_MOUSEMOVE, 0,
                        MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
         // The move goes to the middle of CITY's filter cell. A cell at x 100..200 and y 20..40
         // gets the point (150, 30).
         return true;
       }},
      {"picture: the filter row with the typed text, the 4 rows",
       [] {
         PaintNow();
         SaveScreenshot();
         return true;
       }},
      {"the user presses Esc in the filter cell",
       [filterEdit] {
         // Esc must reach the filter edit that is still focused after Enter; pressed elsewhere, it
         // would not test the cell's cancel.
         CHECK_EQ(::GetFocus(), *filterEdit);
         PostKey(::GetFocus(), VK_ESCAPE);
         return true;
       }},
      {"every filter is cancelled, all rows show, the viewer stays",
       [] {
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         // Waits until the status shows all 12 rows again.
         if (ShownRecords(status) != kAll) return false;
         CHECK_MSG(Contains(status, u"Records: 12/12,"), U8(status));
         CHECK(!g.model->FilterEditMode());
         // Every column's expression is checked, not only NAME's, since Esc is to cancel every
         // filter.
         for (int i = 0; i < g.model->Columns().Count(); ++i)
           CHECK_MSG(g.model->Columns()[i]->STFilter.ExpressionStr.empty(),
                     U8(g.model->Columns()[i]->FieldName()) + ": " + U8(g.model->Columns()[i]->STFilter.ExpressionStr));
         CHECK(!g.model->DataSet()->Filtered());
         CHECK_MSG(::GetFocus() == g.w.grid, "the focus is in " + U8(DescribeFocus()));
         return true;
       }},
      {"nothing went to the host",
       [] {
         // Esc in the filter cell must stay in the grid; the session must show neither a close nor
         // a close by Escape, and the viewer must still be shown.
         CHECK(!g_session->closed && !g_session->closedByEscape);
         CHECK(::IsWindow(g_session->viewer) && ::IsWindowVisible(g_session->viewer));
         return true;
       }},
      {"the user clicks CITY's title",
       [] {
         const GridWindows g = RequireGrid();
         // Row 0 of CellRect is the title row, so this is a click on CITY's title.
         PostClickIn(g.w.grid, g.model->CellRect(GridCol(g.model, ColumnNamed(g.model, u"CITY")), 0));
         return true;
       }},
      {"CITY is sorted ascending: Aarhus first",
       [] {
         const GridWindows g = RequireGrid();
         const int city = ColumnNamed(g.model, u"CITY");
         const grid::TColumnEh* column = g.model->Columns()[city];
         // Waits until a sort marker appears; the first click must give the ascending one.
         if (column->Title().SortMarker() == grid::smNoneEh) return false;
         CHECK_EQ(static_cast<int>(column->Title().SortMarker()), static_cast<int>(grid::smUpEh));
         CHECK_EQ(U8(g.model->DataSet()->SortedFields()), std::string("CITY ASC; "));
         // DisplayTextAt takes record numbers from 1, so 1 and kAll are the first and last of the
         // 12 rows.
         CHECK_MSG(column->DisplayTextAt(1) == u"Aarhus" && column->DisplayTextAt(kAll) == u"Uppsala",
                   ColumnTexts(g.model, city));
         CHECK_MSG(ShownRecords(TextOf(g.w.status)) == kAll, U8(TextOf(g.w.status)));
         // The second title click is posted here, and the next step waits for its result.
         PostClickIn(g.w.grid, g.model->CellRect(GridCol(g.model, city), 0));
         return true;
       }},
      {"a second click: descending, Uppsala first",
       [] {
         const GridWindows g = RequireGrid();
         const int city = ColumnNamed(g.model, u"CITY");
         const grid::TColumnEh* column = g.model->Columns()[city];
         // Waits for the descending marker rather than any marker, since the ascending one is
         // already showing.
         if (column->Title().SortMarker() != grid::smDownEh) return false;
         CHECK_EQ(U8(g.model->DataSet()->SortedFields()), std::string("CITY DESC; "));
         CHECK_MSG(column->DisplayTextAt(1) == u"Uppsala" && column->DisplayTextAt(kAll) == u"Aarhus",
                   ColumnTexts(g.model, city));
         // Only CITY may carry a marker; the sort is on one column.
         for (int i = 0; i < g.model->Columns().Count(); ++i)
           if (i != city)
             CHECK_EQ(static_cast<int>(g.model->Columns()[i]->Title().SortMarker()), static_cast<int>(grid::smNoneEh));
         PaintNow();
         SaveScreenshotOf(g_session->lister, u"-sorted");
         return true;
       }},
      {"the user Alt + clicks a COUNTRY cell holding Portugal",
       [portugalRecNo] {
         const GridWindows g = RequireGrid();
         const int country = ColumnNamed(g.model, u"COUNTRY");
         // The loop stops at the first record showing Portugal in the current order, because the
         // condition fails once the number is set. A 0 left in it means no record matched.
         for (int r = 1; r <= g.model->DataSet()->RecordCount() && !*portugalRecNo; ++r)
           if (g.model->Columns()[country]->DisplayTextAt(r) == u"Portugal") *portugalRecNo = r;
         const ui::TRect cell = RecordCell(g.model, country, *portugalRecNo);
         if (!*portugalRecNo || cell.Empty()) throw Abort{"no Portugal cell in view: " + ColumnTexts(g.model, country)};
         // Alt is held so that it is down when the grid handles the posted click; the next step
         // releases it.
         HoldKeys({VK_MENU});
         PostClickIn(g.w.grid, cell);
         return true;
       }},
      {"the rows of Portugal show",
       [] {
         // Alt is read before the keys are released and checked after, so a failed check does not
         // leave Alt held.
         const bool alt = KeyHeld(VK_MENU);
         ReleaseKeys();
         CHECK_MSG(alt, "Alt was not down during the click");
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         // Waits while all 12 rows still show.
         if (ShownRecords(status) == kAll) return false;
         CHECK_MSG(Contains(status, u"Records: 3/12,"), U8(status));
         const int country = ColumnNamed(g.model, u"COUNTRY");
         // The value filter is stored as the quoted value.
         CHECK_EQ(U8(g.model->Columns()[country]->STFilter.ExpressionStr), std::string("'Portugal'"));
         CHECK_EQ(g.model->DataSet()->RecordCount(), kPortugal);
         CHECK_EQ(ColumnTexts(g.model, country), std::string("Portugal, Portugal, Portugal"));
         // The sort stays.
         CHECK_EQ(U8(g.model->DataSet()->SortedFields()), std::string("CITY DESC; "));
         return true;
       }},
      {"the user Alt + clicks the current COUNTRY cell again",
       [] {
         const GridWindows g = RequireGrid();
         const int country = ColumnNamed(g.model, u"COUNTRY");
         // After the filter, the current record is one of the Portugal rows. An Alt + click on the
         // same value again lifts the filter.
         const ui::TRect cell = RecordCell(g.model, country, g.model->DataSet()->RecNo());
         if (cell.Empty()) throw Abort{"the current cell is not in view"};
         HoldKeys({VK_MENU});
         PostClickIn(g.w.grid, cell);
         return true;
       }},
      {"the value filter is gone: 12 rows",
       [] {
         // Alt is released before anything else, so it is not left down while the step waits.
         ReleaseKeys();
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         if (ShownRecords(status) != kAll) return false;
         CHECK_MSG(Contains(status, u"Records: 12/12,"), U8(status));
         CHECK(g.model->Columns()[ColumnNamed(g.model, u"COUNTRY")]->STFilter.ExpressionStr.empty());
         return true;
       }},
      {"the user presses Ctrl+Shift+F in the grid",
       [] {
         const GridWindows g = RequireGrid();
         CHECK_MSG(::GetFocus() == g.w.grid, "the focus is in " + U8(DescribeFocus()));
         ::SetFocus(g.w.grid);
         // Ctrl and Shift are held while the posted 'F' is handled, which makes it Ctrl+Shift+F.
         HoldKeys({VK_CONTROL, VK_SHIFT});
         PostKey(g.w.grid, 'F');
         return true;
       }},
      {"the search panel shows with its editor focused; the user types \"tanaka\"",
       [] {
         // Ctrl and Shift are released first, whether or not the panel has shown yet.
         ReleaseKeys();
         const GridWindows g = RequireGrid();
         if (!g.model->SearchPanel().Visible()) return false;
         grid::TDBGridSearchPanelTextEditEh* editor = g.model->SearchPanelControl().FindEditor();
         CHECK(editor != nullptr);
         // The failure is already recorded by the CHECK above; returning true moves the journey on
         // instead of waiting on a missing editor.
         if (!editor) return true;
         HWND focus = ::GetFocus();
         CHECK_MSG(focus && os::win32::ToHwnd(editor->Handle()) == focus && ClassOf(focus) == "Edit",
                   "the focus is in " + U8(DescribeFocus()));
         CHECK(::IsWindowVisible(os::win32::ToHwnd(editor->Handle())));
         // The editor lies above the titles.
         RECT r{};
         ::GetWindowRect(focus, &r);
         ::MapWindowPoints(nullptr, g.w.grid, reinterpret_cast<POINT*>(&r), 2);
         const ui::TRect title = g.model->CellRect(GridCol(g.model, 0), 0);
         // The editor's bottom edge in grid coordinates must not pass the top of the title row.
         CHECK_MSG(r.bottom <= title.top, "editor bottom " + std::to_string(r.bottom) + ", titles' top " +
                                              std::to_string(title.top));
         // From the first record on.
         const int city = ColumnNamed(g.model, u"CITY");
         // The current record must be a real one (its number is not 0).
         CHECK_MSG(g.model->DataSet()->RecNo() != 0 && g.model->Columns()[city]->DisplayText() != u"Osaka",
                   U8(g.model->Columns()[city]->DisplayText()));
         for (char16_t ch : String(u"tanaka")) ::PostMessageW(focus, WM_CHAR, ch, 1);
         return true;
       }},
      {"the current record is Hiroshi Tanaka's",
       [] {
         const GridWindows g = RequireGrid();
         const int name = ColumnNamed(g.model, u"NAME");
         HWND focus = ::GetFocus();
         // Waits until the focused editor holds all six posted letters.
         if (TextOf(focus) != u"tanaka") return false;
         CHECK_EQ(U8(g.model->SearchPanel().SearchingText()), std::string("tanaka"));
         CHECK_EQ(U8(g.model->Columns()[name]->DisplayText()), std::string("Hiroshi Tanaka"));
         // The search moves the current record but filters nothing, so all 12 rows still show.
         CHECK_MSG(ShownRecords(TextOf(g.w.status)) == kAll, U8(TextOf(g.w.status)));
         // The NAME cell of the found record must be in view for the picture to show it.
         const ui::TRect current = RecordCell(g.model, name, g.model->DataSet()->RecNo());
         CHECK(!current.Empty());
         PaintNow();
         SaveScreenshotOf(g_session->lister, u"-search");
         return true;
       }},
      Close(),
  };
}

}  // namespace lister
