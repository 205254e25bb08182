// The plug-in's side of the host: library start-up, the embedding of one viewer window per
// viewed file in the host's window, and its teardown.
//
// Each viewer window carries a TViewerWindowData in its user data (GWLP_USERDATA) from the end
// of a successful load until the teardown, and ViewerWndProc in place of its own window
// procedure, so that a host that destroys the window itself still tears the viewer down.
#include "plugin/glue.h"

#include <algorithm>
#include <vector>

#include "dialogs/login.h"
#include "plugin/listplug.h"
#include "settings/settings.h"
#include "ui/forms.h"
#include "viewer/mainform.h"

namespace plugin {
namespace {

constexpr int kProcessAttach = 1;

struct TViewerWindowData {
  os::WndProc OldWndProc = nullptr;
  viewer::TfmMain* Form = nullptr;
};

// The records handed out and not yet freed. The user data of a window is only taken for a
// record when it is one of these: a window that is no viewer (a handle the host mixed up, a
// window whose user data someone else uses) is then simply not a viewer.
std::vector<TViewerWindowData*>& LiveRecords() {
  static auto* records = new std::vector<TViewerWindowData*>();
  return *records;
}

TViewerWindowData* RecordOf(os::Handle window) {
  if (!window || !os::IsWindow(window)) return nullptr;
  auto* data = reinterpret_cast<TViewerWindowData*>(os::GetWindowLongPtr(window, os::gwlpUserData));
  if (!data) return nullptr;
  const auto& live = LiveRecords();
  return std::find(live.begin(), live.end(), data) != live.end() ? data : nullptr;
}

void FreeRecord(TViewerWindowData* data) {
  auto& live = LiveRecords();
  live.erase(std::remove(live.begin(), live.end(), data), live.end());
  delete data;
}

bool IsTopLevelWindow(os::Handle window) { return os::GetParent(window) == 0; }

// Runs in place of the viewer window's own procedure. It is called by the platform, so nothing
// may leave it as an exception.
os::LResult OS_STDCALL ViewerWndProc(os::Handle wnd, unsigned msg, os::WParam wp, os::LParam lp) {
  try {
    if (msg == os::wmDestroy) {
      // The host destroys the window without closing the viewer first: the same teardown.
      // The message is not passed on; the form's own procedure is back in place by the time
      // the form's window goes.
      CloseViewerWindow(wnd);
      return 0;
    }
    TViewerWindowData* data = RecordOf(wnd);
    if (data && data->OldWndProc) return os::CallWindowProc(data->OldWndProc, wnd, msg, wp, lp);
  } catch (...) {
  }
  return 0;
}

}  // namespace

// Once per process. On Windows DllMain calls it at process attach, after the C runtime has run
// every module's start-up code. The Linux build calls it on the first call into the glue: a
// constructor function would run before the start-up code of the layers beneath (this folder is
// linked first), whose own initialisation of GlobalSetupData would then overwrite the settings
// just read.
void LibraryEntry() {
  static bool started = false;
  if (started) return;
  started = true;
  // The modules' own start-up: the login dialog becomes the data layer's login hook; the
  // viewer's window unit takes over the grid's find dialog.
  dialogs::InitializeLoginDialogUnit();
  viewer::InitializeMainUnit();
  // Later process and thread notifications reach DLLEntryPoint through DllMain.
  DLLEntryPoint(kProcessAttach);
}

void DLLEntryPoint(int reason) {
  if (reason != kProcessAttach) return;
  try {
    settings::GlobalSetupData = settings::SetDefaultSettings();
    settings::LoadSettings(settings::GlobalSetupData);
  } catch (...) {
    // The library loads with whatever settings it has.
  }
}

void SetDefaultParams(const ui::String& hostIniName) {
  LibraryEntry();
  if (!os::TrimControls(hostIniName).empty()) settings::HostIniFileName = hostIniName;
  try {
    // On top of the values there: no reset to the defaults.
    settings::LoadSettings(settings::GlobalSetupData);
  } catch (...) {
  }
}

os::Handle LoadViewer(os::Handle parent, const ui::String& fileName) {
  LibraryEntry();
  viewer::TfmMain* form = nullptr;
  TViewerWindowData* data = nullptr;
  os::Handle window = 0;
  bool applicationHandleSet = false;
  try {
    std::uintptr_t handleResult = 0;
    form = new viewer::TfmMain(parent, fileName, handleResult);
    if (handleResult == 0) {
      viewer::TfmMain* failed = form;
      form = nullptr;
      failed->Free();
      return 0;
    }
    window = static_cast<os::Handle>(handleResult);
    form->Show();
    ui::Application->SetHandle(parent);
    applicationHandleSet = true;
    ui::Application->InsertComponent(form);
    data = new TViewerWindowData();
    data->Form = form;
    LiveRecords().push_back(data);
    os::SetWindowLongPtr(window, os::gwlpUserData, reinterpret_cast<os::LParam>(data));
    data->OldWndProc = reinterpret_cast<os::WndProc>(os::SetWindowLongPtr(
        window, os::gwlpWndProc, reinterpret_cast<os::LParam>(&ViewerWndProc)));
    // A top-level host leaves the focus to the viewer; a host inside another window decides
    // itself when the viewer gets it.
    if (IsTopLevelWindow(parent)) os::PostMessage(window, os::wmSetFocus, 0, 0);
    return window;
  } catch (...) {
    // The host takes 0 for "no viewer" and never closes this one: what was done is undone and
    // the form goes now, whatever the error was (the exported function swallows it anyway).
    try {
      if (data) {
        if (window && os::IsWindow(window)) {
          if (os::GetWindowLongPtr(window, os::gwlpUserData) == reinterpret_cast<os::LParam>(data))
            os::SetWindowLongPtr(window, os::gwlpUserData, 0);
          if (data->OldWndProc)
            os::SetWindowLongPtr(window, os::gwlpWndProc,
                                 reinterpret_cast<os::LParam>(data->OldWndProc));
        }
        FreeRecord(data);
      }
      if (applicationHandleSet) ui::Application->SetHandle(0);
      if (form) {
        ui::Application->RemoveComponent(form);
        form->Free();
      }
    } catch (...) {
    }
    return 0;
  }
}

int LoadNextFile(os::Handle viewerWindow, const ui::String& fileName) {
  LibraryEntry();
  TViewerWindowData* data = RecordOf(viewerWindow);
  if (!data) return LISTPLUGIN_ERROR;
  return data->Form->GlobalLoadNextImage(fileName) ? LISTPLUGIN_OK : LISTPLUGIN_ERROR;
}

// Tears the viewer down in an order that keeps the window procedure safe: the user data is
// cleared first, so the record cannot be reached again, and the form's own procedure is back in
// place before the form (and with it the window) is freed.
void CloseViewerWindow(os::Handle window) {
  TViewerWindowData* data = RecordOf(window);
  if (!data) return;
  os::SetWindowLongPtr(window, os::gwlpUserData, 0);
  try {
    ui::Application->RemoveComponent(data->Form);
    ui::Application->SetHandle(0);
    os::SetWindowLongPtr(window, os::gwlpWndProc, reinterpret_cast<os::LParam>(data->OldWndProc));
    data->Form->Free();
  } catch (...) {
    // The record goes all the same.
  }
  FreeRecord(data);
}

}  // namespace plugin
