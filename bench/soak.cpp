// Thousands of loads and closes of the viewer in one process on the simulated desktop, as a
// file manager that keeps the plug-in for days drives it (the cycle: tests/soak/soak_driver.h).
//
//   bench/soak [cycles]      (default 5000)
//
// Output: "name: value" lines. soak_cycles; soak_memory_growth_kb (goal < 2048): the growth of
// the process's private memory (anonymous resident pages) from cycle 100 to the last;
// soak_heap_growth_kb: that of the bytes the heap holds; soak_failed_cycles (goal 0): cycles in
// which something went wrong or a count was not back where it started; then the counts at the
// start and after the last cycle (windows, fonts, brushes, pens, bitmaps, clipboard blocks,
// forms, components, Firebird attachments and transactions).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "../tests/soak/soak_driver.h"

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 5000;
  soak::Driver driver;
  const soak::Counts start = driver.Measure();
  long memAt100 = soak::PrivateKb();
  std::int64_t heapAt100 = soak::HeapBytes();
  int failed = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int n = 0; n < cycles; ++n) {
    const auto problems = driver.Cycle(n);
    if (!problems.empty()) {
      if (++failed <= 20)
        for (const auto& p : problems) std::printf("problem: %s\n", p.c_str());
    }
    if (n + 1 == 100 || (cycles < 100 && n == 0)) {
      memAt100 = soak::PrivateKb();
      heapAt100 = soak::HeapBytes();
    }
    if ((n + 1) % 500 == 0) {
      std::printf("progress: %d cycles, private %ld KB, heap %lld KB\n", n + 1, soak::PrivateKb(),
                  static_cast<long long>(soak::HeapBytes() / 1024));
      std::fflush(stdout);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("soak_cycles: %d\n", cycles);
  std::printf("soak_seconds: %.1f\n", seconds);
  std::printf("soak_memory_growth_kb: %ld\n", soak::PrivateKb() - memAt100);
  std::printf("soak_heap_growth_kb: %lld\n",
              static_cast<long long>((soak::HeapBytes() - heapAt100) / 1024));
  std::printf("soak_failed_cycles: %d\n", failed);
  std::printf("soak_counts_start: %s\n", soak::Describe(start).c_str());
  std::printf("soak_counts_final: %s\n", soak::Describe(driver.Measure()).c_str());
  return failed == 0 ? 0 : 1;
}
