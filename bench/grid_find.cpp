// The grid's find (the find dialog's Find Next) over a large result, against the dataset's
// local filter scanning the same rows with LIKE.
//
//   bench/grid_find [rows]      (default 1000000)
//
// The rows are those of the benchmark table (bench_table.h), in a grid set up as the viewer's.
// Each search looks for a text that no cell holds, so it goes through every record on show;
// each like filter keeps no row, so it too reads every value. Three rounds alternately, the
// best round counting:
//   name          the NAME column, without regard to case   vs  NAME LIKE '*zzz*'
//   note          the NOTE column (20 to 79 characters)     vs  NOTE LIKE '*zzz*'
//   text_columns  NAME and NOTE (the other columns hidden)  vs  NAME LIKE ... OR NOTE LIKE ...
//   name_case     the NAME column, case counting (no like filter does that: timed alone)
//   all_columns   every column, numbers, dates and times as shown (timed alone)
// Output: "name: value" lines; find_vs_like_<search> (goal <= 1.5). The program fails when a
// search finds something or a filter keeps a row.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench_table.h"
#include "grid/gridfind.h"
#include "os/sim/sim.h"
#include "ui/forms.h"

namespace {

using Clock = std::chrono::steady_clock;

double TimeMs(const std::function<void()>& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (rows <= 0) {
    std::fprintf(stderr, "usage: grid_find [rows]\n");
    return 2;
  }
  try {
    const std::string path = bench::MakeDatabase(rows);
    data::TZConnection connection(nullptr);
    connection.SetDatabase(os::Utf8ToString(path));
    connection.SetUser(u"SYSDBA");
    connection.Connect();

    const os::Handle host = os::sim::CreateWindow(0, os::Rect{0, 0, 1200, 800});
    auto* form = new ui::TForm(nullptr, host);
    form->SetBounds(0, 0, 1200, 800);
    auto* query = new data::TZQuery(form);
    query->SetConnection(&connection);
    query->SQL().SetText(os::Utf8ToString(bench::kSelect));
    auto* source = new data::TDataSource(form);
    source->SetDataSet(query);
    auto* grid = new grid::TDBGridEh(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 1200, 800);
    grid->ReadOnly = true;
    grid->SetDataSource(source);
    const double openMs = TimeMs([&] { query->Open(); });
    form->Handle();

    const auto column = [&](const char16_t* name) {
      for (int i = 0; i < grid->Columns().Count(); ++i)
        if (grid->Columns()[i]->FieldName() == name) return i;
      return -1;
    };
    const auto showOnly = [&](std::initializer_list<const char16_t*> names) {
      for (int i = 0; i < grid->Columns().Count(); ++i) {
        bool shown = names.size() == 0;
        for (const char16_t* n : names) shown = shown || grid->Columns()[i]->FieldName() == n;
        grid->Columns()[i]->SetVisible(shown);
      }
    };

    struct Search {
      const char* name;
      int column;  // -1: the visible columns
      std::initializer_list<const char16_t*> visible;
      bool matchCase;
      const char16_t* like;  // nullptr: timed alone
      double findMs = 1e30;
      double likeMs = 1e30;
      bool clean = true;
    };
    Search searches[] = {
        {"name", column(u"NAME"), {}, false, u"NAME LIKE '*zzz*'"},
        {"note", column(u"NOTE"), {}, false, u"NOTE LIKE '*zzz*'"},
        {"text_columns", -1, {u"NAME", u"NOTE"}, false, u"NAME LIKE '*zzz*' OR NOTE LIKE '*zzz*'"},
        {"name_case", column(u"NAME"), {}, true, nullptr},
        {"all_columns", -1, {}, false, nullptr},
    };
    for (int round = 0; round < 3; ++round) {
      for (Search& s : searches) {
        showOnly(s.visible);
        grid::TGridFindParamsEh p;
        p.Text = u"zzz";
        p.ColumnIndex = s.column;
        p.MatchCase = s.matchCase;
        p.Direction = grid::fdDownEh;
        grid::TGridCellEh found;
        s.findMs = std::min(s.findMs, TimeMs([&] { found = grid::FindGridCellFrom(*grid, p, {1, -1}); }));
        s.clean = s.clean && !found.Found();
        if (!s.like) continue;
        query->SetFiltered(false);
        query->SetFilter(s.like);
        s.likeMs = std::min(s.likeMs, TimeMs([&] { query->SetFiltered(true); }));
        s.clean = s.clean && query->RecordCount() == 0;
        query->SetFiltered(false);
      }
    }

    bool ok = true;
    std::printf("rows: %ld\n", rows);
    std::printf("open_ms: %.1f\n", openMs);
    for (const Search& s : searches) {
      std::printf("find_%s_ms: %.1f\n", s.name, s.findMs);
      if (s.like) {
        std::printf("like_%s_ms: %.1f\n", s.name, s.likeMs);
        std::printf("find_vs_like_%s: %.3f\n", s.name, s.findMs / s.likeMs);
      }
      if (!s.clean) std::printf("error: %s found something\n", s.name);
      ok = ok && s.clean;
    }
    form->Free();
    return ok ? 0 : 1;
  } catch (const ui::Exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
