// Bytes for damaged database files: random filler from a fixed seed, and the little-endian
// 16-bit fields of a Firebird page (page size, on-disk version, page type's relation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace testsupport {

inline std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

inline std::uint16_t Get16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace testsupport
