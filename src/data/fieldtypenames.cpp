/*
 * Keeps the display text of each field data type in enumeration order, so that a type's numeric
 * value indexes its own text directly, and turns a type into its text with a range check that
 * falls back to "Unknown".
 */
#include "data/fielddefs.h"

namespace data {

// Two pairs share a text: ftString and ftOraInterval read "String", ftTimeStamp and
// ftOraTimeStamp read "SQLTimeStamp".
const char16_t* const FieldTypeDisplayNames[kFieldTypeCount] = {
    u"Unknown",      u"String",     u"SmallInt",     u"Integer",       u"Word",
    u"Boolean",      u"Float",      u"Currency",     u"BCD",           u"Date",
    u"Time",         u"DateTime",   u"Bytes",        u"VarBytes",      u"AutoInc",
    u"Blob",         u"Memo",       u"Graphic",      u"FmtMemo",       u"ParadoxOle",
    u"dBaseOle",     u"TypedBinary", u"Cursor",      u"FixedChar",     u"WideString",
    u"LargeInt",     u"ADT",        u"Array",        u"Reference",     u"DataSet",
    u"HugeBlob",     u"HugeClob",   u"Variant",      u"Interface",     u"Dispatch",
    u"Guid",         u"SQLTimeStamp", u"FMTBcdField", u"FixedWideChar", u"WideMemo",
    u"SQLTimeStamp", u"String",     u"LongWord",     u"ShortInt",      u"Byte",
    u"Extended",     u"Connection", u"Params",       u"Stream",        u"SQLTimeStampOffset",
    u"Object",       u"Single",
};

os::String FieldTypeDisplayName(TFieldType type) {
  // Widening to int before the bounds test lets any value cast into the enumeration from beyond 0
  // to 51 end at "Unknown" rather than at an index past the end of the table.
  const int i = static_cast<int>(type);
  return i >= 0 && i < kFieldTypeCount ? FieldTypeDisplayNames[i] : u"Unknown";
}

}  // namespace data
