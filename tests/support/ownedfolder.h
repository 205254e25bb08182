// Folders of a test process in the temporary folder ($TMPDIR, else /tmp), named
// <prefix><pid>-<random>: they belong to the process with that pid. Once it has ended without
// removing them (a crash, a kill at a time limit), a later run may; folders of processes that
// still run are never touched, whichever program or user made them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace twtest {

// $TMPDIR, else /tmp.
std::string TempRoot();

// True while the process runs (or runs under another user).
bool ProcessAlive(pid_t pid);

// Makes a new folder <TempRoot>/<prefix><this process's pid>-XXXXXX and returns its path;
// throws std::runtime_error when it cannot.
std::string MakeOwnedFolder(const std::string& prefix);

// This user's folders named <prefix><pid>-... whose process has ended.
std::vector<std::string> OrphanedFolders(const std::string& prefix);

// Removes a folder and everything in it; symbolic links are removed, not followed.
void RemoveTree(const std::string& path);

}  // namespace twtest
