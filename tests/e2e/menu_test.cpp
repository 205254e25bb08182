// The context menu: opened on the grid, on the status line (mouse or context-menu key) and by a
// click on the "Table:" label, it shows what fits the moment it opens: "Close" only on a
// control, "Copy to Clipboard" only on the grid, the filter items only when they can act, the
// boxes behind Shift. Every item gets an access letter of its own, and no separator stands
// first, last or next to another.
#include <set>

#include "e2e_fixture.h"

namespace e2e {
namespace {

// Each test starts with a viewer on a three-row table T. The popup handler records every menu
// shown and returns the id chosen by pick, or -1 when no pick is set.
class Menu : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    auto& db = Database({"create table T (ID integer, NAME varchar(20))",
                         "insert into T values (1, 'one')", "insert into T values (2, 'two')",
                         "insert into T values (3, 'three')"});
    host = Host();
    const os::Handle v = Load(host, db);
    ASSERT_NE(v, 0u);
    // The focus message posted at load is dispatched and then cleared. This way, only messages
    // caused by the test remain, which CloseGoesToTheHostAsEsc relies on.
    os::sim::DispatchPostedMessages();
    f = Form(v);
    ASSERT_NE(f, nullptr);
    os::sim::ClearPostedMessages();
    os::sim::SetPopupMenuHandler([this](const os::sim::PopupMenuCall& call) {
      shown.push_back(call);
      return pick ? pick(call) : -1;
    });
  }
  void TearDown() override {
    // Shift is released here as well, so a test that stops early does not leave it held for the
    // next one.
    os::sim::SetKeyDown(os::vkShift, false);
    ViewerTest::TearDown();
  }

  // Grid and StatusLine open the menu by a right-click; Label by a left-click on the label;
  // GridKey by the context-menu key while the grid has the focus.
  enum class Where { Grid, StatusLine, Label, GridKey };

  // Opens the menu as the user does and returns the captions shown, access letters removed.
  std::vector<std::string> Open(Where where, bool shift = false) {
    shown.clear();
    os::sim::SetKeyDown(os::vkShift, shift);
    switch (where) {
      case Where::Grid:
        os::sim::RightClick(f->DBGrid->Handle(), os::Point{200, 80});
        break;
      case Where::StatusLine:
        os::sim::RightClick(f->panInfo->Handle(), os::Point{5, 5});
        break;
      case Where::Label:
        // The click goes to Panel1's window at a point 2 pixels inside the label, since the
        // label's place is given in Panel1's coordinates: at the design density that is (51, 6).
        os::sim::Click(f->Panel1->Handle(), os::Point{f->Label1->Left() + 2, f->Label1->Top() + 2});
        break;
      case Where::GridKey:
        f->DBGrid->SetFocus();
        os::sim::PressKey(os::vkApps);
        break;
    }
    // Shift is released right after opening, so it only affects the menu just built.
    os::sim::SetKeyDown(os::vkShift, false);
    EXPECT_EQ(shown.size(), 1u);
    // With no menu shown, the failure above is already reported; an empty list is returned instead
    // of reading past the end.
    if (shown.empty()) return {};
    return Captions(shown.back().entries);
  }

  // Plain drops every '&', so "&Close" reads as "Close".
  static std::string Plain(const String& caption) {
    String out;
    for (char16_t ch : caption)
      if (ch != u'&') out += ch;
    return U8(out);
  }
  static std::vector<std::string> Captions(const std::vector<os::MenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.separator ? "-" : Plain(e.caption));
    return out;
  }
  // The user picks the entry with this caption (access letter removed); `nth` counts entries
  // that read the same from 0.
  void PickCaption(const std::string& caption, int nth = 0) {
    // Only entries whose caption matches count toward nth, so nth 1 picks the second "Table
    // Info...". If no entry matches, the test fails and -1 is returned.
    pick = [caption, nth](const os::sim::PopupMenuCall& call) {
      int seen = 0;
      for (const auto& e : call.entries)
        if (!e.separator && Plain(e.caption) == caption && seen++ == nth) return e.id;
      ADD_FAILURE() << "no entry " << caption;
      return -1;
    };
  }

  os::Handle host = 0;
  TfmMain* f = nullptr;
  std::vector<os::sim::PopupMenuCall> shown;
  std::function<int(const os::sim::PopupMenuCall&)> pick;
};

// These four items follow any filter items in every menu below.
const std::vector<std::string> kColumnItems = {
    "Column Width to Text Width", "Long Columns to 50% of Grid Width",
    "Long Columns to 25% of Grid Width", "Auto Fit Columns to Window"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// mnClose starts hidden. The grid, by mouse or by key, gets "Copy to Clipboard" and "Close"; the
// status line loses the copy item; the label loses both, and the menu then has no popup component.
TEST_F(Menu, WhereItOpensDecidesCloseAndCopy) {
  EXPECT_FALSE(f->mnClose->Visible()) << "hidden until the menu first opens on a control";
  const auto onGrid = Join({kColumnItems, {"-", "Copy to Clipboard", "Export...", "-",
                                           "Table Info...", "View Record...", "-", "Close"}});
  EXPECT_EQ(Open(Where::Grid), onGrid);
  EXPECT_EQ(f->PopupMenu1->PopupComponent(), f->DBGrid);
  EXPECT_EQ(Open(Where::GridKey), onGrid);
  EXPECT_EQ(Open(Where::StatusLine),
            Join({kColumnItems, {"-", "Export...", "-", "Table Info...", "View Record...", "-",
                                 "Close"}}));
  EXPECT_EQ(f->PopupMenu1->PopupComponent(), f->panInfo);
  EXPECT_EQ(Open(Where::Label),
            Join({kColumnItems, {"-", "Export...", "-", "Table Info...", "View Record..."}}));
  EXPECT_EQ(f->PopupMenu1->PopupComponent(), nullptr);
}

// The label's menu opens at the label's bottom-left corner, converted to screen coordinates.
TEST_F(Menu, TheLabelOpensItUnderItself) {
  Open(Where::Label);
  ASSERT_EQ(shown.size(), 1u);
  const ui::TPoint corner = f->Label1->ClientToScreen(ui::TPoint{0, f->Label1->Height()});
  EXPECT_EQ(shown[0].at.x, corner.x);
  EXPECT_EQ(shown[0].at.y, corner.y);
}

// The filter items depend on all three inputs. Cancel needs an active filter. "Filter Current
// Value" needs Shift and a visible filter row. "Show Filter Text..." needs Shift and a filter text
// that is not just blanks, as the last case shows.
TEST_F(Menu, ShiftFilterAndFilterRowDecideTheFilterItems) {
  auto* grid = f->DBGrid;
  auto* q = f->ZQuery1;
  struct Case {
    const char* name;
    bool filterRow;
    const char* filter;  // nullptr: not filtered
    bool shift;
    std::vector<std::string> head;  // the entries before the column items
    bool boxes;                     // the second "Table Info..." and "Database Info..."
  };
  const Case cases[] = {
      {"plain", true, nullptr, false, {}, false},
      {"Shift, unfiltered, no filter row", false, nullptr, true, {}, true},
      {"Shift, unfiltered, filter row", true, nullptr, true, {"Filter Current Value", "-"}, true},
      {"filtered", true, "ID = 2", false, {"- Cancel Dataset Filter -", "-"}, false},
      {"Shift, filtered",
       true,
       "ID = 2",
       true,
       {"- Cancel Dataset Filter -", "Filter Current Value", "Show Filter Text...", "-"},
       true},
      {"Shift, filtered, no filter row",
       false,
       "ID = 2",
       true,
       {"- Cancel Dataset Filter -", "Show Filter Text...", "-"},
       true},
      {"Shift, a filter text of blanks", true, " \t ", true, {"- Cancel Dataset Filter -",
                                                             "Filter Current Value", "-"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->STFilter().SetVisible(c.filterRow);
    // Filtering is turned off before the text changes and turned on again after, so that each case
    // starts from the same state.
    q->SetFiltered(false);
    q->SetFilter(c.filter ? W(c.filter) : String());
    q->SetFiltered(c.filter != nullptr);
    // With Shift, the boxes add a second "Table Info..." and "Database Info..." between the first
    // "Table Info..." and "View Record...".
    const std::vector<std::string> tail =
        c.boxes ? std::vector<std::string>{"-", "Copy to Clipboard", "Export...", "-",
                                           "Table Info...", "Table Info...", "Database Info...",
                                           "View Record...", "-", "Close"}
                : std::vector<std::string>{"-", "Copy to Clipboard", "Export...", "-",
                                           "Table Info...", "View Record...", "-", "Close"};
    EXPECT_EQ(Open(Where::Grid, c.shift), Join({c.head, kColumnItems, tail}));
  }
}

// Also the longest menu (on the grid, Shift held, rows filtered), where taking each caption's
// first free letter in turn would leave "Close" without one.
TEST_F(Menu, EveryItemHasALetterOfItsOwnAndNoSeparatorIsLeftOver) {
  // An active filter adds the cancel and filter-text items, so the Shift case on the grid gives
  // the longest menu.
  f->ZQuery1->SetFilter(u"ID > 1");
  f->ZQuery1->SetFiltered(true);
  for (Where where : {Where::Grid, Where::StatusLine, Where::Label}) {
    for (bool shift : {false, true}) {
      // The place is traced by its enum number: Grid 0, StatusLine 1, Label 2.
      SCOPED_TRACE(std::to_string(static_cast<int>(where)) + (shift ? " with Shift" : ""));
      Open(where, shift);
      ASSERT_EQ(shown.size(), 1u);
      const auto& entries = shown[0].entries;
      ASSERT_FALSE(entries.empty());
      EXPECT_FALSE(entries.front().separator);
      EXPECT_FALSE(entries.back().separator);
      std::set<char16_t> letters;
      std::vector<std::string> without;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].separator) {
          EXPECT_FALSE(i > 0 && entries[i - 1].separator) << "two separators at " << i;
          continue;
        }
        // AccelChar gives 0 for a caption without an access letter; such captions are gathered in
        // "without", which must end up empty.
        const char16_t letter = ui::AccelChar(entries[i].caption);
        if (letter == 0) {
          without.push_back(Plain(entries[i].caption));
          continue;
        }
        // Letters are compared in upper case, so "c" and "C" count as the same letter.
        EXPECT_TRUE(letters.insert(os::AsciiUpper(String(1, letter))[0]).second)
            << U8(entries[i].caption) << " repeats a letter";
      }
      EXPECT_EQ(without, std::vector<std::string>{});
    }
  }
}

// Picking the auto-fit item on the status line turns AutoFitColWidths on. The check mark is read
// again at each opening, so turning the option off in code clears it the next time the menu opens.
TEST_F(Menu, TheAutoFitItemIsCheckedWhileColumnsFitTheWindow) {
  const auto autoFitChecked = [&] {
    for (const auto& e : shown.back().entries)
      if (Plain(e.caption) == "Auto Fit Columns to Window") return e.checked;
    ADD_FAILURE() << "no Auto Fit item";
    return false;
  };
  Open(Where::Grid);
  EXPECT_FALSE(autoFitChecked());
  PickCaption("Auto Fit Columns to Window");
  Open(Where::StatusLine);
  ASSERT_TRUE(f->DBGrid->AutoFitColWidths());
  // From here on, the menus close without a choice.
  pick = nullptr;
  Open(Where::Label);
  EXPECT_TRUE(autoFitChecked());
  f->DBGrid->SetAutoFitColWidths(false);
  Open(Where::Grid);
  EXPECT_FALSE(autoFitChecked());
}

// "Close" posts WM_KEYDOWN with Esc and lp 0 to the host instead of closing the viewer itself. The
// window therefore still exists right after the pick.
TEST_F(Menu, CloseGoesToTheHostAsEsc) {
  PickCaption("Close");
  Open(Where::StatusLine);
  const auto posted = os::sim::PostedMessages(host);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].msg, os::wmKeyDown);
  EXPECT_EQ(posted[0].wp, static_cast<os::WParam>(os::vkEscape));
  EXPECT_EQ(posted[0].lp, 0);
  EXPECT_TRUE(os::IsWindow(f->Handle())) << "posted, not sent: the host acts later";
}

// The filter leaves one of the three rows. Cancelling it brings all three back and refreshes the
// status line.
TEST_F(Menu, CancelDatasetFilterBringsEveryRowBack) {
  f->ZQuery1->SetFilter(u"ID = 2");
  f->ZQuery1->SetFiltered(true);
  ASSERT_EQ(f->ZQuery1->RecordCount(), 1);
  PickCaption("- Cancel Dataset Filter -");
  Open(Where::Grid);
  EXPECT_FALSE(f->ZQuery1->Filtered());
  EXPECT_EQ(f->ZQuery1->RecordCount(), 3);
  EXPECT_EQ(Status(*f), "Table: 1/1,  Records: 3/3,  Fields: 2/2");
}

// The items behind Shift answer in their boxes; the second "Table Info..." is the summary box.
TEST_F(Menu, TheShiftItemsShowTheirBoxes) {
  // The summary box's caption names the table. "Show Filter Text..." shows the active filter text
  // as it stands.
  f->ZQuery1->SetFilter(u"NAME = 't*'");
  f->ZQuery1->SetFiltered(true);
  struct Case {
    const char* caption;
    int nth;
    std::string boxCaption;
    std::string textStart;
  } cases[] = {
      {"Table Info...", 1, "Table T", "ID = Integer\r\nNAME = "},
      {"Database Info...", 0, "Tarnwick", "Server: "},
      {"Show Filter Text...", 0, "Tarnwick", "NAME = 't*'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The number of boxes is taken before each case, so each case must add exactly one box.
    const std::size_t before = os::sim::MessageBoxes().size();
    PickCaption(c.caption, c.nth);
    Open(Where::Grid, /*shift=*/true);
    const auto boxes = os::sim::MessageBoxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(U8(boxes.back().caption), c.boxCaption);
    EXPECT_EQ(U8(boxes.back().text).substr(0, c.textStart.size()), c.textStart);
  }
}

}  // namespace
}  // namespace e2e
