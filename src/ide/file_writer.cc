/*
 * Forwards to WriteFileWithErr(), which takes `err` before `mode` and `written`.
 */
#include "ide/file_writer.h"

#include "lang/file_writing.h"

bool ReplaceFileWithErr(const std::string& path, std::string_view contents,
                        ReplaceMode mode, Err* err, bool* written) {
  return WriteFileWithErr(path, contents, err, mode, written);
}
