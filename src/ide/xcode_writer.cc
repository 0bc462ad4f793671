/*
 * Turns the resolved target graph into an Xcode project in which Ninja does the building.
 * WriteXcodeFiles has an XcodeWriter fill a PBXProject, runs the id visitor over it, prints it,
 * and then writes a workspace that refers to it. Build works in a set order: indexed files, the
 * "All" target, native targets, test sources, test dependencies. The last two look hosts up in the
 * BundleList that AddNativeTargets fills, so they cannot come earlier. Targets are ordered by
 * label and files by path, so that unchanged input gives unchanged text.
 */
#include "ide/xcode_writer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "base/env_vars.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "description/command_line_inputs.h"
#include "ide/xcode_object.h"
#include "ide/xml_element_writer.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/bundle_data.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "run/args.h"
#include "run/builder.h"
#include "run/loader.h"
#include "run/scheduler.h"

namespace {

constexpr char kProjectName[] = "products";
constexpr char kProjectFileSuffix[] = ".xcodeproj/project.pbxproj";
constexpr char kWorkspaceFileSuffix[] = ".xcworkspace/contents.xcworkspacedata";
constexpr char kDefaultWorkspaceName[] = "all";
constexpr char kAggregateTargetName[] = "All";

constexpr char kExecutableProductType[] = "com.apple.product-type.tool";
constexpr char kExecutableFileType[] = "compiled.mach-o.executable";
constexpr char kApplicationProductType[] = "com.apple.product-type.application";
constexpr char kUnitTestProductType[] =
    "com.apple.product-type.bundle.unit-test";
constexpr char kUiTestProductType[] =
    "com.apple.product-type.bundle.ui-testing";

// Endings of label names that steer the selection: an application bundle ending in "_runner" gets
// no Xcode target, and only bundles ending in "_module" are given test sources and a host.
constexpr std::string_view kRunnerSuffix = "_runner";
constexpr std::string_view kModuleSuffix = "_module";
// Compared with the end of the file name, not with its extension: "main_xctest.mm" counts as a
// test source, "helper.mm" does not.
constexpr std::string_view kTestSourceSuffixes[] = {"zvtest.m", "zvtest.mm",
                                                    "xctest.m", "xctest.mm"};

// The variables the Ninja run keeps; the others are passed through by name
// when the script runs, so that a value that differs then wins.
struct EnvVarEntry {
  const char* name;
  // When false, the script refers to the variable as "$NAME" even if it was set during generation.
  // When true, that form is still the fallback for a variable that is unset or empty.
  bool copy_value;
};
constexpr EnvVarEntry kSafeEnvironment[] = {
    {"HOME", true},
    {"LANG", true},
    {"PATH", true},
    {"USER", true},
    {"TMPDIR", false},
    {"ICECC_VERSION", true},
    {"ICECC_CLANG_REMOTE_CPP", true},
};

// One create_bundle target that became an Xcode target.
struct BundleEntry {
  const Target* target;
  // The pointer that AddNativeTarget returned. The entry does not own it, so a BundleList is of
  // use only while the project lives.
  PBXNativeTarget* native_target;
};
// In label order, so that a choice among equally named hosts is stable.
using BundleList = std::vector<BundleEntry>;

// Ordered by path, so that a test target's sources, and so their ids, come
// out the same in every run.
using SourceFileSet = std::set<SourceFile>;

// `value` as one single-quoted shell word: nothing inside is expanded.
std::string ShellQuote(std::string_view value) {
  std::string quoted = "'";
  for (char c : value) {
    // No escape works between single quotes, so the word is closed, a backslash-quoted ' is added
    // and the word is opened again: o'brien becomes 'o'\''brien'. An empty value gives '', which
    // is still one word.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test must come first: sizes are unsigned, so for a text shorter than the suffix the
  // subtraction would wrap around and substr would throw.
  return text.size() >= suffix.size() &&
         text.substr(text.size() - suffix.size()) == suffix;
}

// The test sources of a target and of everything it links, each target's
// set computed once.
class TestSourceFilesCache {
 public:
  // Walks the linked dependencies depth first. The result refers to an element of cache_; std::map
  // leaves its elements in place when others are added, so earlier references stay valid through
  // the recursion and later calls. A target enters the cache only after its dependencies are done,
  // so the recursion ends only on a graph without cycles.
  const SourceFileSet& Get(const Target* target) {
    auto found = cache_.find(target);
    if (found != cache_.end()) return found->second;

    SourceFileSet files;
    for (const SourceFile& file : target->sources()) {
      std::string_view name = file.FileName();
      for (std::string_view suffix : kTestSourceSuffixes) {
        if (EndsWith(name, suffix)) {
          files.insert(file);
          break;
        }
      }
    }
    ForEachDep(target, DepKinds::kLinked, [&](const LabelTargetPair& dep) {
      const SourceFileSet& dep_files = Get(dep.ptr);
      files.insert(dep_files.begin(), dep_files.end());
    });
    // Hands out the stored set, not the local one, which dies here.
    return cache_[target] = std::move(files);
  }

 private:
  std::map<const Target*, SourceFileSet> cache_;
};

// The application bundle named `host_name` that a test bundle runs in.
std::optional<BundleEntry> FindHostApplicationTarget(
    const ParseNode* node, const std::string& host_name,
    const BundleList& bundles, Err* err) {
  // The first entry with the name decides: if it is not an application, the search ends with an
  // error instead of going on. Bundles that AddNativeTargets passes over, those without a product
  // type and the runners, are not in the list, so naming one gives the "cannot find" error.
  for (const BundleEntry& entry : bundles) {
    if (entry.target->label().name() != host_name) continue;
    if (entry.target->output_type() != OutputType::CreateBundle ||
        entry.target->bundle_data().product_type() != kApplicationProductType) {
      *err = Err(node, "host application target \"" + host_name +
                           "\" not an application bundle");
      return std::nullopt;
    }
    return entry;
  }
  *err = Err(node, "cannot find host application bundle \"" + host_name + "\"");
  return std::nullopt;
}

void SortSourceFilesByPath(std::vector<SourceFile>* files) {
  std::sort(files->begin(), files->end(),
            [](const SourceFile& a, const SourceFile& b) {
              return a.value() < b.value();
            });
}

bool IsSystemAbsolutePath(std::string_view path) {
  // One leading slash means a system path, two mean a path from the source root: "/usr/x" gives
  // true, "//base/x" false. An empty path gives false.
  return !path.empty() && (path[0] == '/' || path[0] == '\\') &&
         !(path.size() > 1 && path[1] == '/');
}

// The configuration name: the build directory's last component up to its
// first "-" (out/Debug-iphoneos gives Debug).
std::string GetConfigurationName(const BuildSettings& build_settings) {
  // Trailing separators are stripped before the last component is taken. A name without "-" is
  // kept whole, so a build directory "out" gives the configuration "out".
  std::string dir =
      PathBaseName(PathStripTrailingSeparators(SourcePathToSystemPath(
          build_settings.build_dir().value(), build_settings.root_path())));
  size_t dash = dir.find('-');
  if (dash != std::string::npos) dir.resize(dash);
  return dir;
}

bool IsTargetOsIos(const BuildSettings& build_settings) {
  // Only a string override counts. With no args, no override or a value of another type the answer
  // is false, which the constructor turns into the macosx SDK. The type is tested before
  // string_value() is read.
  const Args* args = build_settings.args();
  if (!args) return false;
  const Value* target_os = args->GetTargetOsOverride();
  return target_os && target_os->type() == ValueType::kString &&
         target_os->string_value() == "ios";
}

// The "//" form of a system path under the source root, or nothing.
std::optional<SourceFile> SourceFileUnderRoot(std::string_view root,
                                              std::string_view path) {
  // Compares whole components, so "/src2/a" does not count as lying under "/src". With the root
  // "/home/u/src", the path "/home/u/src/a/b.txt" leaves "a" and "b.txt" and gives "//a/b.txt".
  std::vector<std::string_view> root_parts = SplitOnCharViews(root, '/');
  std::vector<std::string_view> path_parts = SplitOnCharViews(path, '/');
  // A leading, doubled or trailing slash splits off an empty part; dropping these makes "/src/"
  // and "/src" equal.
  auto drop_empty = [](std::vector<std::string_view>* parts) {
    parts->erase(std::remove(parts->begin(), parts->end(), std::string_view()),
                 parts->end());
  };
  drop_empty(&root_parts);
  drop_empty(&path_parts);
  // The length test also keeps std::equal from reading past the end of path_parts. The root itself
  // has no component left over and gives nothing.
  if (path_parts.size() <= root_parts.size() ||
      !std::equal(root_parts.begin(), root_parts.end(), path_parts.begin()))
    return std::nullopt;
  std::string text = "/";
  for (size_t i = root_parts.size(); i < path_parts.size(); ++i) {
    text += "/";
    text += path_parts[i];
  }
  return SourceFile(text);
}

// Every file Xcode should index: sources, headers, inputs, scripts, build
// files, imports and the other files generation read, within the source
// tree and outside the build directory, in path order.
std::vector<SourceFile> GatherIndexedFiles(const BuildSettings& build_settings,
                                           const Builder& builder) {
  // A set, because the same file often turns up more than once, for example a build file that
  // defines several targets.
  std::set<SourceFile> files;
  for (const Target* target : builder.GetAllGeneratedTargets()) {
    files.insert(target->sources().begin(), target->sources().end());
    files.insert(target->public_headers().begin(),
                 target->public_headers().end());
    files.insert(target->config_values().inputs().begin(),
                 target->config_values().inputs().end());
    if (target->IsAction()) files.insert(target->action_values().script);
  }
  for (const Item* item : builder.GetAllGeneratedItems()) {
    if (!item->AsConfig() && !item->AsTarget() && !item->AsToolchain())
      continue;
    files.insert(BuildFileForDir(item->label().dir()));
    if (item->settings()) {
      for (const SourceFile& file :
           item->settings()->import_manager().GetImportedFiles())
        files.insert(file);
    }
  }
  // These dependencies are system paths, unlike the "//" paths gathered above, so each is
  // converted first; those outside the source root are dropped.
  if (g_scheduler) {
    for (const std::string& path : g_scheduler->GetGenDependencies()) {
      std::optional<SourceFile> file =
          SourceFileUnderRoot(build_settings.root_path(), path);
      if (file) files.insert(*file);
    }
  }

  const std::string& build_dir = build_settings.build_dir().value();
  std::vector<SourceFile> kept;
  // Filtering comes last because any of the lists above may name such files: a target can list an
  // action's output under the build directory as a source.
  for (const SourceFile& file : files) {
    if (file.is_null() || file.value().starts_with(build_dir) ||
        IsSystemAbsolutePath(file.value()))
      continue;
    kept.push_back(file);
  }
  SortSourceFilesByPath(&kept);
  return kept;
}

// The targets that get an Xcode target of their own, in label order.
bool SelectTargets(const BuildSettings& build_settings, const Builder& builder,
                   const std::string& dir_filters,
                   std::vector<const Target*>* out, Err* err) {
  std::vector<const Target*> targets;
  if (!SelectTargetsByFilters(build_settings, builder.GetAllGeneratedTargets(),
                              dir_filters, &targets, err))
    return false;

  // An executable that a bundle packs is built through the bundle.
  std::set<const Target*> selected(targets.begin(), targets.end());
  // Only bundle data that passed the filters is looked at, so an executable selected without the
  // data that packs it keeps its own target. The loop walks `targets` and erases from `selected`,
  // which leaves its iterators valid.
  for (const Target* target : targets) {
    if (target->output_type() != OutputType::BundleData ||
        !target->settings()->is_default())
      continue;
    ForEachDep(target, DepKinds::kLinked, [&](const LabelTargetPair& dep) {
      if (dep.ptr->output_type() == OutputType::Executable)
        selected.erase(dep.ptr);
    });
  }
  // The set is ordered by address, which can differ from run to run; the sort by label makes the
  // order repeatable.
  out->assign(selected.begin(), selected.end());
  SortTargetsByLabel(out);
  return true;
}

// Resolves `name` against the build directory into a system path.
bool ResolveOutputPath(const BuildSettings& build_settings,
                       const std::string& name, std::string* path, Err* err) {
  // On failure `path` is left untouched and `err` is left to ResolveFile.
  SourceFile file = build_settings.build_dir().ResolveFile(
      Value(nullptr, name), err, build_settings.root_path());
  if (file.is_null()) return false;
  *path = SourcePathToSystemPath(file.value(), build_settings.root_path());
  return true;
}

// `path` relative to the build directory; a directory loses its trailing
// slash ("../..", not "../../").
std::string RebaseToBuildDir(const BuildSettings& build_settings,
                             const std::string& path) {
  std::string rebased = RebasePathString(path, build_settings.build_dir(),
                                         build_settings.root_path());
  // A lone "/" keeps its slash, since nothing would be left without it.
  if (rebased.size() > 1 && rebased.back() == '/') rebased.pop_back();
  return rebased;
}

class XcodeWriter {
 public:
  // `build_settings` is kept by reference and must outlive the writer; the options are copied. The
  // attributes are settled first because the project takes them at construction. Its third
  // argument is the source root as seen from the build directory, ".." for a build directory
  // "//out".
  XcodeWriter(const BuildSettings& build_settings,
              const XcodeWriterOptions& options, const std::string& name)
      : build_settings_(build_settings), options_(options) {
    PBXAttributes attributes;
    if (IsTargetOsIos(build_settings)) {
      attributes["SDKROOT"] = "iphoneos";
      attributes["TARGETED_DEVICE_FAMILY"] = "1,2";
    } else {
      attributes["SDKROOT"] = "macosx";
    }
    project_ = std::make_unique<PBXProject>(
        name, GetConfigurationName(build_settings),
        RebaseToBuildDir(build_settings, "//"), attributes);
  }

  PBXProject& project() { return *project_; }

  bool Build(const Builder& builder, Err* err);

 private:
  std::string Rebase(const std::string& path) const {
    return RebaseToBuildDir(build_settings_, path);
  }
  std::string RelativeToRoot(const SourceFile& file) const {
    return RebasePathString(file.value(), SourceDir("//"),
                            build_settings_.root_path());
  }
  std::string Script(const std::string& target_name) const {
    return BuildNinjaScript(target_name, options_.ninja_executable,
                            options_.ninja_extra_args, env_);
  }

  // Where an executable's product lands, relative to the build directory:
  // its output_dir, or when it sets none the directory its linker writes to.
  std::string OutputDirOf(const Target* target) const {
    if (!target->output_dir().value().empty())
      return Rebase(target->output_dir().value());
    // "bin/tool" gives "bin"; a bare "tool" has no slash and gives ".", the build directory
    // itself.
    const std::string& output = target->link_output_file().value();
    size_t slash = output.rfind('/');
    return slash == std::string::npos ? "." : output.substr(0, slash);
  }

  // The same label name in two toolchains must give two Xcode targets that
  // build two things. A target of the default toolchain keeps `name` for
  // both; one of another toolchain is named after that toolchain too, as in
  // the Visual Studio projects, and builds its own output, because the
  // short name that Ninja knows is the default toolchain's target.
  static std::string XcodeName(const Target* target, const std::string& name) {
    const Settings* settings = target->settings();
    if (settings->is_default()) return name;
    return name + "_" + settings->toolchain_label().name();
  }
  static std::string NinjaName(const Target* target, const std::string& name) {
    if (target->settings()->is_default()) return name;
    // For a second toolchain "other" this is a path such as "other/tool" for an executable, or the
    // stamp file for a bundle.
    std::string output = target->dependency_output_file().value();
    if (output.starts_with("./")) output.erase(0, 2);
    return output;
  }

  void AddNativeTargets(const std::vector<const Target*>& targets, bool ios,
                        BundleList* bundles);
  bool AddTestDependencies(const BundleList& bundles, Err* err);

  const BuildSettings& build_settings_;
  XcodeWriterOptions options_;
  EnvVars env_;
  std::unique_ptr<PBXProject> project_;
};

// Decides which bundles AddTestDependencies ties to a host. Both conditions must hold: a test
// bundle whose name lacks the "_module" ending gets no host, just as Build gives it no test
// sources.
bool IsTestModule(const Target* target) {
  const std::string& type = target->bundle_data().product_type();
  return (type == kUnitTestProductType || type == kUiTestProductType) &&
         EndsWith(target->label().name(), kModuleSuffix);
}

// On false the project may be partly filled, so the caller must not print it.
bool XcodeWriter::Build(const Builder& builder, Err* err) {
  for (const SourceFile& file : GatherIndexedFiles(build_settings_, builder)) {
    std::string path = RelativeToRoot(file);
    project_->AddSourceFileToIndexingTarget(path, path, PbxCompilerFlags::None);
  }

  project_->AddAggregateTarget(kAggregateTargetName,
                               Script(options_.root_target_name));

  std::vector<const Target*> targets;
  if (!SelectTargets(build_settings_, builder, options_.dir_filters_string,
                     &targets, err))
    return false;

  BundleList bundles;
  AddNativeTargets(targets, IsTargetOsIos(build_settings_), &bundles);

  TestSourceFilesCache cache;
  for (const BundleEntry& entry : bundles) {
    if (!EndsWith(entry.target->label().name(), kModuleSuffix)) continue;
    const std::string& type = entry.target->bundle_data().product_type();
    // Points into `cache`, which outlives the loop. A unit-test module gets the test sources its
    // host application links, a UI-test module those it links itself. For the UI modules the host
    // is looked up only later, in AddTestDependencies, so a wrong host name is reported there.
    const SourceFileSet* files = nullptr;
    if (type == kUnitTestProductType) {
      std::optional<BundleEntry> host = FindHostApplicationTarget(
          entry.target->defined_from(),
          entry.target->bundle_data().xcode_test_application_name(), bundles,
          err);
      if (!host) return false;
      files = &cache.Get(host->target);
    } else if (type == kUiTestProductType) {
      files = &cache.Get(entry.target);
    } else {
      continue;
    }
    for (const SourceFile& file : *files) {
      std::string path = RelativeToRoot(file);
      // The Help flag is written as the compiler flag "--help", so Xcode lists the test file in
      // the target without compiling it; that work stays with Ninja.
      project_->AddSourceFile(path, path, PbxCompilerFlags::Help,
                              entry.native_target);
    }
  }

  return AddTestDependencies(bundles, err);
}

void XcodeWriter::AddNativeTargets(const std::vector<const Target*>& targets,
                                   bool ios, BundleList* bundles) {
  // `targets` comes in label order and `bundles` is filled in the same order, which the choice of
  // a host relies on.
  for (const Target* target : targets) {
    const std::string& label_name = target->label().name();
    if (target->output_type() == OutputType::CreateBundle) {
      const BundleData& bundle = target->bundle_data();
      const std::string& type = bundle.product_type();
      if (type.empty()) continue;
      if (type == kApplicationProductType &&
          EndsWith(label_name, kRunnerSuffix))
        continue;

      std::string name = label_name;
      // "app_ui_module" becomes "app_ui". The short name is used for the Xcode target and, in the
      // default toolchain, also for the name the script passes to Ninja. Host lookups go by the
      // label name and are not affected.
      if (type == kUiTestProductType && EndsWith(name, kModuleSuffix))
        name.resize(name.size() - kModuleSuffix.size());
      // The root directory is treated as a file so that it splits into product and parent:
      // "//out/App.bundle" gives the product "App.bundle" in the directory ".".
      SourceFile root = DirAsSourceFile(bundle.root_dir());
      PBXNativeTarget* native = project_->AddNativeTarget(
          XcodeName(target, name), "", Rebase(root.value()), type,
          Rebase(root.Directory().value()), Script(NinjaName(target, name)),
          bundle.xcode_extra_attributes());
      bundles->push_back({target, native});
    } else if (target->output_type() == OutputType::Executable && !ios) {
      // An output_name changes the product only; the Xcode target is still named after the label.
      const std::string& output_name =
          target->output_name().empty() ? label_name : target->output_name();
      project_->AddNativeTarget(XcodeName(target, label_name),
                                kExecutableFileType, output_name,
                                kExecutableProductType, OutputDirOf(target),
                                Script(NinjaName(target, label_name)), {});
    }
  }
}

bool XcodeWriter::AddTestDependencies(const BundleList& bundles, Err* err) {
  // A pass of its own, because a host may come after its module in label order and its native
  // target must exist before anything can point to it.
  for (const BundleEntry& entry : bundles) {
    if (!IsTestModule(entry.target)) continue;
    std::optional<BundleEntry> host = FindHostApplicationTarget(
        entry.target->defined_from(),
        entry.target->bundle_data().xcode_test_application_name(), bundles,
        err);
    if (!host) return false;
    entry.native_target->AddDependency(std::make_unique<PBXTargetDependency>(
        host->native_target, std::make_unique<PBXContainerItemProxy>(
                                 project_.get(), host->native_target)));
  }
  return true;
}

}  // namespace

std::string BuildNinjaScript(const std::string& target_name,
                             const std::string& ninja_executable,
                             const std::string& ninja_extra_args,
                             const EnvVars& env) {
  // Values known now are pasted as single-quoted words, so that no quote,
  // "$" or backquote in them is read by the shell; the others are expanded
  // when the script runs. The extra arguments are the user's shell text.
  std::string script =
      "echo note: " +
      ShellQuote("Compile and copy " + target_name + " via ninja") + "\n";
  // With -i the environment starts empty, so only the variables assigned here reach Ninja. Because
  // of exec, Ninja's exit status becomes that of the script, and the closing "exit 1" is reached
  // only if exec itself fails.
  script += "exec env -i ";
  for (const EnvVarEntry& entry : kSafeEnvironment) {
    script += entry.name;
    script += "=";
    std::string value;
    // A variable that is set but empty is treated like an unset one: LANG="" at generation still
    // gives LANG="$LANG", looked up when the script runs.
    if (entry.copy_value && env.Get(entry.name, &value) && !value.empty()) {
      script += ShellQuote(value);
    } else {
      script += "\"$";
      script += entry.name;
      script += "\"";
    }
    script += " ";
  }
  script += ShellQuote(ninja_executable.empty() ? "ninja" : ninja_executable);
  script += " -C " + ShellQuote(".");
  // Pasted without quotes, so that "-j 2 -v" stays three words.
  if (!ninja_extra_args.empty()) script += " " + ninja_extra_args;
  if (!target_name.empty()) script += " " + ShellQuote(target_name);
  script += "\nexit 1\n";
  return script;
}

bool WriteXcodeFiles(const BuildSettings& build_settings,
                     const Builder& builder, const XcodeWriterOptions& options,
                     Err* err) {
  std::map<std::string, std::unique_ptr<XcodeWriter>> writers;
  XcodeWriter& writer = *(writers[kProjectName] = std::make_unique<XcodeWriter>(
                              build_settings, options, kProjectName));
  // The whole project is built before anything is written, so an unknown host or a bad filter
  // leaves the files on disk as they were.
  if (!writer.Build(builder, err)) return false;

  for (auto& [name, project_writer] : writers) {
    PBXProject& project = project_writer->project();
    // Objects in the file refer to one another by id, so the visitor must have gone over the whole
    // project before it is printed.
    PBXObjectIdVisitor ids(project.Name());
    project.Visit(ids);

    std::string path;
    if (!ResolveOutputPath(build_settings, name + kProjectFileSuffix, &path,
                           err) ||
        !WriteFileWithErr(path, PrintPbxprojFile(project), err,
                          ReplaceMode::kIfChanged))
      return false;
  }

  // Written last, so a project that could not be written leaves the workspace untouched. A
  // "group:" location is relative to the folder that holds the workspace; both are in the build
  // directory, so the bare project name is enough.
  std::string workspace =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Workspace version = \"1.0\">\n";
  for (const auto& [name, project_writer] : writers) {
    workspace +=
        "  <FileRef location = \"group:" +
        EscapeXmlAttributeValue(name + ".xcodeproj") + "\"></FileRef>\n";
  }
  workspace += "</Workspace>\n";

  // The conditional yields a temporary string, which binding it to this const reference keeps
  // alive to the end of the function.
  const std::string& workspace_name = options.workspace_name.empty()
                                          ? kDefaultWorkspaceName
                                          : options.workspace_name;
  std::string path;
  return ResolveOutputPath(build_settings,
                           workspace_name + kWorkspaceFileSuffix, &path, err) &&
         WriteFileWithErr(path, workspace, err, ReplaceMode::kIfChanged);
}
