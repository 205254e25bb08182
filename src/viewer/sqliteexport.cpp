// The export of the rows on show to a table of an SQLite database file.

#include "viewer/mainform.h"

namespace viewer {

bool TfmMain::ExportToSQLite(const String& FileName) {
  (void)FileName;
  return false;
}

}  // namespace viewer
