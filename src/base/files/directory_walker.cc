/*
 * Walks a tree iteratively: pending_ is a stack of directories still to be read, and names_ holds
 * the accepted names of the one being handed out. Next() steps through names_ and, when it runs
 * out, pops directories until one yields a name or the stack is empty. Reading a directory pushes
 * its subdirectories, so its own entries come out before anything below it.
 */
#include "base/files/directory_walker.h"

#include <dirent.h>
#include <fnmatch.h>
#include <string.h>
#include <sys/stat.h>

#include <utility>

#include "base/path_util.h"

DirectoryWalker::DirectoryWalker(std::string root, bool recursive,
                                 int entry_kinds, std::string pattern)
    : root_(std::move(root)),
      recursive_(recursive),
      entry_kinds_(entry_kinds),
      pattern_(std::move(pattern)) {
  pending_.PushBack(root_);
}

DirectoryWalker::~DirectoryWalker() = default;

std::string DirectoryWalker::Next() {
  // After the last name the stack is empty, so further calls keep returning the empty string.
  ++position_;
  while (position_ >= names_.size()) {
    if (pending_.empty()) return std::string();
    current_directory_ = PathStripTrailingSeparators(pending_.Back());
    pending_.PopBack();
    names_.clear();
    position_ = 0;
    ListCurrentDirectory();
  }
  return PathAppend(current_directory_, names_[position_]);
}

void DirectoryWalker::ListCurrentDirectory() {
  DIR* dir = opendir(current_directory_.c_str());
  if (!dir) return;

  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    bool is_dot_dot = strcmp(name, "..") == 0;
    if (strcmp(name, ".") == 0) continue;
    if (is_dot_dot && !(entry_kinds_ & kIncludeDotDot)) continue;
    if (!pattern_.empty() && fnmatch(pattern_.c_str(), name, FNM_NOESCAPE) != 0)
      continue;

    std::string path = PathAppend(current_directory_, name);
    struct stat info;
    int result = (entry_kinds_ & kUseLstat) ? lstat(path.c_str(), &info)
                                            : stat(path.c_str(), &info);
    // A failed stat, as for a dangling link, leaves this false, and the entry counts as a file.
    bool is_directory = result == 0 && S_ISDIR(info.st_mode);

    // ".." leads back up; descending into it would never end.
    if (recursive_ && is_directory && !is_dot_dot) pending_.PushBack(path);
    if (entry_kinds_ & (is_directory ? kDirectories : kFiles))
      names_.emplace_back(name);
  }

  closedir(dir);
  // The root is the first directory read, so clearing the pattern here ends the filtering for
  // everything below it.
  pattern_.clear();
}
