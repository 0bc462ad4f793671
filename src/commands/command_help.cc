/*
 * Looks a name up in the tables of commands, built-in functions, variables and general topics and
 * prints its help, or else prints the index or the whole reference. RunHelpCommand tries the
 * tables in a fixed order and collects the names of each one it passes, so that a miss can end in
 * a spelling suggestion. PrintHelpIndex and PrintFullReference walk the same tables and build
 * their anchors from the same prefixes, which is what ties an index line to its entry in the
 * reference. Answers on a single name pass an empty anchor instead.
 */
#include "commands/command_help.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "commands/command_table.h"
#include "commands/help_topics.h"
#include "commands/switches.h"
#include "functions/function_table.h"
#include "functions/variables.h"
#include "lang/err.h"
#include "lang/location.h"
#include "lang/spelling.h"

const char kHelp[] = "help";
const char kHelp_HelpShort[] = "help: Does what you think.";
const char kHelp_Help[] =
    R"(qb help <anything>

  Prints the help on a command ("qb help gen"), a built-in function
  ("qb help executable"), a built-in or target variable
  ("qb help target_out_dir", "qb help sources"), a global switch
  ("qb help --args") or one of the general topics that "qb help" lists at
  its end. A name that is nowhere found gets a suggestion of the nearest
  one.

  You can also use "all" as the parameter to get all help at once.

Switches

  --markdown
      Format output in Markdown syntax.

Example

  qb help --markdown all
      Prints the whole reference as one Markdown document, with an anchor
      for every entry.
)";

namespace {

using TopicPrinter = std::function<void()>;

// The text of a topic, printed as it stands: the full reference gives it
// an anchor of its own.
TopicPrinter TextPrinter(const char* text) {
  // The lambda keeps the pointer and not a copy of the text, so the text has to outlive the
  // printer. The help constants do.
  return [text] { PrintHelpText(text, std::string_view()); };
}

// Every general topic by its key.
std::map<std::string_view, TopicPrinter> GetTopics() {
  // The keys here are what a user can type and what the spelling suggestion may offer. "all" and
  // "switches" map to functions because their output is put together from other tables. The map is
  // built anew on each call, which RunHelpCommand makes only after every other lookup has failed.
  return {
      {"all", &PrintFullReference},
      {"buildargs", TextPrinter(kBuildArgs_Help)},
      {"dotfile", TextPrinter(kDotfile_Help)},
      {"execution", TextPrinter(kExecution_Help)},
      {"file_pattern", TextPrinter(kFilePattern_Help)},
      {"grammar", TextPrinter(kGrammar_Help)},
      {"io_conversion", TextPrinter(kIoConversion_Help)},
      {"label_pattern", TextPrinter(kLabelPattern_Help)},
      {"labels", TextPrinter(kLabels_Help)},
      {"metadata_collection", TextPrinter(kMetadataCollection_Help)},
      {"ninja_rules", TextPrinter(kNinjaRules_Help)},
      {"noqbcheck", TextPrinter(kNoQbCheck_Help)},
      {"runtime_deps", TextPrinter(kRuntimeDeps_Help)},
      {"source_expansion", TextPrinter(kSourceExpansion_Help)},
      {"switches", &PrintGlobalSwitchList},
  };
}

// One index line of a topic, in the order the index lists them. The two
// conversion lines lead to the one topic that covers both.
struct TopicSummary {
  // The text as the index shows it, with the word to look up before the colon.
  const char* line;
  // The anchor of the entry in the full reference, which can differ from the word in the line:
  // "input_conversion" leads to "io_conversion" and "switches" to "switch_list". It is empty for
  // "all", which has no entry of its own.
  const char* anchor;
};
// A new text topic needs a line here, a key in GetTopics to be answered and an entry in
// kReferenceTopics to appear in the full reference. The three tables are kept in step by hand.
constexpr TopicSummary kTopicSummaries[] = {
    {"all: Print all the help at once", ""},
    {"buildargs: How build arguments work.", "buildargs"},
    {"dotfile: Info about the toplevel .qb file.", "dotfile"},
    {"execution: Build graph and execution overview.", "execution"},
    {"grammar: Language and grammar for QB build files.", "grammar"},
    {"input_conversion: Processing input from exec_script and read_file.",
     "io_conversion"},
    {"file_pattern: Matching more than one file.", "file_pattern"},
    {"label_pattern: Matching more than one label.", "label_pattern"},
    {"labels: About labels.", "labels"},
    {"metadata_collection: About metadata and its collection.",
     "metadata_collection"},
    {"ninja_rules: How Ninja build rules are named.", "ninja_rules"},
    {"noqbcheck: Annotating includes for checking.", "noqbcheck"},
    {"output_conversion: Specifies how to transform a value to output.",
     "io_conversion"},
    {"runtime_deps: How runtime dependency computation works.",
     "runtime_deps"},
    {"source_expansion: Map sources to outputs for scripts.",
     "source_expansion"},
    {"switches: Show available command-line switches.", "switch_list"},
};

// The topic texts in the order of the full reference, each under its key.
struct TopicText {
  // Also used unprefixed as the anchor, so it has to equal the anchor that kTopicSummaries gives
  // for the topic.
  const char* key;
  const char* text;
};
// "all" and "switches" have no row: the first would print the reference inside itself, and
// PrintFullReference prints the switch list itself after this table.
constexpr TopicText kReferenceTopics[] = {
    {"buildargs", kBuildArgs_Help},
    {"dotfile", kDotfile_Help},
    {"execution", kExecution_Help},
    {"grammar", kGrammar_Help},
    {"io_conversion", kIoConversion_Help},
    {"file_pattern", kFilePattern_Help},
    {"label_pattern", kLabelPattern_Help},
    {"labels", kLabels_Help},
    {"metadata_collection", kMetadataCollection_Help},
    {"ninja_rules", kNinjaRules_Help},
    {"noqbcheck", kNoQbCheck_Help},
    {"runtime_deps", kRuntimeDeps_Help},
    {"source_expansion", kSourceExpansion_Help},
};

// Without a current command line the answer is false, and the output stays plain text.
bool IsMarkdown() {
  const CommandLine* command_line = CommandLine::Current();
  return command_line && command_line->HasSwitch(kSwitchMarkdown);
}

// The prefix keeps kinds of entries apart that share a name: "pool" becomes "func_pool" as a
// function and "var_pool" as a variable.
std::string Anchor(std::string_view prefix, std::string_view name) {
  return std::string(prefix) + std::string(name);
}

// A section heading of the Markdown reference; unescaped, so that its HTML
// anchor survives.
void PrintSectionHeading(std::string_view anchor, std::string_view title) {
  // The anchor must be the string that PrintHelpIndex passes as third argument for the same
  // section, for example "targets" in both places.
  PrintDecorated("## <a name=\"" + std::string(anchor) + "\"></a>" +
                     std::string(title) + "\n\n",
                 TextDecoration::Plain, false);
}

// Target declarations and other functions live in one table, and `targets` picks one of the two
// groups. Calling this once with true and once with false covers each function exactly once.
void PrintFunctionSummaries(bool targets) {
  for (const auto& [name, info] : BuiltinFunctionTable::Get()) {
    if (info.is_target == targets)
      PrintHelpSummaryLine(info.help_short, Anchor("func_", name));
  }
}

// Splits the table in the same way as PrintFunctionSummaries and uses the same anchors, so each
// summary line has its full entry.
void PrintFunctionHelps(bool targets) {
  for (const auto& [name, info] : BuiltinFunctionTable::Get()) {
    // The help pointer of a function may be null, and a null pointer must not be turned into a
    // string, so an empty text takes its place.
    if (info.is_target == targets)
      PrintHelpText(info.help ? info.help : "", Anchor("func_", name));
  }
}

// Serves the built-in and the target variables alike. Both get the prefix "var_", so a name
// present in both maps would yield the same anchor twice.
void PrintVariableSummaries(const VariableInfoMap& variables) {
  for (const auto& [name, info] : variables)
    PrintHelpSummaryLine(info.help_short, Anchor("var_", name));
}

void PrintVariableHelps(const VariableInfoMap& variables) {
  for (const auto& [name, info] : variables)
    PrintHelpText(info.help, Anchor("var_", name));
}

// Help on "args", which names both a command and a target variable.
void PrintArgsHelp() {
  // Both texts are gathered in one string and printed by a single call at the end.
  std::string text =
      "The string \"args\" is both a command and a variable for action "
      "targets.\nShowing help for both...\n\n";
  const CommandTable& commands = GetCommandTable();
  // Looked up with find and not at(): if the command table has no "args", its part stays empty and
  // the variable is still shown.
  if (auto found = commands.find("args"); found != commands.end())
    text += found->second.help;
  // A rule of 79 dashes with an empty line on either side separates the two texts.
  text += "\n" + std::string(79, '-') + "\n\n";
  const VariableInfoMap& variables = GetTargetVariables();
  if (auto found = variables.find("args"); found != variables.end())
    text += found->second.help;
  PrintHelpText(text, std::string_view());
}

}  // namespace

// The sections come in the same order as in PrintFullReference, where this index also serves as
// the table of contents. A section added here needs its counterpart there.
void PrintHelpIndex() {
  PrintHelpIndexLine("Commands", "<command>", "commands");
  for (const auto& [name, info] : GetCommandTable())
    PrintHelpSummaryLine(info.help_short, Anchor("cmd_", name));

  PrintHelpIndexLine("Target declarations", "<function>", "targets");
  PrintFunctionSummaries(true);

  PrintHelpIndexLine("Buildfile functions", "<function>", "functions");
  PrintFunctionSummaries(false);

  PrintHelpIndexLine("Built-in predefined variables", "<variable>",
                     "predefined_variables");
  PrintVariableSummaries(GetBuiltinVariables());

  PrintHelpIndexLine("Variables you set in targets", "<variable>",
                     "target_variables");
  PrintVariableSummaries(GetTargetVariables());

  // With an empty placeholder the heading is just "Other help topics:", without the hint on what
  // to type that the other sections carry.
  PrintHelpIndexLine("Other help topics", "", "other");
  for (const TopicSummary& topic : kTopicSummaries)
    PrintHelpSummaryLine(topic.line, topic.anchor);
}

// Prints the same entries with and without --markdown. Only the title, the contents heading and
// the section headings depend on the switch, because they are written as raw Markdown.
void PrintFullReference() {
  const bool markdown = IsMarkdown();
  if (markdown) {
    PrintDecorated("# QB Reference\n\n", TextDecoration::Plain);
    PrintDecorated(
        "*This page is automatically generated from* "
        "`qb help --markdown all`.\n\n",
        TextDecoration::Plain);
    PrintDecorated("## Contents\n\n", TextDecoration::Plain, false);
  }
  PrintHelpIndex();
  PrintDecorated("\n", TextDecoration::Plain);

  if (markdown) PrintSectionHeading("commands", "Commands");
  for (const auto& [name, info] : GetCommandTable())
    PrintHelpText(info.help, Anchor("cmd_", name));

  if (markdown) PrintSectionHeading("targets", "Target declarations");
  PrintFunctionHelps(true);

  if (markdown) PrintSectionHeading("functions", "Buildfile functions");
  PrintFunctionHelps(false);

  if (markdown) {
    PrintSectionHeading("predefined_variables",
                        "Built-in predefined variables");
  }
  PrintVariableHelps(GetBuiltinVariables());

  if (markdown)
    PrintSectionHeading("target_variables", "Variables you set in targets");
  PrintVariableHelps(GetTargetVariables());

  if (markdown) PrintSectionHeading("other", "Other help topics");
  for (const TopicText& topic : kReferenceTopics)
    PrintHelpText(topic.text, topic.key);

  // The switch list comes last and brings its own anchor, "switch_list", the one that the index
  // line for "switches" names.
  PrintGlobalSwitchList();
}

void PrintGlobalSwitchList() {
  PrintHelpText(
      "Available global switches\n\n"
      "  Do \"qb help --the_switch_you_want_help_on\" for more. Individual "
      "commands may\n"
      "  take command-specific switches not listed here. See the help on "
      "your specific\n"
      "  command for more.\n",
      "switch_list");
  const bool markdown = IsMarkdown();
  // The fence turns the summary lines into one literal block in Markdown. It has to be closed
  // after the loop, or everything that follows would be part of the block.
  if (markdown) PrintDecorated("```\n", TextDecoration::Plain);
  for (const auto& [name, info] : GetSwitchTable())
    PrintHelpSummaryLine(info.help_short, std::string_view());
  if (markdown) PrintDecorated("```\n", TextDecoration::Plain);
  PrintDecorated("\n", TextDecoration::Plain);
}

int RunHelpCommand(const std::vector<std::string>& args) {
  if (args.empty()) {
    // "qb help --threads" asks about a switch; "qb --help" (whose first
    // switch is "help") and a bare "qb help" get the index.
    const CommandLine* command_line = CommandLine::Current();
    // Only the first entry of Switches() is looked up. If the table does not know it, the index is
    // printed and the result is still 0.
    if (command_line && !command_line->Switches().empty()) {
      const SwitchTable& switches = GetSwitchTable();
      auto found = switches.find(command_line->Switches().begin()->first);
      if (found != switches.end()) {
        PrintHelpText(found->second.help, std::string_view());
        return 0;
      }
    }
    PrintHelpIndex();
    return 0;
  }

  // Further arguments are ignored, and with a name given the switches no longer choose the topic:
  // "qb help gen --threads" answers "gen".
  const std::string& what = args[0];
  // Has to come before the command lookup, which returns on a match and would leave out the
  // variable of the same name.
  if (what == "args") {
    PrintArgsHelp();
    return 0;
  }

  // Holds views into the names of the tables and of the topic map, so those must stay alive until
  // the suggestion has been printed.
  std::vector<std::string_view> candidates;

  const CommandTable& commands = GetCommandTable();
  // A command ends the search at once. A function, variable or topic with the same name is not
  // shown, "args" being the one exception.
  if (auto found = commands.find(what); found != commands.end()) {
    PrintHelpText(found->second.help, std::string_view());
    return 0;
  }
  for (const auto& [name, info] : commands) candidates.push_back(name);

  // A name may be a function and a variable at once: every match prints.
  bool printed = false;
  const BuiltinFunctionTable::Map& functions = BuiltinFunctionTable::Get();
  // There is no return here, so "pool" prints the function first and then goes on to the variable
  // of that name.
  if (auto found = functions.find(what); found != functions.end()) {
    PrintHelpText(found->second.help ? found->second.help : "",
                  std::string_view());
    printed = true;
  }
  for (const auto& [name, info] : functions) candidates.push_back(name);

  for (const VariableInfoMap* variables :
       {&GetBuiltinVariables(), &GetTargetVariables()}) {
    if (auto found = variables->find(what); found != variables->end()) {
      PrintHelpText(found->second.help, std::string_view());
      printed = true;
    }
    for (const auto& [name, info] : *variables) candidates.push_back(name);
  }
  // Stands before the topic lookup, which makes a function or variable win over a topic with the
  // same key.
  if (printed) return 0;

  const std::map<std::string_view, TopicPrinter> topics = GetTopics();
  if (auto found = topics.find(what); found != topics.end()) {
    found->second();
    return 0;
  }
  for (const auto& [name, printer] : topics) candidates.push_back(name);

  Err(Location(), "No help on \"" + what + "\".").Print(false, true);
  // For "labls" this gives "labels". An empty result means that no name is near enough, and the
  // user is pointed to the index instead.
  std::string_view suggestion = FindClosestSpelling(what, candidates);
  if (!suggestion.empty()) {
    PrintDecorated("Did you mean `qb help " + std::string(suggestion) + "`?\n",
                   TextDecoration::Plain);
  } else {
    PrintDecorated("Run `qb help` for a list of available topics.\n",
                   TextDecoration::Plain);
  }
  // A suggestion does not count as an answer, so scripts see a failure in both cases.
  return 1;
}
