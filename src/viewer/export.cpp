// The export command: the rows on show to a CSV file, an XLSX workbook or a table of an SQLite
// file, by the extension of the name chosen in the save dialog.
#include "grid/textexport.h"
#include "grid/xlsxexport.h"
#include "viewer/mainform.h"

namespace viewer {

using namespace ui;

namespace {

bool IsPathDelimiter(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

}  // namespace

// The folder part of a file name, without its trailing delimiter unless that is the root's
// ("C:\", "/"); empty for a bare name.
String ExtractFileDir(const String& FileName) {
  std::size_t n = FileName.size();
  while (n > 0 && !IsPathDelimiter(FileName[n - 1])) --n;
  if (n > 1 && FileName[n - 1] != u':' && !IsPathDelimiter(FileName[n - 2])) --n;
  return FileName.substr(0, n);
}

// The name part of a file name (after the last delimiter).
String ExtractFileName(const String& FileName) {
  std::size_t n = FileName.size();
  while (n > 0 && !IsPathDelimiter(FileName[n - 1])) --n;
  return FileName.substr(n);
}

// From the last "." of the name part to its end, the dot included; empty without one.
String ExtractFileExt(const String& FileName) {
  const String name = ExtractFileName(FileName);
  const std::size_t dot = name.rfind(u'.');
  return dot == String::npos ? String() : name.substr(dot);
}

String ChangeFileExt(const String& FileName, const String& Extension) {
  const String ext = ExtractFileExt(FileName);
  return FileName.substr(0, FileName.size() - ext.size()) + Extension;
}

void TfmMain::mnExportClick(TObject*) {
  TWinControl* const focused = ActiveControl();
  TryFinally(
      [&] {
        SD->InitialDir = ExtractFileDir(OpenedDatabase);
        SD->FileName = ChangeFileExt(ExtractFileName(OpenedDatabase), u".csv");
        SD->Filter = String(u"*.csv|*.csv|*.xlsx|*.xlsx") + u"|*.sqlite3|*.sqlite3";
        SD->FilterIndex = 1;
        if (!SD->Execute(Handle())) return;
        SetWaitCursor(true);
        TryFinally(
            [&] {
              // The three extensions are ASCII: lower-casing beyond ASCII cannot make a name
              // match one of them or miss it.
              const String E = os::AsciiLower(ExtractFileExt(SD->FileName));
              data::TDataSet* ds = DBGrid->DataSource()->DataSet();
              ds->DisableControls();
              TryFinally(
                  [&] {
                    DBGrid->SaveBookmark();
                    TryFinally(
                        [&] {
                          ZQuery1->First();
                          if (E == u".csv") {
                            auto* exporter = new grid::TDataSetTextExporterEh(this);
                            TryFinally(
                                [&] {
                                  exporter->Encoding = grid::eieUTF8Eh;
                                  exporter->DataSet = ZQuery1;
                                  exporter->ExportToFile(SD->FileName);
                                },
                                [&] { exporter->Free(); });
                          } else if (E == u".xlsx") {
                            grid::TDBGridEhExportAsXlsx(DBGrid).ExportToFile(SD->FileName);
                          } else if (E == u".sqlite3") {
                            ExportToSQLite(SD->FileName);
                          }
                          // Anything else writes nothing.
                        },
                        [&] { DBGrid->RestoreBookmark(); });
                  },
                  [&] { ds->EnableControls(); });
            },
            [&] { SetWaitCursor(false); });
      },
      [&] {
        if (focused && focused->CanFocus()) focused->SetFocus();
      });
}

}  // namespace viewer
