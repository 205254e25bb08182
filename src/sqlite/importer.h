// Stores the records of a dataset as one table of an SQLite database: the table is dropped and
// made anew with a column per field, and every record goes in through one prepared INSERT, all
// in one transaction, which is rolled back on any failure so that the file keeps what it held.
#pragma once

#include <string>

#include "data/db.h"
#include "sqlite/database.h"

namespace sqlite {

// SQLite's column type for a field data type ("TEXT", "INTEGER", "REAL", "DATE", "TIME",
// "DATETIME", "INTEGER PRIMARY KEY", "BLOB"); nullptr for a type that has none.
const char* ColumnTypeOf(data::TFieldType type);

// `name` as an SQL identifier: in double quotes, every double quote in it doubled. Names come
// from the database being viewed, so they reach SQL only this way.
std::string QuotedIdentifier(const String& name);

class TDISQLite3DataSetImporter : public ui::TComponent {
 public:
  using ui::TComponent::TComponent;

  TDISQLite3Database* Database = nullptr;
  data::TDataSet* DataSet = nullptr;
  String TableName;

  // Replaces the table TableName of Database with the records of DataSet, from the first to
  // the last, in the order and under the filter on show; the dataset's current record is kept.
  // Opens the database and the dataset for the run when they are closed. Raises ESQLite3 for
  // what SQLite refuses and EAssertionFailed "Error <type name>" for a field of a type that
  // has no column type; either way nothing of the run stays in the file.
  void Execute();
};

}  // namespace sqlite
