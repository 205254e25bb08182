// The settings reader over settings of the fuzzer's bytes: reading never fails towards its
// caller, and the values that the reader keeps in range stay there. The bytes are read the way
// the platform reads a settings file, without going through a file, so that each input is
// cheap.
#include "fuzz_support.h"
#include "os/sim/sim.h"
#include "settings/settings.h"
#include "ui/inifile.h"

TW_FUZZ_SEEDS({
    "[Tarnwick]\r\nShowTablesPanel=1\r\nLimitRows=$2710\r\nFontName=\"Segoe UI\"\r\n",
    "[tarnwick]\nBlobAsTextLimit=0x7FFFFFFF\nGridShowFilter=-2147483648\nUser='a b'\n",
    "\xEF\xBB\xBF[Tarnwick]\nFontSize=-12\nPassword=\xC3\xA9t\xC3\xA9\n; comment\n[Other]\nUser=x\n",
    "\xFF\xFE[\0T\0a\0r\0n\0w\0i\0c\0k\0]\0\n\0U\0s\0e\0r\0=\0z\0\n\0"sv,
    "[Tarnwick]\nLimitRows=99999999999999999999\nUseRowLimit=+0x1\nMemoAsText=--1\n",
    "[ Tarnwick ]\n  AddSystemTables = 1 \n[Tarnwick]\nShowOpenError=0\n",
})

namespace {

using os::String;

class TBytesIniFile : public ui::TCustomIniFile {
 public:
  explicit TBytesIniFile(std::string_view bytes) : bytes_(bytes) {}

 protected:
  String ReadValue(const String& section, const String& ident, const String& def) const override {
    return os::sim::ProfileString(bytes_, section, ident, def);
  }

 private:
  std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  settings::TSetupData setup = settings::SetDefaultSettings();
  settings::LoadSettingsFrom(TBytesIniFile(twfuzz::Bytes(data, size)), setup);
  if (setup.BlobAsTextLimit < 20 || setup.BlobAsTextLimit > 255)
    twfuzz::Finding("BlobAsTextLimit out of its range");
  for (const String* text : {&setup.FontName, &setup.User, &setup.Password})
    if (text->size() > ui::TCustomIniFile::MaxValueLength) twfuzz::Finding("a value not cut");
  return 0;
}
