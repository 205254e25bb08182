#include "support/tempdb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "data/fbclient.h"
#include "data/fbsession.h"
#include "support/ownedfolder.h"

namespace twtest {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // Folders left by test processes that have ended (a crash, a kill at a time limit) go first.
  for (const auto& path : OrphanedFolders(kTempFolderPrefix)) RemoveTree(path);
  path_ = MakeOwnedFolder(kTempFolderPrefix);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string TempFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  const std::string path = File(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

namespace {

// The Linux client library converts file names through the character set of the process's
// LC_CTYPE, read once when it is first used; in the "C" locale no name with a non-ASCII letter
// opens. The tests run with a UTF-8 one, as a Linux desktop does, set before anything loads
// the library. (The Windows client libraries take ANSI or flagged UTF-8 names instead.)
const bool kUtf8Locale = [] {
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  return true;
}();

std::string SqlString(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace

TempDatabase::TempDatabase(int dialect, const std::string& fileName)
    : pathUtf8_(folder_.File(fileName)), dialect_(dialect) {
  const auto& client = data::fb::LoadClient(u"");
  // CREATE DATABASE reads the file name in the locale's character set: a non-ASCII name is
  // made under a plain one and renamed.
  const bool ascii = std::all_of(fileName.begin(), fileName.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::string created = ascii ? pathUtf8_ : folder_.File("creating.fdb");
  data::fb::Session::ExecuteImmediate(
      client,
      "CREATE DATABASE " + SqlString(created) + " USER '" + kUser + "' PASSWORD '" +
          kPassword + "' DEFAULT CHARACTER SET UTF8",
      dialect);
  if (!ascii) fs::rename(created, pathUtf8_);
  connection_.SetDatabase(Path());
  connection_.SetUser(os::Utf8ToString(kUser));
  connection_.SetPassword(os::Utf8ToString(kPassword));
}

TempDatabase::~TempDatabase() { Disconnect(); }

data::TZConnection& TempDatabase::Connection() {
  connection_.Connect();
  return connection_;
}

void TempDatabase::Disconnect() { connection_.Disconnect(); }

void AfterLastTest(std::function<void()> action) {
  class Action : public ::testing::Environment {
   public:
    explicit Action(std::function<void()> action) : action_(std::move(action)) {}
    void TearDown() override {
      if (auto action = std::exchange(action_, nullptr)) action();
    }

   private:
    std::function<void()> action_;
  };
  // An environment added while the tests run is torn down with the others after the last one.
  ::testing::AddGlobalTestEnvironment(new Action(std::move(action)));
}

void TempDatabase::Exec(const std::string& sqlUtf8) {
  Connection().ExecuteDirect(os::Utf8ToString(sqlUtf8));
}

void TempDatabase::Exec(std::initializer_list<std::string> statements) {
  for (const auto& s : statements) Exec(s);
}

StandardDatabase::StandardDatabase() : TempDatabase(3) {
  Exec({
      "create table ALL_TYPES ("
      " ID integer not null primary key,"
      " C_CHAR char(10),"
      " C_VARCHAR varchar(40),"
      " C_CHAR_OCTETS char(4) character set octets,"
      " C_VARCHAR_OCTETS varchar(8) character set octets,"
      " C_SMALLINT smallint,"
      " C_INTEGER integer,"
      " C_BIGINT bigint,"
      " C_NUMERIC_0 numeric(9,0),"
      " C_NUMERIC_2 numeric(9,2),"
      " C_DECIMAL_4_2 decimal(4,2),"
      " C_NUMERIC_18_4 numeric(18,4),"
      " C_NUMERIC_18_6 numeric(18,6),"
      " C_FLOAT float,"
      " C_DOUBLE double precision,"
      " C_DATE date,"
      " C_TIME time,"
      " C_TIMESTAMP timestamp,"
      " C_BOOLEAN boolean,"
      " C_MEMO blob sub_type text,"
      " C_BLOB blob sub_type binary,"
      " C_NONE varchar(20) character set none,"
      " C_WIN1252 varchar(20) character set win1252)",
      "insert into ALL_TYPES values (1, 'abc', 'Grüße, 日本 ✓', x'00FF1020', x'C3A9',"
      " -12, 123456, 9007199254740993, 42, 1234.5, -12.34, 12345678901234.5678,"
      " 123456789012.345678, 0.1, 3.141592653589793, '2020-03-06', '14:05:09.5',"
      " '2020-03-06 14:05:09', true,"
      " 'line 1' || ascii_char(13) || ascii_char(10) || 'line 2' || ascii_char(10) || 'Grüße'"
      " || ascii_char(13) || 'end',"
      " x'89504E470D0A1A0A00FF', x'636166E9', 'é€')",
      "insert into ALL_TYPES (ID) values (2)",
      "insert into ALL_TYPES values (3, '', '', x'01', x'', -32768, -2147483648,"
      " -9223372036854775808, 0, -0.05, 0, -0.0001, 0.000001, -1.5e10, -2.5e-300,"
      " '0001-01-01', '00:00:00', '1899-12-29 06:00:00', false, '', x'', 'plain', '')",
      "create table \"My Table\" (\"Größe\" integer, \"Name\" varchar(20))",
      "insert into \"My Table\" values (1, 'one')",
      "insert into \"My Table\" values (2, 'two')",
      "create table \"Quote\"\"Table\" (ID integer)",
      "insert into \"Quote\"\"Table\" values (7)",
      "create view V_ALL_TYPES as select ID, C_VARCHAR from ALL_TYPES",
      "create trigger ALL_TYPES_BI for ALL_TYPES before insert as begin end",
      "create procedure GET_ONE returns (X integer) as begin X = 1; suspend; end",
  });
}

}  // namespace twtest
