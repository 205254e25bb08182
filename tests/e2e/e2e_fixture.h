// What the end-to-end tests share: a host window of the simulated desktop, the plug-in's folder
// (a temporary one, holding Tarnwick.ini when a test writes one), databases made by the embedded
// engine, and the viewer driven through the exported functions as the host drives it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/zquery.h"
#include "grid/dbgrideh.h"
#include "os/sim/sim.h"
#include "plugin/glue.h"
#include "plugin/listplug.h"
#include "settings/settings.h"
#include "support/tempdb.h"
#include "ui/forms.h"
#include "viewer/mainform.h"

namespace viewer {

// The tests' view of the window's private state.
struct TfmMainProbe {
  static int WaitCount(const TfmMain& f) { return f.WaitCount; }
  static const settings::TSetupData& SetupData(const TfmMain& f) { return f.SetupData; }
  static const String& OpenedDatabase(const TfmMain& f) { return f.OpenedDatabase; }
  static const String& DefSelect(const TfmMain& f) { return f.DefSelect; }
  static const String& DefSelectLimit(const TfmMain& f) { return f.DefSelectLimit; }
  static const String& TableQuoteChar(const TfmMain& f) { return f.TableQuoteChar; }
  static std::int64_t DefRecordsCount(const TfmMain& f) { return f.DefRecordsCount; }
  static std::int64_t DefColumnsCount(const TfmMain& f) { return f.DefColumnsCount; }
  static const ui::TStringList* TablesList(const TfmMain& f) { return f.SLTablesList; }
  static void FillListFromQuery(TfmMain& f, const String& sql, const String& field,
                                ui::TStrings& list) {
    f.FillListFromQuery(sql, field, list);
  }
  static bool HasStdSearchHandler(const TfmMain& f) {
    return static_cast<bool>(f.FSearchPanelStdUpdateModified);
  }
  static bool ExportToSQLite(TfmMain& f, const String& fileName) {
    return f.ExportToSQLite(fileName);
  }
};

}  // namespace viewer

namespace e2e {

using os::String;
using viewer::TfmMain;
using viewer::TfmMainProbe;

inline std::string U8(const String& s) { return os::StringToUtf8(s); }
inline String W(const std::string& s) { return os::Utf8ToString(s); }

// The items of a string list, for printing and comparing.
inline std::vector<std::string> Items(const ui::TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(U8(list.Strings(i)));
  return out;
}

// The statement's "name" values, in the order the server returns them.
inline std::vector<std::string> Names(data::TZConnection& connection, const std::string& sql) {
  data::TZQuery q(nullptr);
  q.SetConnection(&connection);
  q.SQL().SetText(W(sql));
  q.Open();
  std::vector<std::string> out;
  for (; !q.Eof(); q.Next()) out.push_back(U8(q.Fields()[0]->AsString()));
  return out;
}

inline const char* kUserTablesSql =
    "select rdb$relation_name as name from rdb$relations where rdb$view_blr is null and "
    "(rdb$system_flag is null or rdb$system_flag = 0);";
inline const char* kViewsSql =
    "select rdb$relation_name as name from rdb$relations where rdb$view_blr is not null and "
    "(rdb$system_flag is null or rdb$system_flag = 0);";
inline const char* kSystemTablesSql =
    "select rdb$relation_name as name from rdb$relations where rdb$view_blr is null and "
    "not(rdb$system_flag is null or rdb$system_flag = 0);";

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::sim::Reset();
    os::sim::SetAnsiCodePage(1252);
    os::SetDllDirectory(u"");
    module_ = std::make_unique<twtest::TempFolder>();
    os::sim::SetModuleFolder(W(module_->Path()));
    plugin::LibraryEntry();
    // Each test starts from the defaults, whatever the tests before it in this process did.
    settings::GlobalSetupData = settings::SetDefaultSettings();
    settings::HostIniFileName.clear();
    savedHook_ = data::LoginDialogProc;
    grid::DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime = 2000;
    ui::Application->SetHandle(0);
    ui::Application->SetShowHint(true);
  }

  void TearDown() override {
    for (os::Handle v : viewers_)
      if (os::IsWindow(v)) ListCloseWindow(reinterpret_cast<ListHwnd>(v));
    for (auto it = hosts_.rbegin(); it != hosts_.rend(); ++it)
      if (os::IsWindow(*it)) os::DestroyWindow(*it);
    data::LoginDialogProc = savedHook_;
    databases_.clear();
    os::SetDllDirectory(u"");
    os::sim::SetModuleFolder(u"");
    os::sim::Reset();
    ui::Application->SetHandle(0);
  }

  // A host window: top-level, or a child of `parent`.
  os::Handle Host(os::Handle parent = 0) {
    const os::Handle h = os::sim::CreateWindow(parent, os::Rect{0, 0, 800, 600});
    hosts_.push_back(h);
    return h;
  }

  // A database of the test, made with `statements`; it lives until the test's viewers are closed.
  twtest::TempDatabase& Database(const std::vector<std::string>& statements, int dialect = 3,
                                 const std::string& fileName = "test.fdb") {
    databases_.push_back(std::make_unique<twtest::TempDatabase>(dialect, fileName));
    for (const auto& s : statements) databases_.back()->Exec(s);
    return *databases_.back();
  }
  twtest::StandardDatabase& Standard() {
    auto db = std::make_unique<twtest::StandardDatabase>();
    auto& ref = *db;
    databases_.push_back(std::move(db));
    return ref;
  }

  // Tarnwick.ini in the plug-in's folder, read into fresh defaults as at library start-up.
  void Settings(const std::string& keys) {
    WriteFile(module_->File("Tarnwick.ini"), "[Tarnwick]\r\n" + keys);
    settings::GlobalSetupData = settings::SetDefaultSettings();
    plugin::ListDefaultParamStruct dps{};
    ListSetDefaultParams(&dps);
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // ListLoadW as the host calls it; a viewer it returns is closed when the test ends.
  os::Handle Load(os::Handle host, const String& file, int showFlags = 0) {
    String name = file;
    const os::Handle v =
        reinterpret_cast<os::Handle>(ListLoadW(reinterpret_cast<ListHwnd>(host), name.data(), showFlags));
    if (v) viewers_.push_back(v);
    return v;
  }
  os::Handle Load(os::Handle host, const twtest::TempDatabase& db) { return Load(host, db.Path()); }
  int LoadNext(os::Handle host, os::Handle viewer, const String& file) {
    String name = file;
    return ListLoadNextW(reinterpret_cast<ListHwnd>(host), reinterpret_cast<ListHwnd>(viewer),
                         name.data(), 0);
  }
  static void Close(os::Handle viewer) { ListCloseWindow(reinterpret_cast<ListHwnd>(viewer)); }

  static TfmMain* Form(os::Handle viewer) { return dynamic_cast<TfmMain*>(ui::FindControl(viewer)); }
  // The viewer form being built (during its first load), found among the screen's forms.
  static TfmMain* FormUnderConstruction() {
    for (int i = ui::Screen->FormCount() - 1; i >= 0; --i)
      if (auto* f = dynamic_cast<TfmMain*>(ui::Screen->Forms(i))) return f;
    return nullptr;
  }

  static std::string Status(const TfmMain& f) { return U8(f.panInfo->Caption()); }

  // The user picks an item of the table chooser / the table list.
  static void Pick(const TfmMain& f, int index) { os::sim::PickItem(f.comboTables->Handle(), index); }
  static void PickInList(const TfmMain& f, int index) {
    os::sim::PickItem(f.lbxTables->Handle(), index);
  }
  // The user types a statement into the query line and presses the query button.
  static void RunTyped(const TfmMain& f, const std::string& sql) {
    os::sim::ReplaceText(f.edQuery->Handle(), W(sql));
    os::sim::Click(f.btQuery->Handle());
  }

  // A login hook that records what it is handed and answers `answer`.
  struct LoginCall {
    std::string database, user, password;
  };
  std::vector<LoginCall>& RecordLogins(bool answer = false,
                                       std::function<void(String&, String&)> change = {}) {
    logins_.clear();
    data::LoginDialogProc = [this, answer, change](const String& db, String& user, String& pw) {
      logins_.push_back({U8(db), U8(user), U8(pw)});
      if (change) change(user, pw);
      return answer;
    };
    return logins_;
  }

  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& b : os::sim::MessageBoxes()) out.push_back(U8(b.caption) + "|" + U8(b.text));
    return out;
  }

  std::unique_ptr<twtest::TempFolder> module_;  // the plug-in's folder
  std::vector<os::Handle> hosts_;
  std::vector<os::Handle> viewers_;
  std::vector<std::unique_ptr<twtest::TempDatabase>> databases_;
  std::vector<LoginCall> logins_;
  data::TLoginDialogProc savedHook_;
};

}  // namespace e2e
