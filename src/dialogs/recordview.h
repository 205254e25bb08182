// The record view window: the current record of a dataset, one field below the other, each
// with its name and a read-only control for its value (a one-line edit, a memo, a rich-text
// control or a picture), in a modal window of its own.
#pragma once

#include "data/db.h"
#include "ui/graphics.h"

namespace dialogs {

struct RecordViewArgs {
  // The data source whose dataset's current record is shown. Not owned; it stays alive while
  // the window is open.
  data::TDataSource* DataSource = nullptr;
  // Copied into the window, whose controls take it.
  const ui::TFont* Font = nullptr;
};

// Builds the window for the current record, shows it modally and frees it when it closes. An
// error of the building (a field that cannot be read) frees the window, which is never shown,
// and goes on to the caller. An empty dataset gives an empty window; a closed one raises the
// dataset's error for a closed dataset.
void ShowRecordView(const RecordViewArgs& args);

}  // namespace dialogs
