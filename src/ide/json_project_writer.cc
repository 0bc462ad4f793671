#include "ide/json_project_writer.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/exec_process.h"
#include "base/json/json_writer.h"
#include "base/json/string_escape.h"
#include "base/string_util.h"
#include "base/values.h"
#include "description/command_line_inputs.h"
#include "description/target_description_builder.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "run/builder.h"
#include "run/input_file_store.h"
#include "run/scheduler.h"
#include "util/ordered_pieces.h"
#include "util/pooled_file_replace.h"

namespace {

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string_view UpToNul(const std::string& text) {
  return std::string_view(text).substr(0, text.find('\0'));
}

// The matched targets and everything they link or compile against: the
// project leaves out what is reached only through data_deps.
// Fewer targets than this are described on the calling thread.
constexpr size_t kSerialTargets = 32;
// The targets described ahead of the writing: enough to keep the workers
// busy while the file is written, few enough that the text in memory stays
// small beside the file.
constexpr size_t kTargetsInFlight = 64;

constexpr DepClosureOptions kWithLinkedDependencies = {
    .kinds = DepKinds::kLinked,
    .with_roots = true,
    .order = ClosureOrder::kLabel};

}  // namespace

namespace {

// Adds the target's source outputs, when it has any, to its description.
void AddSourceOutputs(const Target* target, GenericValue* description) {
  GenericValue outputs =
      DescribeTarget(target, "source_outputs", false, false, false);
  GenericValue* source_outputs = nullptr;
  // Moved rather than merged: a merge would copy the whole list.
  if (outputs.FindByPath("source_outputs", &source_outputs) &&
      source_outputs->is_dict() && !source_outputs->GetDict().empty())
    description->SetDictEntry("source_outputs", std::move(*source_outputs));
}

}  // namespace

GenericValue DescribeProjectTarget(const Target* target) {
  // No list switches: a project's deps are the target's deps, whatever
  // switches of other commands gen was given.
  GenericValue description = DescribeTarget(target, "", false, false, false);
  AddSourceOutputs(target, &description);
  return description;
}

void AppendProjectTargetJson(const Target* target, std::string* out) {
  ProjectTargetDescriber describer(target);
  GenericValue description = describer.DescribeWithoutTextKeys();

  // A dictionary as JsonWriter pretty-prints it at the depth of the
  // targets' entries, the entries written as text merged in at their keys'
  // places.
  constexpr int kDepth = 2;
  constexpr int kIndentBlanks = 3;
  JsonWriter::Options options;
  options.pretty_print = true;
  const std::string entry_indent((kDepth + 1) * kIndentBlanks, ' ');
  bool first = true;
  auto start_entry = [&](std::string_view key) {
    if (!first) out->append(",\n");
    first = false;
    out->append(entry_indent);
    AppendJsonEscaped(key, true, out);
    out->append(": ");
  };
  size_t next_text = 0;
  // Writes the entries written as text whose keys sort before `key`, all
  // that are left when it is null.
  auto write_texts_before = [&](const std::string* key) {
    for (; next_text < std::size(kProjectTextKeys); next_text++) {
      const std::string_view text_key = kProjectTextKeys[next_text];
      if (key && !(text_key < *key)) return;
      const size_t mark = out->size();
      const bool was_first = first;
      start_entry(text_key);
      if (!describer.AppendText(text_key, kDepth + 1, out)) {
        out->resize(mark);
        first = was_first;
      }
    }
  };
  // Sized for the gathered lists, which hold about a label, a define and an
  // include dir for each config, so that the text does not copy itself as
  // it grows.
  out->reserve(out->size() + 2048 + 160 * describer.ConfigCount());
  out->append("{\n");
  for (const auto& [key, value] : description.GetDict()) {
    write_texts_before(&key);
    start_entry(key);
    JsonWriter(options, out).WriteValue(*value, kDepth + 1);
  }
  write_texts_before(nullptr);
  out->append("\n");
  out->append(kDepth * kIndentBlanks, ' ');
  out->push_back('}');
}

GenericValue ProjectBuildSettings(
    const BuildSettings* build_settings, const Label& default_toolchain,
    const std::vector<std::string>& gen_input_files) {
  const std::string& root = build_settings->root_path();
  GenericValue inputs(GenericValueType::kList);
  std::set<std::string> paths(gen_input_files.begin(), gen_input_files.end());
  for (const std::string& path : paths) {
    std::string source_path;
    if (SourceAbsoluteIfUnderRoot(root, path, &source_path))
      inputs.GetList().emplace_back(source_path);
  }

  GenericValue settings(GenericValueType::kDictionary);
  settings.SetDictEntry("root_path", GenericValue(root));
  settings.SetDictEntry("build_dir",
                        GenericValue(build_settings->build_dir().value()));
  settings.SetDictEntry(
      "default_toolchain",
      GenericValue(default_toolchain.is_null()
                       ? std::string()
                       : default_toolchain.GetUserVisibleName(false)));
  settings.SetDictEntry("gen_input_files", std::move(inputs));
  return settings;
}

void SortTargetsByName(std::vector<const Target*>* targets) {
  std::sort(targets->begin(), targets->end(),
            [](const Target* a, const Target* b) {
              return a->label().name() < b->label().name();
            });
}

std::string PendingScriptMarker(const std::string& json_path) {
  return json_path + ".script-pending";
}

bool StreamJsonProject(const BuildSettings* build_settings,
                       std::vector<const Target*> targets,
                       const std::vector<std::string>& gen_input_files,
                       WorkerPool* pool, const TakeOwnedPiece& take) {
  SortTargetsByName(&targets);
  Label default_toolchain;
  if (!targets.empty())
    default_toolchain = targets.front()->settings()->default_toolchain_label();

  GenericValue settings =
      ProjectBuildSettings(build_settings, default_toolchain, gen_input_files);

  // The document is one dictionary of "build_settings" and "targets",
  // pretty-printed as JsonWriter prints it. The targets' dictionary is
  // written entry by entry, so that no more than a window of descriptions
  // is ever held: its entries, like those of any dictionary, go in the
  // order of their keys, and of targets with one key the last in name
  // order wins.
  struct Entry {
    std::string key;
    const Target* target;
  };
  std::vector<Entry> entries;
  entries.reserve(targets.size());
  for (const Target* target : targets) {
    bool show_toolchain =
        target->label().GetToolchainLabel() != default_toolchain;
    entries.push_back(
        {target->label().GetUserVisibleName(show_toolchain), target});
  }
  std::stable_sort(
      entries.begin(), entries.end(),
      [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<Entry> unique;
  unique.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); i++) {
    if (i + 1 < entries.size() && entries[i + 1].key == entries[i].key)
      continue;
    unique.push_back(std::move(entries[i]));
  }
  entries = std::move(unique);

  JsonWriter::Options options;
  options.pretty_print = true;
  std::string head = "{\n   \"build_settings\": ";
  JsonWriter(options, &head).WriteValue(settings, 1);
  head += ",\n   \"targets\": {";
  if (!take(&head)) return false;

  auto render = [&](size_t index, std::string* text) {
    text->append(index ? ",\n      " : "\n      ");
    AppendJsonEscaped(entries[index].key, true, text);
    text->append(": ");
    AppendProjectTargetJson(entries[index].target, text);
  };
  if (!RenderPiecesInOrder(entries.size() < kSerialTargets ? nullptr : pool,
                           entries.size(), kTargetsInFlight, render, take))
    return false;
  // An empty dictionary, too, has its line break after the brace; the
  // pretty-printed text ends in a line break, and the file in one more.
  std::string tail = entries.empty() ? "\n\n   }\n}\n\n" : "\n   }\n}\n\n";
  return take(&tail);
}

std::string RenderJsonProject(const BuildSettings* build_settings,
                              std::vector<const Target*> targets,
                              const std::vector<std::string>& gen_input_files,
                              WorkerPool* pool) {
  std::string text;
  StreamJsonProject(build_settings, std::move(targets), gen_input_files, pool,
                    [&text](std::string* piece) {
                      text.append(*piece);
                      return true;
                    });
  return text;
}

bool JsonProjectWriter::Run(const BuildSettings* build_settings,
                            const Builder& builder, Scheduler& scheduler,
                            const std::string& file_name,
                            const std::string& script,
                            const std::string& script_args,
                            const std::string& filters, bool quiet, Err* err) {
  return PendingJsonProject(build_settings, builder, scheduler, file_name,
                            script, script_args, filters, quiet)
      .Finish(err);
}

PendingJsonProject::PendingJsonProject(const BuildSettings* build_settings,
                                       const Builder& builder,
                                       Scheduler& scheduler,
                                       const std::string& file_name,
                                       const std::string& script,
                                       const std::string& script_args,
                                       const std::string& filters, bool quiet)
    : build_settings_(build_settings),
      script_(script),
      script_args_(script_args),
      quiet_(quiet) {
  SourceFile file = build_settings->build_dir().ResolveFile(
      Value(nullptr, file_name), &err_, "");
  if (file.is_null()) return;
  path_ = SourcePathToSystemPath(file.value(), build_settings->root_path());

  std::vector<const Target*> targets;
  if (!SelectTargetsByFilters(*build_settings, builder.GetAllGeneratedTargets(),
                              filters, &targets, &err_))
    return;
  if (!filters.empty()) {
    // What the matched targets depend on comes along.
    targets = DepClosure(targets, kWithLinkedDependencies);
  }

  std::vector<std::string> gen_input_files;
  scheduler.input_file_store()->ListPhysicalFiles(&gen_input_files);
  for (std::string& dependency : scheduler.GetGenDependencies())
    gen_input_files.push_back(std::move(dependency));

  file_ = std::make_unique<PooledFileReplace>(path_, ReplaceMode::kIfChanged,
                                              scheduler.worker_pool());
  PooledFileReplace& file_writer = *file_;
  StreamJsonProject(build_settings, std::move(targets), gen_input_files,
                    scheduler.worker_pool(),
                    [&file_writer](std::string* piece) {
                      file_writer.Append(piece);
                      return !file_writer.failed();
                    });
}

PendingJsonProject::~PendingJsonProject() = default;

bool PendingJsonProject::Finish(Err* err) {
  if (!file_) {
    *err = std::move(err_);
    return false;
  }
  const BuildSettings* build_settings = build_settings_;
  const std::string& path = path_;
  const std::string& script = script_;
  const std::string& script_args = script_args_;
  const bool quiet = quiet_;
  bool written = false;
  bool committed = CommitFileWithErr(file_->Finish(), path, err, &written);
  file_.reset();
  if (!committed) return false;

  const std::string marker = PendingScriptMarker(path);
  if (script.empty()) {
    unlink(marker.c_str());
    return true;
  }
  // An unchanged file needs the script again only when the script has not
  // yet succeeded on it: a failure must not pass for success next time.
  if (!written && !FileExists(marker)) return true;

  // Marked before the run, so that a run cut short counts as a failure.
  Err mark_err;
  bool marked =
      WriteFileWithErr(marker, "", &mark_err, ReplaceMode::kIfChanged);
  if (JsonProjectWriter::RunIdeScript(build_settings, script, script_args,
                                      path, quiet, err)) {
    unlink(marker.c_str());
    return true;
  }
  // Without the marker only a missing JSON file makes the next run try
  // again.
  if (!marked) unlink(path.c_str());
  return false;
}

bool JsonProjectWriter::RunIdeScript(const BuildSettings* build_settings,
                                     const std::string& script,
                                     const std::string& script_args,
                                     const std::string& json_path, bool quiet,
                                     Err* err) {
  const std::string& root = build_settings->root_path();
  SourceFile script_file;
  if (!script.empty() && script[0] == '/') {
    script_file = SourceFile(script);
  } else {
    script_file = build_settings->build_dir().ResolveFile(
        Value(nullptr, script), err, "");
    if (script_file.is_null()) return false;
  }
  std::string script_path = SourcePathToSystemPath(script_file.value(), root);

  const std::string& interpreter = build_settings->python_path();
  std::string program;
  TrimAnyOf(interpreter, AsciiWhitespace, &program);
  CommandLine command_line(program);
  command_line.AppendArg("--");
  command_line.AppendArg(script_path);
  command_line.AppendArg(json_path);
  if (!script_args.empty()) command_line.AppendArg(script_args);

  std::string startup_dir =
      SourcePathToSystemPath(build_settings->build_dir().value(), root);
  std::string std_out;
  std::string std_err;
  int32_t exit_code = 0;
  if (!ExecProcess(command_line, startup_dir, &std_out, &std_err,
                   &exit_code)) {
    *err = Err(Location(), "Could not execute python.",
               "I was trying to execute \"" + interpreter + "\".");
    return false;
  }
  if (!quiet) {
    PrintDecorated(UpToNul(std_out), TextDecoration::Plain, false);
    std::string_view errors = UpToNul(std_err);
    fwrite(errors.data(), 1, errors.size(), stderr);
    fflush(stderr);
  }
  if (exit_code != 0) {
    *err = Err(Location(), "Python has quit with exit code " +
                               std::to_string(exit_code) + ".");
    return false;
  }
  return true;
}
