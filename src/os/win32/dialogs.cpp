// The system's save dialog (comdlg32, the wide function), owned by the program's window.
#include "os/win32/winapi.h"

#include <commdlg.h>
// The header names the A/W pair by a macro, which would rename os::GetSaveFileName here.
#undef GetSaveFileName

#include <algorithm>
#include <vector>

namespace os {

bool GetSaveFileName(Handle owner, SaveDialogParams& params) {
  // The filter as the dialog takes it: every "|" a NUL, two NULs at the end.
  String filter = params.filter;
  for (char16_t& c : filter)
    if (c == u'|') c = u'\0';
  filter.append(2, u'\0');
  // Room for a long path; the proposed name goes in first.
  std::vector<char16_t> file(32768, u'\0');
  params.fileName.copy(file.data(), std::min(params.fileName.size(), file.size() - 1));

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = IsWindow(owner) ? win32::ToHwnd(owner) : nullptr;
  ofn.lpstrFilter = params.filter.empty() ? nullptr : win32::W(filter.c_str());
  ofn.nFilterIndex = static_cast<DWORD>(params.filterIndex);
  ofn.lpstrFile = win32::W(file.data());
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = params.initialDir.empty() ? nullptr : win32::W(params.initialDir);
  ofn.lpstrTitle = params.title.empty() ? nullptr : win32::W(params.title);
  ofn.lpstrDefExt = params.defaultExt.empty() ? nullptr : win32::W(params.defaultExt);
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST;
  if (params.overwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
  if (params.hideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
  if (params.enableSizing) ofn.Flags |= OFN_ENABLESIZING;
  if (!::GetSaveFileNameW(&ofn)) return false;
  params.fileName = String(file.data());
  params.filterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

}  // namespace os
