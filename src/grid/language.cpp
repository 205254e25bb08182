// The grid pack's texts in English, Czech, German and Russian. Captions with an access letter
// ("&") have letters that differ within their dialog in each language.
#include "grid/language.h"

#include <algorithm>
#include <cstddef>

#include "grid/dbgrideh.h"
#include "os/os.h"

namespace grid {

namespace {

// One row of kTexts: the text it stands for, then that text in each language, in the order of
// kLanguages.
struct Texts {
  // Must equal the row's position in kTexts; InOrder checks this at compile time, so EhLibTextIn
  // can index the table by the id directly.
  TEhLibText id;
  const char16_t* enu;
  const char16_t* csy;
  const char16_t* deu;
  const char16_t* rus;
};

using T = TEhLibText;

// One row per text, in the order of TEhLibText.
constexpr Texts kTexts[] = {
    {T::FilterListAll, u"(All)", u"(Vše)", u"(Alle)", u"(Все)"},
    {T::FilterListBlanks, u"(Blanks)", u"(Prázdné)", u"(Leere)", u"(Пустые)"},
    {T::FilterListNotBlanks, u"(Not blanks)", u"(Neprázdné)", u"(Nicht leere)", u"(Непустые)"},

    {T::FindCaption, u"Find", u"Najít", u"Suchen", u"Поиск"},
    {T::FindTextLabel, u"&Text to find:", u"&Hledaný text:", u"&Suchen nach:", u"&Что искать:"},
    {T::FindColumnLabel, u"Look &in:", u"&Kde hledat:", u"Suchen &in:", u"&Где искать:"},
    {T::FindAllColumns, u"All columns", u"Všechny sloupce", u"Alle Spalten", u"Все столбцы"},
    {T::FindMatchGroup, u"Match", u"Shoda", u"Vergleich", u"Совпадение"},
    {T::FindAnyPart, u"&Any part of the field", u"&Libovolná část pole", u"&Teil des Feldes",
     u"&Любая часть поля"},
    {T::FindWholeField, u"&Whole field", u"&Celé pole", u"&Ganzes Feld", u"Поле &целиком"},
    {T::FindDirectionGroup, u"Direction", u"Směr", u"Richtung", u"Направление"},
    {T::FindDirectionAll, u"A&ll", u"&Vše", u"A&lle", u"&Везде"},
    {T::FindDirectionDown, u"&Down", u"&Dolů", u"Nach &unten", u"В&низ"},
    {T::FindDirectionUp, u"&Up", u"&Nahoru", u"Nach &oben", u"Вв&ерх"},
    {T::FindMatchCase, u"Match &case", u"&Rozlišovat velká a malá písmena",
     u"Groß-/&Kleinschreibung beachten", u"&Учитывать регистр"},
    {T::FindNextButton, u"&Find Next", u"Na&jít další", u"&Weitersuchen", u"Найти &далее"},
    {T::FindCancelButton, u"Cancel", u"Storno", u"Abbrechen", u"Отмена"},
    {T::FindNotFound, u"Cannot find \"%1\".", u"Text „%1“ nebyl nalezen.",
     u"„%1“ wurde nicht gefunden.", u"Не удалось найти «%1»."},

    {T::SearchPanelLabel, u"Search:", u"Hledat:", u"Suchen:", u"Поиск:"},
    {T::SearchPanelKeys, u"Enter: filter, F3: next, Esc: clear",
     u"Enter: filtrovat, F3: další, Esc: vymazat", u"Enter: filtern, F3: weitersuchen, Esc: leeren",
     u"Enter: фильтр, F3: далее, Esc: очистить"},

    {T::SortNotComparable, u"The column \"%1\" cannot be sorted: its values cannot be compared",
     u"Sloupec „%1“ nelze seřadit: jeho hodnoty nelze porovnat",
     u"Die Spalte „%1“ kann nicht sortiert werden: ihre Werte lassen sich nicht vergleichen",
     u"Столбец «%1» нельзя отсортировать: его значения несравнимы"},
    {T::FilterInvalid, u"Invalid filter for the field %1: %2", u"Neplatný filtr pole %1: %2",
     u"Ungültiger Filter für das Feld %1: %2", u"Недопустимый фильтр для поля %1: %2"},
    {T::FilterEndExpected, u"AND, OR, ',' or the end is expected at \"%1\"",
     u"na místě „%1“ se očekává AND, OR, ',' nebo konec", u"bei „%1“ wird AND, OR, ',' oder das Ende erwartet",
     u"на месте «%1» ожидается AND, OR, ',' или конец"},
    {T::FilterConditionAtEnd, u"a condition is expected at the end", u"na konci chybí podmínka",
     u"am Ende fehlt eine Bedingung", u"в конце не хватает условия"},
    {T::FilterNullAfterIs, u"NULL is expected after IS", u"za IS se očekává NULL",
     u"nach IS wird NULL erwartet", u"после IS ожидается NULL"},
    {T::FilterAfterNot, u"NULL, LIKE or IN is expected after NOT", u"za NOT se očekává NULL, LIKE nebo IN",
     u"nach NOT wird NULL, LIKE oder IN erwartet", u"после NOT ожидается NULL, LIKE или IN"},
    {T::FilterValueExpected, u"a value is expected", u"chybí hodnota", u"ein Wert fehlt",
     u"не хватает значения"},
    {T::FilterValueAfter, u"a value is expected after %1", u"za %1 chybí hodnota",
     u"nach %1 fehlt ein Wert", u"после %1 не хватает значения"},
    {T::FilterTextOnly, u"%1 compares text; %2 holds no text", u"%1 porovnává text; %2 text neobsahuje",
     u"%1 vergleicht Text; %2 enthält keinen Text", u"%1 сравнивает текст, а %2 не содержит текста"},
    {T::FilterValueInList, u"a value is expected in the list", u"v seznamu chybí hodnota",
     u"in der Liste fehlt ein Wert", u"в списке не хватает значения"},
    {T::FilterListSeparator, u"',' or ')' is expected in the list", u"v seznamu se očekává ',' nebo ')'",
     u"in der Liste wird ',' oder ')' erwartet", u"в списке ожидается ',' или ')'"},
    {T::FilterOpenQuote, u"a quoted value has no closing quote",
     u"hodnota v apostrofech nemá koncový apostrof",
     u"einem Wert in Hochkommas fehlt das schließende Hochkomma",
     u"у значения в кавычках нет закрывающей кавычки"},
};

// A TEhLibText added without a row, or a row without an enumerator, stops the build here rather
// than giving a wrong text at run time.
static_assert(std::size(kTexts) == static_cast<std::size_t>(TEhLibText::Count),
              "one row of texts for every TEhLibText");

// Walks every row at compile time and fails at the first whose id differs from its position.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kTexts); ++i)
    if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
  return true;
}
static_assert(InOrder(), "the rows of texts stand in the order of TEhLibText");

// The languages, in the order of the columns of kTexts, with their Windows primary language.
struct Language {
  const char16_t* abbr;
  // Compared with os::PrimaryLanguage of a language identifier, so any country of a language finds
  // the same entry.
  unsigned primary;
};
// Entry k selects column k of Texts through Column: this order, the fields of Texts and the cases
// of Column must stay in step.
constexpr Language kLanguages[] = {{u"ENU", 0x09}, {u"CSY", 0x05}, {u"DEU", 0x07}, {u"RUS", 0x19}};

// Any index other than 1, 2 or 3, including 0, falls to the English column.
const char16_t* Column(const Texts& t, std::size_t language) {
  switch (language) {
    case 1: return t.csy;
    case 2: return t.deu;
    case 3: return t.rus;
    default: return t.enu;
  }
}

}  // namespace

// Built once, on the first call, from kLanguages; the returned reference stays valid for the rest
// of the program.
const std::vector<String>& EhLibLanguages() {
  static const std::vector<String> abbrs = [] {
    std::vector<String> v;
    for (const Language& l : kLanguages) v.emplace_back(l.abbr);
    return v;
  }();
  return abbrs;
}

// The first entry whose primary language matches wins; an empty String means none, which
// AutoselectLanguage turns into "ENU".
String EhLibLanguageOf(std::uint16_t langId) {
  for (const Language& l : kLanguages)
    if (l.primary == os::PrimaryLanguage(langId)) return l.abbr;
  return String();
}

// An unknown abbreviation, the empty one included, gives English; an id outside the table gives an
// empty String.
String EhLibTextIn(const String& language, TEhLibText id) {
  const std::size_t row = static_cast<std::size_t>(id);
  // Guards ids that lie outside the table, such as Count itself.
  if (row >= std::size(kTexts)) return String();
  for (std::size_t k = 0; k < std::size(kLanguages); ++k)
    if (language == kLanguages[k].abbr) return Column(kTexts[row], k);
  return kTexts[row].enu;
}

// --- The language manager ------------------------------------------------------------------

// The grid's own texts are compiled in, in English (the default), Czech, German and Russian:
// the table above holds them.
void TLanguageResourceManagerEh::LoadListOfAvailableLanguages(const String& resourceName) {
  // Cleared first, so any other resource name leaves no language available, and AutoselectLanguage
  // then always answers "ENU".
  available_.clear();
  if (resourceName == u"TEhLibLanguageConsts") available_ = EhLibLanguages();
}

// The language of the user's interface, any country of it, when its texts are available;
// English otherwise.
String TLanguageResourceManagerEh::AutoselectLanguage() const {
  // A language counts only when it is known and also listed by LoadListOfAvailableLanguages;
  // before that call available_ holds nothing and the answer is "ENU".
  const String language = EhLibLanguageOf(os::UserDefaultUILanguage());
  if (!language.empty() && std::find(available_.begin(), available_.end(), language) != available_.end())
    return language;
  return u"ENU";
}

// One manager shared by every caller and made on first use; EhLibText reads its ActiveLanguageAbbr
// at each lookup, so a change takes effect at the next lookup.
TLanguageResourceManagerEh& LanguageResourceManagerEh() {
  static TLanguageResourceManagerEh manager;
  return manager;
}

String EhLibText(TEhLibText id) {
  return EhLibTextIn(LanguageResourceManagerEh().ActiveLanguageAbbr, id);
}

// Builds the result in one pass over the pattern; the arguments are copied in as they are and
// never scanned again, so a "%1" inside an argument stays literal. For example, FilterValueAfter
// with {"LIKE"} gives "a value is expected after LIKE", while "%3" with two arguments stays "%3".
String EhLibFormat(TEhLibText id, std::initializer_list<String> args) {
  const String pattern = EhLibText(id);
  String out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
    // For a next character below '1' the subtraction wraps to a huge value, but the range tests on
    // next come first in the condition below, so n is used only for a digit from 1 to 9.
    const std::size_t n = static_cast<std::size_t>(next - u'1');
    if (pattern[i] == u'%' && next >= u'1' && next <= u'9' && n < args.size()) {
      out += *(args.begin() + n);
      // Skips the digit just used; only one digit is read, so "%10" gives the first argument
      // followed by "0".
      ++i;
    } else {
      out += pattern[i];
    }
  }
  // A lone "%" or a "%" at the end is copied as it is.
  return out;
}

}  // namespace grid
