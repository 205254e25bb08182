// The INI file reader: every value is read with the system's private-profile function, so a
// file reads the way Windows reads it. Nothing is ever written; opening creates no file.
#pragma once

#include <cstdint>

#include "ui/classes.h"

namespace ui {

// The reading of typed values over a source of strings: a file through the system (TIniFile),
// or another source that answers as the system would.
class TCustomIniFile : public TObject {
 public:
  // At most MaxValueLength characters; a longer value comes back cut.
  String ReadString(const String& section, const String& ident, const String& def) const;
  // Decimal with an optional sign, or hexadecimal after "$", "0x" or "0X" (a sign may stand
  // before those too); anything else, a missing key included, gives `def`.
  std::int32_t ReadInteger(const String& section, const String& ident, std::int32_t def) const;
  // An integer, 0 for false and any other for true; anything else gives `def`.
  bool ReadBool(const String& section, const String& ident, bool def) const;

  static constexpr std::size_t MaxValueLength = 2047;

 protected:
  // The value as the source holds it, whatever its length; `def` when it has none.
  virtual String ReadValue(const String& section, const String& ident,
                           const String& def) const = 0;
};

class TIniFile : public TCustomIniFile {
 public:
  explicit TIniFile(const String& fileName) : fileName_(fileName) {}

  const String& FileName() const { return fileName_; }

 protected:
  String ReadValue(const String& section, const String& ident, const String& def) const override;

 private:
  String fileName_;
};

}  // namespace ui
