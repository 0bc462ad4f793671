#ifndef LANG_FILE_WRITING_H_
#define LANG_FILE_WRITING_H_

#include <span>
#include <string_view>

#include "base/files/file_replace.h"

class Err;

// Makes the file at `path` hold `data` through ReplaceFile(), so that it is
// never left cut short: the text goes to a file beside it that is renamed
// over it, missing directories are made, and with ReplaceMode::kIfChanged a
// file that already holds `data` is left alone. On failure returns false
// with `err` (optional) naming the file, or the directory that could not be
// made, and the cause; the previous file then stays as it was. `*written`
// (optional) says whether the file was written.
bool WriteFileWithErr(std::string_view path, std::string_view data, Err* err,
                      ReplaceMode mode = ReplaceMode::kAlways,
                      bool* written = nullptr);

// WriteFileWithErr() for contents that are `pieces` in order, written
// without joining them.
bool WriteFileFromPiecesWithErr(std::string_view path,
                                std::span<const std::string_view> pieces,
                                Err* err,
                                ReplaceMode mode = ReplaceMode::kAlways,
                                bool* written = nullptr);

// Commits the streamed write of the file at `path`, reporting a failure in
// `err` (optional) as WriteFileWithErr() does.
bool CommitFileWithErr(StreamedFileReplace* file, std::string_view path,
                       Err* err, bool* written = nullptr);

#endif  // LANG_FILE_WRITING_H_
