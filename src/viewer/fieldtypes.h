// The display names of the field data types, as the table information window, the table
// summary box and the SQLite export's errors show them. The data layer holds them, so that its
// neighbours (the SQLite importer) name a type as the viewer does.
#pragma once

#include "data/fielddefs.h"

namespace viewer {

using data::FieldTypeDisplayName;
using data::FieldTypeDisplayNames;

}  // namespace viewer
