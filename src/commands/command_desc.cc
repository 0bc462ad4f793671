/*
 * Answers one query about a loaded build, as headed text sections, bare values or a single JSON
 * object. RunDescCommand checks the arguments, loads the build directory, resolves the label or
 * pattern, reads the switches into DescFlags and hands over to PrintJson or PrintText. Both get
 * one dictionary per target or config from DescribeTarget or DescribeConfig. The text listing uses
 * that dictionary up: a section is taken out as it is printed, so what a target still holds at the
 * end is what no key table placed. The tables fix the order, and a printer table maps a key to the
 * function that writes it.
 */
#include "commands/command_desc.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/json/json_writer.h"
#include "base/unique_vector.h"
#include "base/values.h"
#include "commands/query_setup.h"
#include "description/command_line_inputs.h"
#include "description/config_description_builder.h"
#include "description/target_description_builder.h"
#include "description/target_list.h"
#include "lang/err.h"
#include "lang/location.h"
#include "model/config.h"
#include "model/label.h"
#include "model/target.h"
#include "run/loader.h"
#include "run/setup.h"

const char kDesc[] = "desc";
const char kDesc_HelpShort[] =
    "desc: Show lots of insightful information about a target or config.";
// The third argument reaches DescribeTarget and DescribeConfig unchanged, and the text path looks
// up its printer by the same name, so renaming a key means changing this text and the key tables
// together.
const char kDesc_Help[] =
    R"(qb desc

  qb desc <out_dir> <label or pattern> [<what to show>] [--blame]
          [--format=json]

  Shows what the build knows about the targets, or the config, that a label
  or pattern names, after loading and resolving the build of <out_dir>.

  A label without a toolchain means the default toolchain. A pattern
  ("qb help label_pattern") matches the targets of every toolchain unless
  --default-toolchain is given. An input that names nothing but a file or a
  toolchain is an error.

  Without <what to show> everything is listed. With it only that part is
  shown; for a single target or config just the values, one per line, with
  no heading.

Possibilities for <what to show>

  (If unspecified an overall summary will be displayed.)

  all_dependent_configs
  allow_circular_includes_from
  arflags [--blame]
  args
  asmflags [--blame]
  bundle_data
  cflags [--blame]
  cflags_c [--blame]
  cflags_cc [--blame]
  cflags_objc [--blame]
  cflags_objcc [--blame]
  check_includes
  configs [--tree] (see below)
  data_keys
  defines [--blame]
  depfile
  deps [--all] [--tree] (see below)
  externs
  framework_dirs
  frameworks
  include_dirs [--blame]
  inputs
  ldflags [--blame]
  lib_dirs
  libs
  metadata
  output_conversion
  outputs
  public_configs
  public
  rebase
  response_file_contents
  runtime_deps
      Compute all runtime deps for the given target. This is a computed list
      and not one that appears in any build file: the runtime outputs of the
      target and of everything it depends on, its data and its data_deps,
      relative to the build directory, the way the runtime-deps files list
      them.
  script
  source_outputs
      The output files of each source, one list per source.
  sources
  testonly
  visibility
  walk_keys

  output_dir
  output_extension
  output_name
  rustflags [--blame]
  crate_name
  crate_root

Shared flags

  --default-toolchain
      A pattern matches only the targets of the default toolchain. Without
      it a pattern without a toolchain matches every toolchain.

  --format=json
      Writes the result as one JSON object, keyed by label, whose values
      hold the same keys as the text output. The text output is the default.

Target flags

  --blame
      Used with any kind of flag list (cflags, defines, include_dirs, ...):
      says, for each run of values, which target or config it comes from and
      for a config which line of which build file added it. With
      runtime_deps, lists each file under the target that brings it in.

Configs

  The "configs" section lists the configs that apply to a target in the
  order they apply, including those it takes from its dependencies. With
  --tree each config is followed by its sub-configs, indented. The flag
  lists of a target are the values of the target itself followed by those
  of each of its configs.

Printing outputs

  The "outputs" section lists the files a target makes. For copy and
  action_foreach targets whose outputs depend on their sources it first
  shows the output patterns and then the files they give; "outputs"
  shows both.

Printing deps

  Dependencies are listed as labels, sorted and each once, unless --as
  says otherwise. Without --tree or --all only the direct dependencies are
  listed (public, private and data).

  --all
      Lists every dependency, direct or not. With --tree every occurrence
      is shown with all that is below it.

  --as=(buildfile|label|output)
      How each dependency is written: the build file that defines it, its
      label (the default), or its main output file relative to the build
      directory.

  --testonly=(true|false)
      Only the dependencies that are, or are not, testonly.

  --tree
      Prints the dependencies as an indented tree. Without --all a target
      reached a second time is not expanded again; "..." marks that it has
      dependencies of its own.

  --type=(action|copy|executable|group|loadable_module|shared_library|
          source_set|static_library)
      Only the dependencies of that type; "action" also selects
      action_foreach targets.

Note

  Paths are source-absolute (beginning with "//") unless they lie outside
  the source tree; output files are relative to the build directory.

Examples

  qb desc out/Debug //base:base
      Summarizes the given target.

  qb desc out/Foo :base_unittests deps --tree
      Shows the dependency tree of the target in the current directory.

  qb desc out/Debug //base defines --blame
      Shows the defines set for //base:base and where each comes from.
)";

namespace {

// Just the switches read by name here. --default-toolchain comes in through
// kQuerySwitchDefaultToolchain, and the switches that shape target lists are gathered by
// ReadTargetListSwitches.
const char kSwitchAll[] = "all";
const char kSwitchBlame[] = "blame";
const char kSwitchFormat[] = "format";
const char kSwitchTree[] = "tree";

// Prints one described value: (key, value, whether it is shown alone with
// no heading).
using DescKeyPrinter = void (*)(const std::string& key,
                                const GenericValue& value, bool single);
using DescKeyPrinterTable = std::map<std::string, DescKeyPrinter, std::less<>>;

// The order of the sections of a target, before and after its outputs.
constexpr const char* kTargetKeysBeforeOutputs[] = {
    "type",
    "toolchain",
    "visibility",
    "metadata",
    "testonly",
    "check_includes",
    "allow_circular_includes_from",
    "sources",
    "public",
    "inputs",
    "configs",
    "public_configs",
    "all_dependent_configs",
    "script",
    "args",
    "depfile",
};
// "outputs" and "output_patterns" stand in neither target table, because PrintOutputsSection
// prints the two together between them. A key left out of both tables is not lost:
// PrintTargetListing prints it last, under its own name.
constexpr const char* kTargetKeysAfterOutputs[] = {
    "bundle_data",
    "arflags",
    "asmflags",
    "cflags",
    "cflags_c",
    "cflags_cc",
    "cflags_objc",
    "cflags_objcc",
    "defines",
    "framework_dirs",
    "frameworks",
    "include_dirs",
    "ldflags",
    "precompiled_header",
    "precompiled_source",
    "deps",
    "libs",
    "lib_dirs",
    "data_keys",
    "rebase",
    "walk_keys",
    "output_conversion",
};

// The order of the sections of a config.
constexpr const char* kConfigKeys[] = {
    "arflags",
    "asmflags",
    "cflags",
    "cflags_c",
    "cflags_cc",
    "cflags_objc",
    "cflags_objcc",
    "defines",
    "framework_dirs",
    "frameworks",
    "include_dirs",
    "inputs",
    "ldflags",
    "libs",
    "lib_dirs",
    "precompiled_header",
    "precompiled_source",
};

// Passes true as the third argument of PrintDecorated for headings, values and JSON alike, so the
// sections can't come to differ in it.
void Print(std::string_view text,
           TextDecoration decoration = TextDecoration::Plain) {
  PrintDecorated(text, decoration, true);
}

// Asks the process-wide command line because the DescKeyPrinter signature carries no flags. It is
// the same switch that fills DescFlags::tree, so the headings agree with how the values were
// described.
bool TreeRequested() { return CommandLine::Current()->HasSwitch(kSwitchTree); }

// Writes a value as plain lines, two blanks per level, by calling itself for nested values. At
// level 1 the dictionary {a: [x, y]} gives "a" after two blanks, then "x" and "y" after four each.
// A list inside a list is flattened, since items keep their list's level, and an empty list or
// dictionary prints no line.
void PrintIndentedLines(const GenericValue& value, int level) {
  const std::string prefix(2 * level, ' ');
  switch (value.type()) {
    case GenericValueType::kNone:
      Print(prefix + "<null>\n");
      break;
    case GenericValueType::kBoolean:
      Print(prefix + (value.GetBool() ? "true" : "false") + "\n");
      break;
    case GenericValueType::kInteger:
      Print(prefix + std::to_string(value.GetInt()) + "\n");
      break;
    case GenericValueType::kString:
      Print(prefix + value.GetString() + "\n");
      break;
    case GenericValueType::kDictionary:
      for (const auto& [key, item] : value.GetDict()) {
        Print(prefix + key + "\n");
        PrintIndentedLines(*item, level + 1);
      }
      break;
    case GenericValueType::kList:
      // Items stand at the level of their list.
      for (const GenericValue& item : value.GetList())
        PrintIndentedLines(item, level);
      break;
    case GenericValueType::kBinary:
      break;
  }
}

// Appends `value` in build-language-like form: quoted strings, braces and
// brackets, two blanks per depth. No newline after the closing bracket.
void AppendNestedValue(const GenericValue& value, int depth, bool lead,
                       std::string* out) {
  // `lead` is false for a value that follows "key = " on the same line; the blanks there were
  // written before the key. The closing bracket is indented by `depth` in either case.
  if (lead) out->append(2 * depth, ' ');
  // At depth 0, {a: [1, 2]} becomes "{", then "a = [" after two blanks, "1," and "2" after four,
  // "]" after two, and "}" at the margin. The comma goes in before each item but the first, so the
  // last one has none.
  switch (value.type()) {
    case GenericValueType::kNone:
      out->append("<null>");
      break;
    case GenericValueType::kBoolean:
      out->append(value.GetBool() ? "true" : "false");
      break;
    case GenericValueType::kInteger:
      out->append(std::to_string(value.GetInt()));
      break;
    case GenericValueType::kString:
      out->append("\"" + value.GetString() + "\"");
      break;
    case GenericValueType::kDictionary: {
      // An empty dictionary still gets both line breaks, which leaves a blank line between its
      // braces; the list case below does the same with its brackets.
      out->append("{\n");
      bool first = true;
      for (const auto& [key, item] : value.GetDict()) {
        if (!first) out->append(",\n");
        first = false;
        out->append(2 * (depth + 1), ' ');
        out->append(key + " = ");
        AppendNestedValue(*item, depth + 1, false, out);
      }
      out->append("\n");
      out->append(2 * depth, ' ');
      out->append("}");
      break;
    }
    case GenericValueType::kList: {
      out->append("[\n");
      bool first = true;
      for (const GenericValue& item : value.GetList()) {
        if (!first) out->append(",\n");
        first = false;
        AppendNestedValue(item, depth + 1, true, out);
      }
      out->append("\n");
      out->append(2 * depth, ' ');
      out->append("]");
      break;
    }
    case GenericValueType::kBinary:
      break;
  }
}

// Builds the whole text first and prints it in one call. The caller has to add the final newline.
void PrintNestedValue(const GenericValue& value, int depth, bool lead) {
  std::string text;
  AppendNestedValue(value, depth, lead, &text);
  Print(text);
}

// The shared section layout: a blank line, the key, then the value one level in. Several special
// printers end here with another heading or a substitute value. Shown alone, the value starts at
// the margin so that scripts can read it line by line.
void PrintDefaultSection(const std::string& key, const GenericValue& value,
                         bool single) {
  if (single) {
    PrintIndentedLines(value, 0);
    return;
  }
  Print("\n" + key + "\n");
  PrintIndentedLines(value, 1);
}

// Prints "type" as "Type: ..." on one line with no blank line before it, so that it sits right
// under the target's name.
void PrintTitledValue(const std::string& key, const GenericValue& value,
                      bool single) {
  if (single) {
    PrintIndentedLines(value, 0);
    return;
  }
  // The one-line form has room for a string only; a value of another type is left out of the
  // listing.
  if (value.type() != GenericValueType::kString) return;
  std::string title = key;
  // Changes ASCII a to z only, by distance from 'a', and so doesn't depend on the locale;
  // "toolchain" becomes "Toolchain". The check for an empty key guards title[0].
  if (!title.empty() && title[0] >= 'a' && title[0] <= 'z')
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
  Print(title + ": ", TextDecoration::Yellow);
  Print(value.GetString() + "\n");
}

// An empty list would leave a bare heading, so the listing puts "(no visibility)" in its place.
// Shown alone, an empty list prints nothing, so the note can't be mistaken for a label.
void PrintVisibilitySection(const std::string& key, const GenericValue& value,
                            bool single) {
  if (single) {
    PrintIndentedLines(value, 0);
    return;
  }
  if (!value.is_list()) return;
  if (value.GetList().empty())
    PrintDefaultSection(key, GenericValue("(no visibility)"), false);
  else
    PrintDefaultSection(key, value, false);
}

// Uses the bracketed form, because PrintIndentedLines would flatten lists within lists and the
// nesting of metadata would be lost. PrintNestedValue ends without a newline, so both branches add
// one.
void PrintMetadataSection(const std::string& key, const GenericValue& value,
                          bool single) {
  if (single) {
    PrintNestedValue(value, 0, true);
    Print("\n");
    return;
  }
  Print("\n" + key + "\n");
  PrintNestedValue(value, 1, true);
  Print("\n");
}

void PrintPublicSection(const std::string& key, const GenericValue& value,
                        bool single) {
  if (single) {
    PrintIndentedLines(value, 0);
    return;
  }
  // The string "*" stands for every header among the sources and is spelled out for the reader.
  // The branch for a value shown alone comes earlier and prints the bare "*".
  if (value.type() == GenericValueType::kString && value.GetString() == "*") {
    PrintDefaultSection(
        key, GenericValue("[All headers listed in the sources are public.]"),
        false);
    return;
  }
  PrintDefaultSection(key, value, false);
}

void PrintConfigsSection(const std::string& key, const GenericValue& value,
                         bool single) {
  if (single) {
    PrintIndentedLines(value, 0);
    return;
  }
  // Only the heading depends on --tree here. DescribeTarget was given the same flag and has
  // already shaped the value, so "configs" is headed "configs tree (in order applying)" with the
  // switch and gets the hint without it.
  PrintDefaultSection(TreeRequested()
                          ? key + " tree (in order applying)"
                          : key + " (in order applying, try also --tree)",
                      value, false);
}

// Leaves the key unnamed because the heading replaces it entirely. As with configs, the
// indentation of a tree comes from the nesting in the value, not from work done here.
void PrintDepsSection(const std::string&, const GenericValue& value,
                      bool single) {
  if (single) {
    PrintIndentedLines(value, 0);
    return;
  }
  PrintDefaultSection(TreeRequested()
                          ? "Dependency tree"
                          : "Direct dependencies (try also \"--all\", "
                            "\"--tree\", or even \"--all --tree\")",
                      value, false);
}

// Builds the map from key to printer that PrintSection and PrintSingle look up. "outputs" has no
// entry, as its printer needs the whole dictionary rather than one value.
DescKeyPrinterTable MakePrinterTable() {
  DescKeyPrinterTable table;
  for (const char* key : {"type", "toolchain"}) table[key] = &PrintTitledValue;
  table["visibility"] = &PrintVisibilitySection;
  table["metadata"] = &PrintMetadataSection;
  table["public"] = &PrintPublicSection;
  for (const char* key : {"configs", "public_configs", "all_dependent_configs"})
    table[key] = &PrintConfigsSection;
  table["deps"] = &PrintDepsSection;
  // Every other key of the listings prints as it is, and so does
  // "runtime_deps", which no listing places.
  const auto add_default = [&table](const char* key) {
    // emplace does nothing for a key that is already present. "configs" is offered again by the
    // first loop below and keeps PrintConfigsSection, and keys shared by the target and config
    // tables, such as "cflags", are simply passed over the second time.
    table.emplace(key, &PrintDefaultSection);
  };
  for (const char* key : kTargetKeysBeforeOutputs) add_default(key);
  for (const char* key : kTargetKeysAfterOutputs) add_default(key);
  for (const char* key : kConfigKeys) add_default(key);
  add_default("runtime_deps");
  return table;
}

// Removes the entry `key` from the dictionary and hands its value over;
// null when there is none.
std::unique_ptr<GenericValue> TakeEntry(GenericValue* dict,
                                        std::string_view key) {
  std::unique_ptr<GenericValue> value;
  dict->RemoveByPath(key, &value);
  return value;
}

// Looks without removing. The pointer is borrowed from `dict` and stays good only until that entry
// is removed; null means there is no such key.
const GenericValue* FindEntry(const GenericValue& dict, std::string_view key) {
  auto [begin, end] = dict.GetDict().EqualRange(key);
  return begin == end ? nullptr : begin->second.get();
}

// Prints the output patterns and output files of a target's description and
// removes both from it.
void PrintOutputsSection(GenericValue* dict, bool single) {
  const GenericValue* patterns = FindEntry(*dict, "output_patterns");
  const GenericValue* outputs = FindEntry(*dict, "outputs");
  // An entry that is not a list counts as absent here.
  if (patterns && !patterns->is_list()) patterns = nullptr;
  if (outputs && !outputs->is_list()) outputs = nullptr;
  // Returns before the removals below, so entries of another type stay in the dictionary and a
  // target listing prints them with its leftovers.
  if (!patterns && !outputs) return;

  if (!single) Print("\noutputs\n");
  // Without patterns the files go one level in, at two blanks. With patterns each of the two lists
  // has a subheading at that level, so its items move to level 2, at four blanks.
  int level = single ? 0 : 1;
  if (patterns) {
    if (single) {
      PrintIndentedLines(*patterns, 0);
    } else {
      Print("  Output patterns\n");
      PrintIndentedLines(*patterns, 2);
      Print("\n  Resolved output file list\n");
      level = 2;
    }
  }
  if (outputs) PrintIndentedLines(*outputs, level);
  // The removals have to come last, since both pointers refer to values the dictionary owns.
  // Without them the leftover loop of PrintTargetListing would print the same lists again.
  dict->RemoveByPath("output_patterns", nullptr);
  dict->RemoveByPath("outputs", nullptr);
}

// Takes `key` out of the description and prints it with its printer.
void PrintSection(const DescKeyPrinterTable& printers, GenericValue* dict,
                  const char* key) {
  // The value leaves the dictionary even if no printer is found for it, so it can't turn up among
  // the leftovers. A key the description lacks is skipped without a heading, which lets one table
  // serve targets of every type.
  std::unique_ptr<GenericValue> value = TakeEntry(dict, key);
  if (!value) return;
  auto printer = printers.find(key);
  if (printer != printers.end()) printer->second(key, *value, false);
}

void PrintTargetListing(const DescKeyPrinterTable& printers,
                        const Target* target, GenericValue* dict) {
  Print("Target ", TextDecoration::Yellow);
  // The toolchain is left out of the name because it has a section of its own near the top of the
  // listing.
  Print(target->label().GetUserVisibleName(false) + "\n");
  for (const char* key : kTargetKeysBeforeOutputs) {
    PrintSection(printers, dict, key);
  }
  PrintOutputsSection(dict, false);
  for (const char* key : kTargetKeysAfterOutputs) {
    PrintSection(printers, dict, key);
  }
  // Relies on the steps above having removed what they printed. This is where a key like
  // "runtime_deps", which no table places, appears when several targets are listed.
  for (const auto& [key, value] : dict->GetDict())
    PrintDefaultSection(key, *value, false);
}

void PrintConfigListing(const DescKeyPrinterTable& printers,
                        const Config* config, GenericValue* dict) {
  Print("Config: ", TextDecoration::Yellow);
  Print(config->label().GetUserVisibleName(false) + "\n");
  // Printed ahead of the composite note, which is why "toolchain" isn't part of kConfigKeys.
  PrintSection(printers, dict, "toolchain");
  // Asks the config itself rather than the description, so the note also appears when only one key
  // was requested.
  if (!config->configs().empty()) {
    Print(
        "(This is a composite config, the values below are after the\n"
        "expansion of the child configs.)\n");
  }
  // No loop over leftovers follows, unlike for targets: a new config key has to be added to
  // kConfigKeys to show up in this listing.
  for (const char* key : kConfigKeys) {
    PrintSection(printers, dict, key);
  }
}

// Prints the one value of a description shown alone, through the printer
// of `what`; nothing when `what` has none.
void PrintSingle(const DescKeyPrinterTable& printers, const std::string& what,
                 GenericValue* dict) {
  // Goes first because the printer table has no "outputs" entry and the lookup below would end in
  // silence.
  if (what == "outputs") {
    PrintOutputsSection(dict, true);
    return;
  }
  auto printer = printers.find(what);
  if (printer == printers.end()) return;
  // Takes the first entry whatever its key is, so the dictionary must not be empty; PrintText
  // calls this only when it holds exactly one.
  printer->second(what, *dict->GetDict().begin()->second, true);
}

// Filled once in RunDescCommand and passed to both output paths, so that text and JSON describe
// targets under the same settings.
struct DescFlags {
  bool all = false;
  bool tree = false;
  bool blame = false;
  TargetListSwitches list_switches;
};

// Collects all descriptions before printing, so a failure on a later target leaves no half-written
// JSON behind. An empty description is still written under its label, where PrintText would stop
// with a message.
int PrintJson(const Label& default_toolchain,
              const UniqueVector<const Target*>& targets,
              const UniqueVector<const Config*>& configs,
              const std::string& what, const DescFlags& flags) {
  GenericValue result(GenericValueType::kDictionary);
  // Targets win: configs are written only when no target was found, while PrintText lists both.
  if (!targets.empty()) {
    for (const Target* target : targets) {
      bool switches_ok = true;
      GenericValue description =
          DescribeTarget(target, what, flags.all, flags.tree, flags.blame,
                         &switches_ok, flags.list_switches);
      if (!switches_ok) return 1;
      // The label is the object's key, so two targets that differ only in toolchain need different
      // names. The toolchain is added just for those outside the default one, which keeps the
      // common keys short.
      const Label& label = target->label();
      result.SetDictEntry(label.GetUserVisibleName(label.GetToolchainLabel() !=
                                                   default_toolchain),
                          std::move(description));
    }
  } else {
    for (const Config* config : configs) {
      result.SetDictEntry(config->label().GetUserVisibleName(false),
                          DescribeConfig(config, what));
    }
  }
  std::string text;
  JsonWriter::Options options;
  options.pretty_print = true;
  JsonWriter::Write(result, options, &text);
  Print(text);
  return 0;
}

// Describes and prints one item at a time. An error on the second target therefore returns 1 after
// the first has already been printed.
int PrintText(const UniqueVector<const Target*>& targets,
              const UniqueVector<const Config*>& configs,
              const std::string& what, const DescFlags& flags) {
  const DescKeyPrinterTable printers = MakePrinterTable();
  // Counts targets and configs together. With two or more the headings stay, even for a single
  // key, as bare values would not tell whose they are.
  const size_t count = targets.size() + configs.size();
  bool printed_any = false;

  for (const Target* target : targets) {
    // `printed_any` is shared by both loops, so the gap also falls between the last target and the
    // first config; three items get two gaps.
    if (printed_any) Print("\n\n");
    printed_any = true;
    bool switches_ok = true;
    GenericValue dict = DescribeTarget(target, what, flags.all, flags.tree,
                                       flags.blame, &switches_ok,
                                       flags.list_switches);
    if (!switches_ok) return 1;
    // An empty description is an error only if a key was asked for. With no key the item is
    // listed, down to just its name if need be.
    if (!what.empty() && dict.GetDict().empty()) {
      Print("Don't know how to display \"" + what + "\" for \"" +
            OutputTypeName(target->output_type()) + "\".\n");
      return 1;
    }
    // The size test matters as well as the count: a description holding both "output_patterns" and
    // "outputs" has two entries, so even a lone target takes the listing below, with headings.
    if (!what.empty() && dict.GetDict().size() == 1 && count < 2) {
      PrintSingle(printers, what, &dict);
      continue;
    }
    PrintTargetListing(printers, target, &dict);
  }

  for (const Config* config : configs) {
    if (printed_any) Print("\n\n");
    printed_any = true;
    GenericValue dict = DescribeConfig(config, what);
    if (!what.empty() && dict.GetDict().empty()) {
      Print("Don't know how to display \"" + what + "\" for a config.\n");
      return 1;
    }
    if (!what.empty() && dict.GetDict().size() == 1 && count < 2) {
      PrintSingle(printers, what, &dict);
      continue;
    }
    PrintConfigListing(printers, config, &dict);
  }
  return 0;
}

}  // namespace

// Expects the build directory first, the label or pattern second and optionally one key third. A
// return of 1 covers wrong usage, a failed load, an input with nothing to describe and a failed
// description; 0 means the result was printed.
int RunDescCommand(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3) {
    Err(Location(), "You're holding it wrong.",
        "Usage: \"qb desc <out_dir> <target_name> [<what to display>]\"")
        .Print(false, true);
    return 1;
  }
  const CommandLine& command_line = *CommandLine::Current();

  // The build must be set up before the label is resolved, since ResolveCommandLineInputs works on
  // the loaded setup.
  Setup* setup = RunSetupForBuildDir(args[0]);
  if (!setup) return 1;

  CommandLineInputs found;
  const bool default_toolchain_only =
      command_line.HasSwitch(kQuerySwitchDefaultToolchain);
  if (!ResolveCommandLineInputs(*setup, {args[1]}, default_toolchain_only,
                                &found)) {
    return 1;
  }
  // Both references point into `found`, which therefore has to live until printing is done.
  const UniqueVector<const Target*>& targets = found.targets;
  const UniqueVector<const Config*>& configs = found.configs;
  // An empty string means "describe everything"; PrintText tests for it before it treats a short
  // result as a single value.
  const std::string what = args.size() == 3 ? args[2] : std::string();

  // Resolving can succeed and still yield neither kind, as with an input that names only a file or
  // a toolchain. Neither can be described, so the command fails instead of printing nothing.
  if (targets.empty() && configs.empty()) {
    Print("The input " + args[1] + " matches no targets, configs or files.\n",
          TextDecoration::Yellow);
    return 1;
  }

  DescFlags flags;
  flags.all = command_line.HasSwitch(kSwitchAll);
  flags.tree = command_line.HasSwitch(kSwitchTree);
  flags.blame = command_line.HasSwitch(kSwitchBlame);
  flags.list_switches = ReadTargetListSwitches(command_line);

  // Only the exact value "json" selects JSON; any other value, or no switch at all, gives text.
  // The default toolchain is passed because the JSON keys leave it out of their labels.
  if (command_line.GetSwitchValue(kSwitchFormat) == "json") {
    return PrintJson(setup->loader()->GetDefaultToolchain(), targets, configs,
                     what, flags);
  }
  return PrintText(targets, configs, what, flags);
}
