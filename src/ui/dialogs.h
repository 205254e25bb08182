// The common dialogs: the save dialog.
#pragma once

#include "os/os.h"
#include "ui/classes.h"

namespace ui {

enum TOpenOption { ofOverwritePrompt, ofHideReadOnly, ofEnableSizing };
using TOpenOptions = TSet<TOpenOption>;

// The system's dialog for choosing a file name to save under. Its settings stay between
// showings; Execute shows it with them and, when the user confirms a name, puts the name (with
// its full path) into FileName and the type chosen into FilterIndex.
class TSaveDialog : public TComponent {
 public:
  explicit TSaveDialog(TComponent* owner) : TComponent(owner) {}

  String DefaultExt;  // without the dot
  String FileName;
  String Filter;      // "Text files|*.txt|All files|*.*"
  int FilterIndex = 1;
  String InitialDir;
  String Title;
  TOpenOptions Options;

  // Modal, owned by `ParentWnd` (0: no owner); true when the user confirmed a name.
  bool Execute(os::Handle ParentWnd);
};

}  // namespace ui
