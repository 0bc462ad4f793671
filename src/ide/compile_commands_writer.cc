#include "ide/compile_commands_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/json/string_escape.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "lang/value.h"
#include "model/build_path_writer.h"
#include "model/build_settings.h"
#include "model/compiler_flags.h"
#include "model/config_values.h"
#include "model/escape.h"
#include "model/settings.h"
#include "model/substitution_type.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "run/builder.h"
#include "util/ordered_pieces.h"
#include "util/pooled_file_replace.h"
#include "util/worker_pool.h"

namespace {

// The flag texts of one target, rendered once and shared by its sources:
// the text the shell gets from Ninja, already escaped for a JSON string.
struct TargetFlagTexts {
  std::string includes;
  std::string defines;
  std::string cflags;
  std::string cflags_c;
  std::string cflags_cc;
  std::string cflags_objc;
  std::string cflags_objcc;
  std::string framework_dirs;
  std::string frameworks;
};

bool IsCFamily(SourceFileKind kind) {
  return kind == SourceFileKind::C || kind == SourceFileKind::Cpp ||
         kind == SourceFileKind::ObjC || kind == SourceFileKind::ObjCpp;
}

// The shell quoting of the Ninja writers puts a backslash before each byte
// of a non-ASCII character (both bytes of "é" get one), which leaves text
// that is no UTF-8 and that JSON cannot carry. Such bytes need no quoting
// in a POSIX shell, so the backslashes before the bytes of whole UTF-8
// characters go; every other escape stays as it was.
std::string KeepUtf8Whole(std::string_view text) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(text);
  std::string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      result += text[i++];
      continue;
    }
    if (static_cast<unsigned char>(text[i + 1]) < 0x80) {
      result.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    char bytes[4];
    int32_t count = 0;
    for (size_t j = i; count < 4 && j + 1 < text.size() && text[j] == '\\' &&
                       static_cast<unsigned char>(text[j + 1]) >= 0x80;
         j += 2) {
      bytes[count++] = text[j + 1];
    }
    int32_t last = 0;
    uint32_t code_point = 0;
    if (ReadUtf8CodePoint(bytes, count, &last, &code_point)) {
      result.append(bytes, static_cast<size_t>(last + 1));
      i += 2 * static_cast<size_t>(last + 1);
    } else {
      result.append(text.substr(i, 2));
      i += 2;
    }
  }
  return result;
}

// Appends `text` escaped as the body of a JSON string; plain ASCII, most
// of a database, goes in as it is.
void AppendJsonBody(std::string_view text, std::string* out) {
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      AppendJsonEscaped(text, false, out);
      return;
    }
  }
  out->append(text);
}

// Whether the shell quoting of the Ninja writers leaves `text` as it is, so
// that the shell gets it unchanged: most paths are like that.
bool IsShellSafe(std::string_view text) {
  for (char c : text) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                (c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' ||
                c == '.' || c == '/' || c == ':' || c == '=' || c == '@' ||
                c == '_';
    if (!safe) return false;
  }
  return true;
}

// The text the shell gets for Ninja command text.
std::string ShellText(std::string_view ninja_text) {
  return KeepUtf8Whole(UnescapeNinjaText(ninja_text));
}

// Appends the text the shell gets for Ninja command text, escaped for a JSON
// string. Text without a Ninja escape, a non-ASCII byte or a byte JSON
// escapes, nearly all of it, goes in as it is: no step would change it.
void AppendShellJson(std::string_view ninja_text, std::string* out) {
  // The flags of a large tree's targets are long: eight bytes at a time,
  // each test setting the high bit of a byte it matches.
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  auto has_zero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  size_t i = 0;
  for (; ninja_text.size() - i >= 8; i += 8) {
    uint64_t word;
    memcpy(&word, ninja_text.data() + i, sizeof(word));
    if ((word & kHigh) | ((word - kOnes * 0x20) & ~word & kHigh) |
        has_zero(word ^ (kOnes * 0x7F)) | has_zero(word ^ (kOnes * '"')) |
        has_zero(word ^ (kOnes * '\\')) | has_zero(word ^ (kOnes * '$')))
      break;
  }
  for (; i < ninja_text.size(); i++) {
    char c = ninja_text[i];
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\' || c == '$') {
      AppendJsonBody(ShellText(ninja_text), out);
      return;
    }
  }
  out->append(ninja_text);
}

// The flags are escaped exactly as the Ninja target writer escapes them, so
// that the database holds what Ninja runs.
TargetFlagTexts RenderFlags(const Target* target,
                            const BuildPathWriter& command_writer,
                            const BuildPathWriter& ninja_writer) {
  const EscapeOptions command = EscapeOptionsFor(EscapingMode::NinjaCommand);
  const Toolchain* toolchain = target->toolchain();
  const bool uses_pch = target->config_values().uses_precompiled_headers();
  TargetFlagTexts flags;
  std::ostringstream out;
  auto take = [&out](std::string* text) {
    AppendShellJson(out.view(), text);
    out.str(std::string());
  };

  // The lists the Ninja files hold, in one walk of the configs, each
  // config's part as it was made for the Ninja files and kept.
  thread_local CompileFlagTexts texts;
  CollectCompileFlagTexts(target, command_writer, &texts);
  AppendShellJson(texts.include_dirs, &flags.includes);
  AppendShellJson(texts.defines, &flags.defines);
  if (toolchain->UsesSubstitution(&CSubstitutionCFlags))
    AppendShellJson(texts.cflags, &flags.cflags);

  struct Language {
    const SubstitutionType* type;
    const char* tool_name;
    const std::string& values;
    std::string* text;
  };
  const Language languages[] = {
      {&CSubstitutionCFlagsC, Tool::kToolCc, texts.cflags_c, &flags.cflags_c},
      {&CSubstitutionCFlagsCc, Tool::kToolCxx, texts.cflags_cc,
       &flags.cflags_cc},
      {&CSubstitutionCFlagsObjC, Tool::kToolObjC, texts.cflags_objc,
       &flags.cflags_objc},
      {&CSubstitutionCFlagsObjCc, Tool::kToolObjCxx, texts.cflags_objcc,
       &flags.cflags_objcc},
  };
  for (const Language& language : languages) {
    WriteFlagVariableText(target, language.type, uses_pch, language.tool_name,
                          language.values, ninja_writer, out, false);
    take(language.text);
  }

  // Compilers take the linker's switch, as in the Ninja files.
  const Tool* link = toolchain->GetTool(Tool::kToolLink);
  WriteConfigValuesWith(
      target, &ConfigValues::framework_dirs,
      FrameworkDirFlagWriter(command_writer,
                             link ? link->framework_dir_switch() : "-F"),
      out);
  take(&flags.framework_dirs);
  WriteConfigValuesWith(target, &ConfigValues::frameworks,
                        FrameworkFlagWriter(command, false, "-framework "),
                        out);
  take(&flags.frameworks);
  return flags;
}

// The flag text that `type` stands for in a command compiling a source of
// `kind`, or null when `type` is no flag list.
const std::string* FlagTextFor(const SubstitutionType* type,
                               SourceFileKind kind,
                               const TargetFlagTexts& flags) {
  static const std::string kNone;
  if (type == &CSubstitutionDefines) return &flags.defines;
  if (type == &CSubstitutionFrameworkDirs) return &flags.framework_dirs;
  if (type == &CSubstitutionFrameworks) return &flags.frameworks;
  if (type == &CSubstitutionIncludeDirs) return &flags.includes;
  if (type == &CSubstitutionCFlags) return &flags.cflags;
  if (type == &CSubstitutionCFlagsC)
    return kind == SourceFileKind::C ? &flags.cflags_c : &kNone;
  if (type == &CSubstitutionCFlagsCc)
    return kind == SourceFileKind::Cpp ? &flags.cflags_cc : &kNone;
  if (type == &CSubstitutionCFlagsObjC)
    return kind == SourceFileKind::ObjC ? &flags.cflags_objc : &kNone;
  if (type == &CSubstitutionCFlagsObjCc)
    return kind == SourceFileKind::ObjCpp ? &flags.cflags_objcc : &kNone;
  return nullptr;
}

// Appends to `out` the command compiling `source`, escaped for a JSON
// string: the rule's command with the values Ninja would put in, as the
// shell gets them. Ninja hands "{{source}}" and "{{output}}" to the shell
// quoted; the target's own values go in as its .ninja file has them, which
// leaves them unquoted. `file` is the source relative to the build
// directory.
void AppendCommand(const Target* target, const Tool* tool,
                   const SourceFile& source, const std::string& file,
                   const std::vector<OutputFile>& outputs,
                   const TargetFlagTexts& flags,
                   const BuildPathWriter& command_writer,
                   std::ostringstream& scratch, std::string* out) {
  const SourceDir& build_dir =
      target->settings()->build_settings()->build_dir();
  auto append_ninja_text = [&]() {
    AppendShellJson(scratch.view(), out);
    scratch.str(std::string());
  };
  if (!tool->command_launcher().empty()) {
    // The rule holds the launcher as it is, so Ninja reads it as its text.
    scratch << tool->command_launcher();
    append_ninja_text();
    *out += ' ';
  }
  for (const SubstitutionRange& range : tool->command().ranges()) {
    const SubstitutionType* type = range.type;
    if (type == &SubstitutionLiteral) {
      AppendJsonBody(range.literal, out);
    } else if (type == &SubstitutionOutput) {
      for (size_t i = 0; i < outputs.size(); i++) {
        if (i) *out += ' ';
        const std::string& output = outputs[i].value();
        if (IsShellSafe(output)) {
          *out += output;
        } else {
          command_writer.WriteEscaped(scratch, output);
          append_ninja_text();
        }
      }
    } else if (type == &SubstitutionSource) {
      if (IsShellSafe(file)) {
        *out += file;
      } else {
        command_writer.WritePath(scratch, source.value());
        append_ninja_text();
      }
    } else if (const std::string* text =
                   FlagTextFor(type, source.kind(), flags)) {
      *out += *text;
    } else if (IsValidSourceSubstitution(type)) {
      // The literal and the source itself were taken above.
      AppendJsonBody(
          SourceSubstitutionValue(target, target->settings(), source, type,
                                  OutputStyle::Relative, build_dir),
          out);
    } else if (std::string value;
               TargetSubstitutionValue(target, type, &value)) {
      AppendJsonBody(value, out);
    }
  }
}

// What every entry shares.
struct DatabaseContext {
  explicit DatabaseContext(const BuildSettings* build_settings)
      : command_writer(build_settings->build_dir(), build_settings->root_path(),
                       EscapingMode::NinjaCommand),
        ninja_writer(build_settings->build_dir(), build_settings->root_path(),
                     EscapingMode::Ninja),
        plain_writer(build_settings->build_dir(), build_settings->root_path(),
                     EscapingMode::None) {
    AppendJsonBody(
        PathStripTrailingSeparators(SourcePathToSystemPath(
            build_settings->build_dir().value(), build_settings->root_path())),
        &directory_json);
  }

  BuildPathWriter command_writer;
  BuildPathWriter ninja_writer;
  BuildPathWriter plain_writer;
  std::string directory_json;
};

// Fewer targets than this are rendered on the calling thread.
constexpr size_t kSerialTargets = 32;
// The targets rendered ahead of the writing: enough to keep the workers
// busy while the file is written, few enough that the text in memory stays
// small beside the file.
constexpr size_t kTargetsInFlight = 64;

// Appends the entries of `target`'s compiled C-family sources to `out`,
// separated by ",\n". Reads only the resolved graph, so it may run on any
// thread.
void AppendTargetEntries(const Target* target, const DatabaseContext& context,
                         std::ostringstream& scratch, std::string* out) {
  if (!target->IsBinary() || !target->toolchain()) return;
  TargetFlagTexts flags =
      RenderFlags(target, context.command_writer, context.ninja_writer);
  // Every entry repeats the flags: the text is sized once for all of them
  // instead of growing, and copying itself, entry by entry.
  size_t entries = 0;
  for (const SourceFile& source : target->sources())
    entries += IsCFamily(source.kind());
  const size_t flag_size =
      flags.includes.size() + flags.defines.size() + flags.cflags.size() +
      std::max({flags.cflags_c.size(), flags.cflags_cc.size(),
                flags.cflags_objc.size(), flags.cflags_objcc.size()}) +
      flags.framework_dirs.size() + flags.frameworks.size();
  out->reserve(out->size() + entries * (flag_size + 512));
  std::vector<OutputFile> outputs;
  for (const SourceFile& source : target->sources()) {
    if (!IsCFamily(source.kind())) continue;
    const char* tool_name = Tool::kToolNone;
    outputs.clear();
    if (!target->GetOutputFilesForSource(source, &tool_name, &outputs))
      continue;
    const Tool* tool = target->toolchain()->GetTool(tool_name);
    if (!tool) continue;

    if (!out->empty()) *out += ",\n";
    *out += "  {\n    \"file\": \"";
    context.plain_writer.WritePath(scratch, source.value());
    std::string file = scratch.str();
    scratch.str(std::string());
    AppendJsonBody(file, out);
    *out += "\",\n    \"directory\": \"";
    *out += context.directory_json;
    *out += "\",\n    \"command\": \"";
    AppendCommand(target, tool, source, file, outputs, flags,
                  context.command_writer, scratch, out);
    *out += "\"\n  }";
  }
}

}  // namespace

std::string UnescapeNinjaText(std::string_view text) {
  if (text.find('$') == std::string_view::npos) return std::string(text);
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c != '$' || i + 1 == text.size()) {
      result += c;
      continue;
    }
    char next = text[i + 1];
    if (next == '$' || next == ' ' || next == ':') {
      result += next;
      i++;
    } else if (next == '\n') {
      // A continued line: the break and the next line's indent go.
      i++;
      while (i + 1 < text.size() && text[i + 1] == ' ') i++;
    } else {
      result += c;
    }
  }
  return result;
}

bool StreamCompileCommandsJson(const BuildSettings* build_settings,
                               const std::vector<const Target*>& targets,
                               WorkerPool* pool, const TakeOwnedPiece& take) {
  const DatabaseContext context(build_settings);
  auto take_text = [&take](std::string_view text) {
    std::string owned(text);
    return take(&owned);
  };
  if (!take_text("[\n")) return false;
  // Each target's entries are rendered on their own, on worker threads for
  // a large build, and taken in the order of the list; a target without
  // entries takes no separator.
  bool first = true;
  auto render = [&](size_t index, std::string* text) {
    std::ostringstream scratch;
    AppendTargetEntries(targets[index], context, scratch, text);
  };
  auto join = [&](std::string* text) {
    if (text->empty()) return true;
    if (!first && !take_text(",\n")) return false;
    first = false;
    return take(text);
  };
  if (!RenderPiecesInOrder(targets.size() < kSerialTargets ? nullptr : pool,
                           targets.size(), kTargetsInFlight, render,
                           TakeOwnedPiece(join)))
    return false;
  return take_text("\n]\n");
}

void WriteCompileCommandsJson(const BuildSettings* build_settings,
                              const std::vector<const Target*>& targets,
                              WorkerPool* pool, std::string* out) {
  StreamCompileCommandsJson(build_settings, targets, pool,
                            [out](std::string* text) {
                              out->append(*text);
                              return true;
                            });
}

bool CompileCommandsWriter::Run(const BuildSettings* build_settings,
                                const Builder& builder, WorkerPool* pool,
                                const std::string& target_names, Err* err) {
  return PendingCompileCommands(build_settings, builder, pool, target_names)
      .Finish(err);
}

PendingCompileCommands::PendingCompileCommands(
    const BuildSettings* build_settings, const Builder& builder,
    WorkerPool* pool, const std::string& target_names)
    : build_settings_(build_settings), pool_(pool) {
  SourceFile file = build_settings->build_dir().ResolveFile(
      Value(nullptr, "compile_commands.json"), &err_, "");
  if (file.is_null()) return;
  path_ = SourcePathToSystemPath(file.value(), build_settings->root_path());

  // The builder's records are read here, on the thread that owns them; the
  // thread making the text reads only the resolved targets.
  targets_ = builder.GetAllGeneratedTargets();
  std::vector<std::string> names =
      SplitOnChar(target_names, ',', SplitWhitespace::kTrim, SplitEmpty::kDrop);
  if (!names.empty()) {
    std::set<std::string> wanted(names.begin(), names.end());
    std::vector<const Target*> named;
    for (const Target* target : targets_) {
      if (wanted.count(target->label().name())) named.push_back(target);
    }
    std::vector<const Target*> closure = DepClosure(named, {});
    std::set<const Target*> selection(closure.begin(), closure.end());
    std::vector<const Target*> selected;
    for (const Target* target : targets_) {
      if (selection.count(target)) selected.push_back(target);
    }
    targets_ = std::move(selected);
  }

  file_ = std::make_unique<PooledFileReplace>(path_, ReplaceMode::kIfChanged,
                                              pool_);
  // Writing a large new file keeps one thread busy in the kernel for about
  // as long as the rest of the run's end: on a thread of its own it runs
  // beside the Ninja files' writes instead of before them. Where no thread
  // can start, the text is made here.
  if (!thread_.Start([this] { Make(); })) Make();
}

PendingCompileCommands::~PendingCompileCommands() { thread_.Join(); }

void PendingCompileCommands::Make() {
  PooledFileReplace& file_writer = *file_;
  StreamCompileCommandsJson(build_settings_, targets_, pool_,
                            [&file_writer](std::string* text) {
                              file_writer.Append(text);
                              return !file_writer.failed();
                            });
}

bool PendingCompileCommands::Finish(Err* err) {
  if (!file_) {
    *err = std::move(err_);
    return false;
  }
  thread_.Join();
  bool committed = CommitFileWithErr(file_->Finish(), path_, err);
  file_.reset();
  return committed;
}
