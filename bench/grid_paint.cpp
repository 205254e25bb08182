// Painting and scrolling the data grid deep in a large result.
//
//   bench/grid_paint [rows]      (default 1000000)
//
// Two grids set up as the viewer sets up its grid: one on the benchmark table of `rows` rows
// (bench_table.h, made once under /tmp/tarnwick-bench), scrolled to the middle record; one on
// the first 100 rows of the same table, at its first record. Both paint one screen of rows,
// alternately, several rounds; the best round of each counts.
//
// The grid paints on a canvas that counts the calls and measures text with the platform's
// metric (the grid's own cost), and once more through the simulated platform's recording
// canvas (which also rasterises every pixel).
//
// Output: "name: value" lines; deep_vs_shallow (goal <= 1.10): the cost of a screen at the middle
// record over that of the first screen of the small result; thumb_scroll_events (goal 1): the
// records the dataset stepped through when the vertical thumb was dragged to the middle.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_table.h"
#include "counting_canvas.h"
#include "grid/dbgrideh.h"
#include "os/sim/sim.h"
#include "ui/forms.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

using bench::CountingCanvas;

// The viewer's grid: thumb tracking acts as a thumb release; and a way in for the benchmark's
// canvas.
class BenchGrid : public grid::TDBGridEh {
 public:
  using TDBGridEh::TDBGridEh;
  void HandleVertScroll(int code, int pos) override {
    TDBGridEh::HandleVertScroll(code == grid::SB_THUMBTRACK ? grid::SB_THUMBPOSITION : code, pos);
  }
  void PaintTo(os::Canvas& canvas) { PeerPaint(canvas); }
};

void Configure(grid::TCustomDBGridEh& g) {
  using namespace grid;
  g.ReadOnly = true;
  g.SetOptions({dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection,
                dgConfirmDelete, dgCancelOnExit});
  g.SetOptionsEh({dghFixed3D, dghResizeWholeRightPart, dghHighlightFocus, dghClearSelection,
                  dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking,
                  dghDblClickOptimizeColWidth, dghDialogFind, dghShowRecNo, dghColumnResize,
                  dghExtendVertLines});
  g.AllowedSelections = {gstRectangle};
  g.ColumnDefValues.Title.TitleButton = true;
  g.SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRecNoEh});
  g.IndicatorParams().RecNoShowStep = 10;
  g.SetEvenRowColor(0xF9F9F9);
  g.SetRowHeight(4);
  g.SetRowLines(1);
}

struct Side {
  data::TZQuery* query;
  BenchGrid* grid;
};

Side MakeSide(ui::TForm* form, data::TZConnection& connection, const char* sql, int left) {
  auto* query = new data::TZQuery(form);
  query->SetConnection(&connection);
  query->SQL().SetText(os::Utf8ToString(sql));
  auto* source = new data::TDataSource(form);
  source->SetDataSet(query);
  auto* g = new BenchGrid(form);
  g->SetParent(form);
  g->SetBounds(left, 0, 1200, 800);
  Configure(*g);
  g->SetDataSource(source);
  query->Open();
  // As the viewer does after an open.
  for (int i = 0; i < g->Columns().Count(); ++i) g->Columns()[i]->SetMaxWidth(os::ScreenWidth());
  query->DisableControls();
  g->OptimizeAllColsWidth(1000, 10000);
  query->EnableControls();
  return {query, g};
}

template <class F>
double TimeRepeated(int times, F&& f) {
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i) f();
  return Seconds(Clock::now() - start) / times;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::string path = bench::MakeDatabase(rows);
  data::TZConnection connection(nullptr);
  connection.SetDatabase(os::Utf8ToString(path));
  connection.SetUser(u"SYSDBA");
  connection.Connect();

  const os::Handle host = os::sim::CreateWindow(0, os::Rect{0, 0, 2500, 1000});
  auto* form = new ui::TForm(nullptr, host);
  form->SetBounds(0, 0, 2500, 1000);

  const auto openStart = Clock::now();
  Side deep = MakeSide(form, connection, bench::kSelect, 0);
  const double openSeconds = Seconds(Clock::now() - openStart);
  Side shallow = MakeSide(form, connection, "select first 100 ID, NAME, AMOUNT, CREATED, NOTE from BENCH", 1250);
  form->Handle();
  form->Show();
  const int middle = deep.query->RecordCount() / 2;

  // The thumb dragged to the middle: one move of the dataset.
  long scrollEvents = 0;
  deep.query->AfterScroll = [&](data::TDataSet*) { ++scrollEvents; };
  const auto thumbStart = Clock::now();
  // A wmVScroll message carries 16 bits of position; the native peer hands the grid the 32-bit
  // track position, which arrives here as HandleVertScroll's Pos.
  deep.grid->HandleVertScroll(grid::SB_THUMBTRACK, middle);
  const double thumbSeconds = Seconds(Clock::now() - thumbStart);
  deep.query->AfterScroll = nullptr;

  CountingCanvas deepCanvas, shallowCanvas;
  deep.grid->PaintTo(deepCanvas);
  shallow.grid->PaintTo(shallowCanvas);
  const long deepCalls = deepCanvas.calls, shallowCalls = shallowCanvas.calls;

  constexpr int kRounds = 15, kPaints = 200, kSimPaints = 10;
  double bestDeep = 1e9, bestShallow = 1e9, bestSimDeep = 1e9, bestSimShallow = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    bestDeep = std::min(bestDeep, TimeRepeated(kPaints, [&] {
      CountingCanvas c;
      deep.grid->PaintTo(c);
    }));
    bestShallow = std::min(bestShallow, TimeRepeated(kPaints, [&] {
      CountingCanvas c;
      shallow.grid->PaintTo(c);
    }));
    bestSimDeep = std::min(bestSimDeep, TimeRepeated(kSimPaints, [&] { os::sim::Paint(deep.grid->Handle()); }));
    bestSimShallow =
        std::min(bestSimShallow, TimeRepeated(kSimPaints, [&] { os::sim::Paint(shallow.grid->Handle()); }));
  }

  // The same grid at the first record of its result: what depth alone costs.
  deep.grid->HandleVertScroll(grid::SB_TOP, 0);
  double bestTop = 1e9;
  for (int round = 0; round < kRounds; ++round)
    bestTop = std::min(bestTop, TimeRepeated(kPaints, [&] {
      CountingCanvas c;
      deep.grid->PaintTo(c);
    }));
  deep.grid->HandleVertScroll(grid::SB_THUMBPOSITION, middle);

  std::printf("rows: %d\n", deep.query->RecordCount());
  std::printf("open_and_fit_seconds: %.3f\n", openSeconds);
  std::printf("visible_rows: %d\n", deep.grid->VisibleDataRowCount());
  std::printf("deep_top_record: %d\n", deep.grid->TopRecNo());
  std::printf("middle_current: %d\n", deep.query->RecNo());
  std::printf("thumb_target: %d\n", middle);
  std::printf("thumb_scroll_events: %ld\n", scrollEvents);
  std::printf("thumb_ms: %.3f\n", thumbSeconds * 1000);
  std::printf("deep_draw_calls: %ld\n", deepCalls);
  std::printf("shallow_draw_calls: %ld\n", shallowCalls);
  std::printf("deep_paint_us: %.1f\n", bestDeep * 1e6);
  std::printf("shallow_paint_us: %.1f\n", bestShallow * 1e6);
  std::printf("deep_vs_shallow: %.3f\n", bestDeep / bestShallow);
  std::printf("large_first_screen_paint_us: %.1f\n", bestTop * 1e6);
  std::printf("deep_vs_large_first_screen: %.3f\n", bestDeep / bestTop);
  std::printf("sim_deep_paint_us: %.1f\n", bestSimDeep * 1e6);
  std::printf("sim_shallow_paint_us: %.1f\n", bestSimShallow * 1e6);
  std::printf("sim_deep_vs_shallow: %.3f\n", bestSimDeep / bestSimShallow);
  const bool ok = bestDeep / bestShallow <= 1.10 && scrollEvents == 1 && deep.query->RecNo() == middle;
  std::printf("goal_met: %s\n", ok ? "yes" : "no");
  form->Free();
  os::DestroyWindow(host);
  return 0;
}
