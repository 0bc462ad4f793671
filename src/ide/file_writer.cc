#include "ide/file_writer.h"

#include "base/files/file_util.h"
#include "lang/err.h"
#include "lang/location.h"

bool ReplaceFileWithErr(const std::string& path, std::string_view contents,
                        ReplaceMode mode, Err* err, bool* written) {
  FileError error = kFileOk;
  std::string failed_path;
  if (ReplaceFile(path, contents, mode, written, &error, &failed_path))
    return true;
  std::string reason = FileErrorName(error);
  if (failed_path != path) {
    *err = Err(Location(), "Unable to create directory.",
               "I was creating \"" + failed_path + "\" for \"" + path +
                   "\" (" + reason + ").");
  } else {
    *err = Err(Location(), "Unable to write file.",
               "I was writing \"" + path + "\" (" + reason +
                   "). The previous file, if any, was kept.");
  }
  return false;
}
