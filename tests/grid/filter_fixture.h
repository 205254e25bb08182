// What the filter-row, sort-marker and search-panel tests share: a second table in the grid
// tests' database with values of several kinds (quotes, percent signs, empty texts, nulls,
// blobs), and helpers that click and read the grid as a user would.
//
// Table PEOPLE, 8 rows:
//   ID  NAME     BORN        SCORE  OK     PIC    CODE     NOTES
//   1   Smith    2001-02-03  1.5    true   x'01'  x'0102'  'first note'
//   2   O'Neil   1999-12-31  2.25   false  null   null     null
//   3   smith    2001-02-03  1.5    null   null   null     'Second NOTE'
//   4   ''       null        null   true   null   null     null
//   5   null     2020-01-01  -3     false  null   null     null
//   6   5%       2001-02-03  10     null   null   null     null
//   7   5%%      null        100    null   null   null     null
//   8   A&B      null        null   null   null   null     null
#pragma once

#include <string>
#include <vector>

#include "grid/grid_actions.h"
#include "grid/grid_fixture.h"
#include "ui/appevnts.h"

namespace gridtest {

inline void MakePeopleTable() {
  static const bool made = [] {
    SharedDatabase().Exec(
        "create table PEOPLE (ID integer not null primary key, NAME varchar(40), BORN date, "
        "SCORE double precision, OK boolean, PIC blob sub_type 0, CODE char(2) character set octets, "
        "NOTES blob sub_type text)");
    SharedDatabase().Exec(
        {"insert into PEOPLE values (1, 'Smith', '2001-02-03', 1.5, true, x'01', x'0102', 'first note')",
         "insert into PEOPLE (ID, NAME, BORN, SCORE, OK) values (2, 'O''Neil', '1999-12-31', 2.25, false)",
         "insert into PEOPLE (ID, NAME, BORN, SCORE, NOTES) values (3, 'smith', '2001-02-03', 1.5, 'Second NOTE')",
         "insert into PEOPLE (ID, NAME, OK) values (4, '', true)",
         "insert into PEOPLE (ID, BORN, SCORE, OK) values (5, '2020-01-01', -3, false)",
         "insert into PEOPLE (ID, NAME, BORN, SCORE) values (6, '5%', '2001-02-03', 10)",
         "insert into PEOPLE (ID, NAME, SCORE) values (7, '5%%', 100)",
         "insert into PEOPLE (ID, NAME) values (8, 'A&B')"});
    return true;
  }();
  (void)made;
}

using gridactions::Centre;

// Records the errors that reach the application's error handling, with whether the grid was in
// filter-edit mode at that moment.
struct ErrorLog {
  struct Error {
    std::string className;
    std::string message;
    bool filterEditMode;
  };
  ErrorLog(ui::TComponent* owner, const TCustomDBGridEh* grid) : events(new ui::TApplicationEvents(owner)) {
    events->OnException = [this, grid](ui::TObject*, const ui::Exception& e) {
      errors.push_back({U8(e.ClassName()), U8(e.Message()), grid->FilterEditMode()});
      events->CancelDispatch();
    };
  }
  ui::TApplicationEvents* events;
  std::vector<Error> errors;
};

class FilterGridTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    MakePeopleTable();
  }

  // The ID values of the records on show, in their order.
  std::vector<int> Ids() {
    std::vector<int> ids;
    data::TField* id = query->FieldByName(u"ID");
    for (int r = 1; r <= query->RecordCount(); ++r) ids.push_back(id->AsIntegerAt(query->RowOfRecNo(r)));
    return ids;
  }
  int ColumnOf(const std::string& name) { return gridactions::ColumnOf(grid, name); }
  std::string Expression(const std::string& name) { return gridactions::Expression(grid, name); }
  void Reach(int col) { gridactions::Reach(grid, col); }
  void ClickFilterCell(const std::string& name) { gridactions::ClickFilterCell(grid, ColumnOf(name)); }
  void ClickFilterButton(const std::string& name) { gridactions::ClickFilterButton(grid, ColumnOf(name)); }
  // A click on a column's title (the caption part).
  void ClickTitle(const std::string& name, unsigned modifiers = 0) {
    const int col = ColumnOf(name);
    const int indOff = grid->Options().Contains(dgIndicator) ? 1 : 0;
    os::Rect r = grid->CellRect(col + indOff, 0);
    ASSERT_FALSE(r.Empty()) << name;
    os::sim::Click(grid->Handle(), os::Point{r.left + 4, r.top + 4}, modifiers);
  }
};

// The entries of the pop-up menus shown, as captions.
inline std::vector<std::string> Captions(const os::sim::PopupMenuCall& call) {
  std::vector<std::string> out;
  for (const auto& e : call.entries) out.push_back(U8(e.caption));
  return out;
}

}  // namespace gridtest
