// The display names of the field data types, as the table information window, the table
// summary box and the SQLite export's errors show them.
#pragma once

#include "data/fielddefs.h"

namespace viewer {

extern const char16_t* const FieldTypeDisplayNames[data::kFieldTypeCount];

// The display name of `type`; "Unknown" for a value outside the enumeration.
os::String FieldTypeDisplayName(data::TFieldType type);

}  // namespace viewer
