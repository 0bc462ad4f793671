#include "lang/file_writing.h"

#include <sys/stat.h>

#include <string>

#include "base/files/file_util.h"
#include "lang/err.h"

bool FileContentsEqual(std::string_view path, std::string_view data) {
  std::string path_str(path);
  struct stat info;
  if (stat(path_str.c_str(), &info) != 0) return false;
  if (static_cast<uint64_t>(info.st_size) != data.size()) return false;
  std::string contents;
  if (!ReadWholeFile(path_str, &contents)) return false;
  return contents == data;
}

bool WriteFileWithErr(std::string_view path, std::string_view data, Err* err,
                      ReplaceMode mode, bool* written) {
  FileError error = kFileOk;
  std::string failed_path;
  if (ReplaceFile(path, data, mode, written, &error, &failed_path)) return true;
  if (!err) return false;
  std::string file(path);
  std::string reason = FileErrorName(error);
  if (failed_path != file) {
    *err = Err(Location(), "Unable to create directory.",
               "I was creating \"" + failed_path + "\" for \"" + file + "\" (" +
                   reason + ").");
  } else {
    *err = Err(Location(), "Unable to write file.",
               "I was writing \"" + file + "\" (" + reason +
                   "). The previous file, if any, was kept.");
  }
  return false;
}
