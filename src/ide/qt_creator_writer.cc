/*
 * Turns the generated build graph into the list files of a Qt Creator generic project. Run builds
 * a short-lived writer and calls Write, which prepares the output directory, picks the targets,
 * lets CollectTargetFiles merge each default-toolchain target into shared sets and the two
 * language switches, and then writes the lists. Collection has to finish before writing begins,
 * because each list is the union over the chosen targets. The first write error is kept in err_
 * and reported once the writes have been attempted.
 */
#include "ide/qt_creator_writer.h"

#include <sys/stat.h>

#include <map>
#include <utility>
#include <vector>

#include "base/files/file_util.h"
#include "base/path_util.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "model/build_settings.h"
#include "model/compiler_flags.h"
#include "model/config_values.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "run/builder.h"
#include "run/loader.h"

namespace {

// The strict and the gnu spelling of a standard share a rank, so neither outranks the other. The
// keys are views of string literals, which live as long as the program.
const std::map<std::string_view, int>& CStandardSwitchMap() {
  static const std::map<std::string_view, int> map = {
      {"-std=c99", 0}, {"-std=gnu99", 0}, {"-std=c11", 1}, {"-std=gnu11", 1},
  };
  return map;
}

// Ranks compare only within one map: 1 is C++03 here but C11 in the C map. Provisional names rank
// with the final standard, so -std=c++1y equals -std=c++14.
const std::map<std::string_view, int>& CxxStandardSwitchMap() {
  static const std::map<std::string_view, int> map = {
      {"-std=c++98", 0}, {"-std=gnu++98", 0}, {"-std=c++03", 1},
      {"-std=gnu++03", 1}, {"-std=c++11", 2}, {"-std=gnu++11", 2},
      {"-std=c++14", 3}, {"-std=gnu++14", 3}, {"-std=c++1y", 3},
      {"-std=c++17", 4}, {"-std=gnu++17", 4}, {"-std=c++1z", 4},
  };
  return map;
}

// An unknown flag gives no value rather than 0, because 0 is the rank of the oldest known
// standard.
std::optional<int> FindRank(const std::map<std::string_view, int>& map,
                            std::string_view flag) {
  auto found = map.find(flag);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// Keeps in `best` the switch of the higher level; of two switches of one
// level the bytewise first, so that the choice does not depend on the order
// in which the targets are visited.
void KeepHigher(std::string_view flag, std::optional<int> rank,
                std::optional<LanguageSwitch>* best) {
  if (!rank) return;
  // With -std=gnu++17 held at level 4, -std=c++17 replaces it, since 'c' sorts before 'g'; a later
  // -std=c++1z does not, since '7' sorts before 'z'. A flag of level 3 is ignored in either case.
  if (*best && ((*best)->level > *rank ||
                ((*best)->level == *rank && (*best)->flag <= flag)))
    return;
  *best = LanguageSwitch{*rank, std::string(flag)};
}

// No switch gives an empty set, so the list file is still written, with no lines.
std::set<std::string> SwitchSet(const std::optional<LanguageSwitch>& best) {
  if (!best) return {};
  return {best->flag};
}

// A path with a line break in it cannot be named in a file of one path per
// line; it is left out rather than split into two entries.
void InsertPath(std::string path, std::set<std::string>* items) {
  if (path.find_first_of("\r\n") != std::string::npos) return;
  items->insert(std::move(path));
}

// "#define NAME VALUE" that the preprocessor reads as one line: a line
// break in the value would start a line of its own, and a backslash at the
// end would pull in the next definition.
std::string DefineLine(const std::string& define) {
  std::string line = "#define " + define;
  // Only the first equals sign separates name from value: "A=x==y" becomes "#define A x==y". A
  // define without one stays a bare "#define NAME".
  size_t equals = line.find('=');
  if (equals != std::string::npos) line[equals] = ' ';
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  // The empty comment moves the backslash away from the end of the line without changing the
  // macro's tokens.
  if (!line.empty() && line.back() == '\\') line += "/**/";
  return line;
}

}  // namespace

std::optional<int> FindCStandardRank(std::string_view flag) {
  return FindRank(CStandardSwitchMap(), flag);
}

std::optional<int> FindCxxStandardRank(std::string_view flag) {
  return FindRank(CxxStandardSwitchMap(), flag);
}

QtCreatorWriter::QtCreatorWriter(const BuildSettings* build_settings,
                                 const Builder& builder, const Loader& loader,
                                 std::string root_target_name)
    : build_settings_(build_settings),
      builder_(builder),
      loader_(loader),
      root_target_name_(std::move(root_target_name)) {}

bool QtCreatorWriter::Run(const BuildSettings* build_settings,
                          const Builder& builder, const Loader& loader,
                          const std::string& root_target_name, Err* err) {
  // The collected sets and switches are never cleared, so each run needs a fresh writer.
  QtCreatorWriter writer(build_settings, builder, loader, root_target_name);
  return writer.Write(err);
}

bool QtCreatorWriter::Write(Err* err) {
  std::string project_dir = PathAppend(
      SourcePathToSystemPath(build_settings_->build_dir().value(),
                             build_settings_->root_path()),
      "qtcreator_project");
  struct stat info;
  if (stat(project_dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    FileError error = kFileOk;
    if (!CreateDirectoryTree(project_dir, &error)) {
      *err = Err(Location(), "Could not create the QtCreator project directory '" +
                                 project_dir + "': " + FileErrorName(error));
      return false;
    }
  }
  project_prefix_ = PathAppend(project_dir, "all");

  std::vector<const Target*> all = builder_.GetAllGeneratedTargets();
  if (root_target_name_.empty()) {
    targets_.insert(all.begin(), all.end());
  } else {
    const Target* root = nullptr;
    // Only the name is compared, not the directory or toolchain, so the builder's order decides
    // between targets of the same name.
    for (const Target* target : all) {
      if (target->label().name() == root_target_name_) {
        root = target;
        break;
      }
    }
    if (!root) {
      *err = Err(Location(), "Target '" + root_target_name_ + "' not found.");
      return false;
    }
    std::vector<const Target*> closure = DepClosure({root}, {});
    targets_.insert(closure.begin(), closure.end());
  }

  const Label default_toolchain = loader_.GetDefaultToolchain();
  // The set is ordered by pointer, so the visiting order can differ between runs; the sorted
  // string sets and the tie rule in KeepHigher keep the output the same. Targets of other
  // toolchains are skipped here even when the closure reached them.
  for (const Target* target : targets_) {
    if (target->label().GetToolchainLabel() == default_toolchain)
      CollectTargetFiles(target);
  }

  WriteListFile(".creator", {});
  WriteListFile(".files", files_);
  WriteListFile(".includes", includes_);
  WriteListFile(".config", defines_);
  WriteListFile(".cflags", SwitchSet(c_switch_));
  WriteListFile(".cxxflags", SwitchSet(cxx_switch_));
  if (err_.has_error()) {
    *err = std::move(err_);
    return false;
  }
  return true;
}

void QtCreatorWriter::CollectTargetFiles(const Target* target) {
  const std::string& root = build_settings_->root_path();
  auto add_file = [&](const SourceFile& file) {
    InsertPath(SourcePathToSystemPath(file.value(), root), &files_);
  };

  // Build files and imports are shared by many targets; the set reduces them to one entry each.
  add_file(BuildFileForDir(target->label().dir()));
  for (const SourceFile& file :
       target->settings()->import_manager().GetImportedFiles())
    add_file(file);
  for (const SourceFile& file : target->sources()) add_file(file);
  for (const SourceFile& file : target->public_headers()) add_file(file);

  ForEachConfigValues(target, [&](const ConfigValues& values) {
    for (const SourceFile& file : values.inputs()) add_file(file);
    if (!values.precompiled_source().is_null())
      add_file(values.precompiled_source());
    for (const SourceDir& dir : values.include_dirs())
      InsertPath(SourcePathToSystemPath(dir.value(), root), &includes_);
    for (const std::string& define : values.defines())
      defines_.insert(DefineLine(define));

    // The three lists are searched for both languages, since cflags can hold switches of either.
    // No flag is in both maps, so each one updates at most one of the two choices.
    for (const auto* flags :
         {&values.cflags(), &values.cflags_c(), &values.cflags_cc()}) {
      for (const std::string& flag : *flags) {
        KeepHigher(flag, FindCStandardRank(flag), &c_switch_);
        KeepHigher(flag, FindCxxStandardRank(flag), &cxx_switch_);
      }
    }
  });
}

void QtCreatorWriter::WriteListFile(std::string_view extension,
                                    const std::set<std::string>& items) {
  std::string path = project_prefix_;
  if (!extension.empty() && extension.front() != '.' &&
      (path.empty() || path.back() != '.'))
    path += '.';
  path += extension;
  path = path.substr(0, path.find('\0'));

  // An empty set yields empty text, which still goes through the write and so replaces what an
  // earlier run left.
  std::string text;
  for (const std::string& item : items) {
    text += item;
    text += '\n';
  }
  Err err;
  // Only the first failure is stored; later ones do not overwrite it.
  if (!WriteFileWithErr(path, text, &err, ReplaceMode::kIfChanged) &&
      !err_.has_error())
    err_ = std::move(err);
}
