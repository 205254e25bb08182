// The grid's find dialog and the search behind it: the cells of the records on show are looked
// at in the order shown, row by row and left to right, from the current cell on; Find Next makes
// the cell found current or says that there is none. Also the in-title filter list's shortcut.
#include <algorithm>

#include "grid/filter_fixture.h"
#include "grid/finddlg.h"
#include "grid/gridfind.h"
#include "os/sim/check.h"

namespace gridtest {
namespace {

// The find dialog as the user meets it: the dialog that came up, its controls found by their
// names.
struct FindForm {
  // The controls are looked up in their member initializers. These run in declaration order, so
  // dialog, declared first, is already set when they run.
  explicit FindForm(TDBGridEhFindDlg* d) : dialog(d) {}
  template <class T>
  T* Named(const char16_t* name) const {
    // The cast gives null when no component has that name or it is of another class. The failure
    // is recorded, and the null is still returned.
    auto* c = dynamic_cast<T*>(dialog->FindComponent(name));
    EXPECT_NE(c, nullptr) << U8(name);
    return c;
  }

  TDBGridEhFindDlg* dialog;
  ui::TEdit* edText = Named<ui::TEdit>(u"edText");
  ui::TComboBox* cbColumn = Named<ui::TComboBox>(u"cbColumn");
  ui::TRadioButton* rbAnyPart = Named<ui::TRadioButton>(u"rbAnyPart");
  ui::TRadioButton* rbWholeField = Named<ui::TRadioButton>(u"rbWholeField");
  ui::TRadioButton* rbAll = Named<ui::TRadioButton>(u"rbAll");
  ui::TRadioButton* rbDown = Named<ui::TRadioButton>(u"rbDown");
  ui::TRadioButton* rbUp = Named<ui::TRadioButton>(u"rbUp");
  ui::TCheckBox* cbMatchCase = Named<ui::TCheckBox>(u"cbMatchCase");
  ui::TButton* btFindNext = Named<ui::TButton>(u"btFindNext");
};

// PEOPLE is opened with the columns in select-list order, so the column indexes are ID 0, NAME 1,
// BORN 2, SCORE 3, OK 4, PIC 5, CODE 6 and NOTES 7.
class FindTest : public FilterGridTest {
 protected:
  void SetUp() override {
    FilterGridTest::SetUp();
    Open("select ID, NAME, BORN, SCORE, OK, PIC, CODE, NOTES from PEOPLE order by ID");
  }
  void TearDown() override {
    // The find dialog lives in a global and outlives each run, so it is freed here, and no test
    // starts with another test's dialog.
    if (DBGridEhFindDialog) DBGridEhFindDialog->Free();
    FilterGridTest::TearDown();
  }

  // The cell found, as "recNo:column name", or "none".
  std::string Find(const TGridFindParamsEh& p, int recNo, const std::string& column) {
    // The search starts from the given record number and column. The cell it returns says through
    // Found whether anything matched.
    const TGridCellEh c = FindGridCellFrom(*grid, p, {recNo, ColumnOf(column)});
    if (!c.Found()) return "none";
    return std::to_string(c.RecNo) + ":" + U8(grid->Columns()[c.ColumnIndex]->FieldName());
  }
  // The defaults are downward search, case ignored, any part of the field, and every column (-1).
  static TGridFindParamsEh Params(const std::string& text, TFindDirectionEh direction = fdDownEh,
                                  bool matchCase = false, bool whole = false, int column = -1) {
    TGridFindParamsEh p;
    p.Text = W(text);
    p.Direction = direction;
    p.MatchCase = matchCase;
    p.WholeField = whole;
    p.ColumnIndex = column;
    return p;
  }
};

// These indexes match the fixture's select list.
TEST_F(FindTest, LooksRowByRowFromTheCellAfterTheCurrentOne) {
  const int name = 1, pic = 5, notes = 7;
  struct Case {
    const char* what;
    TGridFindParamsEh params;
    int recNo;
    const char* column;
    const char* found;
  };
  // The starting cell itself is never a match. Down stops after the last record and up before the
  // first, while all wraps round and checks the starting cell last. Record 1's NAME matches
  // "smith" only with case ignored, so a case-sensitive search goes on to record 3.
  const Case cases[] = {
      {"the next cell of the same record", Params("smith"), 1, "ID", "1:NAME"},
      {"the current cell is passed over", Params("smith"), 1, "NAME", "3:NAME"},
      {"case counts when asked", Params("smith", fdDownEh, true), 1, "ID", "3:NAME"},
      {"a memo in its text", Params("NOTE"), 1, "ID", "1:NOTES"},
      {"the whole text only", Params("note", fdDownEh, false, true), 1, "ID", "none"},
      {"the whole text of a cell", Params("SMITH", fdDownEh, false, true), 1, "NAME", "3:NAME"},
      {"a number as shown", Params("2.25"), 1, "ID", "2:SCORE"},
      {"a date as shown", Params("1999-12"), 1, "ID", "2:BORN"},
      {"a Boolean as shown", Params("fals"), 1, "ID", "2:OK"},
      {"up: the cell before, then the records above", Params("smith", fdUpEh), 3, "NAME", "1:NAME"},
      {"up from the first cell", Params("smith", fdUpEh), 1, "NAME", "none"},
      {"up within the record", Params("note", fdUpEh), 3, "NOTES", "1:NOTES"},
      {"down stops at the last record", Params("smith"), 3, "NAME", "none"},
      {"all: round from the first record", Params("smith", fdAllEh), 3, "NAME", "1:NAME"},
      {"all: the current cell last", Params("O'Neil", fdAllEh), 2, "NAME", "2:NAME"},
      {"one column", Params("5", fdDownEh, false, false, name), 1, "ID", "6:NAME"},
      {"one column that does not hold it", Params("smith", fdAllEh, false, false, notes), 1, "ID", "none"},
      {"one column, from a cell of another", Params("note", fdDownEh, false, false, notes), 1, "NAME", "1:NOTES"},
      {"a binary blob is not searched", Params(std::string(1, '\x01'), fdAllEh, false, false, pic),
       1, "ID", "none"},
      {"binary values are, as shown", Params(std::string(1, '\x01')), 1, "ID", "1:CODE"},
      {"an empty text finds nothing", Params("", fdAllEh), 1, "ID", "none"},
      {"null is no text", Params("null", fdAllEh), 1, "ID", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Find(c.params, c.recNo, c.column), c.found);
  }
}

TEST_F(FindTest, LooksAtTheRecordsOnShowInTheirOrderAndTheVisibleColumns) {
  // RecNo counts positions in the order on show. After sorting descending, and again after
  // filtering out ID 3, the same name is found at a different number.
  query->SetSortedFields(u"ID DESC; ");  // 8, 7, ..., 1
  EXPECT_EQ(Find(Params("smith"), 1, "ID"), "6:NAME");
  query->SetFilter(u"ID <> 3");
  query->SetFiltered(true);  // 8, 7, 6, 5, 4, 2, 1
  const int current = query->RecNo();
  EXPECT_EQ(Find(Params("smith"), 1, "ID"), "7:NAME");
  // When every column is searched, a hidden column is skipped; it is searched only when asked for
  // by its index.
  grid->Columns()[ColumnOf("NAME")]->SetVisible(false);
  EXPECT_EQ(Find(Params("smith"), 1, "ID"), "none");
  EXPECT_EQ(Find(Params("smith", fdDownEh, false, false, ColumnOf("NAME")), 1, "ID"), "7:NAME")
      << "a column asked for by name is searched though hidden";
  EXPECT_EQ(query->RecNo(), current) << "searching moves nothing";
}

TEST_F(FindTest, FoldsCaseBeyondAsciiAndReadsBytesAsTheGridShowsThem) {
  // The shared database keeps its tables between tests, so a function-local static creates WORDS
  // only once per process. The (void) only keeps made from counting as unused.
  static const bool made = [] {
    SharedDatabase().Exec("create table WORDS (ID integer, W varchar(20), RAW varchar(10) character set none)");
    SharedDatabase().Exec({"insert into WORDS values (1, 'ÄRGER', null)",
                           "insert into WORDS values (2, 'straße', null)",
                           "insert into WORDS values (3, 'Ⱥx', x'E46E')",
                           "insert into WORDS values (4, 'Kelvin', null)"});
    return true;
  }();
  (void)made;
  Open("select ID, W, RAW from WORDS order by ID");
  EXPECT_EQ(Find(Params("ärger"), 1, "ID"), "1:W");
  EXPECT_EQ(Find(Params("ärger", fdDownEh, true), 1, "ID"), "none");
  // Folding maps one character to one character, so ß never matches "SS", but it does match itself
  // next to upper-case letters.
  EXPECT_EQ(Find(Params("STRASSE", fdAllEh), 1, "ID"), "none") << "simple folding: ß stays";
  EXPECT_EQ(Find(Params("STRAßE"), 1, "ID"), "2:W");
  EXPECT_EQ(Find(Params("ⱥX", fdDownEh, false, true), 1, "ID"), "3:W")
      << "a letter whose folded form is longer";
  EXPECT_EQ(Find(Params("\u212Aelvin", fdDownEh, false, true), 1, "ID"), "4:W")
      << "a needle that folds to ASCII (the Kelvin sign) in an ASCII text";
  // The row holds "Kelvin" with a lower-case "elvin", so a case-sensitive "ELVIN" finds nothing.
  EXPECT_EQ(Find(Params("ELVIN", fdDownEh, true), 1, "ID"), "none");
  // Bytes that are no UTF-8 show through the ANSI code page (1252): E4 is "ä".
  EXPECT_EQ(Find(Params("Än", fdDownEh, false, true), 1, "ID"), "3:RAW");
}

// The dialog as the pack runs it: it stays for the next run.
TEST_F(FindTest, FindNextMovesTheCurrentCellAndSaysWhenThereIsNone) {
  // The handler runs while ExecuteFindDialog shows the dialog modally. It drives the controls and
  // records "RecNo:SelectedIndex" after each Find Next.
  std::vector<std::string> steps;
  os::sim::SetModalHandler([&](os::Handle wnd) {
    auto* found = dynamic_cast<TDBGridEhFindDlg*>(ui::FindControl(wnd));
    EXPECT_NE(found, nullptr);
    if (!found) return 0;
    const FindForm form(found);
    const FindForm* dialog = &form;
    EXPECT_EQ(U8(dialog->edText->Text()), "");
    // Find Next stays disabled until there is text to find.
    EXPECT_FALSE(dialog->btFindNext->Enabled()) << "nothing to find yet";
    EXPECT_EQ(uitest::U8(dialog->cbColumn->Items()->Strings(0)), "All columns");
    EXPECT_EQ(os::GetFocus(), dialog->edText->Handle());
    os::sim::TypeText(u"smith");
    EXPECT_TRUE(dialog->btFindNext->Enabled());
    // Return presses the default button. From the start this finds record 1's NAME (index 1), and
    // the click after it finds record 3.
    os::sim::PressKey(os::vkReturn);  // the default button: Find Next
    steps.push_back(std::to_string(query->RecNo()) + ":" + std::to_string(grid->SelectedIndex()));
    os::sim::Click(dialog->btFindNext->Handle());
    steps.push_back(std::to_string(query->RecNo()) + ":" + std::to_string(grid->SelectedIndex()));
    os::sim::ReplaceText(dialog->edText->Handle(), u"zzz");
    // "zzz" is found nowhere, so the current cell stays at 3:1 and one message box is shown
    // instead.
    os::sim::Click(dialog->btFindNext->Handle());
    steps.push_back(std::to_string(query->RecNo()) + ":" + std::to_string(grid->SelectedIndex()));
    // Escape closes the dialog, which is hidden rather than freed, as the checks after the run
    // show.
    os::sim::PressKey(os::vkEscape);
    return 0;
  });
  grid->ExecuteFindDialog(u"", u"", true);
  EXPECT_EQ(steps, (std::vector<std::string>{"1:1", "3:1", "3:1"}));
  const auto boxes = os::sim::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(U8(boxes[0].text), "Cannot find \"zzz\".");
  EXPECT_EQ(U8(boxes[0].caption), "Find");
  ASSERT_NE(DBGridEhFindDialog, nullptr) << "the pack keeps its dialog";
  EXPECT_FALSE(DBGridEhFindDialog->Visible());
}

// With match case set, "smith" is first found at record 3, because record 1 differs in case. Going
// up with case ignored then reaches record 1. The whole-field "smit" is found nowhere, so the cell
// stays put and one message box appears.
TEST_F(FindTest, TheDialogsOptionsReachTheSearch) {
  std::vector<std::string> steps;
  const auto where = [&] {
    steps.push_back(std::to_string(query->RecNo()) + ":" + std::to_string(grid->SelectedIndex()));
  };
  os::sim::SetModalHandler([&](os::Handle wnd) {
    auto* found = dynamic_cast<TDBGridEhFindDlg*>(ui::FindControl(wnd));
    if (!found) return 0;
    const FindForm form(found);
    const FindForm* d = &form;
    // The usual choices: any part of the field, every direction, case ignored.
    EXPECT_TRUE(d->rbAnyPart->Checked());
    EXPECT_TRUE(d->rbAll->Checked());
    EXPECT_FALSE(d->cbMatchCase->Checked());
    EXPECT_EQ(os::sim::CheckOf(d->rbAll->Handle()).state, os::CheckState::Checked);
    os::sim::TypeText(u"smith");
    os::sim::Click(d->cbMatchCase->Handle());
    os::sim::Click(d->btFindNext->Handle());
    where();
    // Alt+C toggles the check box through its access letter, turning match case off again.
    os::sim::PressKey('C', os::kAlt);  // the check box's access letter: case ignored again
    EXPECT_FALSE(d->cbMatchCase->Checked());
    os::sim::Click(d->rbUp->Handle());
    EXPECT_FALSE(d->rbAll->Checked()) << "one direction at a time";
    os::sim::Click(d->btFindNext->Handle());
    where();
    os::sim::ReplaceText(d->edText->Handle(), u"smit");
    os::sim::Click(d->rbWholeField->Handle());
    EXPECT_FALSE(d->rbAnyPart->Checked());
    // Match kind and direction are separate radio groups, so choosing whole field leaves up
    // selected.
    EXPECT_TRUE(d->rbUp->Checked()) << "the two groups are apart";
    os::sim::Click(d->rbDown->Handle());
    os::sim::Click(d->btFindNext->Handle());
    where();
    return 0;
  });
  grid->ExecuteFindDialog(u"", u"", true);
  EXPECT_EQ(steps, (std::vector<std::string>{"3:1", "1:1", "1:1"}));
  EXPECT_EQ(os::sim::MessageBoxes().size(), 1u) << "the whole field \"smit\" is nowhere";
}

TEST_F(FindTest, PresetTextAndColumn) {
  std::string seen;
  os::sim::SetModalHandler([&](os::Handle wnd) {
    auto* found = dynamic_cast<TDBGridEhFindDlg*>(ui::FindControl(wnd));
    if (!found) return 0;
    const FindForm form(found);
    const FindForm* dialog = &form;
    seen = U8(dialog->edText->Text()) + "|" + U8(dialog->cbColumn->Text());
    os::sim::Click(dialog->btFindNext->Handle());
    return 0;
  });
  // The preset text and column show in the dialog's controls. With the search limited to NOTES,
  // the click lands on record 1's NOTES cell.
  grid->ExecuteFindDialog(u"note", u"NOTES", true);
  EXPECT_EQ(seen, "note|NOTES");
  EXPECT_EQ(query->RecNo(), 1);
  EXPECT_EQ(grid->SelectedIndex(), ColumnOf("NOTES"));
}

TEST_F(FindTest, TheInTitleFilterListOpensWithItsShortcutOnly) {
  // The global shortcut is changed below and put back at the end.
  const ui::TShortCut saved = DBGridEhInTitleFilterDropDownShortCut;
  std::vector<std::vector<std::string>> lists;
  // The handler records each popup list's captions and returns -1, choosing nothing.
  os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall& call) {
    lists.push_back(Captions(call));
    return -1;
  });
  // The filter row goes into the titles and NAME is made current, so the list that opens holds
  // NAME's values, such as "Smith".
  grid->STFilter().SetLocation(stflInTitleFilterEh);
  grid->STFilter().SetVisible(true);
  grid->SetFocus();
  grid->SetSelectedIndex(ColumnOf("NAME"));
  os::sim::PressKey(os::vkT, os::kCtrl);
  ASSERT_EQ(lists.size(), 1u) << "Ctrl+T to start with";
  EXPECT_NE(std::find(lists[0].begin(), lists[0].end(), "Smith"), lists[0].end());
  grid->SetFocus();
  // With the filter row under the titles, Ctrl+T opens no list.
  grid->STFilter().SetLocation(stflUnderTitleFilterEh);
  os::sim::PressKey(os::vkT, os::kCtrl);
  EXPECT_EQ(lists.size(), 1u) << "only with the filter row in the titles";
  grid->STFilter().SetLocation(stflInTitleFilterEh);
  // A zero shortcut turns the key off even with the filter row back in the titles.
  DBGridEhInTitleFilterDropDownShortCut = 0;
  os::sim::PressKey(os::vkT, os::kCtrl);
  EXPECT_EQ(lists.size(), 1u) << "no shortcut";
  DBGridEhInTitleFilterDropDownShortCut = saved;
}

}  // namespace
}  // namespace gridtest
