/*
 * Turns failed file replacements into an Err that names the path and the cause. Whole writes,
 * writes from pieces and streamed commits share one shape: the replace call fills in an error code
 * and the path that failed, success returns at once, and a failure hands both to FailReplace(),
 * whose false becomes the result.
 */
#include "lang/file_writing.h"

#include <string>

#include "base/files/file_util.h"
#include "lang/err.h"

namespace {

// The report of a failed replace of the file at `path`.
bool FailReplace(std::string_view path, FileError error,
                 const std::string& failed_path, Err* err) {
  if (!err) return false;
  std::string file(path);
  std::string reason = FileErrorName(error);
  // The two texts tell the causes apart: for "/t/f/sub/x.txt", a failed path of "/t/f/sub" is a
  // directory that could not be made.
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

}  // namespace

bool WriteFileWithErr(std::string_view path, std::string_view data, Err* err,
                      ReplaceMode mode, bool* written) {
  FileError error = kFileOk;
  std::string failed_path;
  if (ReplaceFile(path, data, mode, written, &error, &failed_path)) return true;
  return FailReplace(path, error, failed_path, err);
}

bool WriteFileFromPiecesWithErr(std::string_view path,
                                std::span<const std::string_view> pieces,
                                Err* err, ReplaceMode mode, bool* written) {
  FileError error = kFileOk;
  std::string failed_path;
  if (ReplaceFileFromPieces(path, pieces, mode, written, &error, &failed_path))
    return true;
  return FailReplace(path, error, failed_path, err);
}

bool CommitFileWithErr(StreamedFileReplace* file, std::string_view path,
                       Err* err, bool* written) {
  FileError error = kFileOk;
  std::string failed_path;
  // `path` is used for the report alone; if spelt differently from the reported path, it selects
  // the directory message.
  if (file->Commit(written, &error, &failed_path)) return true;
  return FailReplace(path, error, failed_path, err);
}
