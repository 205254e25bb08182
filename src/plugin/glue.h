// The plug-in's side of the host: library start-up, embedding of viewer windows in the host's
// window and their teardown. The exported functions (exports.cpp) are thin wrappers over these.
#pragma once

#include "os/os.h"
#include "ui/sysutils.h"

namespace plugin {

// The library's start-up block: runs once when the host loads the library.
void LibraryEntry();
// The library's process and thread notification routine; reason 1 is process attach.
void DLLEntryPoint(int reason);

// Creates, shows and embeds a viewer for `fileName` in the host's window `parent`; returns
// the viewer window's handle, or 0.
os::Handle LoadViewer(os::Handle parent, const ui::String& fileName);
// Loads another file into the viewer of `viewerWindow`; LISTPLUGIN_OK or LISTPLUGIN_ERROR.
int LoadNextFile(os::Handle viewerWindow, const ui::String& fileName);
// Tears the viewer of `window` down; a window without a viewer is ignored.
void CloseViewerWindow(os::Handle window);
// Hands over the host's settings file name and reads the settings again.
void SetDefaultParams(const ui::String& hostIniName);

}  // namespace plugin
