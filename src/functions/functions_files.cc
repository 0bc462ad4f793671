#include "functions/functions_files.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "base/files/file_util.h"
#include "base/logging.h"
#include "functions/input_conversion.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/output_conversion.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "run/scheduler.h"

namespace {

// The lock that write_file() holds on `path` while it compares and writes,
// so that two build files writing one path (or one file in two toolchains)
// never leave a mix of both values behind. There is one per path for the
// whole process; they are few and never freed, so a worker still writing
// while the process exits finds its lock intact.
std::mutex* WriteLockForPath(const std::string& path) {
  static std::mutex* map_lock = new std::mutex;
  static auto* locks = new std::map<std::string, std::unique_ptr<std::mutex>>;
  std::lock_guard<std::mutex> guard(*map_lock);
  std::unique_ptr<std::mutex>& lock = (*locks)[path];
  if (!lock) lock = std::make_unique<std::mutex>();
  return lock.get();
}

}  // namespace

const char kReadFile_HelpShort[] = "read_file: Read a file into a variable.";
const char kReadFile_Help[] =
    R"(read_file: Read a file into a variable.

  read_file(filename, input_conversion)

  Reads a file of the source tree while the build files are evaluated
  and converts its contents into a value. The file becomes a dependency
  of the generated build, so a change to it regenerates the build. Only
  the primary source tree is searched.

Arguments

  filename
      The file: relative to the current build file's directory,
      source-absolute or system-absolute.

  input_conversion
      How the contents become the result (see "qb help io_conversion").

Example

  lines = read_file("sources.txt", "list lines")
)";

const char kWriteFile_HelpShort[] = "write_file: Write a file to disk.";
const char kWriteFile_Help[] =
    R"(write_file: Write a file to disk.

  write_file(filename, data[, output_conversion])

  Writes data into a file of the build directory while the build files
  are evaluated, creating missing directories. A file that already holds
  exactly that text is left alone, its time stamp included, so writing
  the same value on every run does not make dependent steps run again.

  Prefer a generated_file target where possible: it writes the file as
  part of the build instead of during generation.

Arguments

  filename
      The file to write; it must lie inside the build directory.

  data
      The value to write. Without an output_conversion a list is written
      one item per line and any other value as its text form.

  output_conversion
      The form of the written text (see "qb help output_conversion").

Example

  write_file("$target_gen_dir/names.txt", [ "a", "b" ])
)";

Value RunReadFile(Scope* scope, const FunctionNode* function,
                  const std::vector<Value>& args, Err* err) {
  if (args.size() != 2) {
    *err = Err(function->function(), "Wrong number of arguments to read_file",
               "I expected two arguments.");
    return Value();
  }
  if (!args[0].CheckType(ValueType::kString, err)) return Value();

  const std::string& source_root =
      scope->settings()->build_settings()->root_path();
  SourceFile file =
      scope->GetSourceDir().ResolveFile(args[0], err, source_root);
  if (err->has_error()) return Value();
  std::string path = SourcePathToSystemPath(file.value(), source_root);

  // Recorded before reading, so that creating a missing file regenerates.
  CHECK(g_scheduler) << "read_file outside a run";
  g_scheduler->AddGenDependency(path);

  // Only a regular file has an end to read up to: a device such as
  // /dev/zero never ends, and opening a FIFO waits for a writer.
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    *err = Err(args[0], "Could not read file.",
               "I resolved this to \"" + path +
                   "\", which is not a regular file.");
    return Value();
  }

  std::string contents;
  if (!ReadWholeFile(path, &contents)) {
    *err = Err(args[0], "Could not read file.",
               "I resolved this to \"" + path + "\".");
    return Value();
  }

  if (args[1].type() == ValueType::kNone) return Value();
  if (!args[1].CheckType(ValueType::kString, err)) return Value();
  return ConvertInputToValue(scope->settings(), contents, function, args[1],
                             args[1].string_value(), err);
}

Value RunWriteFile(Scope* scope, const FunctionNode* function,
                   const std::vector<Value>& args, Err* err) {
  if (args.size() != 2 && args.size() != 3) {
    *err = Err(function->function(), "Wrong number of arguments to write_file",
               "I expected two or three arguments.");
    return Value();
  }

  const BuildSettings* build_settings = scope->settings()->build_settings();
  const std::string& source_root = build_settings->root_path();
  SourceFile file =
      scope->GetSourceDir().ResolveFile(args[0], err, source_root);
  if (err->has_error()) return Value();
  if (!CheckInOutputDir(build_settings->build_dir().value(), file.value(),
                        args[0].origin(), err)) {
    return Value();
  }

  std::string path = SourcePathToSystemPath(file.value(), source_root);
  CHECK(g_scheduler) << "write_file outside a run";
  g_scheduler->AddWrittenFile(file);
  g_scheduler->AddGenDependency(path);

  Value conversion = args.size() == 3 ? args[2] : Value();
  std::ostringstream rendered;
  WriteValueWithConversion(args[1], rendered, conversion, err);
  if (err->has_error()) return Value();
  std::string text = std::move(rendered).str();

  std::lock_guard<std::mutex> lock(*WriteLockForPath(path));
  if (FileContentsEqual(path, text)) return Value();
  Err write_err;
  if (!WriteFileWithErr(path, text, &write_err)) {
    *err =
        Err(function->function(), write_err.message(), write_err.help_text());
  }
  return Value();
}
