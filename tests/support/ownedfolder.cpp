/*
 * Gives each test process its own folder under the temporary root, named prefix, pid, dash and
 * random letters, and finds such folders whose process has ended. MakeOwnedFolder writes the
 * current pid into the name. OrphanedFolders reads it back through Owner and keeps only this
 * user's real directories whose pid no longer runs. RemoveTree then deletes each of them depth
 * first.
 */
#include "support/ownedfolder.h"

#include <dirent.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace twtest {

std::string TempRoot() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// Signal 0 only checks the pid: EPERM means it exists under another user, so it counts as alive; a
// pid of 0 or below would address process groups, so it is refused.
bool ProcessAlive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

std::string MakeOwnedFolder(const std::string& prefix) {
  std::string pattern = TempRoot() + "/" + prefix + std::to_string(getpid()) + "-XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so pattern is the made path.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create the folder " + pattern + ": " + std::strerror(errno));
  return pattern;
}

namespace {

// The pid in <prefix><pid>-<rest>, or 0 when `name` is not of that form (folders of another
// naming, older ones among them, are left alone).
pid_t Owner(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  long long pid = 0;
  std::size_t i = prefix.size();
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    pid = pid * 10 + (name[i] - '0');
    if (pid > INT_MAX) return 0;
  }
  // With prefix "p-": "p-4123-ab" gives 4123, while "p--ab" (no digits), "p-4123-" (nothing after
  // the dash) and "p-4123x" give 0.
  if (i == prefix.size() || i + 1 >= name.size() || name[i] != '-') return 0;
  return static_cast<pid_t>(pid);
}

}  // namespace

std::vector<std::string> OrphanedFolders(const std::string& prefix) {
  const std::string root = TempRoot();
  std::vector<std::string> orphans;
  DIR* d = opendir(root.c_str());
  if (!d) return orphans;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    const pid_t owner = Owner(name, prefix);
    const std::string path = root + "/" + name;
    struct stat st {};
    if (owner <= 0 || lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid() || ProcessAlive(owner))
      continue;
    orphans.push_back(path);
  }
  closedir(d);
  return orphans;
}

void RemoveTree(const std::string& path) {
  // FTW_DEPTH visits contents before their folder, so remove() finds each folder empty; FTW_PHYS
  // removes links without following them. Failures are ignored and the walk goes on.
  nftw(
      path.c_str(),
      [](const char* p, const struct stat*, int, struct FTW*) {
        remove(p);
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace twtest
