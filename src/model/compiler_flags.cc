/*
 * Turns the compile settings of a target into the flag text of ninja files. Flags take one of two
 * routes: they are written straight to a stream while the target's configs are walked, or they are
 * first collected as strings, where text already kept by a config can be reused. Both routes end
 * in the same template, which adds the variable's name and the precompiled-header flags around the
 * values. Each value carries its own leading space, so pieces can be joined in any number without
 * separators. The object names derived for precompiled headers must agree with the flags that
 * refer to them.
 */
#include "model/compiler_flags.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/string_escape.h"
#include "model/build_settings.h"
#include "model/c_tool.h"
#include "model/framework_name.h"
#include "model/settings.h"
#include "model/substitution_writer.h"
#include "model/target_outputs.h"
#include "model/tool.h"
#include "model/toolchain.h"

namespace {

// Appends " <switch><dir>" and keeps the switch inside the quotes when the
// path writer quoted the directory, so that the shell sees one word.
void AppendDirWithSwitch(const BuildPathWriter& path_writer,
                         std::string_view tool_switch, const SourceDir& dir,
                         std::string* out) {
  // Remembers where this item begins, because the string may already hold earlier ones.
  size_t start = out->size();
  out->push_back(' ');
  path_writer.AppendDir(out, dir);
  bool quoted = out->size() > start + 1 && (*out)[start + 1] == '"';
  // The space is at start, so the path begins at start + 1, and at start + 2 if a quote comes
  // first. With an empty string and -I, ../inc becomes " -I../inc", and "../a b" in quotes becomes
  // " "-I../a b"". The size test above covers a directory that is written as nothing.
  out->insert(start + (quoted ? 2 : 1), tool_switch);
}

void WriteDirWithSwitch(const BuildPathWriter& path_writer,
                        std::string_view tool_switch, const SourceDir& dir,
                        std::ostream& out) {
  // The item is built in a buffer the thread keeps and goes out in one
  // write.
  thread_local std::string item;
  // The buffer outlives the call, so the previous item has to be dropped first.
  item.clear();
  AppendDirWithSwitch(path_writer, tool_switch, dir, &item);
  out.write(item.data(), static_cast<std::streamsize>(item.size()));
}

// Appends " -D<define>" as one escaped word.
void AppendDefine(const std::string& define, const EscapeOptions& options,
                  bool escape_as_json, std::string* out) {
  thread_local std::string text;
  text.assign("-D");
  // JSON escaping has to come before the escaping of the whole word: the outer layer must also
  // cover the backslashes that the inner one adds.
  if (escape_as_json) {
    AppendJsonEscaped(define, false, &text);
  } else {
    text += define;
  }
  out->push_back(' ');
  AppendEscaped(out, text, options);
}

void AppendValues(const std::vector<std::string>& values,
                  const EscapeOptions& options, std::string* out) {
  for (const std::string& value : values) {
    out->push_back(' ');
    AppendEscaped(out, value, options);
  }
}

// Every list of CompileFlagTexts.
constexpr std::string CompileFlagTexts::*kLists[] = {
    &CompileFlagTexts::defines,     &CompileFlagTexts::include_dirs,
    &CompileFlagTexts::asmflags,    &CompileFlagTexts::cflags,
    &CompileFlagTexts::cflags_c,    &CompileFlagTexts::cflags_cc,
    &CompileFlagTexts::cflags_objc, &CompileFlagTexts::cflags_objcc,
};

}  // namespace

void DefineFlagWriter::Write(const std::string& define,
                             std::ostream& out) const {
  thread_local std::string item;
  item.clear();
  AppendDefine(define, options_, escape_as_json_, &item);
  out.write(item.data(), static_cast<std::streamsize>(item.size()));
}

void FrameworkDirFlagWriter::Write(const SourceDir& dir,
                                   std::ostream& out) const {
  WriteDirWithSwitch(path_writer_, tool_switch_, dir, out);
}

void FrameworkFlagWriter::Write(const std::string& framework,
                                std::ostream& out) const {
  // The switch goes out as it is, without escaping, so the trailing space of the default
  // "-framework " keeps switch and name as two words.
  out << " " << tool_switch_;
  std::string_view name = FrameworkNameFromFile(framework);
  if (escape_as_json_) {
    std::string json;
    AppendJsonEscaped(name, false, &json);
    EscapeStringToStream(out, json, options_);
  } else {
    EscapeStringToStream(out, name, options_);
  }
}

void IncludeDirFlagWriter::Write(const SourceDir& dir,
                                 std::ostream& out) const {
  // The -I is fixed here, unlike the framework directory switch, which the writer holds as a
  // member.
  WriteDirWithSwitch(path_writer_, "-I", dir, out);
}

void WriteConfigValuesOfKind(const Target* target,
                             ConfigValuesGetter<std::string> getter,
                             const EscapeOptions& options, std::ostream& out) {
  // Values are written in the order of the walk, and a target without values writes nothing, not
  // even a space.
  ForEachConfigValues(target, [&](const ConfigValues& values) {
    for (const std::string& value : (values.*getter)()) {
      thread_local std::string item;
      item.assign(" ");
      AppendEscaped(&item, value, options);
      out.write(item.data(), static_cast<std::streamsize>(item.size()));
    }
  });
}

namespace {

// WriteFlagVariable() with `write_values(out)` writing the values.
template <typename WriteValues>
void WriteFlagVariableWith(const Target* target, const SubstitutionType* type,
                           bool uses_pch, const char* tool_name,
                           WriteValues write_values,
                           const BuildPathWriter& path_writer,
                           std::ostream& out, bool write_name) {
  // A variable that no tool of the toolchain refers to is left out entirely, including its name
  // and newline.
  if (!target->toolchain() || !target->toolchain()->UsesSubstitution(type))
    return;

  // No space follows the "=", because the first flag brings its own: two values give "cflags = -a
  // -b".
  if (write_name) out << type->ninja_name << " =";

  // Without a precompiled header or a matching C tool the type falls back to kNone, and only the
  // plain values are written.
  const CTool* tool = uses_pch ? GetCTool(target, tool_name) : nullptr;
  CTool::PrecompiledHeaderType pch_type =
      tool ? tool->precompiled_header_type()
           : CTool::PrecompiledHeaderType::kNone;
  switch (pch_type) {
    case CTool::PrecompiledHeaderType::kMsvc: {
      // The compiler finds the .pch through /Fp and uses it for the sources
      // that include the header named by /Yu, spelled as they include it.
      out << " /Fp";
      // The suffix keeps the languages of a target apart: for a target named foo, cxx gives
      // foo_cc.pch and cc gives foo_c.pch.
      path_writer.WriteEscaped(
          out, TargetObjDir(target) + target->label().name() + "_" +
                   PchLangSuffixForTool(tool_name) + ".pch");
      out << " /Yu" << target->config_values().precompiled_header();
      write_values(out);
      break;
    }
    case CTool::PrecompiledHeaderType::kGcc: {
      // Here the values come before the added flag, while the kMsvc branch puts its own flags
      // first.
      write_values(out);
      std::vector<OutputFile> pch_files;
      PchOutputFilesForTool(target, tool_name, &pch_files);
      if (!pch_files.empty()) {
        // gcc looks for "<name>.gch" next to the header named by -include.
        const std::string& file = pch_files[0].value();
        // Cuts the four characters of ".gch", so "obj/foo/pre.h-cc.gch" gives "-include
        // obj/foo/pre.h-cc". The size test keeps the unsigned subtraction from wrapping on a
        // shorter name.
        out << " -include "
            << std::string_view(file).substr(
                   0, file.size() >= 4 ? file.size() - 4 : 0);
      }
      break;
    }
    case CTool::PrecompiledHeaderType::kNone:
      write_values(out);
      break;
  }

  if (write_name) out << "\n";
}

}  // namespace

void WriteFlagVariable(const Target* target, const SubstitutionType* type,
                       bool uses_pch, const char* tool_name,
                       ConfigValuesGetter<std::string> getter,
                       const EscapeOptions& options,
                       const BuildPathWriter& path_writer, std::ostream& out,
                       bool write_name) {
  WriteFlagVariableWith(
      target, type, uses_pch, tool_name,
      [&](std::ostream& stream) {
        WriteConfigValuesOfKind(target, getter, options, stream);
      },
      path_writer, out, write_name);
}

// Takes values that are already escaped and joined, such as one list of CompileFlagTexts. They are
// copied as they are, so the text must start with a space unless it is empty.
void WriteFlagVariableText(const Target* target, const SubstitutionType* type,
                           bool uses_pch, const char* tool_name,
                           std::string_view values,
                           const BuildPathWriter& path_writer,
                           std::ostream& out, bool write_name) {
  WriteFlagVariableWith(
      target, type, uses_pch, tool_name,
      [values](std::ostream& stream) {
        stream.write(values.data(),
                     static_cast<std::streamsize>(values.size()));
      },
      path_writer, out, write_name);
}

// Works through kLists, as Append() does, so a list added to the struct needs an entry there or
// both will pass over it.
void CompileFlagTexts::Clear() {
  for (std::string CompileFlagTexts::*list : kLists) (this->*list).clear();
}

void CompileFlagTexts::Append(const CompileFlagTexts& other) {
  for (std::string CompileFlagTexts::*list : kLists) {
    const std::string& text = other.*list;
    // Plain appending is enough, because each flag in the text starts with its own space.
    if (!text.empty()) (this->*list).append(text);
  }
}

void AppendCompileFlagTexts(const ConfigValues& values,
                            const BuildPathWriter& dir_writer,
                            CompileFlagTexts* texts) {
  // The options of the path writer also escape the defines and the flags, so one writer settles
  // the form of all the lists.
  const EscapeOptions& options = dir_writer.options();
  for (const std::string& define : values.defines())
    AppendDefine(define, options, false, &texts->defines);
  for (const SourceDir& dir : values.include_dirs())
    AppendDirWithSwitch(dir_writer, "-I", dir, &texts->include_dirs);
  AppendValues(values.asmflags(), options, &texts->asmflags);
  AppendValues(values.cflags(), options, &texts->cflags);
  AppendValues(values.cflags_c(), options, &texts->cflags_c);
  AppendValues(values.cflags_cc(), options, &texts->cflags_cc);
  AppendValues(values.cflags_objc(), options, &texts->cflags_objc);
  AppendValues(values.cflags_objcc(), options, &texts->cflags_objcc);
}

void CollectCompileFlagTexts(const Target* target,
                             const BuildPathWriter& dir_writer,
                             CompileFlagTexts* texts) {
  texts->Clear();
  // Worked out once before the walk and passed to each config, rather than once per config.
  const Config::FlagTextsKey* key = Config::FlagTextsKeyFor(dir_writer);
  // Kept and freshly built texts are appended in the order of the walk, so the flags keep their
  // order whichever way each step gets its text. A step without a config, or whose config returns
  // null for this writer, is built from its values.
  ForEachConfigValuesOrigin(target, [&](const ConfigValuesOrigin& step) {
    const CompileFlagTexts* kept =
        step.config ? step.config->CompileFlagTextsFor(dir_writer, key)
                    : nullptr;
    if (kept) {
      texts->Append(*kept);
    } else {
      AppendCompileFlagTexts(*step.values, dir_writer, texts);
    }
  });
}

void PchOutputFilesForTool(const Target* target, const char* tool_name,
                           std::vector<OutputFile>* outputs) {
  outputs->clear();
  const CTool* tool = GetCTool(target, tool_name);
  if (!tool) return;

  // Without a precompiled source there is nothing to compile the header
  // from; expanding the patterns for a null file would name a bogus object.
  const SourceFile& source = target->config_values().precompiled_source();
  if (source.is_null()) return;

  ExpandListForCompilerAsOutputs(target, source, tool->outputs(), outputs);
  if (outputs->empty()) return;
  // Only the first output is renamed and returned, even if the tool lists more per source.
  if (outputs->size() > 1) outputs->resize(1);

  std::string& path = (*outputs)[0].value();
  size_t dot = std::string::npos;
  // Looks for the last dot of the file name and stops at a slash, so the dot in "obj/a.b/pre" is
  // not taken for an extension. That path is returned unchanged. Counting i one above the index
  // lets the unsigned loop end at 0.
  for (size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    if (c == '/' || c == '\\') break;
    if (c == '.') {
      dot = i - 1;
      break;
    }
  }
  if (dot == std::string::npos) return;

  const char* suffix = PchLangSuffixForTool(tool_name);
  // For cxx and the object "obj/foo/pre.o", kMsvc gives "obj/foo/pre.cc.o", kGcc gives
  // "obj/foo/pre.h-cc.gch" and kNone gives "obj/foo/pre".
  switch (tool->precompiled_header_type()) {
    case CTool::PrecompiledHeaderType::kMsvc: {
      // The extension is copied first, since the resize below cuts it off.
      std::string extension = path.substr(dot);
      path.resize(dot);
      path.append(".").append(suffix).append(extension);
      break;
    }
    case CTool::PrecompiledHeaderType::kGcc:
      path.resize(dot);
      // The ending ".gch" has to stay four characters long, as the -include flag is made by
      // cutting that many from this name.
      path.append(".h-").append(suffix).append(".gch");
      break;
    case CTool::PrecompiledHeaderType::kNone:
      path.resize(dot);
      break;
  }
}

// Compares addresses, as the tool names are constants of Tool. Tools other than these four get an
// empty suffix.
const char* PchLangSuffixForTool(const char* tool_name) {
  if (tool_name == Tool::kToolCc) return "c";
  if (tool_name == Tool::kToolCxx) return "cc";
  if (tool_name == Tool::kToolObjC) return "m";
  if (tool_name == Tool::kToolObjCxx) return "mm";
  return "";
}
