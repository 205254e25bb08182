// The viewer's export command: the save dialog as the user answers it, the file the chosen
// extension selects, and the window as it was after every export.
#include <unistd.h>

#include "e2e_fixture.h"
#include "support/exportread.h"
#include "ui/controls.h"

namespace e2e {
namespace {

// Fixture for the export command. Open loads the standard database and records its folder, Answer
// decides how the next save dialogs are answered, and Export runs the menu handler. Every answered
// name lands in the temporary folder out_, where OutFile and Exists look for it.
class ExportCommand : public ViewerTest {
 protected:
  // The standard database in a viewer, ALL_TYPES on show (the first table).
  TfmMain* Open() {
    auto& db = Standard();
    // Kept so that DialogStartsFromTheDatabasesFolderAndName can compare the dialog's initialDir
    // with it.
    dbFolder_ = db.Folder().Path();
    const os::Handle v = Load(Host(), db);
    EXPECT_NE(v, 0u);
    TfmMain* f = Form(v);
    EXPECT_EQ(U8(f->comboTables->Text()), "ALL_TYPES");
    return f;
  }

  // The user answers the save dialog with `name` in the output folder (nullopt: Cancel).
  void Answer(std::optional<std::string> name) {
    // The handler replaces the one set before, so each Answer governs every later dialog until the
    // next Answer. The name is captured by value, so the lambda does not depend on the argument
    // once Answer returns. Returning false stands for Cancel.
    os::sim::SetSaveDialogHandler([this, name](os::sim::SaveDialogCall& call) {
      if (!name) return false;
      // A name with a folder part, such as "no-such-folder/rows.csv", gives a path under out_
      // whose folder need not exist.
      call.params.fileName = out_.FileW(*name);
      return true;
    });
  }

  // "Export..." as the menu runs it: an error goes to the application's error display.
  static void Export(TfmMain* f) {
    // Running inside RunGuarded turns an exception into a message box, which BoxTexts reports,
    // instead of letting it leave the test.
    ui::RunGuarded(f, [&] { f->mnExportClick(f); });
  }

  std::string OutFile(const std::string& name) const { return out_.File(name); }
  // access with F_OK tests only that the path exists: 0 means it does.
  bool Exists(const std::string& name) const { return access(out_.File(name).c_str(), F_OK) == 0; }

  std::string dbFolder_;
  twtest::TempFolder out_;
};

// Two cancelled exports in a row are both checked, so the second dialog starts from the same
// folder and name as the first. Cancel itself shows no box.
TEST_F(ExportCommand, DialogStartsFromTheDatabasesFolderAndName) {
  TfmMain* f = Open();
  Answer(std::nullopt);
  Export(f);
  Export(f);
  const auto calls = os::sim::SaveDialogs();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& c : calls) {
    EXPECT_EQ(c.owner, f->Handle());
    EXPECT_EQ(U8(c.params.initialDir), dbFolder_);
    EXPECT_EQ(U8(c.params.fileName), "test.csv");
    EXPECT_EQ(U8(c.params.filter), "*.csv|*.csv|*.xlsx|*.xlsx|*.sqlite3|*.sqlite3");
    // Index 1 is the first filter pair, *.csv, which agrees with defaultExt.
    EXPECT_EQ(c.params.filterIndex, 1);
    EXPECT_EQ(U8(c.params.defaultExt), "csv");
    EXPECT_TRUE(c.params.overwritePrompt && c.params.hideReadOnly && c.params.enableSizing);
  }
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
}

TEST_F(ExportCommand, FileNamePartsAsTheDialogIsGivenThem) {
  struct Case {
    std::string path, dir, name, ext;
  };
  // The directory keeps its trailing backslash only for a drive root. The extension is found only
  // in the name part, so the dot in "u.x" is not one. A bare name gives an empty directory.
  const Case cases[] = {
      {"C:\\Data\\EMPLOYEE.FDB", "C:\\Data", "EMPLOYEE.FDB", ".FDB"},
      {"C:\\EMPLOYEE.FDB", "C:\\", "EMPLOYEE.FDB", ".FDB"},
      {"/home/u/db.v2.fdb", "/home/u", "db.v2.fdb", ".fdb"},
      {"/home/u.x/noext", "/home/u.x", "noext", ""},
      {"EMPLOYEE", "", "EMPLOYEE", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(viewer::ExtractFileDir(W(c.path))), c.dir) << c.path;
    EXPECT_EQ(U8(viewer::ExtractFileName(W(c.path))), c.name) << c.path;
    EXPECT_EQ(U8(viewer::ExtractFileExt(W(c.path))), c.ext) << c.path;
  }
  // An existing extension is replaced, and a name without one gets it appended.
  EXPECT_EQ(U8(viewer::ChangeFileExt(u"EMPLOYEE.FDB", u".csv")), "EMPLOYEE.csv");
  EXPECT_EQ(U8(viewer::ChangeFileExt(u"EMPLOYEE", u".csv")), "EMPLOYEE.csv");
}

TEST_F(ExportCommand, CsvAndXlsxOfTheTableOnShowByTheLowerCasedExtension) {
  TfmMain* f = Open();
  Answer("rows.CSV");
  Export(f);
  const std::string csv = twtest::ReadFileBytes(OutFile("rows.CSV"));
  // The CSV begins with the UTF-8 byte order mark, which is cut off before the rows are parsed.
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  std::string error;
  const auto lines = twtest::ParseDelimited(csv.substr(3), error);
  EXPECT_EQ(error, "");
  // The header line plus the three rows of ALL_TYPES.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0][0], "ID");
  EXPECT_EQ(lines[0].size(), static_cast<std::size_t>(f->ZQuery1->FieldCount()));

  Answer("rows.Xlsx");
  Export(f);
  const twtest::XlsxBook book = twtest::ReadXlsx(OutFile("rows.Xlsx"));
  EXPECT_EQ(book.error, "");
  EXPECT_EQ(book.sheets, (std::vector<std::string>{"Sheet1"}));
  EXPECT_EQ(book.maxRow, 4);
  EXPECT_EQ(book.cells.at("A1").value, "\"" + U8(f->DBGrid->Columns()[0]->Title().Caption()) + "\"");
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
}

TEST_F(ExportCommand, OtherExtensionsWriteNothingAndShowNothing) {
  TfmMain* f = Open();
  // Each name has an extension other than csv or xlsx, no extension at all, or a csv that is not
  // the last extension.
  for (const std::string name : {"rows.txt", "rows.sqlite", "rows.db", "rows", "rows.csv.bak"}) {
    Answer(name);
    Export(f);
    EXPECT_FALSE(Exists(name)) << name;
  }
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
}

TEST_F(ExportCommand, TypedQuerySortedAndFilteredIsExportedAsShown) {
  TfmMain* f = Open();
  RunTyped(*f, "select ID, C_SMALLINT as S from ALL_TYPES");
  f->ZQuery1->SetSortedFields(u"ID DESC");
  f->ZQuery1->SetFilter(u"ID <> 2");
  f->ZQuery1->SetFiltered(true);
  Answer("typed.csv");
  Export(f);
  // The descending sort and the filter ID <> 2 leave 3 and then 1. Fields are separated by ";" and
  // lines end in CRLF, and the header uses the alias S.
  EXPECT_EQ(twtest::ReadFileBytes(OutFile("typed.csv")), "\xEF\xBB\xBFID;S\r\n3;-32768\r\n1;-12\r\n");
  Answer("typed.xlsx");
  Export(f);
  const twtest::XlsxBook book = twtest::ReadXlsx(OutFile("typed.xlsx"));
  EXPECT_EQ(book.error, "");
  EXPECT_EQ(book.maxRow, 3);
  EXPECT_EQ(book.cells.at("B1").value, "\"S\"");
  EXPECT_EQ(book.cells.at("A2").value, "3");
  EXPECT_EQ(book.cells.at("A3").value, "1");
}

TEST_F(ExportCommand, RecordPlaceFocusAndCursorAreAsBeforeEveryExport) {
  TfmMain* f = Open();
  RunTyped(*f, "select a.ID, b.ID as ID2 from ALL_TYPES a cross join ALL_TYPES b "
               "cross join ALL_TYPES c cross join ALL_TYPES d");  // 81 rows
  // Record 40 of 81 lies far enough down that the grid scrolls, which the assertion on top
  // confirms before any export runs.
  f->ZQuery1->SetRecNo(40);
  f->DBGrid->SetFocus();
  const int top = f->DBGrid->TopRecNo();
  ASSERT_GT(top, 1);
  // A CSV, an XLSX, an ignored extension and a Cancel. After each of them, the record, the scroll
  // position, the enabled controls, the wait count, the cursor and the focus must be as they were
  // before.
  for (const std::optional<std::string>& name :
       {std::optional<std::string>("a.csv"), std::optional<std::string>("a.xlsx"),
        std::optional<std::string>("a.txt"), std::optional<std::string>()}) {
    Answer(name);
    Export(f);
    const std::string what = name ? *name : "cancel";
    EXPECT_EQ(f->ZQuery1->RecNo(), 40) << what;
    EXPECT_EQ(f->DBGrid->TopRecNo(), top) << what;
    EXPECT_FALSE(f->ZQuery1->ControlsDisabled()) << what;
    EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0) << what;
    EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default) << what;
    EXPECT_EQ(os::GetFocus(), f->DBGrid->Handle()) << what;
  }
  // The focus goes back to the query line just as well.
  f->edQuery->SetFocus();
  // Cancelling still hands the focus back to the query line, which held it before.
  Answer(std::nullopt);
  Export(f);
  EXPECT_EQ(os::GetFocus(), f->edQuery->Handle());
}

TEST_F(ExportCommand, FileThatCannotBeCreatedShowsTheErrorAndLeavesNothing) {
  TfmMain* f = Open();
  f->ZQuery1->SetRecNo(2);
  // RecNo 2 is set first so that the test can show the record is kept when creating the file
  // fails.
  Answer("no-such-folder/rows.csv");
  Export(f);
  Answer("no-such-folder/rows.xlsx");
  Export(f);
  const std::string csv = OutFile("no-such-folder/rows.csv");
  const std::string xlsx = OutFile("no-such-folder/rows.xlsx");
  // One box per failed export. Each entry is the caption, "|", the exception class, "\r" and the
  // message.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "Tarnwick Error|EFCreateError\rCannot create file \"" + csv +
                                "\". No such file or directory",
                            "Tarnwick Error|EFCreateError\rCannot create file \"" + xlsx +
                                "\". No such file or directory"}));
  EXPECT_EQ(f->ZQuery1->RecNo(), 2);
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
  EXPECT_FALSE(f->ZQuery1->ControlsDisabled());
}

TEST_F(ExportCommand, FailedWriteIsShownAndTheWindowIsRestored) {
  TfmMain* f = Open();
  f->ZQuery1->SetRecNo(3);
  // Names that lead to /dev/full, which takes the creation and refuses the bytes.
  for (const std::string name : {"full.csv", "full.xlsx"}) {
    // symlink returns 0 on success. The link is made before Answer, so the path the dialog returns
    // leads to the device.
    ASSERT_EQ(symlink("/dev/full", OutFile(name).c_str()), 0);
    Answer(name);
    Export(f);
  }
  const auto boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const std::string name = OutFile(i == 0 ? "full.csv" : "full.xlsx");
    // rfind with position 0 tests for a prefix, which leaves the system's error text after the
    // quoted name unchecked.
    EXPECT_EQ(boxes[i].rfind("Tarnwick Error|EWriteError\rCannot write file \"" + name + "\". ", 0), 0u)
        << boxes[i];
  }
  EXPECT_EQ(f->ZQuery1->RecNo(), 3);
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
  EXPECT_FALSE(f->ZQuery1->ControlsDisabled());
}

TEST_F(ExportCommand, ClosedDatasetFailsBeforeAnyFileIsTouched) {
  TfmMain* f = Open();
  RunTyped(*f, "select * from NOWHERE");
  ASSERT_FALSE(f->ZQuery1->Active());
  // The count is taken after the failed query, so only the export's own box is counted.
  const std::size_t boxes = os::sim::MessageBoxes().size();
  Answer("closed.csv");
  Export(f);
  ASSERT_EQ(os::sim::MessageBoxes().size(), boxes + 1);
  EXPECT_EQ(BoxTexts().back(),
            "Tarnwick Error|EDatabaseError\rZQuery1: Cannot perform this operation on a closed "
            "dataset");
  // The error is raised before any file is created.
  EXPECT_FALSE(Exists("closed.csv"));
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
}

}  // namespace
}  // namespace e2e
