// The grid pack's own texts (the filter list's entries, the find dialog, the search panel, the
// grid's messages) in the languages the library holds: English, the default, Czech, German and
// Russian. A text is looked up when it is shown, in the language that the language manager has
// active (LanguageResourceManagerEh, dbgrideh.h), so that a choice made at start-up reaches
// every grid and dialog made or drawn after it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "os/text.h"

namespace grid {

using os::String;

enum class TEhLibText {
  // The filter list's command entries.
  FilterListAll,
  FilterListBlanks,
  FilterListNotBlanks,
  // The find dialog.
  FindCaption,
  FindTextLabel,
  FindColumnLabel,
  FindAllColumns,
  FindMatchGroup,
  FindAnyPart,
  FindWholeField,
  FindDirectionGroup,
  FindDirectionAll,
  FindDirectionDown,
  FindDirectionUp,
  FindMatchCase,
  FindNextButton,
  FindCancelButton,
  FindNotFound,  // %1: the text looked for
  // The search panel.
  SearchPanelLabel,
  SearchPanelKeys,
  // The grid's messages.
  SortNotComparable,     // %1: the column's title
  FilterInvalid,         // %1: the field, %2: what is wrong (one of the texts below)
  FilterEndExpected,     // %1: the rest of the text
  FilterConditionAtEnd,
  FilterNullAfterIs,
  FilterAfterNot,
  FilterValueExpected,
  FilterValueAfter,      // %1: the operator
  FilterTextOnly,        // %1: the operator, %2: the field
  FilterValueInList,
  FilterListSeparator,
  FilterOpenQuote,
  Count
};

// The languages the texts exist in, by the grid pack's three-letter abbreviations: "ENU" (the
// default), "CSY", "DEU", "RUS".
const std::vector<String>& EhLibLanguages();

// The abbreviation of the language that a Windows language identifier stands for, any country
// of it, when the texts exist in it; empty otherwise.
String EhLibLanguageOf(std::uint16_t langId);

// The text in the given language; English when the texts do not exist in it.
String EhLibTextIn(const String& language, TEhLibText id);
// The text in the language manager's active language.
String EhLibText(TEhLibText id);
// The same with "%1", "%2" ... replaced by the arguments.
String EhLibFormat(TEhLibText id, std::initializer_list<String> args);

}  // namespace grid
