/*
 * Narrows a list of targets by the testonly and type switches, then renders those left as labels,
 * build files or outputs. The switches are read from the command line or passed in by a caller,
 * and both ways end in the same filter. It works on a copy, so when a bad value makes it return
 * false, the caller's targets and list are as they were. Printing goes through the same list
 * value, one entry to a line.
 */
#include "description/target_list.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/values.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/target.h"

const char kSwitchTargetListAs[] = "as";
const char kSwitchTargetListType[] = "type";
const char kSwitchTargetListTestonly[] = "testonly";

namespace {

struct TypeChoice {
  std::string_view name;
  OutputType type;
};

// The output types --type can select; "action" also stands for
// action_foreach.
constexpr TypeChoice kTypeChoices[] = {
    {"group", OutputType::Group},
    {"executable", OutputType::Executable},
    {"shared_library", OutputType::SharedLibrary},
    {"loadable_module", OutputType::LoadableModule},
    {"static_library", OutputType::StaticLibrary},
    {"source_set", OutputType::SourceSet},
    {"copy", OutputType::Copy},
    {"action", OutputType::Action},
};

// The name must match exactly, including case. `*type` is written only when true is returned.
bool ParseTypeChoice(const std::string& value, OutputType* type) {
  for (const TypeChoice& choice : kTypeChoices) {
    if (choice.name == value) {
      *type = choice.type;
      return true;
    }
  }
  return false;
}

bool HasSelectedType(const Target* target, OutputType type) {
  if (type == OutputType::Action) return target->IsAction();
  return target->output_type() == type;
}

enum class RenderAs { kBuildfile, kLabel, kOutput };

// A missing switch means labels, but a switch given with an empty value matches none of the names
// and is an error.
bool ParseRenderAs(const std::optional<std::string>& switch_value,
                   RenderAs* as) {
  if (!switch_value) {
    *as = RenderAs::kLabel;
    return true;
  }
  const std::string& value = *switch_value;
  if (value == "buildfile") {
    *as = RenderAs::kBuildfile;
  } else if (value == "label") {
    *as = RenderAs::kLabel;
  } else if (value == "output") {
    *as = RenderAs::kOutput;
  } else {
    PrintError("Invalid value for \"--as\".",
               "I was expecting \"buildfile\", \"label\", or \"output\" but "
               "you\nsaid \"" +
                   value + "\".");
    return false;
  }
  return true;
}

// The file on disk that holds the target's definition.
std::string BuildFilePath(const Target* target) {
  // A target without a defining node, or whose node has no file, gives an empty path rather than
  // an error.
  const ParseNode* node = target->defined_from();
  if (!node) return std::string();
  const InputFile* file = node->Range().begin().file();
  return file ? file->physical_name() : std::string();
}

// Takes the linked file where there is one. A target that links nothing has an empty link output,
// and its dependency output is used instead.
std::string OutputPath(const Target* target) {
  const OutputFile& output = target->link_output_file().value().empty()
                                 ? target->dependency_output_file()
                                 : target->link_output_file();
  const BuildSettings* build_settings = target->settings()->build_settings();
  // The output is relative to the build directory, so it is first joined to it to make a full
  // source path, then rebased.
  return RebasePathString(build_settings->build_dir().value() + output.value(),
                          build_settings->build_dir(),
                          build_settings->root_path());
}

// `targets` must not be empty, as the label case reads its first element; FilterTargetsToList()
// returns earlier when nothing is left.
void RenderTargets(const std::vector<const Target*>& targets, RenderAs as,
                   GenericValue* list) {
  switch (as) {
    case RenderAs::kLabel: {
      const Label& default_toolchain =
          targets.front()->settings()->default_toolchain_label();
      // The set sorts the labels and drops duplicates, whatever order the targets came in.
      std::set<Label> labels;
      for (const Target* target : targets) labels.insert(target->label());
      for (const Label& label : labels) {
        // The toolchain is written only for labels outside the default one, so the usual label
        // stays short.
        list->AppendStringItem(label.GetUserVisibleName(
            label.GetToolchainLabel() != default_toolchain));
      }
      break;
    }
    case RenderAs::kBuildfile: {
      // Many targets can share a build file; the set lists each path once, in sorted order.
      std::set<std::string> files;
      for (const Target* target : targets) files.insert(BuildFilePath(target));
      for (const std::string& file : files) list->AppendStringItem(file);
      break;
    }
    case RenderAs::kOutput:
      // Unlike the other two forms, this keeps the order of the targets and any repeated path.
      for (const Target* target : targets)
        list->AppendStringItem(OutputPath(target));
      break;
  }
}

}  // namespace

TargetListSwitches ReadTargetListSwitches(const CommandLine& command_line) {
  // Keeps a switch that was not given (nullopt) apart from one given without a value (an empty
  // string), which the checks reject.
  auto read = [&command_line](const char* name) -> std::optional<std::string> {
    if (!command_line.HasSwitch(name)) return std::nullopt;
    return command_line.GetSwitchValue(name);
  };
  // The values are matched to the fields by position and all have the same type, so a swapped pair
  // would still compile.
  return {read(kSwitchTargetListTestonly), read(kSwitchTargetListType),
          read(kSwitchTargetListAs)};
}

bool FilterTargetsToList(const CommandLine& command_line,
                         std::vector<const Target*>* targets,
                         GenericValue* list) {
  return FilterTargetsToList(ReadTargetListSwitches(command_line), targets,
                             list);
}

bool FilterTargetsToList(const TargetListSwitches& switches,
                         std::vector<const Target*>* targets,
                         GenericValue* list) {
  // With no targets the switches are not looked at, so a bad value goes unreported.
  if (targets->empty()) return true;

  std::vector<const Target*> kept = *targets;
  if (switches.testonly) {
    const std::string& value = *switches.testonly;
    if (value != "true" && value != "false") {
      PrintError("Bad value for --testonly.",
                 "I was expecting --testonly=true or --testonly=false.");
      return false;
    }
    // "false" is a filter too: it keeps only the targets that are not testonly. Leaving the switch
    // out keeps both kinds.
    const bool testonly = value == "true";
    std::erase_if(kept, [testonly](const Target* target) {
      return target->testonly() != testonly;
    });
  }

  if (switches.type) {
    OutputType type;
    if (!ParseTypeChoice(*switches.type, &type)) {
      PrintError("Invalid value for \"--type\".");
      return false;
    }
    std::erase_if(kept, [type](const Target* target) {
      return !HasSelectedType(target, type);
    });
  }

  // An empty result is answered before --as is looked at, so a bad --as
  // only shows when there is something to render.
  if (kept.empty()) {
    // The caller's vector has to match the result, so it is emptied although nothing is added to
    // `list`.
    targets->clear();
    return true;
  }

  RenderAs as;
  if (!ParseRenderAs(switches.as, &as)) return false;
  *targets = std::move(kept);
  RenderTargets(*targets, as, list);
  return true;
}

// Fills a local list before printing, so after a bad switch only the error is shown. `*targets` is
// left holding the filtered targets on success.
bool PrintTargetList(const TargetListSwitches& switches,
                     std::vector<const Target*>* targets) {
  GenericValue list(GenericValueType::kList);
  if (!FilterTargetsToList(switches, targets, &list)) return false;
  for (const GenericValue& entry : list.GetList()) {
    if (entry.type() == GenericValueType::kString)
      PrintDecorated(entry.GetString() + "\n", TextDecoration::Plain);
  }
  return true;
}
