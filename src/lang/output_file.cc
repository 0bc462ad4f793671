/*
 * Converts source paths to paths relative to the build directory and back.
 */
#include "lang/output_file.h"

#include "lang/filesystem_utils.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"

OutputFile::OutputFile(const SourceDir& build_dir, std::string_view source_root,
                       const SourceFile& file)
    : value_(RebasePathString(file.value(), build_dir, source_root)) {}

SourceFile OutputFile::AsSourceFile(const SourceDir& build_dir) const {
  std::string path = build_dir.value();
  // Plain joining: "//out/Debug/" and "../../foo/a.txt" give "//out/Debug/../../foo/a.txt", which
  // SourceFile then receives.
  path.append(value_);
  return SourceFile(std::move(path));
}
