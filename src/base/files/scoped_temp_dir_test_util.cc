#include "base/files/scoped_temp_dir_test_util.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/files/directory_walker.h"
#include "base/files/file_util.h"

namespace {

std::string TempRoot() {
  const char* tmpdir = getenv("TMPDIR");
  return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

// Removes `root` and everything below it, without following links; what
// cannot be removed stays.
void RemoveTree(const std::string& root) {
  // The walk returns every directory before it opens it, so a directory made
  // unreadable is opened up in time; parents come out first, so the
  // directories are removed in reverse.
  std::vector<std::string> dirs = {root};
  chmod(root.c_str(), 0700);
  DirectoryWalker walker(root, true,
                         DirectoryWalker::kFiles |
                             DirectoryWalker::kDirectories |
                             DirectoryWalker::kUseLstat,
                         "");
  for (std::string path = walker.Next(); !path.empty(); path = walker.Next()) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      chmod(path.c_str(), 0700);
      dirs.push_back(path);
    } else {
      unlink(path.c_str());
    }
  }
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) rmdir(it->c_str());
}

}  // namespace

ScopedTempDir::ScopedTempDir() {
  std::string pattern = TempRoot() + "/qb_test_XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  // Tests compare against paths the system resolves (getcwd, pwd -P), so
  // links in $TMPDIR must not show.
  path_ = MakeAbsolutePath(pattern);
  if (path_.empty()) rmdir(pattern.c_str());
}

ScopedTempDir::~ScopedTempDir() {
  if (!path_.empty()) RemoveTree(path_);
}

std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* handle = opendir(dir.c_str());
  if (!handle) return names;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(handle);
  std::sort(names.begin(), names.end());
  return names;
}
