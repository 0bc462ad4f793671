/*
 * Generates a Visual Studio solution with a project and a filters file for each selected target
 * that is not a hard dependency. WriteVisualStudioFiles selects the targets and creates the
 * writer, which carries the shared state; WriteProject writes the files of one target and appends
 * its entry to the writer's projects. Then the projects are sorted, BuildFolderTree derives the
 * solution folders from their label directories, and the .sln file comes last, since it needs the
 * finished projects, folders and parent links. Those links are plain pointers to entries held by
 * unique_ptr, so they survive when the lists grow or are reordered.
 */
#include "ide/visual_studio_writer.h"

#include <map>
#include <set>
#include <sstream>

#include "base/path_util.h"
#include "description/command_line_inputs.h"
#include "ide/visual_studio_project_writer.h"
#include "ide/visual_studio_utils.h"
#include "lang/build_area.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "lang/scope.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "run/builder.h"

namespace {

struct VersionTexts {
  const char* tools_version;
  const char* toolset;
  const char* version_line;
};

// TextsFor uses the enum value minus one as the index, so the rows must keep the order of
// VisualStudioVersion, and a new version needs its row at the matching place.
constexpr VersionTexts kVersions[] = {
    {"12.0", "v120", "Visual Studio 2013"},
    {"14.0", "v140", "Visual Studio 2015"},
    {"15.0", "v141", "Visual Studio 2017"},
    {"16.0", "v142", "Visual Studio 2019"},
};

const VersionTexts& TextsFor(VisualStudioVersion version) {
  return kVersions[static_cast<int32_t>(version) - 1];
}

// Visual Studio recognises the kind of a "Project(" line by these two fixed ids. Unlike the GUIDs
// of the entries they are not generated and must not change.
constexpr char kProjectTypeGuid[] = "{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}";
constexpr char kFolderTypeGuid[] = "{2150E333-8FDC-42A3-9474-1A3956D46DE8}";
constexpr char kDefaultWindowsSdkVersion[] = "10.0.17134.0";
constexpr char kWindowsKitsDir[] =
    "C:\\Program Files (x86)\\Windows Kits\\10\\";
constexpr char kDefaultSolutionName[] = "all";

bool IsSlash(char c) { return c == '/' || c == '\\'; }

// Whether `name` is the string "x64" in the base config of `settings`.
bool IsX64(const Settings* settings, std::string_view name) {
  const Value* value = settings->base_config()->FindStoredValue(name);
  // A variable that is missing or not a string counts as not "x64", and the callers then fall back
  // to "Win32". The type is checked before the string is read.
  return value && value->type() == ValueType::kString &&
         value->string_value() == "x64";
}

// The matched targets followed by everything they depend on, as a
// breadth-first walk reaches it.
constexpr DepClosureOptions kWithDependencies = {
    .kinds = DepKinds::kAll,
    .with_roots = true,
    .order = ClosureOrder::kBreadthFirst};

bool SelectTargets(const BuildSettings* build_settings, const Builder& builder,
                   const std::string& filters, bool no_deps,
                   std::vector<const Target*>* selection, Err* err) {
  if (!SelectTargetsByFilters(*build_settings, builder.GetAllGeneratedTargets(),
                              filters, selection, err))
    return false;
  // Dependencies are added only to a filtered selection; without filters `no_deps` makes no
  // difference.
  if (!filters.empty() && !no_deps)
    *selection = DepClosure(*selection, kWithDependencies);
  return true;
}

// Writes the project and filters files of `target` and adds it to the
// projects of `writer`.
bool WriteProject(VisualStudioWriter* writer, const Target* target,
                  const std::string& ninja_extra_args, Err* err) {
  const Settings* settings = target->settings();
  const std::string& root_path = writer->build_settings->root_path();
  std::string name = target->label().name();
  // The same label can be built by several toolchains. The suffix keeps their names apart in the
  // solution, as in "base_x86" for a toolchain named "x86".
  if (!settings->is_default()) name += "_" + settings->toolchain_label().name();
  // Targets of the default toolchain take the platform of the solution, others the one their own
  // current_cpu asks for. A project can therefore differ from the solution, which MakeSlnText maps
  // in its configuration section.
  std::string platform =
      settings->is_default()
          ? writer->solution_platform
          : (IsX64(settings, "current_cpu") ? "x64" : "Win32");

  SourceDir project_dir = BuildDirRelativeToSourceDir(
      BuildSubdirForDir(BuildAreaContextFor(settings), target->label().dir(),
                        BuildAreaKind::Obj),
      writer->build_settings->build_dir().value());
  SourceFile project_file = project_dir.ResolveFile(
      Value(nullptr, name + ".vcxproj"), err, root_path);
  if (err->has_error()) return false;
  std::string path = SourcePathToSystemPath(project_file.value(), root_path);
  // Made from the full path of the project file, so a repeated run gives the same GUID and another
  // build directory a different one.
  std::string guid = MakeVisualStudioGuid(path, kGuidSeedProject);
  // Added before anything is written because WriteVcxproj takes the entry as an argument; it is
  // removed again if that call fails.
  writer->projects.push_back(std::make_unique<SolutionProject>(
      name, path, guid,
      SourcePathToSystemPath(target->label().dir().value(), root_path),
      platform));

  // Collected in memory first, so a target that has no project type leaves no partial file behind.
  std::ostringstream project_text;
  std::vector<ProjectSourceItem> items;
  if (!WriteVcxproj(*writer, project_text, *writer->projects.back(), target,
                    ninja_extra_args, &items, err)) {
    writer->projects.pop_back();
    return false;
  }
  if (!WriteFileWithErr(path, project_text.str(), err, ReplaceMode::kIfChanged))
    return false;

  std::ostringstream filters_text;
  WriteVcxprojFilters(*writer, filters_text, target, items);
  // Visual Studio looks for the filters next to the project, under the project's full file name
  // plus ".filters".
  return WriteFileWithErr(path + ".filters", filters_text.str(), err,
                          ReplaceMode::kIfChanged);
}

// Cuts `root` to the directory it shares with `path`.
void UpdateRootFolder(std::string* root, std::string_view path) {
  const std::string& r = *root;
  const size_t shorter = std::min(r.size(), path.size());
  // The length of the shared part, moved on only at separators so that a name is never cut in the
  // middle. "/src/ab" and "/src/ac" agree up to the last letter, but `common` stays at 5 and the
  // root becomes "/src".
  size_t common = 0;
  bool differ = false;
  for (size_t i = 0; i < shorter; i++) {
    // The two kinds of separator count as equal.
    if (IsSlash(r[i]) && IsSlash(path[i])) {
      common = i + 1;
    } else if (r[i] != path[i]) {
      differ = true;
      break;
    }
  }
  if (!differ) {
    std::string_view longer =
        r.size() > path.size() ? std::string_view(r) : path;
    // When one path is the beginning of the other, it is a shared directory only if the longer
    // path goes on with a separator: "/src" holds "/src/a", but "/src/a" does not hold "/src/ab".
    // Equal sizes are tested first because `longer[shorter]` would then lie past the end.
    if (r.size() == path.size() || IsSlash(longer[shorter])) common = shorter;
  }
  if (common < r.size()) {
    root->resize(common);
    // Folder paths are stored without a separator at the end, and the root is compared with them.
    // For "/a" and "/b" only "/" is shared, and the root becomes empty.
    if (common != 0 && IsSlash(root->back())) root->pop_back();
  }
}

// The folder seed keeps this GUID apart from that of a project with the same path text.
std::unique_ptr<SolutionEntry> MakeFolder(std::string_view path) {
  return std::make_unique<SolutionEntry>(
      LastPathComponent(path), std::string(path),
      MakeVisualStudioGuid(path, kGuidSeedFolder));
}

bool WriteSlnFile(const VisualStudioWriter& writer,
                  const std::string& solution_name, Err* err) {
  const BuildSettings* build_settings = writer.build_settings;
  std::string name =
      solution_name.empty() ? std::string(kDefaultSolutionName) : solution_name;
  SourceFile sln_file = build_settings->build_dir().ResolveFile(
      Value(nullptr, name + ".sln"), err, build_settings->root_path());
  if (err->has_error()) return false;
  std::string path =
      SourcePathToSystemPath(sln_file.value(), build_settings->root_path());
  std::string dir = PathDirName(path);
  // MakeSlnText builds a SourceDir from this text, so it is made to end in a separator, without
  // doubling one that is there.
  if (dir.empty() || !IsSlash(dir.back())) dir += '/';
  return WriteFileWithErr(path, MakeSlnText(writer, dir), err,
                          ReplaceMode::kIfChanged);
}

}  // namespace

SolutionProject::SolutionProject(std::string name, std::string path,
                                 std::string guid, std::string label_dir_path,
                                 std::string platform)
    : SolutionEntry(std::move(name), std::move(path), std::move(guid)),
      label_dir_path(std::move(label_dir_path)),
      platform(std::move(platform)) {
  // Inside the body the plain name means the parameter, which has been moved from; `this->`
  // reaches the member. The test for empty has to come before the first character is taken.
  if (this->label_dir_path.empty()) return;
  char& first = this->label_dir_path[0];
  // A drive letter may come in either case. With "c:/src/" turned into "C:/src/", both spellings
  // give the same folder key in BuildFolderTree. Paths starting with "/" are not changed.
  if (first >= 'a' && first <= 'z')
    first = static_cast<char>(first - 'a' + 'A');
}

VisualStudioWriter::VisualStudioWriter(const BuildSettings* build_settings,
                                       VisualStudioVersion version,
                                       std::string_view platform,
                                       std::string_view windows_sdk_version)
    : build_settings(build_settings),
      toolset_name(TextsFor(version).toolset),
      tools_version(TextsFor(version).tools_version),
      version_line(TextsFor(version).version_line),
      solution_platform(platform),
      ninja_path_writer(build_settings->build_dir(),
                        build_settings->root_path(),
                        EscapingMode::NinjaCommand),
      windows_sdk_version(windows_sdk_version.empty()
                              ? std::string_view(kDefaultWindowsSdkVersion)
                              : windows_sdk_version) {
  // `this->` matters here: the parameter may be empty, while the member already holds the default
  // version.
  const std::string include = std::string(kWindowsKitsDir) + "Include\\" +
                              this->windows_sdk_version + "\\";
  // Each directory ends with ";", so the list can stand directly in front of further entries.
  for (const char* dir : {"shared", "um", "winrt"})
    windows_kits_include_dirs += include + dir + ";";
}

bool WriteVisualStudioFiles(const BuildSettings* build_settings,
                            const Builder& builder, VisualStudioVersion version,
                            const std::string& solution_name,
                            const std::string& filters,
                            const std::string& windows_sdk_version,
                            const std::string& ninja_extra_args, bool no_deps,
                            Err* err) {
  std::vector<const Target*> selection;
  if (!SelectTargets(build_settings, builder, filters, no_deps, &selection,
                     err))
    return false;

  // The first selected target decides for the whole solution. The check for an empty selection
  // protects front().
  const char* platform =
      !selection.empty() && IsX64(selection.front()->settings(), "target_cpu")
          ? "x64"
          : "Win32";
  VisualStudioWriter writer(build_settings, version, platform,
                            windows_sdk_version);
  writer.projects.reserve(selection.size());
  writer.folders.reserve(selection.size());

  for (const Target* target : selection) {
    // Only binaries and groups get projects; Ninja builds the rest as their
    // dependencies.
    if (target->IsHardDependency()) continue;
    // The first failure ends the run; files written for earlier targets stay on disk.
    if (!WriteProject(&writer, target, ninja_extra_args, err)) return false;
  }
  // Reached with an empty selection, and also when all the selected targets were skipped as hard
  // dependencies.
  if (writer.projects.empty()) {
    *err = Err(Location(), "No Visual Studio projects generated.");
    return false;
  }

  SortSolutionEntries(&writer.projects);
  BuildFolderTree(&writer);
  return WriteSlnFile(writer, solution_name, err);
}

// Works in three steps: one folder for each distinct label directory, narrowing the root to what
// they share; then the missing directories between those folders and the root; then the parent
// links. With projects in "/src/a/b" and "/src/c" the root is "/src", and "/src/a" is added. The
// root itself gets a folder only if a project lies in it.
void BuildFolderTree(VisualStudioWriter* writer) {
  // The transparent comparison lets string views be looked up without making strings of them.
  std::map<std::string, SolutionEntry*, std::less<>> folders;
  bool root_set = false;
  for (const std::unique_ptr<SolutionProject>& project : writer->projects) {
    std::string_view path = project->label_dir_path;
    // Folder paths carry no separator at the end, so it is cut before the lookup; otherwise
    // "/src/a/" and "/src/a" would become two folders.
    if (!path.empty() && IsSlash(path.back())) path.remove_suffix(1);
    auto found = folders.find(path);
    if (found != folders.end()) {
      project->parent_folder = found->second;
      continue;
    }
    writer->folders.push_back(MakeFolder(path));
    SolutionEntry* folder = writer->folders.back().get();
    project->parent_folder = folder;
    folders.emplace(folder->path, folder);
    if (!root_set) {
      writer->root_folder_path = folder->path;
      root_set = true;
    } else {
      UpdateRootFolder(&writer->root_folder_path, folder->path);
    }
  }

  const std::string& root = writer->root_folder_path;
  // New folders are held back here because appending to writer->folders would invalidate the loop
  // running over it.
  SolutionEntryList additional;
  for (const std::unique_ptr<SolutionEntry>& folder : writer->folders) {
    if (folder->path == root) continue;
    // Separators that differ between the paths can keep the walk from ever
    // meeting the root; the top of the path ends it then.
    for (std::string_view p = ParentPathOf(folder->path);
         p != root && !p.empty(); p = ParentPathOf(p)) {
      // A directory that already has a folder is not made twice, but the walk goes on above it.
      if (folders.find(p) != folders.end()) continue;
      additional.push_back(MakeFolder(p));
      folders.emplace(additional.back()->path, additional.back().get());
    }
  }
  for (std::unique_ptr<SolutionEntry>& folder : additional)
    writer->folders.push_back(std::move(folder));

  SortSolutionEntries(&writer->folders);
  // Must follow the appending above so that the added folders get parents too. A folder whose
  // parent directory has no folder, such as one directly below an unused root, stays at the top
  // level.
  for (const std::unique_ptr<SolutionEntry>& folder : writer->folders) {
    auto parent = folders.find(ParentPathOf(folder->path));
    folder->parent_folder = parent == folders.end() ? nullptr : parent->second;
  }
}

std::string MakeSlnText(const VisualStudioWriter& writer,
                        const std::string& solution_dir) {
  const SourceDir dir(solution_dir);
  // Paths in the solution are written relative to the directory of the .sln file.
  auto rebase = [&dir](const std::string& path) {
    return RebasePathString(path, dir, std::string_view());
  };
  const std::string config =
      std::string(kVisualStudioConfiguration) + "|" + writer.solution_platform;
  std::ostringstream out;
  // The format version is the same for all supported versions; just the "#" line below names the
  // chosen one.
  out << "Microsoft Visual Studio Solution File, Format Version 12.00\n";
  out << "# " << writer.version_line << "\n";
  for (const std::unique_ptr<SolutionEntry>& folder : writer.folders) {
    out << "Project(\"" << kFolderTypeGuid << "\") = \"(" << folder->name
        << ")\", \"" << rebase(folder->path) << "\", \"" << folder->guid
        << "\"\nEndProject\n";
  }
  for (const std::unique_ptr<SolutionProject>& project : writer.projects) {
    out << "Project(\"" << kProjectTypeGuid << "\") = \"" << project->name
        << "\", \"" << rebase(project->path) << "\", \"" << project->guid
        << "\"\nEndProject\n";
  }
  out << "Global\n";
  out << "\tGlobalSection(SolutionConfigurationPlatforms) = preSolution\n";
  out << "\t\t" << config << " = " << config << "\n";
  out << "\tEndGlobalSection\n";
  out << "\tGlobalSection(ProjectConfigurationPlatforms) = postSolution\n";
  for (const std::unique_ptr<SolutionProject>& project : writer.projects) {
    const std::string project_config =
        std::string(kVisualStudioConfiguration) + "|" + project->platform;
    // The left side names the solution's configuration and the right side the project's own. An
    // x64 project in a Win32 solution is thus mapped from "Win32" to "x64".
    out << "\t\t" << project->guid << "." << config
        << ".ActiveCfg = " << project_config << "\n";
    // ActiveCfg only chooses the configuration; without a Build.0 line Visual Studio would leave
    // the project out when building the solution.
    out << "\t\t" << project->guid << "." << config
        << ".Build.0 = " << project_config << "\n";
  }
  out << "\tEndGlobalSection\n";
  out << "\tGlobalSection(SolutionProperties) = preSolution\n";
  out << "\t\tHideSolutionNode = FALSE\n";
  out << "\tEndGlobalSection\n";
  out << "\tGlobalSection(NestedProjects) = preSolution\n";
  for (const std::unique_ptr<SolutionEntry>& folder : writer.folders) {
    // Each line reads child = parent. Top-level folders have no parent and are left out, which
    // puts them directly below the solution.
    if (folder->parent_folder) {
      out << "\t\t" << folder->guid << " = " << folder->parent_folder->guid
          << "\n";
    }
  }
  for (const std::unique_ptr<SolutionProject>& project : writer.projects) {
    if (project->parent_folder) {
      out << "\t\t" << project->guid << " = " << project->parent_folder->guid
          << "\n";
    }
  }
  out << "\tEndGlobalSection\n";
  out << "EndGlobal\n";
  return out.str();
}
