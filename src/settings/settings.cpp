#include "settings/settings.h"

#include "os/os.h"
#include "ui/inifile.h"

namespace settings {

TSetupData GlobalSetupData;
String HostIniFileName;

namespace {

constexpr const char16_t* kSection = u"Tarnwick";
constexpr const char16_t* kFileName = u"Tarnwick.ini";
constexpr std::int32_t kOddRowColor = 0xF4F4F4;
constexpr std::int32_t kEvenRowColor = 0xFFFFFF;

}  // namespace

TSetupData SetDefaultSettings() { return TSetupData{}; }

// The plug-in's own file wins whenever it exists; the host's file is only a fallback, and the
// two are never merged.
String GetSettingsFileName() {
  String candidate = os::ModuleFolder();
  if (!candidate.empty() && candidate.back() != os::PathDelimiter())
    candidate.push_back(os::PathDelimiter());
  candidate += kFileName;
  if (os::FileExists(candidate) || HostIniFileName.empty()) return candidate;
  return HostIniFileName;
}

// Each value is stored right after it is read, with the field's current value as the default,
// so a missing key keeps it and an error part-way leaves the fields read so far in place. The
// colours are the exception: a missing colour key resets the colour to its constant.
//
// User and Password are read last, after the keys that have always been there: the login tried
// first must be changeable by the user, not fixed in code.
void LoadSettingsFrom(const ui::TCustomIniFile& ini, TSetupData& data) noexcept {
  try {
    data.BlobAsText = ini.ReadBool(kSection, u"BlobAsText", data.BlobAsText);
    data.BlobAsTextLimit = ini.ReadInteger(kSection, u"BlobAsTextLimit", data.BlobAsTextLimit);
    if (data.BlobAsTextLimit < 20 || data.BlobAsTextLimit > 255) data.BlobAsTextLimit = 150;
    data.ShowTablesPanel = ini.ReadBool(kSection, u"ShowTablesPanel", data.ShowTablesPanel);
    data.GridOddRowOtherColor =
        ini.ReadBool(kSection, u"GridOddRowOtherColor", data.GridOddRowOtherColor);
    data.GridOddRowColor = ini.ReadInteger(kSection, u"GridOddRowColor", kOddRowColor);
    data.GridEvenRowOtherColor =
        ini.ReadBool(kSection, u"GridEvenRowOtherColor", data.GridEvenRowOtherColor);
    data.GridEvenRowColor = ini.ReadInteger(kSection, u"GridEvenRowColor", kEvenRowColor);
    data.ShowPasswordDialog =
        ini.ReadBool(kSection, u"ShowPasswordDialog", data.ShowPasswordDialog);
    data.AddSystemTables = ini.ReadBool(kSection, u"AddSystemTables", data.AddSystemTables);
    data.ShowOpenError = ini.ReadBool(kSection, u"ShowOpenError", data.ShowOpenError);
    data.MemoAsText = ini.ReadBool(kSection, u"MemoAsText", data.MemoAsText);
    data.UseRowLimit = ini.ReadBool(kSection, u"UseRowLimit", data.UseRowLimit);
    data.LimitRows = ini.ReadInteger(kSection, u"LimitRows", data.LimitRows);
    data.DrawNullText = ini.ReadBool(kSection, u"DrawNullText", data.DrawNullText);
    data.GridRowHighlight = ini.ReadBool(kSection, u"GridRowHighlight", data.GridRowHighlight);
    data.GridShowFilter = ini.ReadInteger(kSection, u"GridShowFilter", data.GridShowFilter);
    data.LoadEmbeddedDLL = ini.ReadBool(kSection, LoadEmbeddedDllKey, data.LoadEmbeddedDLL);
    data.FontName = ini.ReadString(kSection, u"FontName", data.FontName);
    data.FontSize = ini.ReadInteger(kSection, u"FontSize", data.FontSize);
    data.User = ini.ReadString(kSection, u"User", data.User);
    data.Password = ini.ReadString(kSection, u"Password", data.Password);
  } catch (...) {
    // A settings file that cannot be read must not keep the viewer from starting; the fields
    // read so far keep their new values.
  }
}

void LoadSettings(TSetupData& data) noexcept {
  try {
    LoadSettingsFrom(ui::TIniFile(GetSettingsFileName()), data);
  } catch (...) {
    // The file's name could not be made; the fields keep their values.
  }
}

}  // namespace settings
