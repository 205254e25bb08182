// Field data types and the description of a result column.
#pragma once

#include <cstdint>

#include "os/text.h"

namespace data {

using String = os::String;

// The field data types, values 0 to 51 in this order.
enum TFieldType : std::uint8_t {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
  ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
  ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo,
  ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended, ftConnection,
  ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle
};
constexpr int kFieldTypeCount = 52;

// The display names of the field data types ("String", "SmallInt" ...), indexed by the type, as
// windows, boxes and error messages show them.
extern const char16_t* const FieldTypeDisplayNames[kFieldTypeCount];
// The display name of `type`; "Unknown" for a value outside the enumeration.
String FieldTypeDisplayName(TFieldType type);

// What a stored value means, which decides how it is read and turned into text.
enum class ValueClass : std::uint8_t {
  Integer,     // Int16/Int32/Int64, scale 0
  Decimal,     // Int16/Int32/Int64 holding value * 10^scale
  Float,       // Float32/Float64
  Date,
  Time,
  Timestamp,
  Boolean,
  Text,        // bytes of text: UTF-8, or as stored for character set NONE
  Binary,      // CHAR/VARCHAR CHARACTER SET OCTETS
  TextBlob,    // BLOB SUB_TYPE TEXT
  BinaryBlob,  // every other blob
  Array,       // only null or not null is kept
};

// One column of a result, as the dataset's field is made from it.
struct TFieldDesc {
  String name;
  TFieldType type = ftUnknown;
  ValueClass valueClass = ValueClass::Text;
  int size = 0;       // characters of text, bytes of binary values, digits after the point of decimals
  int scale = 0;      // digits after the point of a Decimal
  bool required = false;
};

}  // namespace data
