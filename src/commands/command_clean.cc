#include "commands/command_clean.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/files/directory_walker.h"
#include "base/files/file_replace.h"
#include "base/files/file_util.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "commands/query_setup.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "model/build_settings.h"
#include "run/setup.h"

const char kClean[] = "clean";
const char kClean_HelpShort[] = "clean: Cleans the output directory.";
const char kClean_Help[] =
    R"(qb clean <out_dir>

  Deletes the contents of the output directory except for args.qb and
  creates a Ninja build environment sufficient to regenerate the build: the
  next Ninja run in <out_dir> runs "qb gen" again before it builds anything.
)";

namespace {

// Names a file that never exists, so Ninja always finds build.ninja stale.
constexpr std::string_view kStaleDepfile = "build.ninja: nonexistant_file.qb\n";

std::string ToAsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

void RecordFailure(const std::string& path, int error_number,
                   std::vector<std::string>* failures) {
  failures->push_back(path + ": " + std::strerror(error_number));
}

void RemoveFile(const std::string& path, std::vector<std::string>* failures) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT)
    RecordFailure(path, errno, failures);
}

// Every directory comes after its parent in the walk, so removing them from
// the last one met to the first removes the deepest ones first.
void RemoveTree(const std::string& root, std::vector<std::string>* failures) {
  const size_t failures_before = failures->size();
  std::vector<std::string> directories = {root};
  DirectoryWalker walker(root, true,
                         DirectoryWalker::kFiles | DirectoryWalker::kDirectories |
                             DirectoryWalker::kUseLstat,
                         std::string());
  for (std::string path = walker.Next(); !path.empty(); path = walker.Next()) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode))
      directories.push_back(std::move(path));
    else
      RemoveFile(path, failures);
  }
  for (auto it = directories.rbegin(); it != directories.rend(); ++it) {
    if (rmdir(it->c_str()) == 0 || errno == ENOENT) continue;
    // A directory left non-empty by an entry already reported needs no
    // report of its own.
    if ((errno == ENOTEMPTY || errno == EEXIST) &&
        failures->size() != failures_before)
      continue;
    RecordFailure(*it, errno, failures);
  }
}

// Whether the directory `build_dir` is the source root or lies above it,
// both taken with their links resolved.
bool HoldsSourceRoot(const std::string& build_dir,
                     const std::string& source_root) {
  std::string build = MakeAbsolutePath(build_dir);
  std::string root = MakeAbsolutePath(source_root);
  if (build.empty() || root.empty()) return false;
  if (root == build) return true;
  if (!build.ends_with('/')) build += '/';
  return root.starts_with(build);
}

}  // namespace

std::string NinjaRegenerationHeader(std::string_view build_ninja) {
  std::string header;
  int empty_lines = 0;
  for (std::string_view line : SplitOnCharViews(build_ninja, '\n')) {
    header.append(line);
    header.push_back('\n');
    if (line.empty() && ++empty_lines == 3) break;
  }
  return header;
}

void DeleteBuildDirEntries(const std::string& dir,
                           std::vector<std::string>* failures) {
  DirectoryWalker walker(
      dir, false, DirectoryWalker::kFiles | DirectoryWalker::kDirectories,
      std::string());
  for (std::string path = walker.Next(); !path.empty(); path = walker.Next()) {
    if (ToAsciiLower(PathBaseName(path)) == "args.qb") continue;
    // Deleting the lock file would let the next run lock a new file while
    // a waiting one still locks the old: two runs at once.
    if (PathBaseName(path) == kBuildDirLockFile) continue;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode))
      RemoveTree(path, failures);
    else
      RemoveFile(path, failures);
  }
}

int RunCleanCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    PrintError("You're holding it wrong.", "Usage: \"qb clean <out_dir>\"");
    return 1;
  }

  const CommandLine& command_line = *CommandLine::Current();
  Setup* setup = MakeLongLivedSetup(command_line);
  // The lock gen takes: a gen running now would write files into the
  // directory being emptied.
  setup->set_lock_build_dir(true);
  if (!setup->DoSetup(args[0], false, command_line)) return 1;

  const BuildSettings& build_settings = setup->build_settings();
  const std::string build_dir = SourcePathToSystemPath(
      build_settings.build_dir().value(), build_settings.root_path());

  // After "qb gen ." the build directory is the source tree itself; emptying
  // it would delete the sources.
  if (HoldsSourceRoot(build_dir, build_settings.root_path())) {
    PrintError("Refusing to clean this build directory.",
               "The build directory\n  " + build_dir +
                   "\nis the source root or contains it, so cleaning it "
                   "would delete the sources.\nNothing was deleted.");
    return 1;
  }

  const std::string depfile = PathAppend(build_dir, "build.ninja.d");
  if (access(depfile.c_str(), F_OK) != 0) {
    PrintError(FormatString("%s does not look like a build directory.\n",
                            PathDirName(depfile).c_str()));
    return 1;
  }

  const std::string build_ninja = PathAppend(build_dir, "build.ninja");
  std::string contents;
  std::string header;
  if (ReadWholeFile(build_ninja, &contents))
    header = NinjaRegenerationHeader(contents);
  if (header.empty()) {
    PrintError("Couldn't read build.ninja in this directory.",
               "Try running \"qb gen\" on it and then re-running \"qb clean\".");
    return 1;
  }

  std::vector<std::string> failures;
  DeleteBuildDirEntries(build_dir, &failures);

  if (!ReplaceFile(build_ninja, header, ReplaceMode::kAlways, nullptr,
                   nullptr)) {
    PrintError("Failed to write build.ninja.");
    return 1;
  }
  if (!ReplaceFile(depfile, kStaleDepfile, ReplaceMode::kAlways, nullptr,
                   nullptr)) {
    PrintError("Failed to write build.ninja.d.");
    return 1;
  }

  // The directory still regenerates, but it is not clean: saying nothing
  // would pass stale outputs off as gone.
  if (!failures.empty()) {
    std::string help = "These entries could not be deleted:\n";
    for (const std::string& failure : failures) help += "  " + failure + "\n";
    help += "build.ninja and build.ninja.d were rewritten all the same.";
    PrintError("Could not delete everything in the build directory.",
               std::move(help));
    return 1;
  }
  return 0;
}
