// Sort markers: how a title click steps a column's marker with and without Ctrl, when the grid
// reports the change (at once, or when Ctrl is released or the focus goes), the rows sorted by
// the markers, the refusal of a column that cannot be compared, and the markers drawn.
#include "grid/filter_fixture.h"

namespace gridtest {
namespace {

class SortMarkerTest : public FilterGridTest {
 protected:
  void SetUp() override {
    FilterGridTest::SetUp();
    Open("select ID, NAME, BORN, NOTES, PIC, CODE from PEOPLE order by ID");
  }
  // Each marked column as NAME^ (ascending) or NAMEv (descending), in marking order.
  std::string Marks() {
    std::string out;
    for (TColumnEh* c : grid->SortMarkedColumns())
      out += (out.empty() ? "" : " ") + U8(c->FieldName()) + (c->Title().SortMarker() == smUpEh ? "^" : "v");
    return out;
  }
  void CountChanges() {
    grid->OnSortMarkingChanged = [this](ui::TObject* sender) {
      EXPECT_EQ(sender, grid);
      ++changes;
      grid->DefaultApplySorting();
    };
  }
  int changes = 0;
};

TEST_F(SortMarkerTest, AClickWithoutCtrlMarksOneColumnAndSortsAtOnce) {
  CountChanges();
  struct Step {
    std::string title;
    std::string marks;
    std::string sortedFields;
    std::vector<int> ids;
  } steps[] = {
      // Text starts ascending: nulls first, then by case-folded text, capitals first.
      {"NAME", "NAME^", "NAME ASC; ", {5, 4, 6, 7, 8, 2, 1, 3}},
      {"NAME", "NAMEv", "NAME DESC; ", {3, 1, 2, 8, 7, 6, 4, 5}},
      {"NAME", "NAME^", "NAME ASC; ", {5, 4, 6, 7, 8, 2, 1, 3}},
      // Numbers and dates start descending; the other marker goes.
      {"ID", "IDv", "ID DESC; ", {8, 7, 6, 5, 4, 3, 2, 1}},
      {"BORN", "BORNv", "BORN DESC; ", {5, 1, 3, 6, 2, 4, 7, 8}},
      {"BORN", "BORN^", "BORN ASC; ", {4, 7, 8, 2, 1, 3, 6, 5}},
      // A memo is text.
      {"NOTES", "NOTES^", "NOTES ASC; ", {2, 4, 5, 6, 7, 8, 1, 3}},
  };
  int n = 0;
  for (const Step& s : steps) {
    ClickTitle(s.title);
    ++n;
    EXPECT_EQ(Marks(), s.marks) << "after " << n << " clicks";
    EXPECT_EQ(U8(query->SortedFields()), s.sortedFields) << n;
    EXPECT_EQ(Ids(), s.ids) << n;
    EXPECT_EQ(changes, n) << "one change per click";
  }
}

TEST_F(SortMarkerTest, WithCtrlTheMarkersAddUpAndSortingWaitsForCtrlToBeReleased) {
  CountChanges();
  ClickTitle("BORN", os::kCtrl);
  ClickTitle("NAME", os::kCtrl);
  EXPECT_EQ(Marks(), "BORNv NAME^");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(U8(query->SortedFields()), "");
  os::sim::PressKey(os::vkControl);  // down and up again: the release
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(U8(query->SortedFields()), "BORN DESC; NAME ASC; ");
  EXPECT_EQ(Ids(), (std::vector<int>{5, 6, 1, 3, 2, 4, 7, 8}));
  os::sim::PressKey(os::vkControl);
  EXPECT_EQ(changes, 1) << "a release with nothing waiting reports nothing";

  // First state, other direction, none; a change of direction keeps the marking order.
  ClickTitle("BORN", os::kCtrl);
  EXPECT_EQ(Marks(), "BORN^ NAME^");
  ClickTitle("BORN", os::kCtrl);
  EXPECT_EQ(Marks(), "NAME^");
  ClickTitle("BORN", os::kCtrl);
  EXPECT_EQ(Marks(), "NAME^ BORNv");
  os::sim::PressKey(os::vkControl);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(U8(query->SortedFields()), "NAME ASC; BORN DESC; ");

  // A click without Ctrl ends the set.
  ClickTitle("BORN");
  EXPECT_EQ(Marks(), "BORN^");
  EXPECT_EQ(changes, 3);

  // Without multi-sort marking Ctrl counts for nothing.
  TDBGridEhOptions options = grid->OptionsEh();
  options.Exclude(dghMultiSortMarking);
  grid->SetOptionsEh(options);
  ClickTitle("ID", os::kCtrl);
  EXPECT_EQ(Marks(), "IDv");
  EXPECT_EQ(changes, 4);
}

TEST_F(SortMarkerTest, WaitingSortingRunsWhenTheGridLosesTheFocus) {
  auto* other = new ui::TEdit(form);
  other->SetParent(form);
  other->SetBounds(650, 10, 100, 20);
  CountChanges();
  ClickTitle("ID", os::kCtrl);
  EXPECT_EQ(changes, 0);
  other->SetFocus();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(U8(query->SortedFields()), "ID DESC; ");
}

TEST_F(SortMarkerTest, WithoutAHandlerTheGridSortsItself) {
  ClickTitle("NAME");
  EXPECT_EQ(U8(query->SortedFields()), "NAME ASC; ");
}

TEST_F(SortMarkerTest, AColumnThatCannotBeComparedIsRefused) {
  ErrorLog log(form, grid);
  CountChanges();
  ClickTitle("NAME");
  for (const char* title : {"PIC", "CODE"}) {
    log.errors.clear();
    if (grid->CellRect(ColumnOf(title) + 1, 0).Empty()) grid->SetLeftCol(ColumnOf(title));
    ClickTitle(title);
    ClickTitle(title, os::kCtrl);
    ASSERT_EQ(log.errors.size(), 2u) << title;
    EXPECT_EQ(log.errors[0].message, std::string("The column \"") + title + "\" cannot be sorted: its values cannot be compared");
    EXPECT_EQ(Marks(), "NAME^") << title;
    EXPECT_EQ(changes, 1) << title;
  }
  os::sim::PressKey(os::vkControl);
  EXPECT_EQ(changes, 1) << "nothing waits";
}

TEST_F(SortMarkerTest, OnlyTitleButtonsWithAutoSortMarkingSort) {
  CountChanges();
  grid->Columns()[ColumnOf("NAME")]->Title().TitleButton = false;
  ClickTitle("NAME");
  EXPECT_EQ(Marks(), "");
  TDBGridEhOptions options = grid->OptionsEh();
  options.Exclude(dghAutoSortMarking);
  grid->SetOptionsEh(options);
  ClickTitle("ID");
  EXPECT_EQ(Marks(), "");
  EXPECT_EQ(changes, 0);
}

TEST_F(SortMarkerTest, TheCaptionPartOfATitleWithFilterCellsSorts) {
  grid->STFilter().SetLocation(stflInTitleFilterEh);
  grid->STFilter().SetVisible(true);
  ClickTitle("ID");
  EXPECT_EQ(Marks(), "IDv");
  EXPECT_FALSE(grid->FilterEditMode());
}

TEST_F(SortMarkerTest, MarkersAreDrawnInTheTitles) {
  const int name = ColumnOf("NAME");
  const os::Rect title = grid->CellRect(name + 1, 0);
  // The marker's rows of shadow pixels at the title's right end, from the top.
  auto rows = [&] {
    auto canvas = Paint();
    std::vector<int> counts;
    for (int y = title.top + 1; y < title.bottom - 1; ++y) {
      int n = 0;
      for (int x = title.right - 14; x < title.right - 1; ++x) n += canvas->Pixel(x, y) == ui::clBtnShadow;
      if (n > 0) counts.push_back(n);
    }
    return counts;
  };
  EXPECT_EQ(rows(), std::vector<int>{}) << "no marker";
  ClickTitle("NAME");
  EXPECT_EQ(rows(), (std::vector<int>{1, 3, 5, 7})) << "ascending: the point up";
  ClickTitle("NAME");
  EXPECT_EQ(rows(), (std::vector<int>{7, 5, 3, 1})) << "descending: the point down";
}

}  // namespace
}  // namespace gridtest
