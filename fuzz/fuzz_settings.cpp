// The settings reader over a settings file of the fuzzer's bytes: reading never fails towards
// its caller, and the values that the reader keeps in range stay there.
#include <unistd.h>

#include "fuzz_support.h"
#include "os/sim/sim.h"
#include "settings/settings.h"

TW_FUZZ_SEEDS({
    "[Tarnwick]\r\nShowTablesPanel=1\r\nLimitRows=$2710\r\nFontName=\"Segoe UI\"\r\n",
    "[tarnwick]\nBlobAsTextLimit=0x7FFFFFFF\nGridShowFilter=-2147483648\nUser='a b'\n",
    "\xEF\xBB\xBF[Tarnwick]\nFontSize=-12\nPassword=\xC3\xA9t\xC3\xA9\n; comment\n[Other]\nUser=x\n",
    "\xFF\xFE[\0T\0a\0r\0n\0w\0i\0c\0k\0]\0\n\0U\0s\0e\0r\0=\0z\0\n\0"sv,
    "[Tarnwick]\nLimitRows=99999999999999999999\nUseRowLimit=+0x1\nMemoAsText=--1\n",
    "[ Tarnwick ]\n  AddSystemTables = 1 \n[Tarnwick]\nShowOpenError=0\n",
})

namespace {

// The plug-in's folder of the run, holding the settings file; removed when the program ends.
struct Folder {
  std::string path;
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarnwick-fuzz-XXXXXX";
    if (!mkdtemp(path.data())) twfuzz::Finding("no temporary folder");
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder owned;
  const std::string& folder = owned.path;
  {
    std::ofstream out(folder + "/Tarnwick.ini", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  os::sim::SetModuleFolder(os::Utf8ToString(folder));
  settings::TSetupData setup = settings::SetDefaultSettings();
  settings::LoadSettings(setup);
  if (setup.BlobAsTextLimit < 20 || setup.BlobAsTextLimit > 255)
    twfuzz::Finding("BlobAsTextLimit out of its range");
  return 0;
}
