// The benchmarks' table: BENCH (INTEGER primary key, VARCHAR(40), DOUBLE PRECISION, TIMESTAMP,
// VARCHAR(100)) with a given number of rows, made once per row count in a database under
// /tmp/tarnwick-bench and reused by later runs.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/fbclient.h"
#include "data/fbsession.h"
#include "data/zquery.h"

namespace bench {

constexpr const char* kSelect = "select ID, NAME, AMOUNT, CREATED, NOTE from BENCH";

// The database's path; made first when it is not there.
inline std::string MakeDatabase(long rows) {
  namespace fb = data::fb;
  const std::filesystem::path folder = "/tmp/tarnwick-bench";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / ("open_table_" + std::to_string(rows) + ".fdb")).string();
  if (std::filesystem::exists(path)) return path;
  const std::string building = path + ".building";
  std::filesystem::remove(building);
  std::printf("creating: %s\n", path.c_str());
  std::fflush(stdout);
  fb::Session::ExecuteImmediate(fb::LoadClient(u""),
                                "CREATE DATABASE '" + building +
                                    "' USER 'SYSDBA' PASSWORD 'masterkey' "
                                    "DEFAULT CHARACTER SET UTF8",
                                3);
  {
    data::TZConnection c(nullptr);
    c.SetDatabase(os::Utf8ToString(building));
    c.SetUser(u"SYSDBA");
    c.Connect();
    c.ExecuteDirect(
        u"create table BENCH (ID integer not null primary key, NAME varchar(40), "
        u"AMOUNT double precision, CREATED timestamp, NOTE varchar(100))");
    // Names of 9 to 19 characters, notes of 20 to 79, a null now and then.
    c.ExecuteDirect(os::Utf8ToString(
        "execute block as declare i integer = 0; begin while (i < " + std::to_string(rows) +
        ") do begin insert into BENCH values (:i, 'name ' || :i, "
        "iif(mod(:i, 17) = 0, null, :i * 1.5), "
        "dateadd(:i second to timestamp '2020-01-01 00:00:00'), "
        "rpad('note ', 20 + mod(:i, 60), 'x')); i = i + 1; end end"));
    c.Disconnect();
  }
  std::filesystem::rename(building, path);
  return path;
}

// The table of `rows` rows (made first when it is not there): a connection to its database and
// a query of it on that connection, not opened yet.
struct Table {
  data::TZConnection conn{nullptr};
  data::TZQuery query{nullptr};

  explicit Table(long rows) {
    conn.SetDatabase(os::Utf8ToString(MakeDatabase(rows)));
    conn.SetUser(u"SYSDBA");
    conn.Connect();
    query.SetConnection(&conn);
    query.SQL().SetText(os::Utf8ToString(kSelect));
  }
};

}  // namespace bench
