// What the fuzz targets share: turning the fuzzer's bytes into text, and the small seed corpus
// that each target writes on request, so that a short run starts from inputs that reach deep
// into its parser instead of from nothing.
//
// A target lists its seeds with TW_FUZZ_SEEDS({"...", "..."}); when the environment variable
// TW_FUZZ_SEEDS names a folder, the target writes them there as files while the program starts,
// before the fuzzer reads its corpus folders (cmake/fuzz-run.sh points it at the corpus folder
// of the run).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "os/text.h"

using namespace std::string_view_literals;

namespace twfuzz {

// Input starting with the byte 0xFF is the rest as UTF-16 (little-endian code units, so lone
// surrogates and every code unit are reachable); any other input is UTF-8 text.
inline std::u16string Text(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && data[0] == 0xFF) {
    std::u16string out;
    for (std::size_t i = 1; i + 1 < size; i += 2)
      out.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return out;
  }
  return os::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void WriteSeeds(std::initializer_list<std::string_view> seeds) {
  const char* folder = std::getenv("TW_FUZZ_SEEDS");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  int n = 0;
  for (std::string_view seed : seeds) {
    std::ofstream out(std::string(folder) + "/seed-" + std::to_string(++n),
                      std::ios::binary | std::ios::trunc);
    out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
  }
}

// Stops the run as a finding: libFuzzer reports it with the input that caused it.
[[noreturn]] inline void Finding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

}  // namespace twfuzz

#define TW_FUZZ_SEEDS(...) \
  [[maybe_unused]] static const bool twFuzzSeedsWritten = (twfuzz::WriteSeeds(__VA_ARGS__), true);
