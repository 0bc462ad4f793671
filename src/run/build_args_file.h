#ifndef RUN_BUILD_ARGS_FILE_H_
#define RUN_BUILD_ARGS_FILE_H_

#include <string_view>

#include "lang/source_file.h"

// What an empty build-argument text is written as, so that a fresh args.qb
// tells the user where to start.
inline constexpr std::string_view kArgsFileHeader =
    "# Set build arguments here. See `qb help buildargs`.";

// The args file of the build directory whose source path is `build_dir`
// ("//out/Debug/" gives "//out/Debug/args.qb").
SourceFile ArgsFileForBuildDir(std::string_view build_dir);

#endif  // RUN_BUILD_ARGS_FILE_H_
