#ifndef IDE_VISUAL_STUDIO_WRITER_H_
#define IDE_VISUAL_STUDIO_WRITER_H_

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/build_path_writer.h"

class Builder;
class BuildSettings;
class Err;
class Target;

// The Visual Studio release the files are written for.
enum class VisualStudioVersion : int32_t {
  Vs2013 = 1,
  Vs2015 = 2,
  Vs2017 = 3,
  Vs2019 = 4,
};

// The one configuration of the solution and of every project.
inline constexpr char kVisualStudioConfiguration[] = "QB";

// A solution folder, or what a project shares with one.
class SolutionEntry {
 public:
  SolutionEntry(std::string name, std::string path, std::string guid)
      : name(std::move(name)), path(std::move(path)), guid(std::move(guid)) {}
  virtual ~SolutionEntry() = default;

  std::string name;
  // A folder's directory without a trailing separator, or a project file.
  std::string path;
  std::string guid;
  // An entry of the folders list; null at the top level.
  SolutionEntry* parent_folder = nullptr;
};

// One project of the solution.
class SolutionProject : public SolutionEntry {
 public:
  // The first letter of `label_dir_path` is upper-cased, as Visual Studio
  // writes drive letters.
  SolutionProject(std::string name, std::string path, std::string guid,
                  std::string label_dir_path, std::string platform);

  // The system path of the target's directory, with its final separator.
  std::string label_dir_path;
  std::string platform;
};

using SolutionEntryList = std::vector<std::unique_ptr<SolutionEntry>>;
using SolutionProjectList = std::vector<std::unique_ptr<SolutionProject>>;

// The state of one run of WriteVisualStudioFiles(), read by the project and
// filters writers.
struct VisualStudioWriter {
  VisualStudioWriter(const BuildSettings* build_settings,
                     VisualStudioVersion version, std::string_view platform,
                     std::string_view windows_sdk_version);

  const BuildSettings* build_settings;
  const char* toolset_name;
  const char* tools_version;
  const char* version_line;
  std::string solution_platform;
  SolutionProjectList projects;
  SolutionEntryList folders;
  std::string root_folder_path;
  // A ";"-terminated list of the Windows SDK's include directories.
  std::string windows_kits_include_dirs;
  // Paths relative to the build directory as one Ninja command word.
  BuildPathWriter ninja_path_writer;
  std::string windows_sdk_version;
};

// Writes a project and a filters file per selected target and the solution
// `solution_name` (default "all") in the build directory. `filters` is a
// ";"-separated list of label patterns choosing the targets (all when
// empty), with their dependencies unless `no_deps`. Files that already hold
// their text are left alone. False with `err` set at the first failure.
bool WriteVisualStudioFiles(const BuildSettings* build_settings,
                            const Builder& builder, VisualStudioVersion version,
                            const std::string& solution_name,
                            const std::string& filters,
                            const std::string& windows_sdk_version,
                            const std::string& ninja_extra_args, bool no_deps,
                            Err* err);

// Sorts entries by path, as plain byte strings.
template <typename Entry>
void SortSolutionEntries(std::vector<std::unique_ptr<Entry>>* entries) {
  std::sort(entries->begin(), entries->end(),
            [](const std::unique_ptr<Entry>& a,
               const std::unique_ptr<Entry>& b) { return a->path < b->path; });
}

// Fills the folders of `writer` from its sorted projects: a folder per
// project directory and per directory between those and their common root,
// nested as the directories are, and sets each project's parent.
void BuildFolderTree(VisualStudioWriter* writer);

// The solution text for the projects and folders of `writer`, with paths
// relative to `solution_dir` (a system directory ending in '/').
std::string MakeSlnText(const VisualStudioWriter& writer,
                        const std::string& solution_dir);

#endif  // IDE_VISUAL_STUDIO_WRITER_H_
