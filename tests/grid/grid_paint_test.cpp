// The grid's painting as the recording canvas of the simulated platform sees it: record numbers
// in the indicator, the even-row colour, only the rows on screen, the cell-drawing event and its
// parameters, the end ellipsis, memo text, the row height.
#include "grid/grid_fixture.h"

namespace gridtest {
namespace {

using os::sim::DrawOp;
using PaintTest = GridTest;

TEST_F(PaintTest, IndicatorNumbersTheFirstEveryTenthTheLastAndTheCurrentRecord) {
  Open("select ID from NUMS where ID <= 23 order by ID");
  query->SetRecNo(7);
  // Tall enough for every record on one screen.
  grid->SetBounds(0, 0, 300, 700);
  const std::vector<std::string> expected = {
      "1", "·", "·", "·", "-", "·", "7", "·", "·", "10", "·", "·", "·", "·", "-",
      "·", "·", "·", "·", "20", "·", "·", "23"};
  std::vector<std::string> model;
  for (int r = 1; r <= 23; ++r) model.push_back(U8(grid->RecNoText(r)));
  EXPECT_EQ(model, expected);

  const auto canvas = Paint();
  const os::Rect indicator{0, grid->CellRect(0, 1).top, grid->IndicatorWidth(), canvas->Height()};
  EXPECT_EQ(TextsIn(*canvas, indicator), expected);
  // One point smaller than the grid's font.
  ui::TFont smaller;
  smaller.Assign(grid->Font());
  smaller.SetSize(grid->Font().Size() - 1);
  for (const DrawOp& op : canvas->Ops())
    if (op.kind == DrawOp::Text && indicator.Contains(op.at)) {
      EXPECT_EQ(op.font.height, smaller.Height()) << U8(op.text) << " grid font " << grid->Font().Height();
    }

  // The current-row mark: black pixels in the current record's indicator cell only.
  auto blackIn = [&](int gridRow) {
    const os::Rect r = grid->CellRect(0, gridRow);
    int n = 0;
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y) n += canvas->Pixel(x, y) == ui::clBlack;
    return n;
  };
  EXPECT_GT(blackIn(7), 8);
  EXPECT_EQ(blackIn(6), 0);
  EXPECT_EQ(blackIn(8), 0);

  // The current record's number moves with it.
  query->SetRecNo(12);
  EXPECT_EQ(U8(grid->RecNoText(12)), "12");
  EXPECT_EQ(U8(grid->RecNoText(7)), "·");
}

TEST_F(PaintTest, IndicatorOfALongResultNumbersItsLastRecord) {
  Open("select ID from NUMS order by ID");
  query->SetRecNo(250);
  const auto canvas = Paint();
  const std::vector<std::string> texts =
      TextsIn(*canvas, os::Rect{0, grid->CellRect(0, 1).top, grid->IndicatorWidth(), canvas->Height()});
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "250");
  EXPECT_EQ(U8(grid->RecNoText(245)), "-");
  EXPECT_EQ(U8(grid->RecNoText(249)), "·");
  EXPECT_EQ(U8(grid->RecNoText(240)), "240");
  // Wide enough for "250" in the grid's font, with room for the mark.
  EXPECT_GE(grid->IndicatorWidth(), os::TextWidth(grid->Font().Spec(), u"250"));
}

TEST_F(PaintTest, EverySecondRecordHasTheEvenRowColour) {
  Open("select ID, NAME from NUMS order by ID");
  const auto canvas = Paint();
  for (int row = 1; row <= 6; ++row) {
    const os::Rect cell = grid->CellRect(2, row);  // NAME; its text is short, the right part is background
    const os::Color c = canvas->Pixel(cell.right - 3, cell.top + cell.Height() / 2);
    EXPECT_EQ(c, row % 2 == 0 ? 0xF9F9F9u : ui::clWindow) << "record " << row << " colour " << std::hex << c;
  }
  // The colour goes with the record, not with the row on screen.
  query->SetRecNo(100);
  const auto scrolled = Paint();
  const int top = grid->TopRecNo();
  const os::Rect cell = grid->CellRect(2, 1);
  EXPECT_EQ(scrolled->Pixel(cell.right - 3, cell.top + 5), top % 2 == 0 ? 0xF9F9F9u : ui::clWindow)
      << "top record " << top;
}

TEST_F(PaintTest, OnlyTheRecordsOnScreenArePaintedAndNothingMoves) {
  Open("select ID, NAME from NUMS order by ID");
  int scrolls = 0;
  query->SetRecNo(200);
  query->AfterScroll = [&](data::TDataSet*) { ++scrolls; };
  const int top = grid->TopRecNo();
  const int rows = grid->VisibleDataRowCount();
  EXPECT_EQ(top, 200 - rows + 1) << "the current record is at the bottom after moving down";

  const auto canvas = Paint();
  std::vector<std::string> ids;
  for (const DrawOp& op : canvas->Ops())
    if (op.kind == DrawOp::Text && grid->MouseCoord(op.at.x, op.at.y).X == 1 &&
        grid->MouseCoord(op.at.x, op.at.y).Y >= 1)
      ids.push_back(U8(op.text));
  // The rows wholly in view plus the one cut by the bottom edge.
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(rows + 1));
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], std::to_string(top + static_cast<int>(i)));
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(query->RecNo(), 200);

  // A short result paints its records and nothing under them.
  Open("select ID, NAME from NUMS where ID <= 3");
  const auto shortCanvas = Paint();
  EXPECT_EQ(TextsIn(*shortCanvas, os::Rect{0, grid->CellRect(1, 1).top, 2000, 2000}),
            (std::vector<std::string>{"1", "1", "name 1", "·", "2", "name 2", "3", "3", "name 3"}));
}

// One call of the cell-drawing event as the handler saw it.
struct CellCall {
  TGridCoord cell, area;
  int column;
  os::Rect rect;
  std::string text;
  int row;
  bool focused;
  bool selected;
};

TEST_F(PaintTest, CellDrawingEventGetsEveryDataCellWithItsParameters) {
  Open("select ID, NOTE from NUMS where ID <= 8 order by ID");
  query->SetRecNo(3);
  grid->SetSelectedIndex(1);
  grid->SetFocus();
  ASSERT_TRUE(grid->Focused());
  std::vector<CellCall> calls;
  grid->OnAdvDrawDataCell = [&](TCustomDBGridEh* sender, TGridCoord cell, TGridCoord area, TColumnEh* column,
                                const os::Rect& rect, TColCellParamsEh& params, bool& processed) {
    EXPECT_EQ(sender, grid);
    EXPECT_FALSE(processed);
    calls.push_back({cell, area, column->Index(), rect, U8(params.Text), params.Row,
                     params.State.Contains(gdFocused), params.State.Contains(gdSelected)});
    // As the viewer does: "(null)" for an empty value, drawn by the grid.
    if (column->Field() && column->Field()->IsNullAt(column->Field()->DataSet()->RowOfRecNo(grid->TopRecNo() + area.Y)))
      params.Text = u"(null)";
  };
  const auto canvas = Paint();
  ASSERT_EQ(calls.size(), 16u) << "8 records x 2 columns";
  for (const CellCall& c : calls) {
    const int recNo = c.area.Y + 1;
    EXPECT_EQ(c.cell.X, c.column + 1) << "the indicator is grid column 0";
    EXPECT_EQ(c.cell.Y, c.row);
    EXPECT_EQ(c.row, recNo) << "one title row before the data";
    EXPECT_EQ(c.rect, grid->CellRect(c.cell.X, c.cell.Y)) << "record " << recNo;
    const bool current = recNo == 3 && c.column == 1;
    EXPECT_EQ(c.focused, current) << "record " << recNo << " column " << c.column;
    EXPECT_EQ(c.selected, current) << "record " << recNo << " column " << c.column;
    const std::string expected = c.column == 0 ? std::to_string(recNo) : recNo == 7 ? "" : "note " + std::to_string(recNo);
    EXPECT_EQ(c.text, expected) << "record " << recNo << " column " << c.column;
  }
  EXPECT_EQ(grid->Row(), 3) << "the current record's grid row";
  const std::vector<std::string> notes = TextsIn(*canvas, grid->CellRect(2, 7));
  EXPECT_EQ(notes, std::vector<std::string>{"(null)"}) << "the changed text is drawn";

  // Another control of the form has the focus: no focused cell; dgAlwaysShowSelection keeps
  // the current cell selected, in the inactive selection colour.
  auto* edit = new ui::TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(0, 420, 100, 25);
  edit->SetFocus();
  ASSERT_FALSE(grid->Focused());
  for (bool always : {true, false}) {
    calls.clear();
    auto options = grid->Options();
    if (always) options.Include(dgAlwaysShowSelection); else options.Exclude(dgAlwaysShowSelection);
    grid->SetOptions(options);
    const auto inactive = Paint();
    for (const CellCall& c : calls) {
      EXPECT_FALSE(c.focused) << "record " << c.area.Y + 1;
      EXPECT_EQ(c.selected, always && c.area.Y + 1 == 3 && c.column == 1) << "record " << c.area.Y + 1;
    }
    const os::Rect cur = grid->CellRect(2, 3);
    EXPECT_EQ(inactive->Pixel(cur.right - 2, cur.top + 2), always ? ui::clBtnFace : ui::clWindow)
        << "always " << always;
  }
}

TEST_F(PaintTest, ProcessedCellsAreLeftToTheHandlerAndItsFrameOverTheColumnLineStays) {
  Open("select ID, NAME, NOTE from NUMS where ID <= 5 order by ID");
  query->SetRecNo(2);
  const os::Color frame = ui::clHighlight;
  grid->OnAdvDrawDataCell = [&](TCustomDBGridEh* sender, TGridCoord cell, TGridCoord area, TColumnEh* column,
                                const os::Rect& r, TColCellParamsEh& params, bool& processed) {
    if (column->Index() == 2) return;  // the grid draws the last column
    sender->DefaultDrawColumnDataCell(cell, area, column, r, params);
    if (params.Row == grid->Row()) {
      // The viewer's frame: horizontal lines reach over the line after the cell (x = R).
      sender->Canvas()->Pen.Color = frame;
      sender->Canvas()->Polyline({{r.left, r.top}, {r.right + 1, r.top}});
      sender->Canvas()->Polyline({{r.left, r.bottom - 1}, {r.right + 1, r.bottom - 1}});
    }
    processed = true;
  };
  const auto canvas = Paint();
  const os::Rect name = grid->CellRect(2, 2);
  EXPECT_EQ(canvas->Pixel(name.right, name.top), frame) << "over the column line: the frame stays";
  EXPECT_EQ(canvas->Pixel(name.right, name.bottom - 1), frame);
  EXPECT_EQ(canvas->Pixel(name.left, name.top), frame);
  const os::Rect below = grid->CellRect(2, 3);
  EXPECT_NE(canvas->Pixel(below.left + 1, below.top), frame);
  // Every cell drawn once: the processed ones by the handler (with the default drawing), the
  // others by the grid.
  EXPECT_EQ(TextsIn(*canvas, grid->CellRect(2, 2)), std::vector<std::string>{"name 2"});
  EXPECT_EQ(TextsIn(*canvas, grid->CellRect(3, 2)), std::vector<std::string>{"note 2"});
  // Lines between the rows and the columns elsewhere.
  const os::Rect id = grid->CellRect(1, 4);
  EXPECT_EQ(canvas->Pixel(id.right, id.top + 3), ui::clSilver);
  EXPECT_EQ(canvas->Pixel(id.left + 3, id.bottom), ui::clSilver);
}

TEST_F(PaintTest, EndEllipsisCutsTextThatDoesNotFit) {
  Open("select NAME from NUMS where ID = 150");
  TColumnEh* name = grid->Columns()[0];
  name->SetWidth(80);
  auto drawn = [&] {
    const auto canvas = Paint();
    return TextsIn(*canvas, grid->CellRect(1, 1));
  };
  EXPECT_EQ(drawn(), std::vector<std::string>{"long " + std::string(45, 'W')}) << "clipped, not cut";
  name->SetEndEllipsis(true);
  const std::vector<std::string> cut = drawn();
  ASSERT_EQ(cut.size(), 1u);
  const std::string full = "long " + std::string(45, 'W');
  const std::string kept = cut[0].substr(0, cut[0].size() - 3);
  EXPECT_EQ(cut[0].substr(kept.size()), "...") << cut[0];
  EXPECT_EQ(full.substr(0, kept.size()), kept) << cut[0];
  // The longest start that fits the cell (less its margins) with the dots.
  const os::FontSpec font = grid->Font().Spec();
  EXPECT_LE(os::TextWidth(font, W(cut[0])), 80 - 4) << cut[0];
  EXPECT_GT(os::TextWidth(font, W(full.substr(0, kept.size() + 1) + "...")), 80 - 4) << cut[0];
}

TEST_F(PaintTest, MemoTextOnlyWhenDrawMemoText) {
  Open("select MEMO from NUMS where ID = 4");
  grid->Columns()[0]->SetWidth(300);
  auto drawn = [&] {
    const auto canvas = Paint();
    return TextsIn(*canvas, grid->CellRect(1, 1));
  };
  EXPECT_EQ(drawn(), std::vector<std::string>{"(MEMO)"});
  grid->SetDrawMemoText(true);
  EXPECT_EQ(drawn(), std::vector<std::string>{"memo 4 second line"});
}

// A memo cell reads only as much of the text as it can show; what it draws, and the width that
// a fit gives its column, are still those of the whole cell text. Texts of one-, two- and
// three-byte characters, so that the first start read is sometimes too narrow for the cell.
TEST_F(PaintTest, AMemoCellShowsWhatItsWholeCellTextWouldShow) {
  twtest::TempDatabase db;
  db.Exec("create table L (ID integer, M blob sub_type text)");
  db.Exec(
      "execute block as begin"
      " insert into L values (1, 'first line' || ascii_char(13) || ascii_char(10) || rpad('', 3000, 'word '));"
      " insert into L values (2, rpad('', 1000, '語'));"
      " insert into L values (3, rpad('', 1500, 'é'));"
      " insert into L values (4, 'tiny'); end");
  struct Restore {
    data::TZQuery* q;
    ~Restore() {
      q->Close();
      q->SetConnection(&SharedDatabase().Connection());
    }
  } restore{query};
  query->Close();
  query->SetConnection(&db.Connection());
  Open("select M from L order by ID");
  grid->SetDrawMemoText(true);
  data::TField* m = query->Fields()[0];
  const os::FontSpec font = grid->Font().Spec();
  // The whole cell texts on one line.
  std::vector<os::String> whole;
  for (int recNo = 1; recNo <= 4; ++recNo) {
    os::String t = m->CellTextAt(query->RowOfRecNo(recNo));
    for (char16_t& ch : t)
      if (ch == u'\r' || ch == u'\n') ch = u' ';
    whole.push_back(t);
  }

  for (const int width : {40, 250, 560}) {
    for (const bool ellipsis : {false, true}) {
      grid->Columns()[0]->SetWidth(width);
      grid->Columns()[0]->SetEndEllipsis(ellipsis);
      const auto canvas = Paint();
      for (int recNo = 1; recNo <= 4; ++recNo) {
        const os::String& full = whole[static_cast<std::size_t>(recNo - 1)];
        const std::vector<std::string> drawn = TextsIn(*canvas, grid->CellRect(1, recNo));
        ASSERT_EQ(drawn.size(), 1u) << width << " " << recNo;
        const os::String d = W(drawn[0]);
        const int room = width - 4;
        if (ellipsis && os::TextWidth(font, full) > room) {
          // The longest start of the whole text that fits with the dots.
          std::size_t k = 0;
          while (k < full.size() && os::TextWidth(font, full.substr(0, k + 1) + u"...") <= room) ++k;
          EXPECT_EQ(d, full.substr(0, k) + u"...") << width << " " << recNo;
        } else {
          // A start of the whole text that leaves the cell, or all of it.
          EXPECT_EQ(d, full.substr(0, d.size())) << width << " " << recNo;
          EXPECT_TRUE(d == full || os::TextWidth(font, d) > width) << width << " " << recNo << " " << drawn[0];
        }
      }
    }
  }

  // The fit: the width of the widest whole text, up to the column's widest width.
  const struct {
    const char* sql;
    int maxWidth;
  } fits[] = {
      {"select M from L order by ID", 300},
      {"select M from L order by ID", 0},
      {"select M from L where ID in (2, 4)", 5000},
      {"select M from L where ID in (2, 4)", 300},
      {"select M from L where ID = 4", 300},
  };
  for (const auto& f : fits) {
    Open(f.sql);
    TColumnEh* column = grid->Columns()[0];
    column->SetMaxWidth(f.maxWidth);
    grid->OptimizeAllColsWidth(-1, 0);
    int expected = os::TextWidth(font, u"M") + 6;
    for (int recNo = 1; recNo <= query->RecordCount(); ++recNo) {
      os::String t = query->Fields()[0]->CellTextAt(query->RowOfRecNo(recNo));
      for (char16_t& ch : t)
        if (ch == u'\r' || ch == u'\n') ch = u' ';
      expected = std::max(expected, os::TextWidth(font, t) + 4);
    }
    if (f.maxWidth > 0) expected = std::min(expected, f.maxWidth);
    EXPECT_EQ(column->Width(), expected) << f.sql << " " << f.maxWidth;
  }
}

TEST_F(PaintTest, TitlesAreRaisedButtonsInTheirOwnFontWithTheSortMarker) {
  Open("select ID, MEMO from NUMS");
  grid->Columns()[1]->Title().Font().SetStyle({ui::fsBold});
  grid->Columns()[0]->Title().SetSortMarker(smUpEh);
  const auto canvas = Paint();
  const os::Rect id = grid->CellRect(1, 0);
  const os::Rect memo = grid->CellRect(2, 0);
  EXPECT_EQ(canvas->Pixel(id.left + 5, id.top), ui::clBtnHighlight) << "raised: light top edge";
  EXPECT_EQ(canvas->Pixel(id.right - 1, id.top + 5), ui::clBtnShadow) << "dark right edge";
  EXPECT_EQ(canvas->Pixel(id.left + 5, id.top + 3), ui::clBtnFace);
  bool boldMemo = false, plainId = false;
  for (const DrawOp& op : canvas->Ops()) {
    if (op.kind != DrawOp::Text) continue;
    if (U8(op.text) == "MEMO" && memo.Contains(op.at)) boldMemo = op.font.bold;
    if (U8(op.text) == "ID" && id.Contains(op.at)) plainId = !op.font.bold;
  }
  EXPECT_TRUE(boldMemo);
  EXPECT_TRUE(plainId);
  // The marker is drawn in the right part of the sorted title only.
  int markerPixels = 0;
  for (int x = id.right - 12; x < id.right - 1; ++x)
    for (int y = id.top + 2; y < id.bottom - 2; ++y) markerPixels += canvas->Pixel(x, y) == ui::clBtnShadow;
  EXPECT_GT(markerPixels, 4);
}

TEST_F(PaintTest, RowHeightIsWholeTextLinesPlusTheCellMargin) {
  const int line = os::TextHeight(grid->Font().Spec());
  struct Case {
    int rowLines, rowHeight;
    bool fit;
    int expected;
  } cases[] = {
      {1, 4, true, line + 4},            // the viewer's setting
      {1, 4, false, line + 4},
      {2, 4, true, 2 * line + 4},
      {0, line + 4 + line / 2 + 1, true, 2 * line + 4},  // rounded up to two lines
      {0, line + 4 + 2, true, line + 4},                 // rounded down to one
      {0, line + 6, false, line + 6},                    // without the fit: as set
      {0, 0, true, line + 4},                            // nothing set: one line
  };
  for (const Case& c : cases) {
    grid->SetRowLines(c.rowLines);
    grid->SetRowHeight(c.rowHeight);
    auto eh = grid->OptionsEh();
    if (c.fit) eh.Include(dghFitRowHeightToText); else eh.Exclude(dghFitRowHeightToText);
    grid->SetOptionsEh(eh);
    EXPECT_EQ(grid->DefaultRowHeight(), c.expected)
        << "RowLines " << c.rowLines << " RowHeight " << c.rowHeight << " fit " << c.fit << " line " << line;
  }
  ConfigureLikeViewer(*grid);
  Open("select ID from NUMS");
  const os::Rect r1 = grid->CellRect(1, 1), r2 = grid->CellRect(1, 2);
  EXPECT_EQ(r1.Height(), line + 4);
  EXPECT_EQ(r2.top - r1.top, line + 4 + 1) << "with the line between rows";
}

TEST_F(PaintTest, DraggingARowEdgeInTheIndicatorKeepsWholeTextLines) {
  Open("select ID from NUMS");
  const int line = os::TextHeight(grid->Font().Spec());
  const os::Rect r = grid->CellRect(0, 1);
  const os::Handle h = grid->Handle();
  os::sim::MouseDown(h, os::MouseButton::Left, os::Point{3, r.bottom - 1});
  os::sim::MouseMove(h, os::Point{3, r.bottom - 1 + line + 3});
  os::sim::MouseUp(h, os::MouseButton::Left, os::Point{3, r.bottom - 1 + line + 3});
  EXPECT_EQ(grid->DefaultRowHeight(), 2 * line + 4) << "line " << line;
  EXPECT_EQ(grid->CellRect(1, 1).Height(), 2 * line + 4);
  EXPECT_EQ(query->RecNo(), 1) << "sizing is not a click on the record";
}

TEST_F(PaintTest, FilterRowUnderOrInTheTitles) {
  Open("select ID, NAME from NUMS");
  grid->Columns()[1]->STFilter.ExpressionStr = u"'name 5'";
  const int titleOnly = grid->CellRect(1, 1).top;
  grid->STFilter().SetVisible(true);
  EXPECT_EQ(grid->TitleRowCount(), 2);
  EXPECT_EQ(grid->GetCellAreaType(2, 1).VertType, vctSubTitleEh);
  EXPECT_EQ(grid->GetCellAreaType(0, 2).HorzType, hctIndicatorEh);
  EXPECT_EQ(grid->GetCellAreaType(1, 2).VertType, vctDataEh);
  auto canvas = Paint();
  EXPECT_EQ(TextsIn(*canvas, grid->CellRect(2, 1)), std::vector<std::string>{"'name 5'"});
  EXPECT_GT(grid->CellRect(1, 2).top, titleOnly);

  grid->STFilter().SetLocation(stflInTitleFilterEh);
  EXPECT_EQ(grid->TitleRowCount(), 1);
  canvas = Paint();
  const os::Rect title = grid->CellRect(2, 0);
  EXPECT_EQ(TextsIn(*canvas, os::Rect{title.left, title.top + title.Height() / 2, title.right, title.bottom}),
            std::vector<std::string>{"'name 5'"});
}

}  // namespace
}  // namespace gridtest

namespace gridtest {
namespace {

// A column fitted to its title shows the whole title, also with end ellipsis on and a sort
// marker in it: the fit counts the title's raised frame and the marker's room.
TEST_F(PaintTest, FittedTitlesShowWhole) {
  Open("select ID, NAME from NUMS");
  for (int i = 0; i < grid->Columns().Count(); ++i) grid->Columns()[i]->SetEndEllipsis(true);
  grid->Columns()[1]->Title().SetCaption(u"A RATHER LONG TITLE");
  grid->Columns()[0]->Title().SetSortMarker(smUpEh);
  grid->OptimizeAllColsWidth(-1, 0);
  const auto canvas = Paint();
  EXPECT_EQ(TextsIn(*canvas, grid->CellRect(1, 0)), std::vector<std::string>{"ID"});
  EXPECT_EQ(TextsIn(*canvas, grid->CellRect(2, 0)),
            std::vector<std::string>{"A RATHER LONG TITLE"});
}

// The strips kept for the scroll bars are painted like the rest of the client area: a platform
// that leaves the vertical bar out for one row or none shows background there, not what the
// window's memory held.
TEST_F(PaintTest, EveryPixelOfTheClientAreaIsPainted) {
  struct Case {
    const char* what;
    const char* sql;  // empty: the query closed
    int width, height;
  };
  const Case cases[] = {
      {"one row", "select ID, NAME from NUMS where ID = 1", 600, 400},
      {"no row", "select ID, NAME from NUMS where ID = 0", 600, 400},
      {"many rows", "select ID, NAME from NUMS", 600, 400},
      {"columns wider than the grid", "select ID, NAME, NOTE, MEMO, AMOUNT from NUMS where ID = 1", 160, 200},
      {"no dataset", "", 600, 400},
  };
  for (const Case& c : cases) {
    if (*c.sql) Open(c.sql); else query->Close();
    grid->SetBounds(0, 0, c.width, c.height);
    const auto canvas = Paint();
    ASSERT_GT(canvas->Width(), grid->ClientRect().Width()) << "the canvas holds the scroll bar's strip";
    int unpainted = 0;
    os::Point first{-1, -1};
    for (int y = 0; y < canvas->Height(); ++y)
      for (int x = 0; x < canvas->Width(); ++x)
        if (canvas->Pixel(x, y) == os::sim::RecordingCanvas::kUnpainted && unpainted++ == 0) first = {x, y};
    EXPECT_EQ(unpainted, 0) << c.what << ": the first at " << first.x << "," << first.y << " of "
                            << canvas->Width() << "x" << canvas->Height();
  }
}

}  // namespace
}  // namespace gridtest
