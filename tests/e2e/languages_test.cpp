// The grid's own texts in the user's language: the viewer picks it when its window is made, from
// the language of the user's interface that the platform reports, among English, Czech, German
// and Russian, and English for every other language. Seen as the user sees them: the filter
// list's entries, the find dialog and its message, the search panel, the grid's messages.
#include <set>

#include "e2e_fixture.h"
#include "grid/finddlg.h"
#include "grid/grid_actions.h"
#include "grid/language.h"
#include "ui/stdctrls.h"

namespace e2e {
namespace {

struct LanguageCase {
  const char* what;
  std::uint16_t langId;
  const char* language;  // the abbreviation the viewer picks
  std::vector<std::string> filterList;  // the list's command entries
  // The find dialog: its caption, then the captions of lbText, lbColumn, gbMatch, rbAnyPart,
  // rbWholeField, gbDirection, rbAll, rbDown, rbUp, cbMatchCase, btFindNext, btCancel, and the
  // column list's first item.
  std::vector<std::string> find;
  const char* notFound;  // the box when "zz" is nowhere
  char16_t columnLetter;  // the column label's access letter as that keyboard types it
  const char* searchLabel;
  const char* notSortable;  // the box's text when the PIC column is clicked
  const char* badFilter;    // the status line after "is 5" in ID's filter cell
};

const LanguageCase kCases[] = {
    {"English (United States)", 0x0409, "ENU",
     {"(All)", "(Blanks)", "(Not blanks)"},
     {"Find", "&Text to find:", "Look &in:", "Match", "&Any part of the field", "&Whole field",
      "Direction", "A&ll", "&Down", "&Up", "Match &case", "&Find Next", "Cancel", "All columns"},
     "Cannot find \"zz\".", u'i',
     "Search:",
     "Exception\rThe column \"PIC\" cannot be sorted: its values cannot be compared",
     "EConvertError: Invalid filter for the field ID: NULL is expected after IS"},
    {"Czech", 0x0405, "CSY",
     {"(Vše)", "(Prázdné)", "(Neprázdné)"},
     {"Najít", "&Hledaný text:", "&Kde hledat:", "Shoda", "&Libovolná část pole", "&Celé pole",
      "Směr", "&Vše", "&Dolů", "&Nahoru", "&Rozlišovat velká a malá písmena", "Na&jít další",
      "Storno", "Všechny sloupce"},
     "Text „zz“ nebyl nalezen.", u'k',
     "Hledat:",
     "Exception\rSloupec „PIC“ nelze seřadit: jeho hodnoty nelze porovnat",
     "EConvertError: Neplatný filtr pole ID: za IS se očekává NULL"},
    {"German (Switzerland)", 0x0807, "DEU",
     {"(Alle)", "(Leere)", "(Nicht leere)"},
     {"Suchen", "&Suchen nach:", "Suchen &in:", "Vergleich", "&Teil des Feldes", "&Ganzes Feld",
      "Richtung", "A&lle", "Nach &unten", "Nach &oben", "Groß-/&Kleinschreibung beachten",
      "&Weitersuchen", "Abbrechen", "Alle Spalten"},
     "„zz“ wurde nicht gefunden.", u'i',
     "Suchen:",
     "Exception\rDie Spalte „PIC“ kann nicht sortiert werden: ihre Werte lassen sich nicht "
     "vergleichen",
     "EConvertError: Ungültiger Filter für das Feld ID: nach IS wird NULL erwartet"},
    {"Russian", 0x0419, "RUS",
     {"(Все)", "(Пустые)", "(Непустые)"},
     {"Поиск", "&Что искать:", "&Где искать:", "Совпадение", "&Любая часть поля", "Поле &целиком",
      "Направление", "&Везде", "В&низ", "Вв&ерх", "&Учитывать регистр", "Найти &далее", "Отмена",
      "Все столбцы"},
     "Не удалось найти «zz».", u'г',
     "Поиск:",
     "Exception\rСтолбец «PIC» нельзя отсортировать: его значения несравнимы",
     "EConvertError: Недопустимый фильтр для поля ID: после IS ожидается NULL"},
    {"French: English", 0x040C, "ENU",
     {"(All)", "(Blanks)", "(Not blanks)"},
     {"Find", "&Text to find:", "Look &in:", "Match", "&Any part of the field", "&Whole field",
      "Direction", "A&ll", "&Down", "&Up", "Match &case", "&Find Next", "Cancel", "All columns"},
     "Cannot find \"zz\".", u'i',
     "Search:",
     "Exception\rThe column \"PIC\" cannot be sorted: its values cannot be compared",
     "EConvertError: Invalid filter for the field ID: NULL is expected after IS"},
};

const char16_t* const kFindControls[] = {u"lbText",      u"lbColumn", u"gbMatch",     u"rbAnyPart",
                                         u"rbWholeField", u"gbDirection", u"rbAll",   u"rbDown",
                                         u"rbUp",        u"cbMatchCase", u"btFindNext", u"btCancel"};

class Languages : public ViewerTest, public ::testing::WithParamInterface<LanguageCase> {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    os::sim::SetUserDefaultUILanguage(GetParam().langId);
    // Row 1 has no name, so the NAME column's filter list starts with its command entries.
    auto& db = Database({
        "create table T (ID integer, NAME varchar(20), PIC blob sub_type 0)",
        "insert into T values (1, null, x'01')",
        "insert into T values (2, 'Zoë', null)",
    });
    const os::Handle v = Load(Host(), db);
    ASSERT_NE(v, 0u);
    os::sim::DispatchPostedMessages();
    f = Form(v);
    ASSERT_NE(f, nullptr);
    f->ZQuery1->First();
  }
  void TearDown() override {
    ViewerTest::TearDown();
    os::sim::SetUserDefaultUILanguage(0x0409);
    grid::LanguageResourceManagerEh().ActiveLanguageAbbr = u"ENU";
  }

  int ColumnOf(const char16_t* name) const {
    for (int i = 0; i < f->DBGrid->Columns().Count(); ++i)
      if (f->DBGrid->Columns()[i]->FieldName() == name) return i;
    return -1;
  }

  TfmMain* f = nullptr;
};

TEST_P(Languages, TheGridSpeaksTheUsersLanguage) {
  const LanguageCase& c = GetParam();
  auto* grid = f->DBGrid;
  EXPECT_EQ(U8(grid::LanguageResourceManagerEh().ActiveLanguageAbbr), c.language);

  // The filter list of a column whose current value is null.
  std::vector<std::string> list;
  os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall& call) {
    for (const auto& e : call.entries) list.push_back(U8(e.caption));
    return -1;
  });
  gridactions::ClickFilterButton(grid, ColumnOf(u"NAME"));
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 3), c.filterList);
  os::sim::PressKey(os::vkEscape);

  // The find dialog, and its message when the text is nowhere.
  std::vector<std::string> find;
  os::sim::SetModalHandler([&](os::Handle wnd) {
    auto* dialog = dynamic_cast<grid::TDBGridEhFindDlg*>(ui::FindControl(wnd));
    if (!dialog) return 0;
    find.push_back(U8(dialog->Caption()));
    for (const char16_t* name : kFindControls) {
      auto* control = dynamic_cast<ui::TControl*>(dialog->FindComponent(name));
      find.push_back(control ? U8(control->Caption()) : "(no " + U8(name) + ")");
    }
    auto* cbColumn = dynamic_cast<ui::TComboBox*>(dialog->FindComponent(u"cbColumn"));
    find.push_back(cbColumn ? U8(cbColumn->Items()->Strings(0)) : "(no cbColumn)");
    os::sim::SetKeyDown(os::vkControl, false);
    os::sim::TypeText(u"zz");
    os::sim::PressKey(os::vkReturn);
    // Alt and the column label's letter, typed as the language's keyboard types it (small).
    os::SendMessage(os::GetFocus(), os::wmSysChar, c.columnLetter, 1 | (1 << 29));
    EXPECT_TRUE(cbColumn && os::GetFocus() == cbColumn->Handle()) << "Alt+" << U8(String(1, c.columnLetter));
    os::sim::PressKey(os::vkEscape);
    return 0;
  });
  grid->SetFocus();
  os::sim::PressKey(os::vkF, os::kCtrl);
  EXPECT_EQ(find, (std::vector<std::string>{c.find}));
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  EXPECT_EQ(U8(os::sim::MessageBoxes()[0].text), c.notFound);
  EXPECT_EQ(U8(os::sim::MessageBoxes()[0].caption), c.find[0]);

  // The search panel.
  grid->SetFocus();
  os::sim::PressKey(os::vkF, os::kCtrl | os::kShift);
  ASSERT_TRUE(grid->SearchPanel().Visible());
  const auto canvas = os::sim::Paint(grid->Handle());
  std::vector<std::string> texts;
  for (const String& t : canvas->Texts()) texts.push_back(U8(t));
  EXPECT_NE(std::find(texts.begin(), texts.end(), c.searchLabel), texts.end())
      << "drawn: " << ::testing::PrintToString(texts);

  // A column that cannot be sorted.
  gridactions::Reach(grid, ColumnOf(u"PIC"));
  const os::Rect title = grid->CellRect(ColumnOf(u"PIC") + 1, 0);
  os::sim::Click(grid->Handle(), os::Point{title.left + 4, title.top + 4});
  ASSERT_EQ(os::sim::MessageBoxes().size(), 2u);
  EXPECT_EQ(U8(os::sim::MessageBoxes()[1].text), c.notSortable);

  // A filter cell that does not parse, told in the status line.
  gridactions::ClickFilterCell(grid, ColumnOf(u"ID"));
  ASSERT_TRUE(grid->FilterEditMode());
  os::sim::ReplaceText(grid->FilterEditor()->Handle(), u"is 5");
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(Status(*f), c.badFilter);
}

// Alt and a dialog's access letter reach one control only, in every language.
TEST_P(Languages, TheFindDialogsAccessLettersDiffer) {
  std::set<char16_t> seen;
  std::string twice;
  grid::TDBGridEhFindDlg* dialog = grid::NewDBGridEhFindDlg(nullptr);
  for (const char16_t* name : kFindControls) {
    auto* control = dynamic_cast<ui::TControl*>(dialog->FindComponent(name));
    ASSERT_NE(control, nullptr) << U8(name);
    const char16_t letter = ui::AccelChar(control->Caption());
    if (letter == 0) continue;
    const char16_t upper = os::LetterUpper(letter);
    if (!seen.insert(upper).second) twice += U8(control->Caption()) + " ";
  }
  dialog->Free();
  EXPECT_EQ(twice, "") << "letters used twice";
  EXPECT_GE(seen.size(), 9u) << "every label, option and Find Next has one";
}

INSTANTIATE_TEST_SUITE_P(E2e, Languages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                           return "x" + std::to_string(info.param.langId);
                         });

}  // namespace
}  // namespace e2e
