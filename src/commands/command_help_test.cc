/*
 * Runs the help command with the console redirected into a string and compares the result with
 * texts taken from the command, function, variable and switch tables. Capture does the
 * redirecting, and Rendered and RunHelp build on it, so expected and actual output pass through
 * the same printing code. Most expectations therefore follow the tables when a help text changes,
 * while entry counts and topic names are written out here and need updating by hand. The last test
 * reads the help texts themselves and checks the names they refer to.
 */
#include "commands/command_help.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/console_output.h"
#include "commands/command_table.h"
#include "commands/help_topics.h"
#include "commands/switches.h"
#include "functions/function_table.h"
#include "functions/variables.h"
#include "gtest/gtest.h"

namespace {

// Everything `print` writes, in plain text.
std::string Capture(const std::function<void()>& print) {
  std::string out;
  SetConsoleOutputForTesting(ConsoleMode(), &out);
  print();
  // The redirection must end before `out` goes out of scope, or later output would be written
  // through a dangling pointer. It also means that captures cannot nest: an inner one would end
  // the redirection of the outer.
  SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  return out;
}

// Passes an empty anchor, as RunHelpCommand does for a single name, so that the two outputs can be
// compared as whole strings.
std::string Rendered(const char* text) {
  return Capture([text] { PrintHelpText(text, std::string_view()); });
}

int RunHelp(const std::vector<std::string>& args, std::string* out) {
  // Capture takes a function without a result, so the exit code leaves the lambda through this
  // reference.
  int result = 0;
  *out = Capture([&] { result = RunHelpCommand(args); });
  return result;
}

// Splits at newlines and keeps empty lines in between: "a\n\nb\n" gives "a", "" and "b". The final
// newline adds no empty line, and a last line without one is still returned.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

TEST(CommandHelpTest, IndexListsEverySectionInOrder) {
  std::string out;
  ASSERT_EQ(0, RunHelp({}, &out));
  // Without arguments the command prints exactly the index. This relies on the test process having
  // no known switch as its first one, since that would be answered instead.
  EXPECT_EQ(Capture(&PrintHelpIndex), out);

  // Heading line -> number of entries below it.
  std::vector<std::pair<std::string, size_t>> sections;
  for (const std::string& line : Lines(out)) {
    if (line.empty()) continue;
    // Headings start in the first column and entries are indented, which is all that tells them
    // apart here.
    if (line[0] != ' ') {
      sections.emplace_back(line, 0);
    } else {
      // An entry before the first heading would make back() read from an empty vector, so the test
      // stops here.
      ASSERT_FALSE(sections.empty()) << line;
      ++sections.back().second;
    }
  }
  // The number of commands is taken from the table, as it depends on which commands are built in.
  // The other counts are fixed, so adding a function, variable or topic line means changing its
  // number here.
  const std::vector<std::pair<std::string, size_t>> expected = {
      {"Commands (type \"qb help <command>\" for more help):",
       GetCommandTable().size()},
      {"Target declarations (type \"qb help <function>\" for more help):", 15},
      {"Buildfile functions (type \"qb help <function>\" for more help):", 31},
      {"Built-in predefined variables (type \"qb help <variable>\" for more "
       "help):",
       17},
      {"Variables you set in targets (type \"qb help <variable>\" for more "
       "help):",
       69},
      {"Other help topics:", 16},
  };
  // Comparing the whole list checks the wording of the headings, their order and the counts at
  // once.
  EXPECT_EQ(expected, sections);
  // The newline and two spaces in front make sure that the text starts an entry and is not found
  // in the middle of another line.
  EXPECT_NE(std::string::npos, out.find("\n  help: Does what you think.\n"));
  // The two conversion lines lead to one topic; both are listed.
  EXPECT_NE(std::string::npos, out.find("\n  input_conversion: Processing"));
  EXPECT_NE(std::string::npos, out.find("\n  output_conversion: Specifies"));
}

TEST(CommandHelpTest, AnswersEachKindOfName) {
  const VariableInfoMap& target_vars = GetTargetVariables();
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      // Only the first argument counts.
      {{"gen", "ls"}, Rendered(GetCommandTable().at("gen").help)},
      {{"help"}, Rendered(kHelp_Help)},
      {{"executable"},
       Rendered(BuiltinFunctionTable::Find("executable")->help)},
      {{"root_out_dir"}, Rendered(GetBuiltinVariables().at("root_out_dir").help)},
      {{"sources"}, Rendered(target_vars.at("sources").help)},
      // A function and a variable at once: the function first.
      {{"pool"},
       Rendered(BuiltinFunctionTable::Find("pool")->help) +
           Rendered(target_vars.at("pool").help)},
      // A variable wins over the topic it shares a word with.
      {{"output_conversion"},
       Rendered(target_vars.at("output_conversion").help)},
      {{"io_conversion"}, Rendered(kIoConversion_Help)},
      {{"dotfile"}, Rendered(kDotfile_Help)},
      {{"switches"}, Capture(&PrintGlobalSwitchList)},
  };
  // The output must equal the expected text completely, so a second match printed by mistake fails
  // as well as a wrong one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string out;
    EXPECT_EQ(0, RunHelp(c.args, &out));
    EXPECT_EQ(c.expected, out);
  }
}

TEST(CommandHelpTest, ArgsShowsTheCommandAndTheVariable) {
  std::string out;
  ASSERT_EQ(0, RunHelp({"args"}, &out));
  EXPECT_TRUE(out.starts_with(
      "The string \"args\" is both a command and a variable for action "
      "targets.\nShowing help for both...\n\n"))
      << out;
  const std::string separator = "\n" + std::string(79, '-') + "\n\n";
  // The first separator divides the output. Everything after it has to be the help of the variable
  // and nothing more.
  size_t at = out.find(separator);
  ASSERT_NE(std::string::npos, at);
  EXPECT_EQ(Rendered(GetTargetVariables().at("args").help),
            out.substr(at + separator.size()));
  // The command's part is checked only if the table has an "args" command, matching PrintArgsHelp,
  // which leaves that part out otherwise.
  auto command = GetCommandTable().find("args");
  if (command != GetCommandTable().end()) {
    EXPECT_NE(std::string::npos, out.find(Rendered(command->second.help)));
  }
}

TEST(CommandHelpTest, UnknownNamesGetASuggestionOrAPointer) {
  struct Case {
    const char* what;
    // Without its newline, which the comparison below adds.
    const char* last_line;
  };
  const Case cases[] = {
      // Not a topic key, though its summary line is in the index.
      {"input_conversion", "Did you mean `qb help output_conversion`?"},
      {"switche", "Did you mean `qb help switches`?"},
      {"exectuable", "Did you mean `qb help executable`?"},
      {"labls", "Did you mean `qb help labels`?"},
      {"zzzzzzzzzzzz", "Run `qb help` for a list of available topics."},
      // Switch names are no candidates, with or without dashes.
      {"--zzzzzzzzzz", "Run `qb help` for a list of available topics."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    EXPECT_EQ(1, RunHelp({c.what}, &out));
    // The output is exactly two lines, the error and then either the suggestion or the pointer to
    // the index.
    EXPECT_EQ("ERROR No help on \"" + std::string(c.what) + "\".\n" +
                  c.last_line + "\n",
              out);
  }
}

// Every "qb help <name>" in any help text must be something that help
// answers, or the reader follows a dead end.
TEST(CommandHelpTest, CrossReferencesNameExistingEntries) {
  // The topic keys are repeated here because the map that holds them is local to the command's
  // source file. A new topic has to be added by hand before a help text may refer to it.
  std::set<std::string> known = {
      // Every command of the program, also those not in this build yet.
      "analyze", "args", "check", "clean", "desc", "format", "gen", "help",
      "ls", "meta", "outputs", "path", "refs",
      // The topics.
      "all", "buildargs", "dotfile", "execution", "file_pattern", "grammar",
      "io_conversion", "label_pattern", "labels", "metadata_collection",
      "ninja_rules", "noqbcheck", "runtime_deps", "source_expansion",
      "switches"};
  for (const auto& [name, info] : GetCommandTable()) known.emplace(name);
  for (const auto& [name, info] : BuiltinFunctionTable::Get())
    known.emplace(name);
  for (const VariableInfoMap* map :
       {&GetBuiltinVariables(), &GetTargetVariables()}) {
    for (const auto& [name, info] : *map) known.emplace(name);
  }
  // Switches are entered with their dashes, since a reference to one reads "qb help --args".
  for (const auto& [name, info] : GetSwitchTable())
    known.insert("--" + std::string(name));

  // The first half names where a text comes from and appears only in failure messages.
  std::vector<std::pair<std::string, const char*>> texts = {
      {"buildargs", kBuildArgs_Help},
      {"dotfile", kDotfile_Help},
      {"execution", kExecution_Help},
      {"file_pattern", kFilePattern_Help},
      {"grammar", kGrammar_Help},
      {"io_conversion", kIoConversion_Help},
      {"label_pattern", kLabelPattern_Help},
      {"labels", kLabels_Help},
      {"metadata_collection", kMetadataCollection_Help},
      {"ninja_rules", kNinjaRules_Help},
      {"noqbcheck", kNoQbCheck_Help},
      {"runtime_deps", kRuntimeDeps_Help},
      {"source_expansion", kSourceExpansion_Help},
  };
  for (const auto& [name, info] : GetCommandTable())
    texts.emplace_back("command " + std::string(name), info.help);
  for (const auto& [name, info] : GetSwitchTable())
    texts.emplace_back("switch " + std::string(name), info.help);
  for (const auto& [name, info] : BuiltinFunctionTable::Get())
    texts.emplace_back("function " + std::string(name), info.help);
  for (const VariableInfoMap* map :
       {&GetBuiltinVariables(), &GetTargetVariables()}) {
    for (const auto& [name, info] : *map)
      texts.emplace_back("variable " + std::string(name), info.help);
  }

  const std::string prefix = "qb help ";
  size_t references = 0;
  for (const auto& [where, text] : texts) {
    SCOPED_TRACE(where);
    // Checked before the view is built, since a view must not be made from a null pointer. It also
    // demands a help text from every function, although the command itself copes with a null one.
    ASSERT_NE(nullptr, text);
    std::string_view view(text);
    for (size_t at = view.find(prefix); at != std::string_view::npos;
         at = view.find(prefix, at + 1)) {
      size_t begin = at + prefix.size();
      // The name ends at a space, quote, backtick, newline or closing parenthesis. A full stop is
      // not among them, so "qb help gen." would be looked up as "gen." and fail. If the text ends
      // first, `end` is npos and substr takes the rest.
      size_t end = view.find_first_of(" \"`\n)", begin);
      std::string name(view.substr(begin, end - begin));
      // Placeholders and the help command's own switch examples.
      if (name.starts_with("<") || name == "--the_switch_you_want_help_on")
        continue;
      ++references;
      EXPECT_EQ(1u, known.count(name)) << "\"qb help " << name << "\"";
    }
  }
  // Guards the scan itself: if the prefix stopped matching the texts, the loop would find nothing
  // and pass without having checked a name.
  EXPECT_GT(references, 100u);
}

}  // namespace
