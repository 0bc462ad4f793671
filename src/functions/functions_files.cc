#include "functions/functions_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/file_util.h"
#include "base/logging.h"
#include "functions/input_conversion.h"
#include "lang/build_area.h"
#include "lang/err.h"
#include "lang/file_writing.h"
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

// Following more links than this in one path means a loop.
constexpr int kMaxLinksFollowed = 40;

// `path` (absolute) with every symbolic link in it followed, also where its
// last parts do not exist yet, and with "." and ".." resolved; empty when
// the links loop.
std::string ResolveLinks(std::string_view path) {
  std::vector<std::string> pending;  // Components still to look at, reversed.
  auto push_path = [&pending](std::string_view text) {
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= text.size()) {
      size_t end = text.find('/', begin);
      if (end == std::string_view::npos) end = text.size();
      if (end > begin) parts.emplace_back(text.substr(begin, end - begin));
      begin = end + 1;
    }
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
  };
  push_path(path);

  std::string resolved;  // No links in it; empty for the root.
  bool exists = true;
  int links = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      resolved.erase(std::min(resolved.size(), resolved.rfind('/')));
      continue;
    }
    std::string candidate = resolved + "/" + part;
    struct stat info;
    if (!exists || lstat(candidate.c_str(), &info) != 0) {
      // Nothing below a missing directory exists either.
      exists = false;
      resolved = std::move(candidate);
      continue;
    }
    if (!S_ISLNK(info.st_mode)) {
      resolved = std::move(candidate);
      continue;
    }
    if (++links > kMaxLinksFollowed) return std::string();
    std::string target(static_cast<size_t>(info.st_size) + 256, '\0');
    ssize_t length = readlink(candidate.c_str(), target.data(), target.size());
    if (length < 0) return std::string();
    target.resize(static_cast<size_t>(length));
    if (!target.empty() && target[0] == '/') resolved.clear();
    push_path(target);
  }
  return resolved.empty() ? "/" : resolved;
}

// Whether `path`, relative to the build directory, names a file that qb
// writes there itself: build.ninja and its depfile, args.qb, the
// toolchain.ninja of the default toolchain (at the top) or of another one
// (in the toolchain's directory), and the .ninja files of targets, which lie
// under obj/ or a toolchain's obj/.
bool IsWrittenByQb(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  if (parts.size() == 1) {
    return path == "build.ninja" || path == "build.ninja.d" ||
           path == "args.qb" || path == "toolchain.ninja";
  }
  if (parts.size() == 2 && parts[1] == "toolchain.ninja") return true;
  if (!path.ends_with(".ninja")) return false;
  return parts[0] == "obj" || (parts.size() > 2 && parts[1] == "obj");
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

  // Where the write really lands, links followed: a link in the build
  // directory must not carry it outside, nor onto a file of qb's own.
  std::string build_dir = ResolveLinks(
      SourcePathToSystemPath(build_settings->build_dir().value(), source_root));
  std::string landing = ResolveLinks(path);
  if (build_dir != "/") build_dir += "/";
  if (landing.empty() || !landing.starts_with(build_dir)) {
    *err = Err(args[0], "File is not inside output directory.",
               "The given file should be in the output directory, but a "
               "symbolic link takes\n\"" +
                   path + "\"\nelsewhere" +
                   (landing.empty() ? std::string(" (the links loop).")
                                    : ", to\n\"" + landing + "\"."));
    return Value();
  }
  if (IsWrittenByQb(std::string_view(landing).substr(build_dir.size()))) {
    *err = Err(args[0], "Cannot write a file that qb writes.",
               "\"" + landing +
                   "\"\nis one of qb's own files in the build directory "
                   "(build.ninja, build.ninja.d,\nargs.qb, toolchain.ninja "
                   "and the .ninja files of targets), which write_file()\n"
                   "may not replace. Pick another name, for example under "
                   "$target_gen_dir.");
    return Value();
  }

  CHECK(g_scheduler) << "write_file outside a run";
  g_scheduler->AddWrittenFile(file);
  g_scheduler->AddGenDependency(path);

  Value conversion = args.size() == 3 ? args[2] : Value();
  std::ostringstream rendered;
  WriteValueWithConversion(args[1], rendered, conversion, err);
  if (err->has_error()) return Value();
  std::string text = std::move(rendered).str();

  std::lock_guard<std::mutex> lock(*WriteLockForPath(path));
  Err write_err;
  if (!WriteFileWithErr(path, text, &write_err, ReplaceMode::kIfChanged)) {
    *err =
        Err(function->function(), write_err.message(), write_err.help_text());
  }
  return Value();
}
