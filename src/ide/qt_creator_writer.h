#ifndef IDE_QT_CREATOR_WRITER_H_
#define IDE_QT_CREATOR_WRITER_H_

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lang/err.h"

class Builder;
class BuildSettings;
class Loader;
class Target;

// The rank of a language-standard switch ("-std=c11"); none when the switch
// is not one the writer knows.
std::optional<int> FindCStandardRank(std::string_view flag);
std::optional<int> FindCxxStandardRank(std::string_view flag);

// One language-standard switch with its rank.
struct LanguageSwitch {
  int level = 0;
  std::string flag;
};

// Writes a Qt Creator generic project into <build dir>/qtcreator_project:
// all.creator (empty), all.files (the files of the project), all.includes
// (its include directories), all.config (its preprocessor definitions), and
// all.cflags and all.cxxflags (the highest "-std=" switch of C and of C++
// the targets use), one entry per line and sorted. Qt Creator applies the
// .config to every file but each flags file to the files of its language
// only, so the language levels go there: a C file must not see __cplusplus.
class QtCreatorWriter {
 public:
  // Takes every generated target of the default toolchain, or with
  // `root_target_name` the first generated target of that name and what it
  // depends on. False with `err` set on failure; every list file is still
  // attempted when one cannot be written.
  static bool Run(const BuildSettings* build_settings, const Builder& builder,
                  const Loader& loader, const std::string& root_target_name,
                  Err* err);

 private:
  QtCreatorWriter(const BuildSettings* build_settings, const Builder& builder,
                  const Loader& loader, std::string root_target_name);

  bool Write(Err* err);

  // Adds the files, include directories and definitions of one target.
  void CollectTargetFiles(const Target* target);
  // Writes one list file, each entry on a line of its own; a failure goes
  // to `err_` and leaves the other files to be written.
  void WriteListFile(std::string_view extension,
                     const std::set<std::string>& items);

  const BuildSettings* build_settings_;
  const Builder& builder_;
  const Loader& loader_;
  std::string project_prefix_;
  std::string root_target_name_;
  std::set<const Target*> targets_;
  std::set<std::string> files_;
  std::set<std::string> includes_;
  std::set<std::string> defines_;
  std::optional<LanguageSwitch> c_switch_;
  std::optional<LanguageSwitch> cxx_switch_;
  Err err_;
};

#endif  // IDE_QT_CREATOR_WRITER_H_
