// The simulated desktop's records in a long run: the event log, the message boxes and the save
// dialogs keep their latest entries, in order, and stop growing.
#include <gtest/gtest.h>

#include "os/sim/sim.h"

namespace {

TEST(SimRecords, ALongRunKeepsTheLatestEntriesOnly) {
  os::sim::Reset();
  const std::size_t n = 3 * os::sim::kRecordLimit + 7;
  for (std::size_t i = 0; i < n; ++i) {
    os::SetCursor(i % 2 ? os::Cursor::HourGlass : os::Cursor::Default);
    os::MessageBox(0, os::Utf8ToString(std::to_string(i)), u"box", os::mbOk);
    os::SaveDialogParams params;
    params.title = os::Utf8ToString(std::to_string(i));
    os::GetSaveFileName(0, params);
  }
  const auto& events = os::sim::Events();
  const auto boxes = os::sim::MessageBoxes();
  const auto dialogs = os::sim::SaveDialogs();
  EXPECT_LE(events.size(), os::sim::kRecordLimit);
  EXPECT_LE(boxes.size(), os::sim::kRecordLimit);
  EXPECT_LE(dialogs.size(), os::sim::kRecordLimit);
  EXPECT_GE(boxes.size(), os::sim::kRecordLimit / 2);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, os::sim::EventKind::MessageBox);
  EXPECT_EQ(os::StringToUtf8(events.back().text), std::to_string(n - 1));
  ASSERT_FALSE(boxes.empty());
  ASSERT_FALSE(dialogs.empty());
  // The latest, in order, without a gap.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    ASSERT_EQ(os::StringToUtf8(boxes[i].text), std::to_string(n - boxes.size() + i)) << i;
  EXPECT_EQ(os::StringToUtf8(dialogs.back().params.title), std::to_string(n - 1));
  os::sim::Reset();
  EXPECT_TRUE(os::sim::Events().empty());
}

}  // namespace
