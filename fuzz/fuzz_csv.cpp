// The CSV export's quoting: any value text, written as the exporter writes a line of values,
// reads back unchanged with a parser of the quoting rules.
#include "fuzz_support.h"
#include "grid/textexport.h"
#include "support/exportread.h"

TW_FUZZ_SEEDS({
    "plain",
    "two words",
    "a;b",
    "say \"hi\"",
    "line\r\nbreak",
    "lone\rcr\nlf",
    "\"",
    "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
    "\"\";\r\n;\"",
})

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three values: the input, its first half and its second half.
  const std::string_view all = twfuzz::Bytes(data, size);
  const std::string_view values[] = {all, all.substr(0, size / 2), all.substr(size / 2)};
  std::string line;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) line += ';';
    grid::AppendDelimitedValue(values[i], ";", "\"", line);
  }
  line += "\r\n";
  std::string error;
  const auto rows = twtest::ParseDelimited(line, error);
  if (!error.empty()) {
    std::fprintf(stderr, "line \"%s\": %s\n", line.c_str(), error.c_str());
    twfuzz::Finding("the written line breaks the quoting rules");
  }
  if (rows.size() != 1 || rows[0].size() != 3 || rows[0][0] != values[0] ||
      rows[0][1] != values[1] || rows[0][2] != values[2]) {
    std::fprintf(stderr, "line \"%s\" read back otherwise\n", line.c_str());
    twfuzz::Finding("the values do not read back");
  }
  return 0;
}
