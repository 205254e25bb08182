// The journey of the grid's texts in the user's language:
//   languages  (run under a German or a Russian locale, the language named in TW_LANGUAGE:
//           "DEU" or "RUS") the viewer has picked that language; the drop-down list of NAME's
//           filter cell shows its command entries in it (a picture of the screen); Ctrl+F opens
//           the find dialog with its captions in it (a picture), whose column label's access
//           letter, typed as that keyboard types it, reaches the column list; a text that is
//           nowhere gives the message in it (a picture); Ctrl+Shift+F shows the search panel
//           with its label in it (a picture)
#include <cstdio>

#include "grid/language.h"
#include "lister/steps.h"

namespace lister {
namespace {

// What the user reads in each language: the filter list's command entries, the find dialog's
// caption and the captions of its controls in tab order (labels first), the message for "zz",
// the search panel's label, and the small letter that the column label's access letter is
// typed as.
struct Expected {
  const char16_t* language;
  std::vector<String> filterEntries;
  String findCaption;
  std::vector<String> findCaptions;
  String notFound;
  String searchLabel;
  char16_t columnLetter;
};

const Expected kExpected[] = {
    {u"DEU",
     {u"(Alle)", u"(Leere)", u"(Nicht leere)"},
     u"Suchen",
     {u"&Suchen nach:", u"Suchen &in:", u"Vergleich", u"&Teil des Feldes", u"&Ganzes Feld",
      u"Richtung", u"A&lle", u"Nach &unten", u"Nach &oben", u"Groß-/&Kleinschreibung beachten",
      u"&Weitersuchen", u"Abbrechen"},
     u"„zz“ wurde nicht gefunden.",
     u"Suchen:",
     u'i'},
    {u"RUS",
     {u"(Все)", u"(Пустые)", u"(Непустые)"},
     u"Поиск",
     {u"&Что искать:", u"&Где искать:", u"Совпадение", u"&Любая часть поля", u"Поле &целиком",
      u"Направление", u"&Везде", u"В&низ", u"Вв&ерх", u"&Учитывать регистр", u"Найти &далее",
      u"Отмена"},
     u"Не удалось найти «zz».",
     u"Поиск:",
     u'г'},
};

const Expected* ExpectedLanguage() {
  WCHAR value[16] = {};
  const DWORD n = ::GetEnvironmentVariableW(L"TW_LANGUAGE", value, 16);
  const String language = n > 0 && n < 16 ? FromW(value) : String();
  for (const Expected& e : kExpected)
    if (language == e.language) return &e;
  return nullptr;
}

std::string Join(const std::vector<String>& texts) {
  std::string out;
  for (const String& t : texts) out += (out.empty() ? "" : " | ") + U8(t);
  return out;
}

// The captions of the find dialog's labels, frames, options and buttons, as its controls hold
// them; a control with a window of its own must show the same text in it.
std::vector<String> Captions(HWND dialog) {
  const char16_t* const names[] = {u"lbText",      u"lbColumn", u"gbMatch",     u"rbAnyPart",
                                   u"rbWholeField", u"gbDirection", u"rbAll",   u"rbDown",
                                   u"rbUp",        u"cbMatchCase", u"btFindNext", u"btCancel"};
  auto* form = dynamic_cast<ui::TWinControl*>(ui::FindControl(os::win32::FromHwnd(dialog)));
  if (!form) throw Abort{"the find dialog has no form behind it"};
  std::vector<String> out;
  for (const char16_t* name : names) {
    auto* control = dynamic_cast<ui::TControl*>(form->FindComponent(name));
    if (!control) throw Abort{"the find dialog has no " + U8(name)};
    out.push_back(control->Caption());
    if (auto* windowed = dynamic_cast<ui::TWinControl*>(control); windowed && windowed->HandleAllocated())
      CHECK_MSG(TextOf(os::win32::ToHwnd(windowed->Handle())) == control->Caption(),
                U8(name) + " shows " + U8(TextOf(os::win32::ToHwnd(windowed->Handle()))));
  }
  return out;
}

}  // namespace

std::vector<Step> Languages(const Options&) {
  const Expected* expected = ExpectedLanguage();
  if (!expected) {
    std::fprintf(stderr, "the languages journey needs TW_LANGUAGE=DEU or RUS\n");
    return {};
  }
  const Expected& x = *expected;
  auto dialog = std::make_shared<HWND>(nullptr);
  return {
      Opened(),
      {"the viewer speaks the user's language",
       [&x] {
         const String active = grid::LanguageResourceManagerEh().ActiveLanguageAbbr;
         std::printf("user interface language %04X: %s\n", ::GetUserDefaultUILanguage(), U8(active).c_str());
         CHECK_EQ(U8(active), U8(x.language));
         return true;
       }},
      {"the user opens the drop-down list of NAME's filter cell",
       [] {
         const GridWindows g = RequireGrid();
         const int name = ColumnNamed(g.model, u"NAME");
         const ui::TRect button = g.model->FilterButtonRect(name);
         if (button.Empty()) throw Abort{"NAME's filter cell has no drop-down button in view"};
         PostClickIn(g.w.grid, button);
         return true;
       }},
      {"the list starts with the current value and the command entries in the language",
       [&x] {
         HWND wnd = PopupMenuWindow();
         if (!wnd) return false;
         const std::vector<String> entries = MenuCaptions(MenuOf(wnd));
         std::printf("filter list: %s\n", Join(entries).c_str());
         CHECK_MSG(entries.size() > 4 && std::vector<String>(entries.begin() + 1, entries.begin() + 4) == x.filterEntries,
                   Join(entries));
         PaintNow();
         SaveScreenshotOf(nullptr, u"-filterlist");
         PostKey(wnd, VK_ESCAPE);
         return true;
       }},
      {"the list closes; the user presses Ctrl+F in the grid",
       [] {
         if (PopupMenuWindow()) return false;
         const GridWindows g = RequireGrid();
         ::SetFocus(g.w.grid);
         HoldKeys({VK_CONTROL});
         PostKey(g.w.grid, 'F');
         return true;
       }},
      {"the find dialog shows its captions in the language",
       [dialog, &x] {
         ReleaseKeys();
         *dialog = VisibleTopLevel(nullptr, x.findCaption);
         if (!*dialog) return false;
         const std::vector<String> captions = Captions(*dialog);
         std::printf("find dialog: %s: %s\n", U8(x.findCaption).c_str(), Join(captions).c_str());
         CHECK_MSG(captions == x.findCaptions, Join(captions));
         ::RedrawWindow(*dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
         SaveScreenshotOf(nullptr, u"-find");
         return true;
       }},
      {"Alt and the column label's letter, as the keyboard of the language types it, reach the column list",
       [dialog, &x] {
         HWND focus = ::GetFocus();
         CHECK_MSG(focus && ClassOf(focus) == "Edit", "the focus is in " + U8(DescribeFocus()));
         ::PostMessageW(focus, WM_SYSCHAR, x.columnLetter, 1 | (1 << 29));
         return true;
       }},
      {"the column list has the focus; the user types \"zz\" into the text and presses Enter",
       [dialog] {
         HWND focus = ::GetFocus();
         if (!focus || ClassOf(focus) != "ComboBox") return false;
         HWND edit = ::FindWindowExW(*dialog, nullptr, L"Edit", nullptr);
         CHECK(edit != nullptr);
         if (!edit) return true;
         ::SetFocus(edit);
         for (char16_t ch : String(u"zz")) ::PostMessageW(edit, WM_CHAR, ch, 1);
         PostKey(edit, VK_RETURN);
         return true;
       }},
      {"a box says in the language that the text is nowhere",
       [&x] {
         HWND box = VisibleTopLevel(u"#32770", x.findCaption);
         if (!box) return false;
         const String text = BoxText(box);
         std::printf("message: %s\n", U8(text).c_str());
         CHECK_EQ(U8(text), U8(x.notFound));
         SaveScreenshotOf(nullptr, u"-notfound");
         PostKey(::GetFocus(), VK_RETURN);
         return true;
       }},
      {"the box closes; Esc closes the find dialog",
       [dialog, &x] {
         if (VisibleTopLevel(u"#32770", x.findCaption)) return false;
         PostKey(::GetFocus(), VK_ESCAPE);
         return true;
       }},
      {"the user presses Ctrl+Shift+F in the grid",
       [dialog] {
         if (::IsWindow(*dialog) && ::IsWindowVisible(*dialog)) return false;
         const GridWindows g = RequireGrid();
         ::SetFocus(g.w.grid);
         HoldKeys({VK_CONTROL, VK_SHIFT});
         PostKey(g.w.grid, 'F');
         return true;
       }},
      {"the search panel shows its label in the language",
       [&x] {
         ReleaseKeys();
         const GridWindows g = RequireGrid();
         if (!g.model->SearchPanel().Visible()) return false;
         std::printf("search panel: %s\n", U8(grid::EhLibText(grid::TEhLibText::SearchPanelLabel)).c_str());
         CHECK_EQ(U8(grid::EhLibText(grid::TEhLibText::SearchPanelLabel)), U8(x.searchLabel));
         for (char16_t ch : String(u"an")) ::PostMessageW(::GetFocus(), WM_CHAR, ch, 1);
         return true;
       }},
      {"the search text is typed (a picture of the window)",
       [] {
         const GridWindows g = RequireGrid();
         if (g.model->SearchPanel().SearchingText() != u"an") return false;
         PaintNow();
         SaveScreenshotOf(g_session->lister, u"-search");
         return true;
       }},
      Close(),
  };
}

}  // namespace lister
