// What kind of value a field data type holds: the one classification of TFieldType that the
// grid, the clipboard renderings, the search panel, the viewer, the exporters and the record
// view ask their questions of (is it a number, a text, a memo, a blob, a date ...), so that a
// type is never sorted into a kind twice.
//
// A rule that names its own set of types on purpose (the types filterable by value, the number
// cells of a spreadsheet, the column types of an SQLite table) keeps that set where it is used;
// the kinds here are for the questions that follow from what a value is.
#pragma once

#include "data/fielddefs.h"

namespace data {

enum class FieldKind : std::uint8_t {
  Integer,   // whole numbers of every width
  Float,     // binary floating point and currency
  Decimal,   // exact decimals (BCD)
  Text,      // character strings of fixed or varying length
  Memo,      // text blobs
  Binary,    // byte strings of fixed or varying length that are not blobs
  Blob,      // binary blobs, pictures included
  Date,
  Time,
  DateTime,  // a date with a time of day
  Boolean,
  Other,     // unknown, structured, reference and interface types: shown as text, if at all
};

constexpr FieldKind KindOf(TFieldType type) {
  switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftLongWord: case ftShortint: case ftByte:
      return FieldKind::Integer;
    case ftFloat: case ftCurrency: case ftExtended: case ftSingle:
      return FieldKind::Float;
    case ftBCD: case ftFMTBcd:
      return FieldKind::Decimal;
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar: case ftGuid:
    case ftOraInterval:
      return FieldKind::Text;
    case ftMemo: case ftFmtMemo: case ftWideMemo:
      return FieldKind::Memo;
    case ftBytes: case ftVarBytes:
      return FieldKind::Binary;
    case ftBlob: case ftGraphic: case ftTypedBinary: case ftParadoxOle: case ftDBaseOle:
    case ftOraBlob: case ftOraClob:
      return FieldKind::Blob;
    case ftDate:
      return FieldKind::Date;
    case ftTime:
      return FieldKind::Time;
    case ftDateTime: case ftTimeStamp: case ftOraTimeStamp: case ftTimeStampOffset:
      return FieldKind::DateTime;
    case ftBoolean:
      return FieldKind::Boolean;
    default:
      return FieldKind::Other;
  }
}

// Integers, floats and decimals: right-aligned in the grid, numbers on the clipboard.
constexpr bool IsNumberType(TFieldType type) {
  const FieldKind k = KindOf(type);
  return k == FieldKind::Integer || k == FieldKind::Float || k == FieldKind::Decimal;
}

constexpr bool IsTextType(TFieldType type) { return KindOf(type) == FieldKind::Text; }
constexpr bool IsMemoType(TFieldType type) { return KindOf(type) == FieldKind::Memo; }
// A blob that is not text: shown by a placeholder, never searched.
constexpr bool IsBinaryBlobType(TFieldType type) { return KindOf(type) == FieldKind::Blob; }
// Memos and binary blobs: the values the data layer reads when they are asked for.
constexpr bool IsBlobType(TFieldType type) { return IsMemoType(type) || IsBinaryBlobType(type); }

// Dates, times and date-times.
constexpr bool IsDateTimeType(TFieldType type) {
  const FieldKind k = KindOf(type);
  return k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime;
}

}  // namespace data
