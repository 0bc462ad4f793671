#ifndef BASE_FILES_DIRECTORY_WALKER_H_
#define BASE_FILES_DIRECTORY_WALKER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "base/ring_deque.h"

// Lists the entries of a directory, and with |recursive| of every directory
// below it. A directory is read whole before its first entry is returned, so
// the caller may delete what it has been given.
class DirectoryWalker {
 public:
  // Bits of the entry kinds: what to return and how to look at entries.
  enum EntryKinds {
    kFiles = 1,          // Anything that is not a directory.
    kDirectories = 2,    // Directories.
    kIncludeDotDot = 4,  // The ".." entry too.
    kUseLstat = 16,      // Do not follow symbolic links.
  };

  // |pattern| (a shell wildcard, empty for none) filters the names of the
  // root's own entries; subdirectories are listed whole.
  DirectoryWalker(std::string root, bool recursive, int entry_kinds,
                  std::string pattern);
  ~DirectoryWalker();

  DirectoryWalker(const DirectoryWalker&) = delete;
  DirectoryWalker& operator=(const DirectoryWalker&) = delete;

  // The next path (directory joined with the name), or the empty string when
  // the walk is over.
  std::string Next();

 private:
  // Lists |current_directory_| into |names_|, and queues its subdirectories
  // when recursive. A directory that cannot be opened lists nothing.
  void ListCurrentDirectory();

  std::string root_;
  bool recursive_;
  int entry_kinds_;
  std::string pattern_;
  std::string current_directory_;
  std::vector<std::string> names_;
  size_t position_ = 0;
  RingDeque pending_;
};

#endif  // BASE_FILES_DIRECTORY_WALKER_H_
