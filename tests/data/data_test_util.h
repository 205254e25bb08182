// Helpers shared by the data layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/db.h"
#include "data/zquery.h"
#include "support/tempdb.h"

namespace twtest {

inline std::string U8(const os::String& s) { return os::StringToUtf8(s); }
inline os::String W(const std::string& s) { return os::Utf8ToString(s); }

// A query on `connection`, opened on `sql`.
inline std::unique_ptr<data::TZQuery> OpenQuery(data::TZConnection& connection,
                                                const std::string& sql) {
  auto q = std::make_unique<data::TZQuery>(nullptr);
  q->SetConnection(&connection);
  q->SQL().SetText(W(sql));
  q->Open();
  return q;
}

// The text of the first field of the first row of `sql`.
inline std::string ScalarText(data::TZConnection& connection, const std::string& sql) {
  auto q = OpenQuery(connection, sql);
  return U8(q->Fields()[0]->AsString());
}

// Runs `f`, expecting an EDatabaseError; returns its message ("" and a test failure when
// nothing or something else was raised).
template <typename F>
std::string DatabaseErrorOf(F&& f) {
  try {
    f();
  } catch (const ui::EDatabaseError& e) {
    EXPECT_EQ(U8(e.ClassName()), "EDatabaseError");
    return U8(e.Message());
  } catch (const std::exception& e) {
    ADD_FAILURE() << "another exception: " << e.what();
    return {};
  }
  ADD_FAILURE() << "no exception";
  return {};
}

// Records what a data link is told.
class RecordingLink : public data::TDataLink {
 public:
  std::vector<std::string> events;

 protected:
  void ActiveChanged() override { events.push_back("active"); }
  void DataSetChanged() override { events.push_back("changed"); }
  void DataSetScrolled(int distance) override { events.push_back("scrolled " + std::to_string(distance)); }
};

inline std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}

}  // namespace twtest
