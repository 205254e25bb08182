// The search panel: typing finds the records holding the text, Enter filters the rows down to
// them on top of the column filters, its own cancel brings them back, and every change is
// notified after the rows have changed.
#include "grid/filter_fixture.h"

namespace gridtest {
namespace {

// The fixture opens the PEOPLE query and finds the search panel's editor. It then puts a recorder
// on that editor's OnUpdateModified and only afterwards makes the panel active. Each notification
// stores the query's RecordCount at that moment, so a test can tell whether the rows had already
// changed when the notice came.
class SearchPanelTest : public FilterGridTest {
 protected:
  void SetUp() override {
    FilterGridTest::SetUp();
    Open("select ID, NAME, SCORE, NOTES, PIC from PEOPLE order by ID");
    editor = grid->SearchPanelControl().FindEditor();
    // Chained after the grid's own handler, as the viewer chains its status line.
    const TNotifyEvent standard = editor->OnUpdateModified;
    editor->OnUpdateModified = [this, standard](ui::TObject* sender) {
      if (standard) standard(sender);
      EXPECT_EQ(sender, editor);
      // After Enter filters the rows down to IDs 1 and 3, this pushes 2. A count taken before the
      // filter acted would show the unfiltered number instead.
      notified.push_back(query->RecordCount());
    };
    grid->SearchPanel().SetActive(true);
  }
  // The editor's whole text is replaced through its handle rather than typed key by key, so each
  // call starts from a known text.
  void Type(const std::string& text) { os::sim::ReplaceText(editor->Handle(), W(text)); }

  TDBGridSearchPanelTextEditEh* editor = nullptr;
  std::vector<int> notified;  // the record count each notification saw
};

TEST_F(SearchPanelTest, ShowingThePanelPutsItsEditorAboveTheTitles) {
  EXPECT_TRUE(grid->SearchPanel().Visible());
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(os::GetFocus(), editor->Handle());
  EXPECT_LT(editor->BoundsRect().bottom, grid->CellRect(1, 0).top);
}

// Key 114 is used as F3 in the steps. Plain F3 moves forward and wraps from the last match to the
// first, while Shift+F3 moves backward and wraps the other way.
TEST_F(SearchPanelTest, TypingFindsTheRecordsHoldingTheTextIgnoringCase) {
  struct Step {
    std::function<void()> act;
    std::string what;
    int recNo;
  } steps[] = {
      {[&] { os::sim::TypeText(u"SMI"); }, "typed: the current record holds it", 1},
      {[&] { os::sim::PressKey(114); }, "F3: the next one", 3},
      {[&] { os::sim::PressKey(114); }, "F3 again: round to the first", 1},
      {[&] { os::sim::PressKey(114, os::kShift); }, "Shift+F3: back round to the last", 3},
      {[&] { Type("note"); }, "a memo is searched in its text: from the current record on", 3},
      {[&] { os::sim::PressKey(114); }, "F3", 1},
      {[&] { Type("100"); }, "a number as shown", 7},
      {[&] { Type("zzz"); }, "nothing holds it: the record stays", 7},
      {[&] { Type("blob"); }, "a binary blob shows only a placeholder, which is not searched", 7},
  };
  // The cursor starts on record 1, so "SMI" already matches where it stands. Every later step
  // searches from wherever the step before left the cursor.
  query->SetRecNo(1);
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(query->RecNo(), s.recNo) << s.what;
  }
  // Finding only moves the current record; it switches on no filter, although notifications were
  // still sent.
  EXPECT_FALSE(query->Filtered()) << "finding filters nothing";
  EXPECT_FALSE(notified.empty());
}

TEST_F(SearchPanelTest, EnterFiltersOnTopOfTheColumnFiltersAndCancelBringsThemBack) {
  // The column filter keeps IDs 1 to 3. The search filter is then applied within that set: "smith"
  // matches 1 and 3 there, and "o'neil" matches only 2.
  grid->Columns()[ColumnOf("ID")]->STFilter.ExpressionStr = u"<= 3";
  grid->ApplyFilter();
  ASSERT_EQ(Ids(), (std::vector<int>{1, 2, 3}));

  Type("smith");
  // Only the notifications caused by Enter are kept, and exactly one is expected, seeing 2
  // records.
  notified.clear();
  os::sim::PressKey(os::vkReturn);
  EXPECT_TRUE(grid->SearchPanel().SearchFilterActive());
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  // The search filter leaves the query's Filter text alone, so the column filter can be restored
  // from it later.
  EXPECT_EQ(U8(query->Filter()), "ID <= 3") << "the filter text stays the column filters'";
  EXPECT_TRUE(query->Filtered());
  EXPECT_EQ(notified, std::vector<int>{2});

  // While the filter stands the rows follow the text.
  Type("o'neil");
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
  EXPECT_EQ(notified.back(), 1);

  notified.clear();
  // Cancelling empties the text and drops the search filter. Because the column filter text is
  // still set, Filtered is switched back on, and the last notification sees 3 rows.
  grid->SearchPanel().CancelSearchFilter();
  EXPECT_FALSE(grid->SearchPanel().SearchFilterActive());
  EXPECT_EQ(U8(editor->Text()), "");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3})) << "the column filter still holds";
  EXPECT_TRUE(query->Filtered()) << "a filter text remains: Filtered on again";
  ASSERT_FALSE(notified.empty());
  EXPECT_EQ(notified.back(), 3);
}

TEST_F(SearchPanelTest, WithoutColumnFiltersCancelLeavesFilteredOff) {
  // "5%" matches IDs 6 and 7. Filtered is on although the Filter text is empty, because the search
  // filter alone is in force.
  Type("5%");
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(Ids(), (std::vector<int>{6, 7}));
  EXPECT_TRUE(query->Filtered());
  EXPECT_EQ(U8(query->Filter()), "");
  // Emptying the text ends the filter too.
  Type("");
  EXPECT_FALSE(grid->SearchPanel().SearchFilterActive());
  EXPECT_FALSE(query->Filtered());
  EXPECT_EQ(query->RecordCount(), 8);
  EXPECT_EQ(notified.back(), 8);
}

TEST_F(SearchPanelTest, AFilterTextNotInForceIsNotBroughtBack) {
  // A new open switches Filtered off and keeps the text of the earlier result's filter.
  query->SetFilter(u"ID = 1");
  ASSERT_FALSE(query->Filtered());
  Type("smith");
  grid->SearchPanel().ApplySearchFilter();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  EXPECT_EQ(U8(query->Filter()), "");
}

TEST_F(SearchPanelTest, EscWithTextCancelsTheSearchAfterTheFormHasSeenIt) {
  std::vector<std::string> formSaw;
  // With KeyPreview set, the form sees Escape before the editor acts on it. The first Esc is
  // therefore logged with "smith" still in the editor, and the second with the text already
  // emptied.
  form->SetKeyPreview(true);
  form->OnKeyDown = [&](ui::TObject*, ui::Word& key, ui::TShiftState) {
    if (key == os::vkEscape) formSaw.push_back(U8(editor->Text()));
  };
  Type("smith");
  os::sim::PressKey(os::vkReturn);
  os::sim::PressKey(os::vkEscape);
  EXPECT_EQ(U8(editor->Text()), "");
  EXPECT_FALSE(grid->SearchPanel().SearchFilterActive());
  EXPECT_EQ(query->RecordCount(), 8);
  os::sim::PressKey(os::vkEscape);
  EXPECT_EQ(formSaw, (std::vector<std::string>{"smith", ""}));
}

TEST_F(SearchPanelTest, TextSetByCodeIsNotified) {
  // A text set from code is notified just as typing is, once for each change.
  editor->SetText(u"smith");
  ASSERT_EQ(notified.size(), 1u);
  editor->SetText(u"");
  EXPECT_EQ(notified.size(), 2u);
}

TEST_F(SearchPanelTest, ANewResultDropsTheSearchFilter) {
  Type("smith");
  os::sim::PressKey(os::vkReturn);
  ASSERT_EQ(query->RecordCount(), 2);
  query->Close();
  // Filtered is still on after the reopen, yet the search filter and its OnFilterRecord handler
  // must both be gone, so all 8 rows show.
  query->Open();  // Filtered is still on
  EXPECT_FALSE(grid->SearchPanel().SearchFilterActive());
  EXPECT_FALSE(static_cast<bool>(query->OnFilterRecord()));
  EXPECT_EQ(query->RecordCount(), 8);

  // Reopened while the grid heard nothing: the old filter reads no field of the new result.
  Type("smith");
  os::sim::PressKey(os::vkReturn);
  // Controls are disabled so the grid hears nothing while the query reopens with only two fields.
  // The count of 8, read before EnableControls, shows the old search filter was not applied to the
  // new result.
  query->DisableControls();
  query->Close();
  query->SQL().SetText(u"select ID, NAME from PEOPLE");
  query->Open();
  EXPECT_EQ(query->RecordCount(), 8);
  query->EnableControls();
  EXPECT_FALSE(grid->SearchPanel().SearchFilterActive());
  EXPECT_EQ(query->RecordCount(), 8);
}

TEST_F(SearchPanelTest, AGridThatGoesTakesItsFilterAlong) {
  // A second grid on the same data source applies its own search filter to the shared query.
  auto* second = new TDBGridEh(form);
  second->SetParent(form);
  second->SetBounds(0, 420, 600, 150);
  second->SetDataSource(source);
  second->SearchPanel().SetVisible(true);
  os::sim::ReplaceText(second->SearchPanelControl().FindEditor()->Handle(), u"o'neil");
  second->SearchPanel().ApplySearchFilter();
  ASSERT_EQ(Ids(), (std::vector<int>{2}));
  // Freeing that grid must remove its OnFilterRecord handler and bring back all 8 rows. The first
  // grid must stay intact with its 5 columns.
  second->Free();
  EXPECT_FALSE(static_cast<bool>(query->OnFilterRecord()));
  EXPECT_EQ(query->RecordCount(), 8);
  EXPECT_EQ(grid->Columns().Count(), 5) << "the other grid heard the rows come back";
}

}  // namespace
}  // namespace gridtest
