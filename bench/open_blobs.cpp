// Opening a table of large blobs and painting its first screen, against the same rows without
// the blob columns.
//
//   bench/open_blobs
//
// The table BLOBS (made once under /tmp/tarnwick-bench and reused by later runs): 1,000 rows of
// ID integer, NAME varchar(40), M blob sub_type text of 256 KB (lines of 64 bytes), B blob
// sub_type binary of 256 KB: 512 MB of blob data.
//
// Each side opens its statement in a query, sets up a grid as the viewer does after an open
// (memo text drawn, end ellipsis, columns capped at the screen's width and fitted over the
// first 1000 rows) and paints the first screen; the query is closed again. The sides take
// turns, fifteen rounds each, and the best round of each counts.
//
// Output: "name: value" lines; blob_open_vs_noblob (goal <= 1.5): the time of the blob side over
// that of the side without blobs; blob_memory_vs_noblob (goal <= 2.0): the dataset's own count
// of the bytes it holds (TDataSet::MemoryUsage) after the first screen, blob side over the
// other. Also the heap that the open blob side holds (glibc's count of allocated bytes, before
// the open and after the paint), and the time to copy one whole 256 KB memo cell as clipboard
// text and as the grid's full copy to the clipboard.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "counting_canvas.h"
#include "data/fbclient.h"
#include "data/fbsession.h"
#include "data/zquery.h"
#include "grid/gridclipboard.h"
#include "os/sim/sim.h"
#include "ui/forms.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kRows = 1000;
constexpr const char* kBlobSelect = "select ID, NAME, M, B from BLOBS";
constexpr const char* kPlainSelect = "select ID, NAME from BLOBS";

std::string MakeDatabase() {
  namespace fb = data::fb;
  const std::filesystem::path folder = "/tmp/tarnwick-bench";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "open_blobs.fdb").string();
  if (std::filesystem::exists(path)) return path;
  const std::string building = path + ".building";
  std::filesystem::remove(building);
  std::printf("creating: %s\n", path.c_str());
  std::fflush(stdout);
  fb::Session::ExecuteImmediate(fb::LoadClient(u""),
                                "CREATE DATABASE '" + building +
                                    "' USER 'SYSDBA' PASSWORD 'masterkey' PAGE_SIZE 16384 "
                                    "DEFAULT CHARACTER SET UTF8",
                                3);
  {
    data::TZConnection c(nullptr);
    c.SetDatabase(os::Utf8ToString(building));
    c.SetUser(u"SYSDBA");
    c.Connect();
    c.ExecuteDirect(
        u"create table BLOBS (ID integer not null primary key, NAME varchar(40), "
        u"M blob sub_type text, B blob sub_type binary)");
    // One text of 4096 lines of 64 bytes and one run of 256 KB of bytes 0 to 255, made by
    // doubling; each row's text starts with its own line.
    c.ExecuteDirect(os::Utf8ToString(
        "execute block as declare r integer = 0; declare i integer = 0;"
        " declare m blob sub_type text; declare b blob sub_type binary = '';"
        " declare chunk varchar(256) character set octets = '';"
        " begin"
        "  m = rpad('Lorem ipsum dolor sit amet, consectetur adipiscing elit', 62, '.')"
        "      || ascii_char(13) || ascii_char(10);"
        "  while (i < 12) do begin m = m || m; i = i + 1; end"
        "  i = 0; while (i < 256) do begin chunk = chunk || ascii_char(i); i = i + 1; end"
        "  b = chunk; i = 0; while (i < 10) do begin b = b || b; i = i + 1; end"
        "  while (r < " + std::to_string(kRows) + ") do begin"
        "   insert into BLOBS values (:r, rpad('name ' || :r || ' ', 20 + mod(:r, 21), 'x'),"
        "    'row ' || :r || ': ' || :m, :b);"
        "   r = r + 1; end"
        " end"));
    c.Disconnect();
  }
  std::filesystem::rename(building, path);
  return path;
}

// The viewer's grid, with a way in for painting.
class BenchGrid : public grid::TDBGridEh {
 public:
  using TDBGridEh::TDBGridEh;
  void PaintTo(os::Canvas& canvas) { PeerPaint(canvas); }
};

using bench::CountingCanvas;

struct Side {
  data::TZQuery* query;
  BenchGrid* grid;
};

Side MakeSide(ui::TForm* form, data::TZConnection& connection, const char* sql) {
  using namespace grid;
  auto* query = new data::TZQuery(form);
  query->SetConnection(&connection);
  query->SQL().SetText(os::Utf8ToString(sql));
  auto* source = new data::TDataSource(form);
  source->SetDataSet(query);
  auto* g = new BenchGrid(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 1200, 800);
  g->ReadOnly = true;
  g->SetOptions({dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection});
  g->SetOptionsEh({dghFixed3D, dghHighlightFocus, dghShowRecNo, dghColumnResize});
  g->SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRecNoEh});
  g->SetDrawMemoText(true);
  g->SetDataSource(source);
  return {query, g};
}

struct Round {
  double seconds = 0;
  double openSeconds = 0;   // the open alone
  double paintSeconds = 0;  // the paint alone
  std::size_t memory = 0;
  long drawCalls = 0;
};

// Open, set up the columns, fit them, paint the first screen.
Round OpenAndPaint(Side& s) {
  Round r;
  const auto start = Clock::now();
  s.query->Open();
  r.openSeconds = Seconds(Clock::now() - start);
  for (int i = 0; i < s.grid->Columns().Count(); ++i) {
    grid::TColumnEh* column = s.grid->Columns()[i];
    column->SetEndEllipsis(true);
    column->SetMaxWidth(os::ScreenWidth());
  }
  s.query->DisableControls();
  s.grid->OptimizeAllColsWidth(1000, 10000);
  s.query->EnableControls();
  CountingCanvas canvas;
  const auto paintStart = Clock::now();
  s.grid->PaintTo(canvas);
  const auto end = Clock::now();
  r.paintSeconds = Seconds(end - paintStart);
  r.seconds = Seconds(end - start);
  r.memory = s.query->MemoryUsage();
  r.drawCalls = canvas.calls;
  return r;
}

}  // namespace

int main() {
  const std::string path = MakeDatabase();
  data::TZConnection connection(nullptr);
  connection.SetDatabase(os::Utf8ToString(path));
  connection.SetUser(u"SYSDBA");
  connection.Connect();

  const os::Handle host = os::sim::CreateWindow(0, os::Rect{0, 0, 1300, 900});
  auto* form = new ui::TForm(nullptr, host);
  form->SetBounds(0, 0, 1300, 900);
  Side blobs = MakeSide(form, connection, kBlobSelect);
  Side plain = MakeSide(form, connection, kPlainSelect);
  form->Handle();
  form->Show();

  constexpr int kRounds = 15;
  Round bestBlobs{1e9}, bestPlain{1e9};
  std::size_t heapHeld = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::size_t heapBefore = mallinfo2().uordblks;
    const Round b = OpenAndPaint(blobs);
    heapHeld = std::max<std::size_t>(heapHeld, mallinfo2().uordblks - std::min(heapBefore, mallinfo2().uordblks));
    if (b.seconds < bestBlobs.seconds) bestBlobs = b;
    blobs.query->Close();
    const Round p = OpenAndPaint(plain);
    if (p.seconds < bestPlain.seconds) bestPlain = p;
    plain.query->Close();
  }

  // Copying one whole memo cell: the current cell of the first record, on the memo column.
  blobs.query->Open();
  blobs.grid->SetSelectedIndex(2);
  double copyText = 1e9, copyAll = 1e9;
  std::size_t copiedChars = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    const os::String text = grid::CopyCellsAsText(grid::GridCopyCells(*blobs.grid, false));
    copyText = std::min(copyText, Seconds(Clock::now() - start));
    copiedChars = text.size();
    start = Clock::now();
    grid::DBGridEh_DoCopyAction(blobs.grid, false);
    copyAll = std::min(copyAll, Seconds(Clock::now() - start));
  }
  const int rows = blobs.query->RecordCount();
  blobs.query->Close();

  std::printf("rows: %d\n", rows);
  std::printf("blob_open_paint_ms: %.3f\n", bestBlobs.seconds * 1000);
  std::printf("noblob_open_paint_ms: %.3f\n", bestPlain.seconds * 1000);
  std::printf("blob_open_only_ms: %.3f\n", bestBlobs.openSeconds * 1000);
  std::printf("noblob_open_only_ms: %.3f\n", bestPlain.openSeconds * 1000);
  std::printf("blob_paint_only_ms: %.3f\n", bestBlobs.paintSeconds * 1000);
  std::printf("noblob_paint_only_ms: %.3f\n", bestPlain.paintSeconds * 1000);
  std::printf("blob_draw_calls: %ld\n", bestBlobs.drawCalls);
  std::printf("noblob_draw_calls: %ld\n", bestPlain.drawCalls);
  std::printf("blob_open_vs_noblob: %.3f\n", bestBlobs.seconds / bestPlain.seconds);
  std::printf("blob_dataset_bytes: %zu\n", bestBlobs.memory);
  std::printf("noblob_dataset_bytes: %zu\n", bestPlain.memory);
  std::printf("blob_memory_vs_noblob: %.3f\n",
              static_cast<double>(bestBlobs.memory) / static_cast<double>(bestPlain.memory));
  std::printf("blob_side_heap_held_kb: %.1f\n", heapHeld / 1024.0);
  std::printf("copy_cell_chars: %zu\n", copiedChars);
  std::printf("copy_256kb_cell_as_text_ms: %.3f\n", copyText * 1000);
  std::printf("copy_256kb_cell_to_clipboard_ms: %.3f\n", copyAll * 1000);
  delete form;
  return 0;
}
