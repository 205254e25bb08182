// The road of a database file through the main viewer window: load, connect, table list, the
// table and typed queries, the status line and the hourglass cursor.
#include <memory>
#include <string>

#include "data/tablelists.h"
#include "os/os.h"
#include "viewer/mainform.h"

namespace viewer {

using namespace ui;

namespace {

// Server versions whose table names go into the queries bare (the whole version text, exactly).
constexpr const char16_t* kBareNameVersions[] = {u"1.0", u"1.5", u"2.0", u"2.1"};

// The client library's subfolder in the plug-in's folder, by the width of the build.
constexpr const char16_t* kEmbeddedFolder =
    sizeof(void*) == 8 ? u"EmbeddedDLL_x64" : u"EmbeddedDLL_x86";

constexpr int kLongPathThreshold = 256;
constexpr int kFitRows = 1000;
constexpr int kFitMilliseconds = 10000;

String ToText(std::int64_t n) { return os::Utf8ToString(std::to_string(n)); }

// Formats with "%s" and "%d" taking the next argument (already text) and "%%" a percent sign.
// The arguments are not scanned again, so a name holding "%s" goes in as it is.
String Format(const String& format, std::initializer_list<String> args) {
  String out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (c == u'%' && i + 1 < format.size()) {
      const char16_t spec = format[i + 1];
      if (spec == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      if (spec == u's' || spec == u'd') {
        if (arg != args.end()) out += *arg++;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// A name from the database as a standard quoted identifier's content: each double quote
// doubled, so that a table whose name holds one can still be opened.
String QuoteInnerQuotes(const String& name) {
  String out;
  out.reserve(name.size());
  for (char16_t c : name) {
    out += c;
    if (c == u'"') out += u'"';
  }
  return out;
}

}  // namespace

// Servers before 2.5 know no quoted identifiers. In a dialect 1 database a double quote
// delimits a string, not a name, whatever the server: there too the names go in bare.
String TableQuoteCharFor(const String& productVersion, int dialect) {
  if (dialect == 1) return String();
  for (const char16_t* bare : kBareNameVersions)
    if (productVersion == bare) return String();
  return u"\"";
}

// Only a Windows name takes the prefix: one that starts with a drive letter and a backslash, or
// a network name (two backslashes, server, share). Anything else, a Unix path in the Linux
// builds or a server's connection string ("host:/path"), means something else with "\\?\" in
// front of it and goes as it is.
String AddLongPathPrefix(const String& path) {
  if (path.size() < static_cast<std::size_t>(kLongPathThreshold)) return path;
  if (path.find(u"\\\\?\\") != String::npos) return path;
  if (path.rfind(u"\\\\", 0) == 0) return u"\\\\?\\UNC\\" + path.substr(2);
  const bool driveLetter = ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
                           path[1] == u':' && path[2] == u'\\';
  return driveLetter ? u"\\\\?\\" + path : path;
}

bool TfmMain::GlobalLoadNextImage(const String& FileName) { return LoadFile(FileName); }

// Opens the file and shows its first table. Every failure of the ordinary kind gives false and
// no message of its own; the hourglass stays on from the first step to the last.
bool TfmMain::LoadFile(const String& FileName) {
  bool result = false;
  SetWaitCursor(true);
  TryFinally(
      [&] {
        try {
          const String path = AddLongPathPrefix(FileName);
          comboTables->Items()->BeginUpdate();
          comboTables->Items()->Clear();
          comboTables->SetItemIndex(-1);
          lbxTables->Items()->BeginUpdate();
          lbxTables->Items()->Clear();
          lbxTables->SetItemIndex(-1);
          TryFinally(
              [&] {
                if (ZQuery1->Active()) ZQuery1->Close();
                ZConnection1->Disconnect();
                if (OpenDatabase(path) && LoadTablesList()) {
                  lbxTables->Items()->Assign(*SLTablesList);
                  comboTables->Items()->Assign(*SLTablesList);
                  comboTables->SetItemIndex(0);
                  lbxTables->SetItemIndex(0);
                  edQuery->SetText(String());
                  OpenQuery(String());
                  DefRecordsCount = ZQuery1->RecordCount();
                  DefColumnsCount = ZQuery1->FieldCount();
                  UpdateInfoPanel();
                  result = true;
                }
              },
              [&] {
                lbxTables->Items()->EndUpdate();
                comboTables->Items()->EndUpdate();
              });
        } catch (const Exception&) {
          result = false;
        }
      },
      [&] { SetWaitCursor(false); });
  return result;
}

// Connects: first with the login of the window's settings, silently; when that fails, once more
// through the login dialog. True when the connection is open afterwards.
bool TfmMain::OpenDatabase(const String& FileName) {
  bool ok = false;
  try {
    ZConnection1->SetDatabase(FileName);
    ZConnection1->SetUser(SetupData.User);
    ZConnection1->SetPassword(SetupData.Password);
    ZConnection1->SetLoginPrompt(false);

    try {
      ConnectDatabase();
      ok = ZConnection1->Connected();
    } catch (const Exception&) {
      ok = false;  // the login dialog follows
    }

    if (!ok) {
      ZConnection1->SetLoginPrompt(true);
      ConnectDatabase();
      ok = ZConnection1->Connected();
    }

    if (ok) {
      OpenedDatabase = FileName;
      // The quoted forms hold while the version cannot be read.
      TableQuoteChar = u"\"";
      DefSelect = u"select * from \"%s\"";
      DefSelectLimit = u"select first %d * from \"%s\"";
      TableQuoteChar = TableQuoteCharFor(
          ZConnection1->GetMetadata()->GetDatabaseInfo()->GetDatabaseProductVersion(),
          ZConnection1->Dialect());
      const String& q = TableQuoteChar;
      DefSelect = u"select * from " + q + u"%s" + q;
      DefSelectLimit = u"select first %d * from " + q + u"%s" + q;
    }
    return ok;
  } catch (const Exception& e) {
    OpenedDatabase.clear();
    // The box belongs to this window, so that it is modal over the host's window too: the
    // host must not close or reload the viewer while its load waits for the answer.
    if (SetupData.ShowOpenError && !dynamic_cast<const EAssertionFailed*>(&e))
      os::MessageBox(Handle(), e.Message(), u"Tarnwick", os::mbOk | os::mbIconError);
    return ok;
  }
}

// One connect attempt with the client library that the settings choose. The DLL search
// folder is set only for the connect and is back at the system's default afterwards.
void TfmMain::ConnectDatabase() {
  if (SetupData.LoadEmbeddedDLL) {
    String folder = os::ModuleFolder();
    if (!folder.empty() && folder.back() != os::PathDelimiter()) folder += os::PathDelimiter();
    folder += kEmbeddedFolder;
    const String prefix = folder + os::PathDelimiter();
    String library = prefix + u"gds32.dll";
    if (!os::FileExists(library)) library = prefix + u"fbembed.dll";
    TryFinally(
        [&] {
          if (os::FileExists(library)) {
            os::SetDllDirectory(folder);
            ZConnection1->SetLibraryLocation(library);
            ZConnection1->SetHostName(String());
          }
          // Neither file: the library and host stay as they were (at first the default client
          // library and the form's "localhost").
          ZConnection1->Connect();
        },
        [] { os::SetDllDirectory(String()); });
    return;
  }
  ZConnection1->SetLibraryLocation(String());
  ZConnection1->SetHostName(String());
  TryFinally([&] { ZConnection1->Connect(); }, [] { os::SetDllDirectory(String()); });
}

// User tables, then views (object value 2), then, when asked for, system tables; each group in
// the order the server returns it. True when the list holds at least one name.
bool TfmMain::LoadTablesList() {
  try {
    SLTablesList->Clear();
    std::unique_ptr<data::TZQuery, TObjectDeleter> query(new data::TZQuery(nullptr));
    query->SetConnection(ZConnection1);
    auto append = [&](const char16_t* sql, std::intptr_t object) {
      query->SQL().SetText(sql);
      query->Open();
      data::TField* name = query->FieldByName(u"name");
      for (; !query->Eof(); query->Next()) SLTablesList->AddObject(name->AsString(), object);
      query->Close();
    };
    append(data::kUserTablesSql, 0);
    append(data::kViewsSql, data::kViewObject);
    if (SetupData.AddSystemTables) {
      try {
        append(data::kSystemTablesSql, 0);
      } catch (const Exception&) {
        // The user tables and views are enough to go on with.
      }
    }
    return SLTablesList->Count() > 0;
  } catch (const Exception&) {
    return false;
  }
}

// Opens the table chosen in comboTables (SQL empty) or the statement typed by the user, fits
// the columns and writes the status line. Errors pass on to the caller.
void TfmMain::OpenQuery(const String& SQL) {
  SetWaitCursor(true);
  TryFinally(
      [&] {
        if (ZQuery1->Active()) ZQuery1->Close();
        if (SQL.empty()) {
          ZQuery1->SetFiltered(false);
          const int index = comboTables->ItemIndex();
          if (index < 0 || index >= comboTables->Items()->Count())
            throw EListError(u"List index out of bounds (" + ToText(index) + u")");
          String table = comboTables->Items()->Strings(index);
          // The name comes from the database file: inside quotes it must stay one identifier.
          if (TableQuoteChar == u"\"") table = QuoteInnerQuotes(table);
          const String statement =
              SetupData.UseRowLimit && SetupData.LimitRows > 0
                  ? Format(DefSelectLimit, {ToText(SetupData.LimitRows), table})
                  : Format(DefSelect, {table});
          ZQuery1->SQL().SetText(statement);
          edQuery->SetText(ZQuery1->SQL().Text());
        } else {
          // What the user typed goes to the server as typed.
          ZQuery1->SQL().SetText(SQL);
          ZQuery1->SetFiltered(false);
        }
        ZQuery1->SetSortedFields(String());
        AppliedFilters.clear();
        ZQuery1->Open();

        for (int i = 0; i < DBGrid->Columns().Count(); ++i)
          DBGrid->Columns().Items(i)->SetMaxWidth(Screen->Width());
        data::TDataSet* dataSet = DataSource1->DataSet();
        dataSet->DisableControls();
        TryFinally([&] { DBGrid->OptimizeAllColsWidth(kFitRows, kFitMilliseconds); },
                   [&] { dataSet->EnableControls(); });
        UpdateInfoPanel();
      },
      [&] { SetWaitCursor(false); });
}

void TfmMain::UpdateInfoPanel() {
  const bool limitReached = SetupData.UseRowLimit && SetupData.LimitRows > 0 &&
                            static_cast<std::int64_t>(SetupData.LimitRows) == DefRecordsCount;
  const String format = limitReached ? u"Table: %d/%d,  Records: %d/*%d,  Fields: %d/%d"
                                     : u"Table: %d/%d,  Records: %d/%d,  Fields: %d/%d";
  panInfo->SetCaption(Format(format, {ToText(comboTables->ItemIndex() + 1),
                                      ToText(comboTables->Items()->Count()),
                                      ToText(ZQuery1->RecordCount()), ToText(DefRecordsCount),
                                      ToText(ZQuery1->FieldCount()), ToText(DefColumnsCount)}));
}

// Only the outermost pair of a nest changes the cursor.
void TfmMain::SetWaitCursor(bool On) {
  if (On) {
    ++WaitCount;
    if (WaitCount <= 1) Screen->SetCursor(crHourGlass);
  } else {
    --WaitCount;
    if (WaitCount <= 0) Screen->SetCursor(crDefault);
  }
}

void TfmMain::comboTablesChange(TObject*) {
  lbxTables->SetItemIndex(comboTables->ItemIndex());
  edQuery->SetText(String());
  OpenQuery(String());
  DefRecordsCount = ZQuery1->RecordCount();
  DefColumnsCount = ZQuery1->FieldCount();
  UpdateInfoPanel();
}

void TfmMain::lbxTablesClick(TObject* Sender) {
  comboTables->SetItemIndex(lbxTables->ItemIndex());
  comboTablesChange(Sender);
}

void TfmMain::btQueryClick(TObject*) {
  try {
    OpenQuery(edQuery->Text());
    UpdateInfoPanel();
  } catch (const Exception& e) {
    ApplicationEvents1Exception(nullptr, e);
  }
}

}  // namespace viewer
