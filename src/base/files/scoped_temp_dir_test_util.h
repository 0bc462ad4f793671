#ifndef BASE_FILES_SCOPED_TEMP_DIR_TEST_UTIL_H_
#define BASE_FILES_SCOPED_TEMP_DIR_TEST_UTIL_H_

#include <string>
#include <vector>

// A fresh directory under $TMPDIR (/tmp when that is unset or empty), removed
// with everything in it when the object goes: directories a test made
// unreadable or unwritable too, but never what a link inside points to.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();

  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // False when the directory could not be made.
  bool ok() const { return !path_.empty(); }

  // The canonical absolute path of the directory, without a trailing slash;
  // empty when it could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The names in `dir` but "." and "..", sorted: for spotting a stray
// temporary file a test's writes left behind.
std::vector<std::string> DirectoryEntries(const std::string& dir);

#endif  // BASE_FILES_SCOPED_TEMP_DIR_TEST_UTIL_H_
