// The viewer's grid as the user meets it in the main window: the frame round the current row
// and "(null)" in empty cells (checked on the simulated platform's recorded picture), the column
// settings after an open, the column width commands of the context menu, the copy to the
// clipboard, and the scroll thumb.
#include <set>

#include "e2e/e2e_fixture.h"
#include "grid/grid_fixture.h"
#include "ui/clipbrd.h"

namespace e2e {
namespace {

using os::sim::DrawOp;
using Pixel = std::pair<int, int>;
using Pixels = std::set<Pixel>;

class GridView : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    os::sim::ClearClipboard();
  }
  void TearDown() override {
    ViewerTest::TearDown();
    os::sim::ClearClipboard();
  }

  // A viewer in a host window of its own showing `table` of `db`.
  TfmMain* View(const twtest::TempDatabase& db, const std::string& table) {
    const os::Handle v = Load(Host(), db);
    if (!v) return nullptr;
    TfmMain* f = Form(v);
    ShowTable(*f, table);
    return f;
  }
  static void ShowTable(TfmMain& f, const std::string& table) {
    const int index = f.comboTables->Items()->IndexOf(W(table));
    ASSERT_GE(index, 0) << table;
    if (index != f.comboTables->ItemIndex()) Pick(f, index);
    ASSERT_EQ(U8(f.comboTables->Items()->Strings(f.comboTables->ItemIndex())), table);
  }

  // Table T3 (A, BCOLUMN, CCOLUMN) with BCOLUMN null on record 2 and CCOLUMN null on record 3,
  // its titles wide enough for "(null)"; table ONE (X).
  twtest::TempDatabase& Cells() {
    return Database({"create table T3 (A integer, BCOLUMN varchar(10), CCOLUMN varchar(10))",
                     "create table ONE (X varchar(10))", "insert into T3 values (1, 'b1', 'c1')",
                     "insert into T3 values (2, null, 'c2')",
                     "insert into T3 values (3, 'b3', null)",
                     "insert into T3 values (4, 'b4', 'c4')",
                     "insert into T3 values (5, 'b5', 'c5')", "insert into ONE values ('x1')",
                     "insert into ONE values ('x2')", "insert into ONE values ('x3')"});
  }

  static std::unique_ptr<os::sim::RecordingCanvas> Paint(TfmMain& f) {
    return os::sim::Paint(f.DBGrid->Handle());
  }

  // The pixels that the lines drawn in the highlight colour cover, drawn again on their own
  // with the clip they were drawn in.
  static Pixels FramePixels(const os::sim::RecordingCanvas& c) {
    os::sim::RecordingCanvas replay(c.Width(), c.Height());
    for (const DrawOp& op : c.Ops()) {
      if ((op.kind != DrawOp::Polyline && op.kind != DrawOp::Line) || op.pen != ui::clHighlight)
        continue;
      replay.Save();
      replay.IntersectClip(op.clip);
      replay.SetPenColor(op.pen);
      replay.Polyline(op.points);
      replay.Restore();
    }
    Pixels out;
    for (int y = 0; y < replay.Height(); ++y)
      for (int x = 0; x < replay.Width(); ++x)
        if (replay.Pixel(x, y) == ui::clHighlight) out.insert({x, y});
    return out;
  }

  // The frame round the current row as it should be: for each cell (L, T, R, B) the top and
  // bottom lines from L to R (to R - 1 in the last column), the left line in the first column,
  // the right line at x = R in the last column when `rightLine`; vertical lines from T to B - 2.
  static Pixels ExpectedFrame(TfmMain& f, bool rightLine) {
    grid::TCustomDBGridEh& g = *f.DBGrid;
    const int count = g.Columns().Count();
    Pixels out;
    for (int c = 0; c < count; ++c) {
      const os::Rect r = g.CellRect(c + 1, g.Row());
      if (r.Empty()) continue;
      const bool last = c == count - 1;
      for (int x = r.left; x <= (last ? r.right - 1 : r.right); ++x) {
        out.insert({x, r.top});
        out.insert({x, r.bottom - 1});
      }
      for (int y = r.top; y <= r.bottom - 2; ++y) {
        if (c == 0) out.insert({r.left, y});
        if (last && rightLine) out.insert({r.right, y});
      }
    }
    return out;
  }

  static std::string Diff(const Pixels& got, const Pixels& expected) {
    std::string s;
    int n = 0;
    for (const Pixel& p : got)
      if (!expected.count(p) && n++ < 12)
        s += " extra(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
    for (const Pixel& p : expected)
      if (!got.count(p) && n++ < 24)
        s += " missing(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
    return s;
  }

  // The texts drawn for the data cell of column `column` (an index in Columns) on record `recNo`.
  static std::vector<std::string> CellTexts(TfmMain& f, const os::sim::RecordingCanvas& c,
                                            int column, int recNo) {
    const os::Rect r =
        f.DBGrid->CellRect(column + 1, f.DBGrid->TopRow() + recNo - f.DBGrid->TopRecNo());
    std::vector<std::string> out;
    for (const DrawOp& op : c.Ops())
      if (op.kind == DrawOp::Text && op.rect == r) out.push_back(U8(op.text));
    return out;
  }

  static std::vector<int> Widths(const TfmMain& f) {
    std::vector<int> out;
    for (int i = 0; i < f.DBGrid->Columns().Count(); ++i)
      out.push_back(f.DBGrid->Columns()[i]->Width());
    return out;
  }
  static void SetWidths(TfmMain& f, const std::vector<int>& widths) {
    for (std::size_t i = 0; i < widths.size(); ++i)
      f.DBGrid->Columns()[static_cast<int>(i)]->SetWidth(widths[i]);
  }

  // The user opens the grid's context menu and picks the item with this caption.
  static void PickFromGridMenu(TfmMain& f, const std::string& caption) {
    std::string shown;
    os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall& call) {
      for (const os::MenuEntry& e : call.entries) {
        shown += U8(ui::StripAccel(e.caption)) + "|";
        if (U8(ui::StripAccel(e.caption)) == caption) return e.id;
      }
      return -1;
    });
    const os::Rect cell = f.DBGrid->CellRect(1, f.DBGrid->TopRow());
    os::sim::RightClick(f.DBGrid->Handle(), os::Point{cell.left + 3, cell.top + 3});
    os::sim::SetPopupMenuHandler(nullptr);
    EXPECT_NE(shown.find(caption + "|"), std::string::npos) << shown;
  }

  static std::string ClipboardBytes(unsigned format) {
    for (const auto& item : os::sim::ClipboardContents())
      if (item.format == format) return item.data;
    return "<absent>";
  }
};

// --- The grid's settings
// ----------------------------------------------------------------------------

// The grid's own suite tests the behaviour of these settings on a grid configured by
// ConfigureLikeViewer; the viewer's grid must be configured the same way.
TEST_F(GridView, TheGridIsConfiguredAsTheGridSuiteAssumes) {
  const auto& db = Cells();
  TfmMain* f = View(db, "T3");
  ASSERT_NE(f, nullptr);
  std::unique_ptr<grid::TDBGridEh, ui::TObjectDeleter> reference(new grid::TDBGridEh(nullptr));
  gridtest::ConfigureLikeViewer(*reference);
  auto settings = [](grid::TCustomDBGridEh& g) {
    return std::vector<std::pair<std::string, long long>>{
        {"ReadOnly", g.ReadOnly},
        {"Options", g.Options().Bits()},
        {"OptionsEh", g.OptionsEh().Bits()},
        {"AllowedSelections", g.AllowedSelections.Bits()},
        {"TitleButton", g.ColumnDefValues.Title.TitleButton},
        {"SortLocal", g.SortLocal},
        {"STFilter.Local", g.STFilter().Local},
        {"STFilter.InstantApply", g.STFilter().InstantApply},
        {"STFilter.FilterButtonDrawTime", g.STFilter().FilterButtonDrawTime},
        {"IndicatorOptions", g.IndicatorOptions().Bits()},
        {"RecNoShowStep", g.IndicatorParams().RecNoShowStep},
        {"EvenRowColor", g.EvenRowColor()},
        {"RowHeight", g.RowHeight()},
        {"RowLines", g.RowLines()},
        {"RowSizingAllowed", g.RowSizingAllowed},
        {"Border.ExtendedDraw", g.Border.ExtendedDraw}};
  };
  EXPECT_EQ(settings(*f->DBGrid), settings(*reference));
  // Every title of the open result is a button.
  for (int i = 0; i < f->DBGrid->Columns().Count(); ++i)
    EXPECT_TRUE(f->DBGrid->Columns()[i]->Title().TitleButton);
}

// --- The frame and "(null)"
// -----------------------------------------------------------------------

TEST_F(GridView, FrameRoundTheCurrentRowPixelByPixel) {
  const auto& db = Cells();
  TfmMain* f = View(db, "T3");
  ASSERT_NE(f, nullptr);
  struct Case {
    const char* table;
    int focusColumn;
    bool gridFocused;
    bool rightLine;  // the last column's right line at x = R
  };
  const Case cases[] = {
      {"T3", 0, true, true},    // focus in the first column: the last cell has its right line
      {"T3", 1, true, true},    // a middle column
      {"T3", 2, true, false},   // focus in the last cell: no right line
      {"T3", 2, false, true},   // the grid without the focus: no cell is focused
      {"ONE", 0, true, false},  // one column, first and last, focused
      {"ONE", 0, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.table) + " focus column " + std::to_string(k.focusColumn) +
                 (k.gridFocused ? " grid focused" : " query line focused"));
    ShowTable(*f, k.table);
    f->ZQuery1->SetRecNo(3);
    if (k.gridFocused)
      f->DBGrid->SetFocus();
    else
      f->edQuery->SetFocus();
    f->DBGrid->SetSelectedIndex(k.focusColumn);
    const auto canvas = Paint(*f);

    const Pixels got = FramePixels(*canvas);
    const Pixels expected = ExpectedFrame(*f, k.rightLine);
    EXPECT_EQ(got, expected) << Diff(got, expected);
    // Nothing drawn later covers the frame.
    for (const Pixel& p : expected)
      ASSERT_EQ(canvas->Pixel(p.first, p.second), ui::clHighlight) << p.first << "," << p.second;
    // The last cell's right column line: the highlight from T to B - 2 when drawn, never on the
    // corner (R, B - 1).
    const int last = f->DBGrid->Columns().Count() - 1;
    const os::Rect r = f->DBGrid->CellRect(last + 1, f->DBGrid->Row());
    for (int y = r.top; y < r.bottom; ++y) {
      const bool lit = canvas->Pixel(r.right, y) == ui::clHighlight;
      EXPECT_EQ(lit, k.rightLine && y <= r.bottom - 2)
          << "x = R, y = " << y << " of " << r.top << ".." << r.bottom;
    }
    // Each cell is drawn once: the handler's drawing is not followed by the grid's own.
    for (int c = 0; c <= last; ++c)
      for (int recNo = 1; recNo <= f->ZQuery1->RecordCount(); ++recNo)
        EXPECT_EQ(CellTexts(*f, *canvas, c, recNo).size(), 1u)
            << "column " << c << " record " << recNo;
  }
}

TEST_F(GridView, NullTextAndFrameForEachSetting) {
  const auto& db = Cells();
  struct Case {
    bool drawNullText, rowHighlight;
  };
  for (const Case k :
       {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE("DrawNullText " + std::to_string(k.drawNullText) + " GridRowHighlight " +
                 std::to_string(k.rowHighlight));
    Settings("DrawNullText=" + std::to_string(k.drawNullText) +
             "\r\nGridRowHighlight=" + std::to_string(k.rowHighlight) + "\r\n");
    TfmMain* f = View(db, "T3");
    ASSERT_NE(f, nullptr);
    // Both off: the grid draws every cell itself.
    EXPECT_EQ(static_cast<bool>(f->DBGrid->OnAdvDrawDataCell), k.drawNullText || k.rowHighlight);
    const std::string nullText = k.drawNullText ? "(null)" : "";

    // The current record is the one with the null BCOLUMN.
    f->DBGrid->SetFocus();
    f->ZQuery1->SetRecNo(2);
    auto canvas = Paint(*f);
    EXPECT_EQ(CellTexts(*f, *canvas, 1, 2), std::vector<std::string>{nullText});
    EXPECT_EQ(CellTexts(*f, *canvas, 2, 3), std::vector<std::string>{nullText});
    EXPECT_EQ(CellTexts(*f, *canvas, 1, 1), std::vector<std::string>{"b1"});
    EXPECT_EQ(CellTexts(*f, *canvas, 1, 3), std::vector<std::string>{"b3"});
    const os::Rect nullCell = f->DBGrid->CellRect(2, f->DBGrid->Row());
    const Pixels frame = FramePixels(*canvas);
    EXPECT_EQ(frame.count({nullCell.left, nullCell.top}) == 1, k.rowHighlight);
    EXPECT_EQ(frame.empty(), !k.rowHighlight) << frame.size() << " pixels";

    // Another current record: the null cells keep their text (each row reads its own record).
    f->ZQuery1->SetRecNo(4);
    canvas = Paint(*f);
    EXPECT_EQ(CellTexts(*f, *canvas, 1, 2), std::vector<std::string>{nullText});
    EXPECT_EQ(CellTexts(*f, *canvas, 1, 4), std::vector<std::string>{"b4"});
    Close(f->Handle());
  }
}

// --- After an open ------------------------------------------------------------------------------

TEST_F(GridView, AfterAnOpenEllipsisScreenWidthCapAndBoldMemoTitles) {
  os::sim::SetScreenSize(1234, 900);
  const auto& db =
      Database({"create table M (ID integer, NOTE blob sub_type text, "
                "BIN blob sub_type binary, NAME varchar(10))",
                "insert into M values (1, 'memo', 'bin', 'n')"});
  for (const bool memoAsText : {true, false}) {
    SCOPED_TRACE(memoAsText ? "MemoAsText on" : "MemoAsText off");
    Settings(memoAsText ? "MemoAsText=1\r\n" : "MemoAsText=0\r\n");
    TfmMain* f = View(db, "M");
    ASSERT_NE(f, nullptr);
    const auto& columns = f->DBGrid->Columns();
    ASSERT_EQ(columns.Count(), 4);
    for (int i = 0; i < columns.Count(); ++i) {
      grid::TColumnEh* c = columns[i];
      SCOPED_TRACE(U8(c->FieldName()));
      EXPECT_EQ(c->EndEllipsis(), memoAsText);
      EXPECT_EQ(c->MaxWidth(), 1234) << "the screen's width (also set by the open itself)";
      EXPECT_EQ(c->Title().Font().Style().Contains(ui::fsBold),
                memoAsText && c->FieldName() == u"NOTE");
    }
    EXPECT_FALSE(f->ZQuery1->ControlsDisabled());
    Close(f->Handle());
  }
}

// --- Column widths ------------------------------------------------------------------------------

TEST_F(GridView, LongColumnsToAPartOfTheClientWidth) {
  const auto& db =
      Database({"create table W (A varchar(60), B varchar(60), C varchar(60), D varchar(60))",
                "insert into W values ('a', 'b', 'c', 'd')"});
  TfmMain* f = View(db, "W");
  ASSERT_NE(f, nullptr);
  f->DBGrid->SetAlign(ui::alNone);
  f->DBGrid->SetClientWidth(334);
  ASSERT_EQ(f->DBGrid->ClientWidth(), 334);
  const std::vector<int> widths = {84, 85, 30, 200};

  // 334 * 25 / 100 = 83.5, rounded to 84: a column of 84 stays, one of 85 becomes 84.
  SetWidths(*f, widths);
  f->mnColumnsLongTo25Perc->Click();
  EXPECT_EQ(Widths(*f), (std::vector<int>{84, 84, 30, 84}));
  // 334 * 50 / 100 = 167.
  SetWidths(*f, widths);
  f->mnColumnsLongTo50Perc->Click();
  EXPECT_EQ(Widths(*f), (std::vector<int>{84, 85, 30, 167}));
  EXPECT_FALSE(f->ZQuery1->ControlsDisabled());

  // No sender, or one with Tag 0: nothing changes.
  SetWidths(*f, widths);
  f->mnColumnsLongTo50PercClick(nullptr);
  f->mnColumnsLongTo50PercClick(f->mnColumnsFitText);
  f->mnColumnsLongTo50PercClick(f->ZQuery1);
  EXPECT_EQ(Widths(*f), widths);
}

TEST_F(GridView, WidthFitReadsAllRecordsWithinItsTimeAndMaxWidthKeepingTheView) {
  os::sim::SetScreenSize(1000, 800);
  // NAME: "n<ID>", except a value of 30 characters on record 60 and one of 300 on record 1400,
  // beyond the 1000 records that the fit after an open reads.
  const auto& db = Database(
      {"create table BIG (ID integer, NAME varchar(400), C1 varchar(100), C2 varchar(100), "
       "C3 varchar(100))",
       "execute block as declare i integer = 1; begin while (i <= 1500) do begin "
       "insert into BIG values (:i, iif(:i = 60, rpad('mid', 30, 'm'), iif(:i = 1400, "
       "rpad('long', 300, 'L'), 'n' || :i)), rpad('c', 100, 'c'), rpad('c', 100, 'c'), "
       "rpad('c', 100, 'c')); i = i + 1; end end"});
  TfmMain* f = View(db, "BIG");
  ASSERT_NE(f, nullptr);
  grid::TColumnEh* name = f->DBGrid->Columns()[1];
  const int chars30 = os::TextWidth(f->DBGrid->Font().Spec(), String(30, u'm')) + 4;
  EXPECT_EQ(name->Width(), chars30) << "after the open: the first 1000 records";

  f->ZQuery1->SetRecNo(700);
  f->DBGrid->SetLeftCol(2);
  ASSERT_EQ(f->DBGrid->LeftCol(), 2);
  const int top = f->DBGrid->TopRecNo();

  // A clock that moves 50 ms at every reading: ten seconds are over long before record 1400,
  // not before record 60 (a limit of one second would be).
  std::uint64_t now = 0;
  int readings = 0;
  os::sim::SetTickSource([&] {
    ++readings;
    return now += 50;
  });
  name->SetWidth(50);
  os::sim::ClearEvents();
  PickFromGridMenu(*f, "Column Width to Text Width");
  EXPECT_GT(readings, 0);
  EXPECT_EQ(name->Width(), chars30);
  EXPECT_EQ(f->ZQuery1->RecNo(), 700);
  EXPECT_EQ(f->DBGrid->TopRecNo(), top);
  EXPECT_EQ(f->DBGrid->LeftCol(), 2);
  std::vector<os::Cursor> cursors;
  for (const auto& e : os::sim::Events())
    if (e.kind == os::sim::EventKind::Cursor) cursors.push_back(static_cast<os::Cursor>(e.value));
  EXPECT_EQ(cursors, (std::vector<os::Cursor>{os::Cursor::HourGlass, os::Cursor::Default}));
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);

  // With time enough every record is read; no column grows wider than the screen.
  os::sim::SetTickSource(nullptr);
  f->mnColumnsFitText->Click();
  EXPECT_EQ(name->Width(), 1000);
  EXPECT_EQ(f->DBGrid->Columns()[2]->Width(),
            os::TextWidth(f->DBGrid->Font().Spec(), String(100, u'c')) + 4);
  EXPECT_EQ(f->ZQuery1->RecNo(), 700);
  EXPECT_EQ(f->DBGrid->TopRecNo(), top);
  EXPECT_EQ(f->DBGrid->LeftCol(), 2);
  EXPECT_FALSE(f->ZQuery1->ControlsDisabled());
}

TEST_F(GridView, AutoFitToTheWindowTogglesAndFillsTheWidth) {
  const auto& db = Cells();
  TfmMain* f = View(db, "T3");
  ASSERT_NE(f, nullptr);
  auto& g = *f->DBGrid;
  EXPECT_FALSE(g.AutoFitColWidths());
  f->mnFixColumnsToWindow->Click();
  EXPECT_TRUE(g.AutoFitColWidths());
  int sum = 0;
  for (int w : Widths(*f)) sum += w + 1;  // each column with its line
  EXPECT_EQ(g.IndicatorWidth() + 1 + sum, g.ClientWidth());
  const std::vector<int> fitted = Widths(*f);
  f->mnFixColumnsToWindow->Click();
  EXPECT_FALSE(g.AutoFitColWidths());
  EXPECT_EQ(Widths(*f), fitted) << "switched off, the widths stay";
  EXPECT_FALSE(f->ZQuery1->ControlsDisabled());
}

// --- The copy -----------------------------------------------------------------------------------

TEST_F(GridView, CopyTheCurrentCellOrTheSelectedRectangle) {
  const auto& db = Cells();
  TfmMain* f = View(db, "T3");
  ASSERT_NE(f, nullptr);
  f->DBGrid->SetFocus();
  f->ZQuery1->SetRecNo(3);
  f->DBGrid->SetSelectedIndex(1);

  // No selection: the current cell's text alone.
  PickFromGridMenu(*f, "Copy to Clipboard");
  EXPECT_EQ(U8(ui::Clipboard()->AsText()), "b3");
  EXPECT_EQ(ClipboardBytes(os::cfText), std::string("b3") + '\0');
  EXPECT_EQ(os::sim::ClipboardOpenCount(), 1);
  EXPECT_EQ(os::sim::ClipboardContents().size(), 5u);

  // Two columns and three records, selected with the keyboard from BCOLUMN of record 2: the titles,
  // then a line per record, each with one tab; null cells empty.
  f->ZQuery1->SetRecNo(2);
  os::sim::PressKey(os::vkRight, os::kShift);
  os::sim::PressKey(os::vkDown, os::kShift);
  os::sim::PressKey(os::vkDown, os::kShift);
  ASSERT_TRUE(f->DBGrid->Selection().Active);
  ASSERT_EQ(f->ZQuery1->RecNo(), 4);
  PickFromGridMenu(*f, "Copy to Clipboard");
  const std::string text = "BCOLUMN\tCCOLUMN\r\n\tc2\r\nb3\t\r\nb4\tc4";
  EXPECT_EQ(U8(ui::Clipboard()->AsText()), text);
  EXPECT_EQ(ClipboardBytes(os::cfText), text + '\0');
  EXPECT_EQ(f->ZQuery1->RecNo(), 4);
  EXPECT_TRUE(f->DBGrid->Selection().Active);
  EXPECT_EQ(os::sim::ClipboardOpenCount(), 2);
}

TEST_F(GridView, ACopyTheClipboardRefusesIsReportedAsAnError) {
  const auto& db = Cells();
  TfmMain* f = View(db, "T3");
  ASSERT_NE(f, nullptr);
  os::sim::SetClipboardBusy(true);
  PickFromGridMenu(*f, "Copy to Clipboard");
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Tarnwick Error|EClipboardException\rCannot open clipboard"});
  EXPECT_FALSE(f->ZQuery1->ControlsDisabled());
}

// --- The scroll thumb ---------------------------------------------------------------------------

TEST_F(GridView, DraggingTheThumbMovesTheRowsWhileDragging) {
  const auto& db = Database({"create table R (ID integer)",
                             "execute block as declare i integer = 1; begin while (i <= 250) do "
                             "begin insert into R values (:i); i = i + 1; end end"});
  TfmMain* f = View(db, "R");
  ASSERT_NE(f, nullptr);
  auto& g = *f->DBGrid;
  auto track = [&](int pos) {
    os::SendMessage(
        g.Handle(), os::wmVScroll,
        static_cast<os::WParam>(grid::SB_THUMBTRACK) | (static_cast<os::WParam>(pos) << 16), 0);
  };
  int scrolls = 0;
  f->ZQuery1->AfterScroll = [&](data::TDataSet*) { ++scrolls; };

  // Unfiltered, the thumb position is a record number: that record at once, in one move.
  track(125);
  EXPECT_EQ(f->ZQuery1->RecNo(), 125);
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(g.VertScrollBar().Pos, 125);
  track(3);
  EXPECT_EQ(f->ZQuery1->RecNo(), 3);

  // Filtered: five positions: first, a page up, no move, a page down, last.
  f->ZQuery1->SetFilter(u"ID > 100");
  f->ZQuery1->SetFiltered(true);
  ASSERT_EQ(f->ZQuery1->RecordCount(), 150);
  const int page = g.VisibleDataRowCount();
  track(4);
  EXPECT_EQ(f->ZQuery1->RecNo(), 150);
  track(0);
  EXPECT_EQ(f->ZQuery1->RecNo(), 1);
  track(3);
  EXPECT_EQ(f->ZQuery1->RecNo(), 1 + page);
  track(2);
  EXPECT_EQ(f->ZQuery1->RecNo(), 1 + page);
  track(1);
  EXPECT_EQ(f->ZQuery1->RecNo(), 1);
  f->ZQuery1->AfterScroll = nullptr;
}

}  // namespace
}  // namespace e2e
