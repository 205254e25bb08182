/*
 * Pins the display name of every TFieldType value by its position in the enumeration, both in the
 * FieldTypeDisplayNames table and through FieldTypeDisplayName, and checks where the enumeration
 * starts and ends.
 */
#include <gtest/gtest.h>

#include "data/fielddefs.h"

namespace {

using data::TFieldType;

TEST(FieldTypeDisplayNames, EveryTypeHasItsNameLetterForLetter) {
  const char16_t* expected[] = {
      u"Unknown", u"String", u"SmallInt", u"Integer", u"Word", u"Boolean", u"Float",
      u"Currency", u"BCD", u"Date", u"Time", u"DateTime", u"Bytes", u"VarBytes", u"AutoInc",
      u"Blob", u"Memo", u"Graphic", u"FmtMemo", u"ParadoxOle", u"dBaseOle", u"TypedBinary",
      u"Cursor", u"FixedChar", u"WideString", u"LargeInt", u"ADT", u"Array", u"Reference",
      u"DataSet", u"HugeBlob", u"HugeClob", u"Variant", u"Interface", u"Dispatch", u"Guid",
      u"SQLTimeStamp", u"FMTBcdField", u"FixedWideChar", u"WideMemo", u"SQLTimeStamp",
      u"String", u"LongWord", u"ShortInt", u"Byte", u"Extended", u"Connection", u"Params",
      u"Stream", u"SQLTimeStampOffset", u"Object", u"Single"};
  // Fails the build if the list and kFieldTypeCount disagree, so a new type cannot go without a
  // name.
  static_assert(std::size(expected) == data::kFieldTypeCount);
  for (int i = 0; i < data::kFieldTypeCount; ++i) {
    EXPECT_EQ(os::String(data::FieldTypeDisplayNames[i]), expected[i]) << "value " << i;
    // The name repeats: "String" is at 1 and 41, and "SQLTimeStamp" at 36 and 40.
    EXPECT_EQ(data::FieldTypeDisplayName(static_cast<TFieldType>(i)), expected[i])
        << "value " << i;
  }
}

TEST(FieldTypeDisplayNames, SharedNamesAndTheEnumerationsEnds) {
  EXPECT_EQ(data::FieldTypeDisplayName(TFieldType::ftString),
            data::FieldTypeDisplayName(TFieldType::ftOraInterval));
  EXPECT_EQ(data::FieldTypeDisplayName(TFieldType::ftTimeStamp),
            data::FieldTypeDisplayName(TFieldType::ftOraTimeStamp));
  EXPECT_EQ(static_cast<int>(TFieldType::ftUnknown), 0);
  // With ftUnknown at 0 and ftSingle at 51, the 52 names cover indexes 0 to 51.
  EXPECT_EQ(static_cast<int>(TFieldType::ftSingle), 51);
}

}  // namespace
