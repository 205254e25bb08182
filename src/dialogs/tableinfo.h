// The table information window: the fields of the rows on show with their types, the chosen
// table's triggers with their type and source, a view's source, the database's stored
// procedures with their source, and a line of database figures. It reads through the main
// window's connection and changes nothing; it lives for one call of ShowTableInfo, and its form
// is private to tableinfo.cpp.
#pragma once

#include "data/zquery.h"
#include "ui/grids.h"

namespace dialogs {

using ui::String;

// Creates the window for `TableName`, fills it from `Connection` and the fields of `Query`,
// shows it modally and frees it; an error while filling goes on to the caller after the
// window is freed.
void ShowTableInfo(data::TZConnection* Connection, data::TZQuery* Query, const String& TableName);

// Every column as wide as its widest text on the grid's canvas, + the grid line, + 10.
void AutoSizeGridColumns(ui::TStringGrid* Grid);
// Raises the default row height to the font's line + 2 borders + 2; never lowers it and never
// fails.
void FitGridRowHeight(ui::TStringGrid* Grid);

// The text of a trigger type as the window names it ("BEFORE INSERT" ...); the number itself
// for a type without a name.
String TriggerTypeText(int type);

}  // namespace dialogs
