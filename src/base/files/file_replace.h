#ifndef BASE_FILES_FILE_REPLACE_H_
#define BASE_FILES_FILE_REPLACE_H_

#include <string>
#include <string_view>

#include "base/files/file_util.h"

// Whether ReplaceFile() may skip a file that already holds the text.
enum class ReplaceMode {
  kIfChanged,  // Leave a file that holds exactly the text untouched.
  kAlways,     // Write the file even when it holds the text already.
};

// Makes the file at `path` hold exactly `contents`, creating missing parent
// directories. The text goes to a fresh file beside it that is then renamed
// over `path`, so a reader, and the next run after a failure, finds either
// the old file or the new one whole, never a part of one. True on success;
// `*written` (optional) says whether the file was written. On failure the
// old file is left as it was, no temporary file stays behind, `*error`
// (optional) gets the cause and `*failed_path` (optional) the path that
// failed: the directory that could not be made, or `path` itself. A device
// or pipe at `path` (/dev/stdout, say) is written in place instead.
bool ReplaceFile(std::string_view path, std::string_view contents,
                 ReplaceMode mode, bool* written, FileError* error,
                 std::string* failed_path = nullptr);

// True when the file at `path` exists and holds exactly `contents`; false
// for anything that is not a regular file and for any failure to read it,
// so that the caller writes the file. Unlike ReadWholeFile(), a path with a
// ".." component is read like any other, so whether a write is skipped does
// not depend on how its path is spelt.
bool FileContentsEqual(std::string_view path, std::string_view contents);

#endif  // BASE_FILES_FILE_REPLACE_H_
