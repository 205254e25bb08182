// Test fixtures: temporary folders and Firebird databases made by the embedded engine at test
// time, and one standard database with a bit of everything.
//
//   twtest::TempDatabase db;                       // an empty dialect-3 database, UTF8
//   db.Exec("create table T (ID integer)");        // each call one statement, committed
//   connection.SetDatabase(db.Path());
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "data/zconnection.h"

namespace twtest {

// A fresh folder under the system's temporary folder ($TMPDIR, else /tmp), named
// tarnwick-test-<pid>-<random>; it and everything in it are removed when the object goes, and
// by a later test process when this one ends without that (see support/ownedfolder.h).
inline constexpr const char* kTempFolderPrefix = "tarnwick-test-";
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }  // UTF-8, no trailing separator
  // The full name of a file in the folder (UTF-8 / UTF-16).
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  os::String FileW(const std::string& name) const { return os::Utf8ToString(File(name)); }
  // Writes `bytes` to the file `name` in the folder; returns its full name.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// A new, empty Firebird database file in a TempFolder, made with CREATE DATABASE in the given
// SQL dialect (3 or 1) and default character set UTF8.
class TempDatabase {
 public:
  static constexpr const char* kUser = "SYSDBA";
  static constexpr const char* kPassword = "masterkey";

  explicit TempDatabase(int dialect = 3, const std::string& fileName = "test.fdb");
  ~TempDatabase();
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;

  os::String Path() const { return os::Utf8ToString(pathUtf8_); }
  const std::string& PathUtf8() const { return pathUtf8_; }
  const TempFolder& Folder() const { return folder_; }
  int Dialect() const { return dialect_; }

  // Runs one statement (a whole procedure or trigger body included) and commits it.
  void Exec(const std::string& sqlUtf8);
  void Exec(std::initializer_list<std::string> statements);
  // The fixture's own connection (user SYSDBA), connected on first use.
  data::TZConnection& Connection();
  // Closes the fixture's connection, for a test that wants the file to itself.
  void Disconnect();

 private:
  TempFolder folder_;
  std::string pathUtf8_;
  int dialect_;
  data::TZConnection connection_{nullptr};
};

// Runs `action` after the program's last test, while everything is still there: for what the
// tests of a program share, made on first use (a database whose folder must not outlive them).
void AfterLastTest(std::function<void()> action);

// The standard database, dialect 3. Its contents, which tests may rely on:
//
// Table ALL_TYPES, one column of every kind the data layer maps, rows ID 1, 2, 3:
//   ID integer not null primary key
//   C_CHAR char(10)                    'abc'             null  ''
//   C_VARCHAR varchar(40)              'Grüße, 日本 ✓'    null  ''
//   C_CHAR_OCTETS char(4) octets       x'00FF1020'       null  x'01' (padded: 01000000)
//   C_VARCHAR_OCTETS varchar(8) octets x'C3A9'           null  x''
//   C_SMALLINT smallint                -12               null  -32768
//   C_INTEGER integer                  123456            null  -2147483648
//   C_BIGINT bigint                    9007199254740993  null  -9223372036854775808
//   C_NUMERIC_0 numeric(9,0)           42                null  0
//   C_NUMERIC_2 numeric(9,2)           1234.5            null  -0.05
//   C_DECIMAL_4_2 decimal(4,2)         -12.34            null  0
//   C_NUMERIC_18_4 numeric(18,4)       12345678901234.5678 null -0.0001
//   C_NUMERIC_18_6 numeric(18,6)       123456789012.345678 null 0.000001
//   C_FLOAT float                      0.1               null  -1.5e10
//   C_DOUBLE double precision          3.141592653589793 null  -2.5e-300
//   C_DATE date                        2020-03-06        null  0001-01-01
//   C_TIME time                        14:05:09.5        null  00:00:00
//   C_TIMESTAMP timestamp              2020-03-06 14:05:09 null 1899-12-29 06:00:00
//   C_BOOLEAN boolean                  true              null  false
//   C_MEMO blob sub_type text          'line 1' CR LF 'line 2' LF 'Grüße' CR 'end'
//                                                        null  ''
//   C_BLOB blob sub_type binary        x'89504E470D0A1A0A00FF' null x''
//   C_NONE varchar(20) charset NONE    bytes 'caf' E9 (not UTF-8) null 'plain'
//   C_WIN1252 varchar(20) charset WIN1252 'é€'        null  ''
// Table "My Table" ("Größe" integer, "Name" varchar(20)): rows (1, 'one'), (2, 'two').
// Table "Quote""Table" (ID integer): one row, 7. (Its name holds a double quote.)
// View V_ALL_TYPES: select ID, C_VARCHAR from ALL_TYPES.
// Trigger ALL_TYPES_BI: before insert on ALL_TYPES (does nothing).
// Stored procedure GET_ONE returns (X integer): one row, X = 1.
class StandardDatabase : public TempDatabase {
 public:
  StandardDatabase();
};

}  // namespace twtest
