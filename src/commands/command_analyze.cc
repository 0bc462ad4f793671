/*
 * Works out which requested targets a set of changed files reaches by walking the build graph from
 * dependency to dependent. RunAnalyzeCommand reads the request text, loads the build and builds a
 * ChangeAnalyzer, whose constructor inverts the graph once into dependents_. Analyze then parses
 * the request, refuses unknown labels, answers early for files that affect everything, and
 * otherwise marks the items naming a changed file plus whatever depends on them, and intersects
 * that set with the expanded request. Problems in the request travel inside the JSON answer, so
 * the command still exits with 0 for them.
 */
#include "commands/command_analyze.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/console_output.h"
#include "base/json/json_parser.h"
#include "base/json/json_writer.h"
#include "base/values.h"
#include "commands/query_setup.h"
#include "description/command_line_inputs.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/location.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/config.h"
#include "model/item.h"
#include "model/label.h"
#include "model/pool.h"
#include "model/target.h"
#include "model/target_walk.h"
#include "model/toolchain.h"
#include "run/builder.h"
#include "run/builder_record.h"
#include "run/setup.h"

const char kAnalyze[] = "analyze";
const char kAnalyze_HelpShort[] =
    "analyze: Analyze which targets are affected by a list of files.";
const char kAnalyze_Help[] =
    R"(qb analyze <out_dir> <input_path> <output_path>

  Answers which targets a change affects: reads the list of changed files
  and the targets a build or test system wants, loads the build of
  <out_dir>, and writes which of those targets depend on a changed file and
  therefore need building.

  <input_path> is a JSON file with the request, <output_path> the JSON file
  the answer is written to. "-" stands for standard input or standard
  output.

Input

  A JSON object with three keys, each a list of strings:

  "files"
      The changed files, source-absolute ("//base/a.cc") or absolute
      ("/usr/include/stdio.h").

  "test_targets"
      Labels of the test targets the caller wants to run.

  "additional_compile_targets"
      Labels of further targets the caller wants to build. The pseudo-group
      "all" stands for every target of the build: with it, the answer is
      ["all"] when everything is affected, else the affected targets. Groups
      are replaced by what they contain ("pruning"), so an answer never
      names a group, only the affected targets reached through it.

  Labels must be source-absolute ("//base:base").

Output

  A JSON object:

  "compile_targets"
      The requested compile and test targets that need building.

  "test_targets"
      The requested test targets that are affected.

  "invalid_targets"
      Requested labels that name nothing in the build.

  "status"
      "Found dependency", "No dependency", or "Found dependency (all) "
      when a file that affects everything changed (the build config, the
      dot file or the build arguments); the requested targets are then
      echoed back without looking at the graph.

  "error"
      Present, with the other keys absent (but "invalid_targets"), when the
      request was not understood.

Exit codes

  1 only when the input cannot be read, the output cannot be written or the
  build itself is broken; otherwise 0, also when the answer has an "error"
  key.
)";

namespace {

// The parsed request. Labels are already resolved against the default toolchain, and the sets drop
// labels that were listed twice.
struct AnalysisRequest {
  std::vector<SourceFile> files;
  std::set<Label> additional_compile_targets;
  // Kept apart from the labels because "all" is no label: it would fail the absolute path check.
  bool wants_all = false;
  std::set<Label> test_targets;
};

// The answer before it becomes JSON. A non-empty error switches WriteAnalysisResult to the error
// form, in which status, compile_targets and test_targets are not written.
struct AnalysisResult {
  std::string status;
  std::string error;
  // When set, the answer is ["all"] and compile_targets is ignored.
  bool all_compile_targets = false;
  std::set<Label> compile_targets;
  std::set<Label> test_targets;
  std::set<Label> invalid_targets;
};

// The source-absolute ("//x") or absolute ("/x", "\x", but not "//"-less
// "/" followed by '/') form the request must use.
bool IsSourceAbsoluteOrAbsolute(const std::string& path) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (path.rfind("//", 0) == 0) return true;
  if (path.empty() || (path[0] != '/' && path[0] != '\\')) return false;
  // A lone "/" passes by its size. The second character matters only for "\/x", which is refused,
  // since "//x" has already returned. So "/usr/a.h" passes, while "a.cc" and "" fail above.
  return path.size() == 1 || path[1] != '/';
}

std::string NotAbsoluteMessage(const std::string& path) {
  return "\"" + path + "\" is not a source-absolute or absolute path.";
}

// An empty result stands both for an empty list and for a failure, so callers must look at err to
// tell them apart. One item that is not a string fails the whole key, and the message gives its
// index counted from 0.
std::vector<std::string> ReadStringListKey(const GenericValue& dict,
                                           const std::string& key, Err* err) {
  const GenericValue* value = nullptr;
  if (!dict.FindByPath(key, &value) || !value->is_list()) {
    *err = Err(Location(), "Input does not have a key named \"" + key +
                               "\" with a list value.");
    return {};
  }
  std::vector<std::string> result;
  const GenericValue::ListStorage& list = value->GetList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].type() != GenericValueType::kString) {
      *err = Err(Location(), "Item " + std::to_string(i) + " of \"" + key +
                                 "\" is not a string.");
      return {};
    }
    result.push_back(list[i].GetString());
  }
  return result;
}

Label ParseAbsoluteLabel(const Label& default_toolchain,
                         const std::string& text, Err* err) {
  // Checked before resolving, so that a relative label such as ":base" is refused instead of being
  // taken relative to the "//" passed below.
  if (!IsSourceAbsoluteOrAbsolute(text)) {
    *err = Err(Location(), NotAbsoluteMessage(text));
    return Label();
  }
  return Label::Resolve(SourceDir("//"), "", default_toolchain,
                        Value(nullptr, text), err);
}

// Names the toolchain only when it differs from the default one, so ordinary labels come back in
// the short form a caller would write.
std::string LabelText(const Label& label, const Label& default_toolchain) {
  return label.GetUserVisibleName(label.GetToolchainLabel() !=
                                  default_toolchain);
}

void WriteLabelList(GenericValue* dict, const char* key,
                    const std::set<Label>& labels,
                    const Label& default_toolchain) {
  // Collecting the texts in a set sorts the output by what is printed and merges equal texts, so
  // the same labels give the same JSON on each run.
  std::set<std::string> texts;
  for (const Label& label : labels)
    texts.insert(LabelText(label, default_toolchain));
  GenericValue list(GenericValueType::kList);
  for (const std::string& text : texts) list.AppendStringItem(text);
  dict->SetDictEntry(key, std::move(list));
}

// Emits one of two shapes: error with invalid_targets, or status with both target lists. In the
// second shape the lists are written even when empty, so a reader can count on the keys.
std::string WriteAnalysisResult(const AnalysisResult& result,
                                const Label& default_toolchain, Err* err) {
  GenericValue dict(GenericValueType::kDictionary);
  if (!result.error.empty()) {
    dict.SetDictEntry("error", GenericValue(result.error));
    WriteLabelList(&dict, "invalid_targets", result.invalid_targets,
                   default_toolchain);
  } else {
    dict.SetDictEntry("status", GenericValue(result.status));
    if (result.all_compile_targets) {
      GenericValue all(GenericValueType::kList);
      all.AppendStringItem("all");
      dict.SetDictEntry("compile_targets", std::move(all));
    } else {
      WriteLabelList(&dict, "compile_targets", result.compile_targets,
                     default_toolchain);
    }
    WriteLabelList(&dict, "test_targets", result.test_targets,
                   default_toolchain);
  }
  std::string text;
  text.reserve(1024);
  if (!JsonWriter::Write(dict, JsonWriter::Options(), &text)) {
    *err = Err(Location(), "Failed to marshal JSON value for output");
    return std::string();
  }
  return text;
}

// The resolved graph seen from its leaves: who depends on what.
//
// A target's configs() after resolution also holds every config its
// dependencies pass on, which summed over a deep public tree is far larger
// than the tree. Each config a target inherits was declared by a target it
// reaches over public or private deps, and those deps are edges here too, so
// edges from the declared configs alone reach the same dependents, and the
// graph stays as large as the build files.
class ChangeAnalyzer {
 public:
  // Builds the reverse edges from the resolved build, so the build must have been loaded before.
  // The analyzer keeps a reference to the builder of `setup`, which therefore has to outlive it.
  explicit ChangeAnalyzer(const Setup& setup);

  // The answer to the request `text`; `err` is set only when the answer
  // could not be written as JSON.
  std::string Analyze(const std::string& text, Err* err) const;

 private:
  // False with `err` set for the first problem of the request.
  bool ParseRequest(const std::string& text, AnalysisRequest* request,
                    Err* err) const;
  std::set<Label> CollectUnknownLabels(const std::set<Label>& labels) const;
  std::set<const Target*> LabelsToTargets(const std::set<Label>& labels) const;
  void ExpandCompileTarget(const Target* target,
                           std::set<const Target*>* seen,
                           std::set<const Target*>* result) const;
  void CollectDependentItems(const Item* item,
                             std::unordered_set<const Item*>* result) const;
  // Whether the item itself names `file`; the inputs of the configs a target
  // has are left to ConfigInputsName().
  bool ItemReferencesFile(const Item* item, const SourceFile& file) const;
  // Whether the resolved values of `config` have `file` among their inputs.
  bool ConfigInputsName(const Config* config, const SourceFile& file) const;
  // The items that name one of `files`, a target also through the inputs of
  // any config in its configs(); every dependent of them is affected.
  std::vector<const Item*> ItemsNamingFiles(
      const std::vector<SourceFile>& files) const;
  bool AffectsEverything(const SourceFile& file) const;
  void AddDependent(const Item* dependency, const Item* dependent);
  // The generated item of `label`, or null: the builder's own index answers
  // without a second, ordered one over every item.
  const Item* FindGeneratedItem(const Label& label) const;

  // Declared before items_ because members are initialised in declaration order and items_ is
  // filled through this reference.
  const Builder& builder_;
  std::vector<const Item*> items_;
  // Edges from an item to those that depend on it directly. The same dependent may be listed more
  // than once, which the walk tolerates. An item nothing depends on has no key at all, and Analyze
  // uses that to find the roots of the build.
  std::unordered_map<const Item*, std::vector<const Item*>> dependents_;
  // Fills in the toolchain of request labels that name none, and limits the answer to targets of
  // that toolchain.
  Label default_toolchain_;
  // Files whose change skips the graph walk: they shape the whole build, so no set of edges would
  // describe their effect.
  std::set<SourceFile> global_files_;
};

ChangeAnalyzer::ChangeAnalyzer(const Setup& setup)
    : builder_(setup.builder()),
      items_(builder_.GetAllGeneratedItems()),
      default_toolchain_(setup.loader()->GetDefaultToolchain()) {
  const BuildSettings& build_settings = setup.build_settings();
  global_files_.insert(build_settings.build_config_file());
  global_files_.insert(SourceFile("//.qb"));
  for (const SourceFile& file : build_settings.build_args_dependency_files())
    global_files_.insert(file);
  // Plain concatenation adds no separator, so this relies on the directory value ending in a
  // slash, as in "//out/debug/" giving "//out/debug/args.qb".
  global_files_.insert(
      SourceFile(build_settings.build_dir().value() + "args.qb"));

  // About one entry per item and one per config it declares; reserved so
  // that the table is not rebuilt as it grows.
  dependents_.reserve(2 * items_.size());
  for (const Item* item : items_) {
    if (const Target* target = item->AsTarget()) {
      ForEachDep(target, DepKinds::kAll, [&](const LabelTargetPair& dep) {
        AddDependent(dep.ptr, item);
      });
      // The builder's record keeps the configs the target declared in
      // configs, all_dependent_configs and public_configs, which resolution
      // leaves out of sight behind the inherited ones.
      if (const BuilderRecord* record =
              builder_.GetRecord(item->label())) {
        for (const BuilderRecord* dep : record->all_deps()) {
          if (dep->kind() == ItemType::Config) AddDependent(dep->item(), item);
        }
      }
      // A target depends on its toolchain, so a change to a file the toolchain names, or to one of
      // the toolchain's own deps, reaches the targets built with it.
      AddDependent(target->toolchain(), item);
      // The pool is read only for actions, and only when one is set.
      if (target->IsAction() && target->action_values().pool.ptr)
        AddDependent(target->action_values().pool.ptr, item);
    } else if (const Config* config = item->AsConfig()) {
      // Edges between configs let a change in a nested config climb through the outer config to
      // the targets that declared it.
      for (const LabelConfigPair& sub : config->configs())
        AddDependent(sub.ptr, item);
    } else if (const Toolchain* toolchain = item->AsToolchain()) {
      for (const LabelTargetPair& dep : toolchain->deps())
        AddDependent(dep.ptr, item);
    }
  }
}

const Item* ChangeAnalyzer::FindGeneratedItem(const Label& label) const {
  const BuilderRecord* record = builder_.GetRecord(label);
  // Having a record is not enough: one of Unknown kind, or one that is not to be generated, counts
  // as absent. A request naming such a label therefore gets it back under "invalid_targets".
  if (!record || record->kind() == ItemType::Unknown ||
      !record->should_generate())
    return nullptr;
  return record->item();
}

void ChangeAnalyzer::AddDependent(const Item* dependency,
                                  const Item* dependent) {
  // A null dependency is dropped here, which spares the callers a check and keeps a null key out
  // of the table. The subscript creates the list on first use, so a key exists exactly when there
  // is at least one dependent.
  if (dependency) dependents_[dependency].push_back(dependent);
}

// Checks the keys in the order files, compile targets, test targets, and stops at the first
// problem. The request may be partly filled by then, so it must not be used after a false return.
bool ChangeAnalyzer::ParseRequest(const std::string& text,
                                  AnalysisRequest* request, Err* err) const {
  std::string message;
  std::unique_ptr<GenericValue> root =
      JsonReader::Read(text, nullptr, &message);
  if (!root) {
    *err = Err(Location(), "Input is not valid JSON:" + message);
    return false;
  }
  if (!root->is_dict()) {
    *err = Err(Location(), "Input is not a dictionary.");
    return false;
  }

  std::vector<std::string> files = ReadStringListKey(*root, "files", err);
  if (err->has_error()) return false;
  for (const std::string& file : files) {
    if (!IsSourceAbsoluteOrAbsolute(file)) {
      *err = Err(Location(), NotAbsoluteMessage(file));
      return false;
    }
    request->files.emplace_back(file);
  }

  std::vector<std::string> compile =
      ReadStringListKey(*root, "additional_compile_targets", err);
  if (err->has_error()) return false;
  for (const std::string& name : compile) {
    // Recognised before label parsing, which would reject the word. Only this list gives it a
    // meaning: in "test_targets" the same word fails as not absolute.
    if (name == "all") {
      request->wants_all = true;
      continue;
    }
    Label label = ParseAbsoluteLabel(default_toolchain_, name, err);
    if (err->has_error()) return false;
    request->additional_compile_targets.insert(label);
  }

  std::vector<std::string> tests = ReadStringListKey(*root, "test_targets", err);
  if (err->has_error()) return false;
  for (const std::string& name : tests) {
    Label label = ParseAbsoluteLabel(default_toolchain_, name, err);
    if (err->has_error()) return false;
    request->test_targets.insert(label);
  }
  return true;
}

// A label counts as known when it names a generated item of whatever kind, so a config or a
// toolchain passes here although LabelsToTargets later leaves it out.
std::set<Label> ChangeAnalyzer::CollectUnknownLabels(
    const std::set<Label>& labels) const {
  std::set<Label> unknown;
  for (const Label& label : labels) {
    if (!FindGeneratedItem(label)) unknown.insert(label);
  }
  return unknown;
}

// Labels that name no generated target are skipped without an error, since Analyze has already
// refused unknown ones. The set is ordered by address; the order of the output comes later, from
// the label texts.
std::set<const Target*> ChangeAnalyzer::LabelsToTargets(
    const std::set<Label>& labels) const {
  std::set<const Target*> targets;
  for (const Label& label : labels) {
    const Item* item = FindGeneratedItem(label);
    if (!item) continue;
    if (const Target* target = item->AsTarget()) targets.insert(target);
  }
  return targets;
}

// Replaces groups by their contents and adds the targets found to `result`. The walk goes through
// groups only: the deps of another kind of target are not visited. `seen` is shared between calls,
// so a group reached from several candidates is expanded once.
void ChangeAnalyzer::ExpandCompileTarget(
    const Target* target, std::set<const Target*>* seen,
    std::set<const Target*>* result) const {
  // A worklist, not recursion: a chain of groups can be far deeper than the
  // stack. Each group's deps go on in reverse so that they come off in
  // their own order, depth first, as a recursive walk would visit them.
  std::vector<const Target*> pending{target};
  std::vector<const Target*> deps;
  while (!pending.empty()) {
    const Target* current = pending.back();
    pending.pop_back();
    // Marking on removal also ends cycles and drops a target that was pushed twice before it was
    // first visited.
    if (!seen->insert(current).second) continue;
    if (current->output_type() != OutputType::Group) {
      result->insert(current);
      continue;
    }
    // One buffer serves all the groups, so its capacity is reused; it must be emptied, or the deps
    // of the previous group would be pushed again.
    deps.clear();
    ForEachDep(current, DepKinds::kAll,
               [&deps](const LabelTargetPair& dep) { deps.push_back(dep.ptr); });
    pending.insert(pending.end(), deps.rbegin(), deps.rend());
  }
}

// Adds `item` and everything that depends on it, directly or not, to `result`. Calls share one
// result: an item already in it has had its dependents walked by an earlier call, so starting from
// it again costs one lookup.
void ChangeAnalyzer::CollectDependentItems(
    const Item* item, std::unordered_set<const Item*>* result) const {
  // A worklist, not recursion: dependency chains can be far deeper than the
  // stack.
  std::vector<const Item*> pending;
  if (result->insert(item).second) pending.push_back(item);
  while (!pending.empty()) {
    const Item* current = pending.back();
    pending.pop_back();
    auto found = dependents_.find(current);
    if (found == dependents_.end()) continue;
    for (const Item* dependent : found->second) {
      // Inserting before pushing means an item enters the worklist at most once, whatever the
      // number of paths to it. With edges a to b, a to c, b to d and c to d, d is pushed for the
      // first of b and c and ignored for the other.
      if (result->insert(dependent).second) pending.push_back(dependent);
    }
  }
}

bool ChangeAnalyzer::ItemReferencesFile(const Item* item,
                                        const SourceFile& file) const {
  // Checked for items of all kinds, while the tests further down need a target. The declared
  // outputs come last because they have to be gathered into a new vector.
  if (item->build_dependency_files().count(file)) return true;
  const Target* target = item->AsTarget();
  if (!target) return false;
  if (ListHasFile(target->sources(), file) ||
      ListHasFile(target->public_headers(), file) ||
      ListHasFile(target->config_values().inputs(), file) ||
      DataHasFile(target, file) || target->action_values().script == file)
    return true;
  // Computed outputs name files the build makes, not ones a change can
  // touch; only declared outputs count.
  std::vector<SourceFile> declared;
  target->action_values().GetOutputsAsSourceFiles(target, &declared);
  return ListHasFile(declared, file);
}

bool ChangeAnalyzer::ConfigInputsName(const Config* config,
                                      const SourceFile& file) const {
  return ListHasFile(config->resolved_values().inputs(), file);
}

std::vector<const Item*> ChangeAnalyzer::ItemsNamingFiles(
    const std::vector<SourceFile>& files) const {
  // Takes a predicate and tells whether it holds for at least one changed file, stopping at the
  // first. With no changed files it is false throughout, so the result stays empty and the answer
  // becomes "No dependency".
  auto names_one = [&files](auto names) {
    for (const SourceFile& file : files) {
      if (names(file)) return true;
    }
    return false;
  };
  std::vector<const Item*> result;
  for (const Item* item : items_) {
    if (names_one([&](const SourceFile& file) {
          // A target can be added here and again by the loop over configs. The duplicate is
          // harmless, because CollectDependentItems skips items it already has.
          return ItemReferencesFile(item, file);
        }))
      result.push_back(item);
  }
  // A target whose configs() holds a config naming a file either declared
  // that config or reaches one that did over its deps, so the declaring
  // targets stand for all of them. The configs are those targets declared,
  // whether or not they are generated themselves.
  for (const auto& [dependency, dependents] : dependents_) {
    const Config* config = dependency->AsConfig();
    if (!config || !names_one([&](const SourceFile& file) {
          return ConfigInputsName(config, file);
        }))
      continue;
    for (const Item* dependent : dependents) {
      // Dependents that are themselves configs are passed over: each is tested under its own key
      // if something depends on it.
      if (dependent->AsTarget()) result.push_back(dependent);
    }
  }
  return result;
}

bool ChangeAnalyzer::AffectsEverything(const SourceFile& file) const {
  return global_files_.count(file) != 0;
}

// The order of the steps matters: labels are validated before files are looked at, so one unknown
// label withholds the whole answer, even when a global file changed.
std::string ChangeAnalyzer::Analyze(const std::string& text, Err* err) const {
  AnalysisRequest request;
  AnalysisResult result;
  Err request_err;
  // A bad request is a normal answer, not a failure of the command: the message goes into the JSON
  // and `err` stays clear for the writer.
  if (!ParseRequest(text, &request, &request_err)) {
    result.error = request_err.message();
    return WriteAnalysisResult(result, default_toolchain_, err);
  }

  result.invalid_targets =
      CollectUnknownLabels(request.additional_compile_targets);
  for (const Label& label : CollectUnknownLabels(request.test_targets))
    result.invalid_targets.insert(label);
  if (!result.invalid_targets.empty()) {
    result.error = "Invalid targets";
    return WriteAnalysisResult(result, default_toolchain_, err);
  }

  // One global file is enough, and the other files no longer matter. The requested labels are
  // returned as given, so groups are not expanded on this path.
  for (const SourceFile& file : request.files) {
    if (!AffectsEverything(file)) continue;
    result.status = "Found dependency (all)";
    if (request.wants_all) {
      result.all_compile_targets = true;
    } else {
      result.compile_targets = request.additional_compile_targets;
      result.compile_targets.insert(request.test_targets.begin(),
                                    request.test_targets.end());
    }
    result.test_targets = request.test_targets;
    return WriteAnalysisResult(result, default_toolchain_, err);
  }

  // Holds items of all kinds, because a path from a file to a target may run through configs,
  // toolchains or pools. The targets are picked out only after the walk.
  std::unordered_set<const Item*> affected;
  for (const Item* item : ItemsNamingFiles(request.files))
    CollectDependentItems(item, &affected);
  std::unordered_set<const Target*> affected_targets;
  for (const Item* item : affected) {
    const Target* target = item->AsTarget();
    // Variants of a target in other toolchains take part in the walk but are not reported, so a
    // change that reaches only those ends as "No dependency".
    if (target && target->label().GetToolchainLabel() == default_toolchain_)
      affected_targets.insert(target);
  }
  // Leaves both lists empty, and for a request of "all" too, the answer is an empty list rather
  // than ["all"].
  if (affected_targets.empty()) {
    result.status = "No dependency";
    return WriteAnalysisResult(result, default_toolchain_, err);
  }

  std::set<const Target*> candidates =
      LabelsToTargets(request.additional_compile_targets);
  // Starts from the targets nothing depends on instead of listing all of them; ExpandCompileTarget
  // then opens those that are groups. Explicitly requested labels stay candidates beside these
  // roots.
  if (request.wants_all) {
    for (const Item* item : items_) {
      const Target* target = item->AsTarget();
      if (target && !dependents_.count(item)) candidates.insert(target);
    }
  }
  // Shared by all the candidates below, so overlapping groups are walked once.
  std::set<const Target*> seen;
  std::set<const Target*> filtered;
  for (const Target* target : candidates)
    ExpandCompileTarget(target, &seen, &filtered);
  // Suppose "all" is asked for and a root group holds app and tool, of which only app is affected.
  // The count is then 1 of 2, so the answer names app; with both affected it is 2 of 2 and becomes
  // ["all"].
  size_t affected_count = 0;
  for (const Target* target : filtered)
    affected_count += affected_targets.count(target);
  // Everything affected answers "all": the labels would go unused.
  if (request.wants_all && affected_count == filtered.size()) {
    result.all_compile_targets = true;
  } else {
    for (const Target* target : filtered) {
      if (affected_targets.count(target))
        result.compile_targets.insert(target->label());
    }
  }

  // Test targets are matched as requested, without expanding groups, so a requested group that is
  // affected is listed by its own label.
  for (const Target* target : LabelsToTargets(request.test_targets)) {
    if (affected_targets.count(target))
      result.test_targets.insert(target->label());
  }

  // Affected targets may exist without one of them being requested. The status therefore follows
  // what was asked for, not the size of affected_targets.
  result.status =
      affected_count == 0 && result.test_targets.empty()
          ? "No dependency"
          : "Found dependency";
  return WriteAnalysisResult(result, default_toolchain_, err);
}

// Appends to `text` until end of input. A failed read returns false, though `text` may already
// hold the part read before it.
bool ReadStandardInput(std::string* text) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(STDIN_FILENO, buffer, sizeof(buffer));
    if (got == 0) return true;
    if (got < 0) {
      // A signal can interrupt the read before data arrives; that is no error, so it is tried
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    text->append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

int RunAnalyzeCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) {
    PrintError("You're holding it wrong.",
               "Usage: \"qb analyze <out_dir> <input_path> <output_path>\"");
    return 1;
  }

  // Read before the build is loaded, so a missing request file fails at once instead of after a
  // long load.
  std::string request;
  const bool read = args[1] == "-" ? ReadStandardInput(&request)
                                   : ReadCommandLineFile(args[1], &request);
  if (!read) {
    PrintError("Input file " + args[1] + " not found.");
    return 1;
  }

  Setup* setup = RunSetupForBuildDir(args[0]);
  // Null means the build could not be loaded; the command adds no message of its own.
  if (!setup) return 1;

  ChangeAnalyzer analyzer(*setup);
  Err err;
  std::string answer = analyzer.Analyze(request, &err);
  // Reached only when the answer could not be turned into JSON. A request that was not understood
  // leaves err clear and is written out like any other answer.
  if (err.has_error()) {
    err.Print(false, true);
    return 1;
  }

  if (args[2] == "-") {
    // Standard output gets a closing newline; a file gets the JSON text exactly as it was
    // produced.
    PrintDecorated(answer + "\n", TextDecoration::Plain, false);
    return 0;
  }
  if (!WriteFileWithErr(args[2], answer, &err)) {
    err.Print(false, true);
    return 1;
  }
  return 0;
}
