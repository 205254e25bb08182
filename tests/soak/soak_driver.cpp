/*
 * Runs repeated soak cycles of the viewer plug-in against the simulated OS. The constructor resets
 * the simulation, makes two test databases and a set of damaged database files, opens monitor
 * attachments to them and records the starting Counts. Each Cycle either loads a good database
 * through ListLoadW and works the record view, table information, query, sort, filter, clipboard
 * copy, a periodic export and ListLoadNextW, or loads a damaged file that must give no viewer.
 * Afterwards it measures objects, forms, components, attachments and transactions and reports any
 * difference from the start as a problem of that cycle.
 */
#include "soak/soak_driver.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "data/zconnection.h"
#include "data/zquery.h"
#include "grid/dbctrls.h"
#include "grid/dbgrideh.h"
#include "plugin/glue.h"
#include "plugin/listplug.h"
#include "settings/settings.h"
#include "support/filebytes.h"
#include "support/tempdb.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"
#include "viewer/mainform.h"

namespace soak {
namespace {

using os::String;
namespace fs = std::filesystem;

String W(const std::string& s) { return os::Utf8ToString(s); }
std::string U8(const String& s) { return os::StringToUtf8(s); }

// A 4 x 4 PNG picture, for the record view's picture control.
constexpr const char* kPng =
    "89504E470D0A1A0A0000000D4948445200000004000000040802000000269309290000001049444154789C63F8CF"
    "C000470CC47100AE930FF1D05F239E0000000049454E44AE426082";

using testsupport::Get16;
using testsupport::RandomBytes;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the first column of the first row as an integer, or 0 when the query gives no row; the
// query has no owner and goes away at the end of the call.
int Count(data::TZConnection& connection, const std::string& sql) {
  data::TZQuery q(nullptr);
  q.SetConnection(&connection);
  q.SQL().SetText(W(sql));
  q.Open();
  return q.Eof() ? 0 : q.Fields()[0]->AsInteger();
}

// Integer midpoint: {0, 0, 10, 5} gives (5, 2).
os::Point Centre(const os::Rect& r) { return os::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Drops each '&' that marks an accelerator, so "&Export..." compares as "Export..."; "&&" leaves
// one '&', and a '&' at the very end is kept.
std::string Plain(const String& caption) {
  std::string c = U8(caption), plain;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] == '&' && i + 1 < c.size()) ++i;
    plain += c[i];
  }
  return plain;
}

}  // namespace

std::string Describe(const Counts& c) {
  return os::sim::Describe(c.objects) + " forms=" + std::to_string(c.forms) +
         " components=" + std::to_string(c.components) +
         " attachments=" + std::to_string(c.attachments) +
         " transactions=" + std::to_string(c.transactions);
}

struct Driver::Impl {
  twtest::TempFolder module;  // the plug-in's folder
  twtest::TempFolder out;     // the exports
  std::unique_ptr<twtest::TempDatabase> first, second;
  std::vector<std::pair<std::string, std::string>> badFiles;  // what, path
  // Second attachments that count the others: to the two databases, and to the damaged one
  // that the engine opens (the viewer's load of it fails later, on its table's rows).
  std::vector<std::unique_ptr<data::TZConnection>> monitors;
  os::Handle host = 0;
  Counts start;          // before the first cycle
  Counts afterFirst;     // after it: the clipboard then holds the cycle's copy
  bool haveFirst = false;
  Counts inRecordView, beforeClose;
  std::vector<std::string> problems;
  int cycle = 0;
  // Copied from the Driver's public field on each Cycle call.
  int exportEvery = 10;

  void Problem(const std::string& what) {
    problems.push_back("cycle " + std::to_string(cycle) + ": " + what);
  }

  void MakeDatabases() {
    first = std::make_unique<twtest::TempDatabase>(3, "soak.fdb");
    first->Exec({
        "create table ITEMS (ID integer not null primary key, NAME varchar(40), "
        "AMOUNT numeric(9,2), NOTE blob sub_type text)",
        "execute block as declare i integer = 0; begin while (i < 300) do begin "
        "insert into ITEMS values (:i, 'item ' || :i, :i * 1.25, 'note of ' || :i); i = i + 1; "
        "end end",
        "create table DOCS (ID integer not null primary key, TITLE varchar(40), "
        "BODY blob sub_type text, PIC blob)",
        std::string("insert into DOCS values (1, 'first', '{\\rtf1\\ansi hello {\\b bold}}', x'") +
            kPng + "')",
        "insert into DOCS values (2, 'second', 'plain text', null)",
        "create view V_ITEMS as select ID, NAME from ITEMS",
        "create trigger ITEMS_BI for ITEMS before insert as begin end",
        "create procedure ONE returns (X integer) as begin X = 1; suspend; end",
    });
    second = std::make_unique<twtest::TempDatabase>(3, "other.fdb");
    second->Exec({"create table OTHER (ID integer, NAME varchar(20))",
                  "insert into OTHER values (1, 'one')", "insert into OTHER values (2, 'two')"});
    // The setup attachments are closed before the monitors open, so that the measured attachments
    // are only the viewer's.
    first->Disconnect();
    second->Disconnect();
    Monitor(first->Path());
    Monitor(second->Path());
  }

  // The damaged files, made from a database of one table with data pages of its own.
  void MakeBadFiles() {
    twtest::TempDatabase good(3, "good.fdb");
    good.Exec({"create table T (ID integer, NAME varchar(200))",
               "execute block as declare i integer = 0; begin while (i < 300) do begin "
               "insert into T values (:i, lpad('', 200, 'x')); i = i + 1; end end"});
    // The relation id is what the page scan below matches on, to find a page holding T's rows.
    const int relation = Count(good.Connection(),
                               "select rdb$relation_id from rdb$relations where rdb$relation_name = 'T'");
    good.Disconnect();
    const std::string bytes = ReadFile(good.PathUtf8());
    // The 16-bit value at offset 16 is used as the page size; page p then starts at byte p * page.
    const std::size_t page = Get16(bytes, 16);
    std::size_t dataPage = 0;
    // Stops at the first matching page. If none matches, dataPage stays 0 and the first damaged
    // file is written empty.
    for (std::size_t p = 1; (p + 1) * page <= bytes.size() && !dataPage; ++p)
      if (bytes[p * page] == 5 && Get16(bytes, p * page + 20) == relation) dataPage = p;
    // Overwrites a copy in place, so the damaged file keeps the original size.
    auto patched = [&](std::size_t at, const std::string& with) {
      std::string b = bytes;
      b.replace(at, with.size(), with);
      return b;
    };
    const std::uint16_t ods = Get16(bytes, 18);
    // Keeps the top bit of the value that was read and sets the rest to 11: a read of 0x800C gives
    // 0x800B, a read of 12 gives 11.
    const std::uint16_t other = ods & 0x8000 ? 0x800B : 11;
    // Low byte first, the order Get16 reads: 0x800B becomes the bytes 0x0B, 0x80.
    const std::string otherOds{static_cast<char>(other & 0xFF), static_cast<char>(other >> 8)};
    const std::pair<std::string, std::string> files[] = {
        // First, so that every run meets it: the engine opens it, the viewer's load fails later.
        {"a data page of its table overwritten",
         dataPage ? patched(dataPage * page, RandomBytes(page, 3)) : std::string()},
        {"zero bytes", ""},
        {"random bytes", RandomBytes(64 * 1024, 1)},
        {"truncated to half", bytes.substr(0, bytes.size() / 2)},
        {"header page overwritten", patched(0, RandomBytes(page, 2))},
        {"another on-disk structure version", patched(18, otherOds)},
    };
    int i = 0;
    // The files are numbered in the order of the list, so badFiles[0] is always the overwritten
    // data page, the only one that gets a monitor.
    for (const auto& [what, content] : files)
      badFiles.emplace_back(what, out.WriteFile("bad" + std::to_string(i++) + ".fdb", content));
    Monitor(W(badFiles[0].second));
  }

  void Monitor(const String& path) {
    auto m = std::make_unique<data::TZConnection>(nullptr);
    m->SetDatabase(path);
    m->SetUser(u"SYSDBA");
    m->SetPassword(u"masterkey");
    m->Connect();
    monitors.push_back(std::move(m));
  }

  Counts Measure() {
    // Posted messages go out first, so objects whose release the viewer posts are gone before the
    // counting.
    os::sim::DispatchPostedMessages();  // what the host's message loop would deliver
    Counts c;
    c.objects = os::sim::Objects();
    c.forms = ui::Screen->FormCount();
    c.components = ui::Application->ComponentCount();
    for (auto& m : monitors) {
      data::TZConnection& monitor = *m;
      // Each monitor leaves out its own attachment and the system ones, and the totals are summed
      // over all monitors.
      c.attachments += Count(monitor,
                             "select count(*) from mon$attachments where mon$system_flag = 0 and "
                             "mon$attachment_id <> current_connection");
      c.transactions += Count(monitor,
                              "select count(*) from mon$transactions t join mon$attachments a on "
                              "a.mon$attachment_id = t.mon$attachment_id where a.mon$system_flag = 0 "
                              "and t.mon$attachment_id <> current_connection");
    }
    return c;
  }

  static viewer::TfmMain* Form(os::Handle v) {
    return dynamic_cast<viewer::TfmMain*>(ui::FindControl(v));
  }

  // The context menu of the grid on its current cell, and the entry of that caption.
  void MenuCommand(viewer::TfmMain* f, const std::string& caption) {
    bool found = false;
    // The handler picks the entry whose caption, without accelerator marks, equals the one asked
    // for; -1 picks nothing. It is removed right after the click so later menus are not answered
    // by it.
    os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall& call) {
      for (const auto& e : call.entries)
        if (Plain(e.caption) == caption) {
          found = true;
          return e.id;
        }
      return -1;
    });
    grid::TDBGridEh* grid = f->DBGrid;
    os::sim::RightClick(grid->Handle(), Centre(grid->CellRect(grid->Col(), grid->Row())));
    os::sim::SetPopupMenuHandler(nullptr);
    if (!found) Problem("no menu entry " + caption);
  }

  int ColumnOf(viewer::TfmMain* f, const std::string& name) {
    for (int i = 0; i < f->DBGrid->Columns().Count(); ++i)
      if (U8(f->DBGrid->Columns()[i]->FieldName()) == name) return i;
    // After the problem is noted, column 0 is returned so that the cycle can go on.
    Problem("no column " + name);
    return 0;
  }

  void RecordView(viewer::TfmMain* f) {
    bool picture = false, rich = false;
    int shown = 0;
    // Inspects the form while it is modal: a picture control and a rich edit must be among the
    // children of "scrollMain", and the counts are taken here to record what an open record view
    // holds.
    os::sim::SetModalHandler([&](os::Handle wnd) {
      ++shown;
      auto* form = dynamic_cast<ui::TCustomForm*>(ui::FindControl(wnd));
      auto* box = form ? dynamic_cast<ui::TWinControl*>(form->FindComponent(u"scrollMain")) : nullptr;
      for (int i = 0; box && i < box->ControlCount(); ++i) {
        picture |= dynamic_cast<grid::TDBImageEh*>(box->Controls(i)) != nullptr;
        rich |= dynamic_cast<ui::TCustomRichEdit*>(box->Controls(i)) != nullptr;
      }
      inRecordView = Measure();
      return 0;  // closed with its close box
    });
    // Row 1 of DOCS holds both the RTF body and the PNG, and Enter on the focused grid opens the
    // view.
    f->ZQuery1->SetRecNo(1);
    f->DBGrid->SetFocus();
    os::sim::PressKey(os::vkReturn);
    os::sim::SetModalHandler(nullptr);
    if (shown != 1 || !picture || !rich) Problem("the record view did not show a picture and a rich text");
  }

  void TableInfo(viewer::TfmMain* f) {
    int shown = 0;
    os::sim::SetModalHandler([&](os::Handle wnd) {
      auto* form = dynamic_cast<ui::TCustomForm*>(ui::FindControl(wnd));
      // Only a modal form named frmTableInfo counts, so any other dialog leaves shown at 0.
      if (form && form->Name() == u"frmTableInfo") ++shown;
      return 0;
    });
    MenuCommand(f, "Table Info...");
    os::sim::SetModalHandler(nullptr);
    if (shown != 1) Problem("the table information window did not show");
  }

  void QuerySortFilter(viewer::TfmMain* f) {
    os::sim::ReplaceText(f->edQuery->Handle(), u"select ID, NAME, AMOUNT, NOTE from ITEMS where ID < 200");
    os::sim::Click(f->btQuery->Handle());
    grid::TDBGridEh* grid = f->DBGrid;
    // The IDs run from 0 to 299, so "ID < 200" gives 200 rows.
    if (f->ZQuery1->RecordCount() != 200) Problem("the query did not show 200 rows");
    os::sim::Paint(grid->Handle());  // as the screen asks for it
    const int name = ColumnOf(f, "NAME");
    const os::Rect title = grid->CellRect(name + 1, 0);
    os::sim::Click(grid->Handle(), os::Point{title.left + 4, title.top + 4});
    // The filter row's cell of ID: a click into it, the text typed, Enter.
    const int id = ColumnOf(f, "ID");
    // An empty rectangle means the ID column's filter cell is not shown, so the grid is scrolled
    // to that column first.
    if (grid->FilterCellRect(id).Empty()) grid->SetLeftCol(id);
    const os::Rect filter = grid->FilterCellRect(id);
    os::sim::Click(grid->Handle(), os::Point{filter.left + 3, (filter.top + filter.bottom) / 2});
    if (!grid->FilterEditor() || !grid->FilterEditor()->Handle()) {
      Problem("no filter editor");
      return;
    }
    os::sim::ReplaceText(grid->FilterEditor()->Handle(), u">=150");
    os::sim::PressKey(os::vkReturn);
    // ">=150" on rows 0 to 199 leaves IDs 150 to 199, that is 50 rows.
    if (f->ZQuery1->RecordCount() != 50) Problem("the filter did not leave 50 rows");
  }

  void Export(viewer::TfmMain* f, int n) {
    static const char* const kinds[] = {".csv", ".xlsx", ".sqlite3"};
    // The kind changes with each export: with exportEvery 10, cycles 0, 10, 20 and 30 write .csv,
    // .xlsx, .sqlite3 and .csv again.
    const std::string name = out.File(std::string("export") + kinds[(n / exportEvery) % 3]);
    // Removing the file first keeps an export from an earlier cycle from passing the size check.
    fs::remove(name);
    os::sim::SetSaveDialogHandler([&](os::sim::SaveDialogCall& call) {
      call.params.fileName = W(name);
      return true;
    });
    MenuCommand(f, "Export...");
    os::sim::SetSaveDialogHandler(nullptr);
    std::error_code ec;
    // With an error code, file_size reports a failure through ec rather than by throwing, so both
    // conditions are tested.
    if (fs::file_size(name, ec) == 0 || ec) Problem("no export in " + name);
  }

  void GoodCycle(int n) {
    String file = first->Path();
    const auto v = reinterpret_cast<os::Handle>(ListLoadW(reinterpret_cast<ListHwnd>(host), file.data(), 0));
    if (!v) {
      Problem("the database did not load");
      return;
    }
    // Lets the work the load posted run before the form is used.
    os::sim::DispatchPostedMessages();
    viewer::TfmMain* f = Form(v);
    const int docs = f->comboTables->Items()->IndexOf(u"DOCS");
    os::sim::PickItem(f->comboTables->Handle(), docs);
    if (U8(f->comboTables->Text()) != "DOCS") Problem("DOCS not chosen");
    RecordView(f);
    TableInfo(f);
    QuerySortFilter(f);
    MenuCommand(f, "Copy to Clipboard");
    if (n % exportEvery == 0) Export(f, n);
    String next = second->Path();
    // The second file loads into the same window, which must then show its only table, OTHER.
    if (ListLoadNextW(reinterpret_cast<ListHwnd>(host), reinterpret_cast<ListHwnd>(v), next.data(), 0) !=
        plugin::LISTPLUGIN_OK)
      Problem("the second file did not load");
    else if (U8(f->comboTables->Text()) != "OTHER")
      Problem("the second file's table not shown");
    // Taken while the viewer is still open, before the close that the end-of-cycle measurement
    // checks.
    beforeClose = Measure();
    ListCloseWindow(reinterpret_cast<ListHwnd>(v));
    if (os::IsWindow(v)) Problem("the viewer's window outlived ListCloseWindow");
  }

  void BadCycle(int n) {
    // Every tenth cycle takes the next file: cycle 9 takes file 0, cycle 19 file 1, and with six
    // files cycle 69 takes file 0 again.
    const auto& [what, path] = badFiles[(n / 10) % badFiles.size()];
    String file = W(path);
    const auto v = reinterpret_cast<os::Handle>(ListLoadW(reinterpret_cast<ListHwnd>(host), file.data(), 0));
    if (v) {
      Problem(what + ": a viewer came back");
      // The viewer is closed so that the count comparison still says whether anything else was
      // left over.
      ListCloseWindow(reinterpret_cast<ListHwnd>(v));
    }
  }

  std::vector<std::string> Cycle(int n) {
    problems.clear();
    cycle = n;
    if (n % 10 == 9)
      BadCycle(n);
    else
      GoodCycle(n);
    const Counts now = Measure();
    // The first cycle's copy leaves content on the clipboard, so the clipboard count expected from
    // then on is the one measured after that cycle.
    if (!haveFirst) {
      afterFirst = now;
      haveFirst = true;
    }
    Counts expected = start;
    expected.objects.clipboard = afterFirst.objects.clipboard;
    // Every other count must come back to its value from before the first cycle.
    if (now != expected) Problem("counts " + Describe(now) + ", at the start " + Describe(expected));
    return problems;
  }
};

Driver::Driver() : impl_(std::make_unique<Impl>()) {
  os::sim::Reset();
  os::sim::SetAnsiCodePage(1252);
  os::SetDllDirectory(u"");
  // The module folder is set before LibraryEntry, and the settings are reset, so that the plug-in
  // starts from its default settings.
  os::sim::SetModuleFolder(W(impl_->module.Path()));
  plugin::LibraryEntry();
  settings::GlobalSetupData = settings::SetDefaultSettings();
  settings::HostIniFileName.clear();
  grid::DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime = 2000;
  ui::Application->SetHandle(0);
  impl_->MakeDatabases();
  impl_->MakeBadFiles();
  impl_->host = os::sim::CreateWindow(0, os::Rect{0, 0, 1000, 700});
  // Measured last, so the baseline already includes the monitor attachments and the host window.
  impl_->start = impl_->Measure();
}

Driver::~Driver() {
  // The window is destroyed only while it still exists.
  if (os::IsWindow(impl_->host)) os::DestroyWindow(impl_->host);
  os::sim::SetModuleFolder(u"");
  os::sim::Reset();
}

std::vector<std::string> Driver::Cycle(int n) {
  // Copied on every call, so a change to exportEvery between cycles takes effect at the next one.
  impl_->exportEvery = exportEvery;
  return impl_->Cycle(n);
}

Counts Driver::Measure() { return impl_->Measure(); }
Counts Driver::InRecordView() const { return impl_->inRecordView; }
Counts Driver::BeforeClose() const { return impl_->beforeClose; }

// Returns the RssAnon value from /proc/self/status: stol skips the spaces after the 8-character
// key and stops at " kB". Returns -1 if the line is missing.
long PrivateKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

// The main arena's allocations and the large blocks that malloc maps on their own.
std::int64_t HeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
}

}  // namespace soak
