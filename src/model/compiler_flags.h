#ifndef MODEL_COMPILER_FLAGS_H_
#define MODEL_COMPILER_FLAGS_H_

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lang/output_file.h"
#include "lang/source_dir.h"
#include "model/build_path_writer.h"
#include "model/config.h"
#include "model/config_values.h"
#include "model/config_values_walk.h"
#include "model/escape.h"
#include "model/substitution_type.h"
#include "model/target.h"

// The compiler flags of a target: writers of compiler and linker flag text
// from the config values of a target and its configs, shared by the Ninja
// files and the IDE writers. Every item goes out with one leading blank, so a
// caller writes "<name> =" before the first and a newline after the last.

// Writes " -D<define>" as one escaped word.
class DefineFlagWriter {
 public:
  DefineFlagWriter(const EscapeOptions& options, bool escape_as_json)
      : options_(options), escape_as_json_(escape_as_json) {}

  void Write(const std::string& define, std::ostream& out) const;

 private:
  EscapeOptions options_;
  bool escape_as_json_;
};

// Writes " <switch><dir>", the switch inside the quotes when the path writer
// quotes the directory.
class FrameworkDirFlagWriter {
 public:
  FrameworkDirFlagWriter(const BuildPathWriter& path_writer,
                         std::string tool_switch)
      : path_writer_(path_writer), tool_switch_(std::move(tool_switch)) {}

  void Write(const SourceDir& dir, std::ostream& out) const;

 private:
  const BuildPathWriter& path_writer_;
  std::string tool_switch_;
};

// Writes " <switch><name>" for "<name>.framework".
class FrameworkFlagWriter {
 public:
  FrameworkFlagWriter(const EscapeOptions& options, bool escape_as_json,
                      std::string tool_switch)
      : options_(options),
        escape_as_json_(escape_as_json),
        tool_switch_(std::move(tool_switch)) {}

  void Write(const std::string& framework, std::ostream& out) const;

 private:
  EscapeOptions options_;
  bool escape_as_json_;
  std::string tool_switch_;
};

// Writes " -I<dir>", the switch inside the quotes when the path writer
// quotes the directory.
class IncludeDirFlagWriter {
 public:
  explicit IncludeDirFlagWriter(const BuildPathWriter& path_writer)
      : path_writer_(path_writer) {}

  void Write(const SourceDir& dir, std::ostream& out) const;

 private:
  const BuildPathWriter& path_writer_;
};

// Hands every value of one list over the config walk to `writer`.
template <typename T, typename Writer>
void WriteConfigValuesWith(const Target* target, ConfigValuesGetter<T> getter,
                           const Writer& writer, std::ostream& out) {
  ForEachConfigValue(target, getter,
                     [&](const T& value) { writer.Write(value, out); });
}

// Writes " <value>" escaped under `options` for every value of one list
// over the config walk.
void WriteConfigValuesOfKind(const Target* target,
                             ConfigValuesGetter<std::string> getter,
                             const EscapeOptions& options, std::ostream& out);

// Writes the values of one flag list, with the precompiled-header switches
// of `tool_name` when `uses_pch` is set, and with "<name> =" before and a
// newline after when `write_name` is set. Writes nothing at all when no tool
// of the target's toolchain uses `type`.
void WriteFlagVariable(const Target* target, const SubstitutionType* type,
                       bool uses_pch, const char* tool_name,
                       ConfigValuesGetter<std::string> getter,
                       const EscapeOptions& options,
                       const BuildPathWriter& path_writer, std::ostream& out,
                       bool write_name);

// As WriteFlagVariable(), with the values' text already made (one list of
// CompileFlagTexts).
void WriteFlagVariableText(const Target* target, const SubstitutionType* type,
                           bool uses_pch, const char* tool_name,
                           std::string_view values,
                           const BuildPathWriter& path_writer,
                           std::ostream& out, bool write_name);

// The compile flag lists of config values as the Ninja files have them:
// every item with its leading blank, escaped under the options of a path
// writer, directories relative to its current directory, as the flag writers
// above write them.
struct CompileFlagTexts {
  std::string defines;
  std::string include_dirs;
  std::string asmflags;
  std::string cflags;
  std::string cflags_c;
  std::string cflags_cc;
  std::string cflags_objc;
  std::string cflags_objcc;

  // Empties every list, keeping the storage.
  void Clear();
  // Appends every list of `other` to the same list here.
  void Append(const CompileFlagTexts& other);
};

// Appends the lists of `values` to `texts`.
void AppendCompileFlagTexts(const ConfigValues& values,
                            const BuildPathWriter& dir_writer,
                            CompileFlagTexts* texts);

// Sets `texts` to the lists over the target's config walk, in one walk. A
// config's own part is made once and kept with the config, as every target
// reaching it writes the same text.
void CollectCompileFlagTexts(const Target* target,
                             const BuildPathWriter& dir_writer,
                             CompileFlagTexts* texts);

// The precompiled-header files that the compiler tool `tool_name` makes for
// the target: an object of msvc type, a .gch file of gcc type. Empty when
// the toolchain has no such C tool or nothing comes out.
void PchOutputFilesForTool(const Target* target, const char* tool_name,
                           std::vector<OutputFile>* outputs);

// "c", "cc", "m" or "mm" for the compiler tools of C, C++, Objective-C and
// Objective-C++; empty for any other tool name.
const char* PchLangSuffixForTool(const char* tool_name);

#endif  // MODEL_COMPILER_FLAGS_H_
