// The viewer's settings: the record, its defaults and the reading of "Tarnwick.ini". The file
// is only ever read; a user edits it by hand.
#pragma once

#include <cstdint>

#include "ui/sysutils.h"

namespace ui {
class TCustomIniFile;
}  // namespace ui

namespace settings {

using String = ui::String;

// The member initializers are the defaults. Colours hold red in the lowest byte, then green,
// then blue.
struct TSetupData {
  bool BlobAsText = true;
  std::int32_t BlobAsTextLimit = 150;
  bool ShowTablesPanel = false;
  bool GridOddRowOtherColor = true;
  bool GridEvenRowOtherColor = false;
  std::int32_t GridOddRowColor = 0xF4F4F4;
  std::int32_t GridEvenRowColor = 0xFFFFFF;
  bool ShowPasswordDialog = true;
  String User = u"SYSDBA";
  String Password = u"plumcider";
  bool AddSystemTables = false;
  bool ShowOpenError = true;
  bool LoadEmbeddedDLL = false;
  bool MemoAsText = true;
  bool UseRowLimit = false;
  std::int32_t LimitRows = 10000;
  bool DrawNullText = true;
  bool GridRowHighlight = true;
  std::int32_t GridShowFilter = 1;
  String FontName;
  std::int32_t FontSize = 0;

  bool operator==(const TSetupData&) const = default;
};

// The key of the client-library switch differs by the width of the build.
inline constexpr const char16_t* LoadEmbeddedDllKey =
    sizeof(void*) == 8 ? u"LoadEmbeddedDLL_x64" : u"LoadEmbeddedDLL_x86";

TSetupData SetDefaultSettings();
// Overwrites the fields found in the settings file; never fails towards its caller.
void LoadSettings(TSetupData& data) noexcept;
// The same over any source of settings values (the settings file's reader is one).
void LoadSettingsFrom(const ui::TCustomIniFile& ini, TSetupData& data) noexcept;
// "Tarnwick.ini" in the plug-in's folder, or the host's settings file when that one is
// missing and the host has named one. The file need not exist.
String GetSettingsFileName();

extern TSetupData GlobalSetupData;
extern String HostIniFileName;  // the host's own settings file; empty until the host names it

}  // namespace settings
