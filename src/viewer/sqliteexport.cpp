// The export of the rows on show to a table of an SQLite database file: the file is opened as
// it is, or made anew when there is none, and the table named after the chosen table is
// replaced by the rows; everything else in the file stays.
#include <memory>
#include <string>

#include "sqlite/importer.h"
#include "viewer/mainform.h"

namespace viewer {

// The table's name in the file: the chooser's table, "sqlite_" at its start (reserved by SQLite
// for its own tables, in any case) made "sqlit__", blanks made "_". Any other character stays:
// the name reaches SQL only as a quoted identifier.
String SQLiteTableName(const String& chosen) {
  // Blanks first: "sqlite x" would otherwise become the reserved "sqlite_x" after the prefix
  // test had passed it, and SQLite refuses to make a table of that name.
  String name = chosen;
  for (char16_t& c : name)
    if (c == u' ') c = u'_';
  if (os::AsciiLower(name.substr(0, 7)) == u"sqlite_") name = u"sqlit__" + name.substr(7);
  return name;
}

bool TfmMain::ExportToSQLite(const String& FileName) {
  std::unique_ptr<sqlite::TDISQLite3Database, ui::TObjectDeleter> database(
      new sqlite::TDISQLite3Database(this));
  database->SetDatabaseName(FileName);
  try {
    database->Open();
  } catch (const ui::EFOpenError&) {
    // No database file there yet (SQLite cannot open one): a new one, in SQLite's current
    // file format.
    database->CreateDatabase();
    database->Execute("PRAGMA legacy_file_format=OFF;");
  }
  std::unique_ptr<sqlite::TDISQLite3DataSetImporter, ui::TObjectDeleter> importer(
      new sqlite::TDISQLite3DataSetImporter(this));
  importer->Database = database.get();
  importer->DataSet = ZQuery1;
  const int chosen = comboTables->ItemIndex();
  if (chosen < 0 || chosen >= comboTables->Items()->Count())
    throw ui::EListError(u"List index out of bounds (" + os::Utf8ToString(std::to_string(chosen)) +
                         u")");
  importer->TableName = SQLiteTableName(comboTables->Items()->Strings(chosen));
  importer->Execute();
  return true;
}

}  // namespace viewer
