// Placeholder bodies until the viewer window exists; replaced with the viewer's embedding.
#include "plugin/glue.h"

#include "plugin/listplug.h"

namespace plugin {

void LibraryEntry() {}
void DLLEntryPoint(int) {}
os::Handle LoadViewer(os::Handle, const ui::String&) { return 0; }
int LoadNextFile(os::Handle, const ui::String&) { return LISTPLUGIN_ERROR; }
void CloseViewerWindow(os::Handle) {}
void SetDefaultParams(const ui::String&) {}

}  // namespace plugin
