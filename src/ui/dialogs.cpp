/*
 * Maps the dialog's settings and options onto the system's save-file call, and copies the result
 * back only when the user confirms.
 */
#include "ui/dialogs.h"

namespace ui {

bool TSaveDialog::Execute(os::Handle ParentWnd) {
  os::SaveDialogParams p;
  p.title = Title;
  p.initialDir = InitialDir;
  p.fileName = FileName;
  p.filter = Filter;
  p.filterIndex = FilterIndex;
  p.defaultExt = DefaultExt;
  p.overwritePrompt = Options.Contains(ofOverwritePrompt);
  p.hideReadOnly = Options.Contains(ofHideReadOnly);
  p.enableSizing = Options.Contains(ofEnableSizing);
  // On cancel or failure, FileName and FilterIndex keep their earlier values.
  if (!os::GetSaveFileName(ParentWnd, p)) return false;
  FileName = p.fileName;
  FilterIndex = p.filterIndex;
  return true;
}

}  // namespace ui
