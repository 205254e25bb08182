// A short soak: a couple of hundred loads and closes in one process, and after every close the
// platform's objects, the forms and components, and the Firebird attachments and transactions
// back where they started (the long run is bench/soak).
#include <gtest/gtest.h>

#include <cstdlib>

#include "soak/soak_driver.h"

namespace {

int Cycles() {
  const char* n = std::getenv("TW_SOAK_CYCLES");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 200;
}

TEST(Soak, EveryCloseLeavesTheCountsWhereTheyStarted) {
  soak::Driver driver;
  const soak::Counts start = driver.Measure();
  std::printf("[ start ] %s\n", soak::Describe(start).c_str());
  const int cycles = Cycles();
  int failed = 0;
  for (int n = 0; n < cycles && failed < 5; ++n) {
    const auto problems = driver.Cycle(n);
    for (const auto& p : problems) ADD_FAILURE() << p;
    if (!problems.empty()) ++failed;
  }
  std::printf("[ end   ] %s after %d cycles\n", soak::Describe(driver.Measure()).c_str(), cycles);
  // The counting sees what a load holds: without that the checks above would prove nothing.
  const soak::Counts open = driver.InRecordView(), loaded = driver.BeforeClose();
  std::printf("[ record view open ] %s\n[ before the close ] %s\n", soak::Describe(open).c_str(),
              soak::Describe(loaded).c_str());
  EXPECT_GT(open.objects.windows, start.objects.windows);
  EXPECT_GT(open.objects.fonts, 0);
  EXPECT_GT(open.objects.brushes, 0);
  EXPECT_GT(open.objects.bitmaps, 0);
  EXPECT_GT(open.forms, start.forms);
  EXPECT_GE(open.attachments, 1);
  EXPECT_GE(loaded.attachments, 1);
}

}  // namespace
