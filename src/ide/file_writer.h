#ifndef IDE_FILE_WRITER_H_
#define IDE_FILE_WRITER_H_

#include <string>
#include <string_view>

#include "base/files/file_replace.h"

class Err;

// Writes a generated file whole through ReplaceFile(): with
// ReplaceMode::kIfChanged a file that already holds `contents` is left
// alone. False with `err` naming the file (or the directory that could not
// be made) and the cause; the previous file then stays as it was.
// `*written` (optional) says whether the file was written.
bool ReplaceFileWithErr(const std::string& path, std::string_view contents,
                        ReplaceMode mode, Err* err, bool* written = nullptr);

#endif  // IDE_FILE_WRITER_H_
