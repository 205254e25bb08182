// The table information window as a user meets it: what each page shows when the window comes
// up, the sources read when their page is shown and when another row is picked, the SQL views'
// menu, Esc from every control, and the rules that size the grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/zquery.h"
#include "dialogs/tableinfo.h"
#include "os/sim/sim.h"
#include "support/tableinfo_window.h"
#include "support/tempdb.h"
#include "ui/clipbrd.h"

namespace {

using Window = twtest::TableInfoWindow;
using ui::String;

std::string U8(const String& s) { return os::StringToUtf8(s); }
String W(const std::string& s) { return os::Utf8ToString(s); }

// One database for the whole program: a table with five fields and triggers of several kinds
// (one with an apostrophe in its name, sources with lone LF and lone CR breaks), a table
// without triggers, one view and two procedures.
twtest::TempDatabase& SharedDatabase() {
  static twtest::TempDatabase* db = [] {
    auto* d = new twtest::TempDatabase();
    d->Exec({
        "create table T (ID integer, NAME varchar(20), AMOUNT numeric(9,2), D date, "
        "NOTE blob sub_type text)",
        "create table U (X integer)",
        "create view V (ID) as select ID from T",
        "create view W (X) as select X from U",
        "create trigger T_BI for T before insert as begin\nnew.ID = 1;\nend",
        "create trigger T_CR for T before update as begin\rnew.ID = 2;\rend",
        "create trigger T_ALL for T before insert or update or delete as begin end",
        "create trigger \"IT'S\" for T after insert as begin /* quoted */ end",
        "create procedure P_ONE returns (R integer) as begin R = 1; suspend; end",
        "create procedure P_TWO as begin\r\n  exit;\r\nend",
    });
    return d;
  }();
  return *db;
}

class TableInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    os::sim::Reset();
    os::sim::ClearClipboard();
    connection = &SharedDatabase().Connection();
    if (!connection->Connected()) connection->Connect();
    query = std::make_unique<data::TZQuery>(nullptr);
    query->SetConnection(connection);
  }
  void TearDown() override {
    query.reset();
    os::sim::Reset();
  }

  void Open(const std::string& sql) {
    query->SQL().SetText(W(sql));
    query->Open();
  }

  // Opens the window for `table` and runs `act` while it is up.
  void WithWindow(const std::string& table, std::function<void(Window&)> act) {
    WithWindowOn(connection, query.get(), table, std::move(act));
  }
  void WithWindowOn(data::TZConnection* on, data::TZQuery* fields, const std::string& table,
                    std::function<void(Window&)> act) {
    int shown = 0;
    os::sim::SetModalHandler([&](os::Handle wnd) {
      Window f(ui::FindControl(wnd));
      EXPECT_NE(f.form, nullptr);
      EXPECT_EQ(f.missing, "");
      if (f.form && f.missing.empty()) {
        ++shown;
        act(f);
      }
      return 0;
    });
    dialogs::ShowTableInfo(on, fields, W(table));
    EXPECT_EQ(shown, 1);
    os::sim::SetModalHandler(nullptr);
  }

  static std::vector<std::string> Lines(const ui::TStrings& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(U8(lines.Strings(i)));
    return out;
  }
  static std::vector<std::string> Column(const ui::TStringGrid& g, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < g.RowCount(); ++r) out.push_back(U8(g.Cells(col, r)));
    return out;
  }
  // The user clicks the tab of a page.
  static void ClickTab(Window& f, ui::TTabSheet* page) {
    const auto tabbed = f.pcMain->TabbedPages();
    const auto at = std::find(tabbed.begin(), tabbed.end(), page);
    ASSERT_NE(at, tabbed.end());
    os::sim::PickPage(f.pcMain->Handle(), static_cast<int>(at - tabbed.begin()));
    ASSERT_EQ(f.pcMain->ActivePage(), page);
  }

  data::TZConnection* connection = nullptr;
  std::unique_ptr<data::TZQuery> query;
};

TEST_F(TableInfo, ATableShowsItsFieldsTriggersProceduresAndTheDatabaseLine) {
  Open("select * from T");
  const std::string version = U8(connection->GetMetadata()->GetDatabaseInfo()->GetServerVersion());
  data::TZQuery sys(nullptr);
  sys.SetConnection(connection);
  sys.SQL().SetText(
      u"select count(*) from rdb$relations where rdb$view_blr is null and not(rdb$system_flag is "
      u"null or rdb$system_flag = 0)");
  sys.Open();
  const std::string systemTables = U8(sys.Fields()[0]->AsString());
  WithWindow("T", [&](Window& f) {
    EXPECT_EQ(U8(f.form->Caption()), "Table Info: T");
    EXPECT_EQ(U8(f.tabTable->Caption()), "Table");
    EXPECT_EQ(f.pcMain->ActivePage(), f.tabTable);
    EXPECT_TRUE(f.tabTableTriggers->TabVisible());
    EXPECT_FALSE(f.tabViewText->TabVisible());
    EXPECT_TRUE(f.tabProcedures->TabVisible());
    // Five fields: the title row and five rows.
    EXPECT_EQ(Column(*f.Grid, 0), (std::vector<std::string>{"Field", "ID", "NAME", "AMOUNT", "D", "NOTE"}));
    EXPECT_EQ(Column(*f.Grid, 1),
              (std::vector<std::string>{"Data Type", "Integer", "WideString", "BCD", "Date", "WideMemo"}));
    EXPECT_EQ(U8(f.lblInfo->Caption()), "Server: " + version + ";   Tables: 2,  Views: 2,  System Tables: " +
                                            systemTables);
    EXPECT_EQ(Column(*f.lbxTableTriggers, 0), (std::vector<std::string>{"IT'S", "T_ALL", "T_BI", "T_CR"}));
    EXPECT_EQ(Column(*f.lbxProcedures, 0), (std::vector<std::string>{"P_ONE", "P_TWO"}));
    // Nothing of the sources is read before their page shows.
    EXPECT_EQ(f.memoTableTriggers->Lines()->Count(), 0);
    EXPECT_EQ(f.memoProcedures->Lines()->Count(), 0);
    // Column 0 fits its widest text ("AMOUNT", 6 characters of 7 pixels) + 1 line + 10; the two
    // columns fill the grid less 2.
    EXPECT_EQ(f.Grid->ColWidths(0), 6 * 7 + 11);
    EXPECT_EQ(f.Grid->ColWidths(0) + f.Grid->ColWidths(1), f.Grid->ClientWidth() - 2);
    // Tahoma -14: a 17-pixel line + 2 borders + 2 raises the rows from 18 to 21.
    EXPECT_EQ(f.Grid->DefaultRowHeight(), 21);
  });
}

TEST_F(TableInfo, AViewShowsItsSourceAndATableWithoutTriggersHidesThatPage) {
  Open("select * from V");
  // Two views: each shows its own source. The view test ignores ASCII case.
  WithWindow("v", [&](Window& f) {
    EXPECT_EQ(U8(f.form->Caption()), "View Info: v");
    EXPECT_EQ(U8(f.tabTable->Caption()), "View");
    EXPECT_TRUE(f.tabViewText->TabVisible());
    EXPECT_EQ(Lines(*f.memoViewSQL->Lines()), (std::vector<std::string>{"select ID from T"}));
    EXPECT_FALSE(f.tabTableTriggers->TabVisible());
  });
  WithWindow("W", [&](Window& f) {
    EXPECT_EQ(Lines(*f.memoViewSQL->Lines()), (std::vector<std::string>{"select X from U"}));
  });
  query->Close();  // a closed query: the title row and one empty row
  WithWindow("U", [&](Window& f) {
    EXPECT_EQ(U8(f.form->Caption()), "Table Info: U");
    EXPECT_EQ(Column(*f.Grid, 0), (std::vector<std::string>{"Field", ""}));
    EXPECT_FALSE(f.tabTableTriggers->TabVisible());
    EXPECT_FALSE(f.tabViewText->TabVisible());
  });
}

TEST_F(TableInfo, TriggerSourcesLoadOnTheFirstVisitAndOnEachPick) {
  Open("select * from T");
  WithWindow("T", [&](Window& f) {
    auto& memo = *f.memoTableTriggers;
    ClickTab(f, f.tabTableTriggers);
    // The first row, a trigger whose name holds an apostrophe.
    EXPECT_EQ(Lines(*memo.Lines()),
              (std::vector<std::string>{"-- Trigger Type: AFTER INSERT", "", "as begin /* quoted */ end"}));
    // Showing the page again reads nothing.
    memo.Lines()->SetText(u"kept");
    ClickTab(f, f.tabTable);
    ClickTab(f, f.tabTableTriggers);
    EXPECT_EQ(Lines(*memo.Lines()), std::vector<std::string>{"kept"});
    // Each pick reads its trigger; the view goes to the top with nothing selected.
    f.lbxTableTriggers->SetFocus();
    memo.SelectAll();
    os::sim::PressKey(os::vkDown);
    EXPECT_EQ(Lines(*memo.Lines()), (std::vector<std::string>{"-- Trigger Type: 113", "", "as begin end"}));
    EXPECT_FALSE(memo.SelAvail());
    EXPECT_EQ(memo.TopLine(), 0);
    // Lone LF and lone CR breaks make the same lines as CR LF.
    os::sim::PressKey(os::vkDown);
    EXPECT_EQ(Lines(*memo.Lines()),
              (std::vector<std::string>{"-- Trigger Type: BEFORE INSERT", "", "as begin", "new.ID = 1;", "end"}));
    EXPECT_EQ(U8(memo.Lines()->Text()), "-- Trigger Type: BEFORE INSERT\r\n\r\nas begin\r\nnew.ID = 1;\r\nend\r\n");
    os::sim::PressKey(os::vkDown);
    EXPECT_EQ(Lines(*memo.Lines()),
              (std::vector<std::string>{"-- Trigger Type: BEFORE UPDATE", "", "as begin", "new.ID = 2;", "end"}));
    // A name without a row: the type line with nothing behind it, and no source.
    f.lbxTableTriggers->SetCells(0, 0, u"NO_SUCH_TRIGGER");
    os::sim::Click(f.lbxTableTriggers->Handle(), {10, 5});
    ASSERT_EQ(f.lbxTableTriggers->Row(), 0);
    EXPECT_EQ(Lines(*memo.Lines()), (std::vector<std::string>{"-- Trigger Type: ", ""}));
  });
}

TEST_F(TableInfo, ProcedureSourcesLoadTheSameWayWithoutATypeLine) {
  WithWindow("T", [&](Window& f) {
    ClickTab(f, f.tabProcedures);
    EXPECT_EQ(Lines(*f.memoProcedures->Lines()),
              (std::vector<std::string>{"begin R = 1; suspend; end"}));
    os::sim::Click(f.lbxProcedures->Handle(), {10, f.lbxProcedures->DefaultRowHeight() + 5});
    EXPECT_EQ(f.lbxProcedures->Row(), 1);
    EXPECT_EQ(Lines(*f.memoProcedures->Lines()), (std::vector<std::string>{"begin", "  exit;", "end"}));
  });
}

// A packaged procedure is listed with the others but keeps no source of its own: its view stays
// empty, and so every showing of the page reads the current row again.
TEST_F(TableInfo, AProcedureWithoutSourceLeavesItsViewEmptyAndIsReadAgainOnEachShowing) {
  twtest::TempDatabase db;
  db.Exec({
      "create package PK as begin procedure PP returns (R integer); end",
      "create package body PK as begin procedure PP returns (R integer) as begin R = 1; suspend; end end",
      "create procedure P_ONE returns (R integer) as begin R = 2; suspend; end",
  });
  WithWindowOn(&db.Connection(), nullptr, "PK", [&](Window& f) {
    ASSERT_EQ(Column(*f.lbxProcedures, 0), (std::vector<std::string>{"PP", "P_ONE"}));
    ClickTab(f, f.tabProcedures);
    EXPECT_EQ(f.memoProcedures->Lines()->Count(), 0);
    // The current row now names a procedure with a source: showing the page again reads it.
    f.lbxProcedures->SetCells(0, 0, u"P_ONE");
    ClickTab(f, f.tabTable);
    ClickTab(f, f.tabProcedures);
    EXPECT_EQ(Lines(*f.memoProcedures->Lines()), (std::vector<std::string>{"begin R = 2; suspend; end"}));
  });
}

TEST_F(TableInfo, TriggerTypeTexts) {
  const std::pair<int, const char*> cases[] = {
      {1, "BEFORE INSERT"}, {2, "AFTER INSERT"}, {3, "BEFORE UPDATE"}, {4, "AFTER UPDATE"},
      {5, "BEFORE DELETE"}, {6, "AFTER DELETE"}, {17, "BEFORE INSERT OR UPDATE"},
      {18, "AFTER INSERT OR UPDATE"}, {25, "BEFORE INSERT OR DELETE"},
      {26, "AFTER INSERT OR DELETE"}, {113, "113"}, {0, "0"}, {8192, "8192"}};
  for (const auto& [type, text] : cases) EXPECT_EQ(U8(dialogs::TriggerTypeText(type)), text) << type;
}

TEST_F(TableInfo, TheSqlMenuCopiesOnlyASelectionAndSelectsAll) {
  WithWindow("V", [&](Window& f) {
    ClickTab(f, f.tabViewText);
    auto& memo = *f.memoViewSQL;
    std::vector<os::MenuEntry> shown;
    int pick = -1;
    os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall& call) {
      shown = call.entries;
      return pick;
    });
    auto rightClick = [&] { os::sim::RightClick(memo.Handle(), {60, 5}); };
    rightClick();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(U8(shown[0].caption), "&Copy");
    EXPECT_FALSE(shown[0].enabled);
    EXPECT_EQ(U8(shown[1].caption), "&Select All");
    EXPECT_TRUE(shown[1].enabled);
    pick = shown[1].id;  // Select All
    rightClick();
    EXPECT_EQ(U8(memo.SelText()), "select ID from T");
    pick = shown[0].id;  // Copy, enabled now
    rightClick();
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_EQ(U8(ui::Clipboard()->AsText()), "select ID from T");
    os::sim::SetPopupMenuHandler(nullptr);
  });
}

TEST_F(TableInfo, EscClosesTheWindowFromEveryControl) {
  Open("select * from T");
  using Pick = std::function<ui::TWinControl*(Window&)>;
  const std::pair<const char*, Pick> cases[] = {
      {"field grid", [](Window& f) { return f.Grid; }},
      {"page control", [](Window& f) { return f.pcMain; }},
      {"Close button", [](Window& f) { return f.btClose; }},
      {"trigger list", [](Window& f) { ClickTab(f, f.tabTableTriggers); return f.lbxTableTriggers; }},
      {"trigger source", [](Window& f) { ClickTab(f, f.tabTableTriggers); return f.memoTableTriggers; }},
      {"procedure source", [](Window& f) { ClickTab(f, f.tabProcedures); return f.memoProcedures; }},
  };
  for (const auto& [name, pick] : cases) {
    SCOPED_TRACE(name);
    WithWindow("T", [&, &pick = pick](Window& f) {
      ui::TWinControl* control = pick(f);
      control->SetFocus();
      ASSERT_EQ(os::GetFocus(), control->Handle());
      EXPECT_EQ(f.form->ModalResult(), ui::mrNone);
      os::sim::PressKey(os::vkEscape);
      EXPECT_EQ(f.form->ModalResult(), ui::mrCancel);
    });
  }
}

TEST_F(TableInfo, AnErrorWhileFillingFreesTheWindowAndGoesOn) {
  const int forms = ui::Screen->FormCount();
  connection->Disconnect();
  int shown = 0;
  os::sim::SetModalHandler([&](os::Handle) { return ++shown, 0; });
  EXPECT_THROW(dialogs::ShowTableInfo(connection, query.get(), u"T"), ui::EDatabaseError);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(ui::Screen->FormCount(), forms);
  connection->Connect();
}

TEST_F(TableInfo, RowHeightRisesForATallFontOnly) {
  ui::TForm form(nullptr);
  auto* grid = new ui::TStringGrid(&form);
  grid->SetParent(&form);
  grid->SetDefaultRowHeight(18);
  struct Case {
    int fontHeight;
    int rowHeight;
  } cases[] = {
      {-10, 18},  // 12 + 2 + 2 = 16: stays
      {-12, 18},  // 14 + 4 = 18: stays
      {-13, 20},  // 16 + 4
      {-20, 28},  // 24 + 4
      {-10, 28},  // never lowered
  };
  for (const Case& c : cases) {
    grid->Font().SetHeight(c.fontHeight);
    dialogs::FitGridRowHeight(grid);
    EXPECT_EQ(grid->DefaultRowHeight(), c.rowHeight) << c.fontHeight;
  }
}

}  // namespace
