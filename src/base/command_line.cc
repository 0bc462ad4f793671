/*
 * Sorts a process's arguments into program, switches and plain arguments, and joins them back into
 * text. FromArgv trims each argument and offers it to ParseSwitch, whose answer sends it to
 * AddSwitch or AppendArg. Those two keep argv_ and begin_args_ in step, and the getters and text
 * methods rely on that split. Init stores one parsed result for the whole process, which Current
 * hands out.
 */
#include "base/command_line.h"

#include <algorithm>

#include "base/string_util.h"

namespace {

// Built once by main and deliberately never freed: threads may still read
// switches while the process exits.
CommandLine* g_current = nullptr;

std::string Trimmed(std::string_view text) {
  std::string result;
  TrimAnyOf(text, AsciiWhitespace, &result);
  return result;
}

}  // namespace

// The one empty slot means argv_[0] exists from the start, and it matches the initial begin_args_
// of 1.
CommandLine::CommandLine() : argv_(1) {}

CommandLine::CommandLine(std::string_view program) : argv_(1) {
  SetProgram(program);
}

CommandLine CommandLine::FromArgv(int argc, const char* const* argv) {
  CommandLine result;
  if (argc < 1 || !argv) return result;
  result.SetProgram(argv[0] ? argv[0] : "");
  bool parse_switches = true;
  std::string switch_text;
  std::string value;
  for (int i = 1; i < argc; ++i) {
    // Trimming comes before the tests below, so "  --q  " is still a switch, and an argument of
    // blanks stays as an empty plain argument.
    std::string arg = Trimmed(argv[i] ? argv[i] : "");
    if (arg == "--") parse_switches = false;
    if (parse_switches && ParseSwitch(arg, &switch_text, &value)) {
      result.AddSwitch(switch_text, value);
    } else {
      result.AppendArg(arg);
    }
  }
  return result;
}

void CommandLine::Init(int argc, const char* const* argv) {
  // A later call leaves the first instance in place, so pointers already obtained from Current
  // stay valid.
  if (g_current) return;
  g_current = new CommandLine(FromArgv(argc, argv));
}

const CommandLine* CommandLine::Current() { return g_current; }

size_t CommandLine::SwitchPrefixLength(std::string_view text) {
  if (text.starts_with("--")) return 2;
  if (text.starts_with("-")) return 1;
  return 0;
}

bool CommandLine::ParseSwitch(std::string_view arg, std::string* switch_text,
                              std::string* value) {
  switch_text->clear();
  value->clear();
  size_t prefix = SwitchPrefixLength(arg);
  // A bare "-" or "--" has no name after its dashes and so counts as a plain argument. Both
  // outputs are already cleared by then.
  if (prefix == 0 || prefix == arg.size()) return false;
  size_t equals = arg.find('=');
  if (equals == std::string_view::npos) {
    switch_text->assign(arg);
  } else {
    switch_text->assign(arg.substr(0, equals));
    value->assign(arg.substr(equals + 1));
  }
  return true;
}

void CommandLine::SetProgram(std::string_view program) {
  argv_[0] = Trimmed(program);
}

void CommandLine::AddSwitch(std::string_view switch_text,
                            std::string_view value) {
  size_t prefix = SwitchPrefixLength(switch_text);
  // The key loses at most two dashes, so "-q" and "--q" share one entry, while "---x" is stored as
  // "-x".
  switches_.insert_or_assign(std::string(switch_text.substr(prefix)),
                             std::string(value));
  std::string entry;
  if (prefix == 0) entry = "--";
  entry.append(switch_text);
  // An empty value is written without "=", so "--q=" and "--q" leave the same entry in argv_.
  if (!value.empty()) {
    entry.push_back('=');
    entry.append(value);
  }
  // Inserting at begin_args_ puts the switch after earlier switches and before the plain
  // arguments: adding "--a=1" to {"qb", "x"} gives {"qb", "--a=1", "x"}, and begin_args_ moves
  // from 1 to 2. Without the increment, Args would return the switch as a plain argument.
  argv_.insert(argv_.begin() + static_cast<std::ptrdiff_t>(begin_args_),
               std::move(entry));
  ++begin_args_;
}

void CommandLine::AppendArg(std::string_view arg) { argv_.emplace_back(arg); }

bool CommandLine::HasSwitch(std::string_view name) const {
  return switches_.find(name) != switches_.end();
}

std::string CommandLine::GetSwitchValue(std::string_view name) const {
  // The value comes back as given, non-ASCII bytes included: a UTF-8 path
  // in --root or --args must not read as empty.
  auto it = switches_.find(name);
  return it == switches_.end() ? std::string() : it->second;
}

std::vector<std::string> CommandLine::Args() const {
  return std::vector<std::string>(
      argv_.begin() + static_cast<std::ptrdiff_t>(begin_args_), argv_.end());
}

std::vector<std::string> CommandLine::GetArgs() const {
  std::vector<std::string> args = Args();
  auto separator = std::find(args.begin(), args.end(), "--");
  if (separator != args.end()) args.erase(separator);
  return args;
}

std::string CommandLine::FullText() const {
  std::string text = argv_[0];
  std::string arguments = ArgumentsText();
  if (!arguments.empty()) {
    text.push_back(' ');
    text.append(arguments);
  }
  return text;
}

// Each entry is parsed again, so a plain argument that looks like a switch is treated as one:
// "--x=" comes out as "--x". After a "--" entry the rest is copied unchanged.
std::string CommandLine::ArgumentsText() const {
  std::string text;
  if (argv_.size() < 2) return text;
  bool parse_switches = true;
  std::string switch_text;
  std::string value;
  for (size_t i = 1; i < argv_.size(); ++i) {
    const std::string& entry = argv_[i];
    if (i > 1) text.push_back(' ');
    if (entry == "--") parse_switches = false;
    if (parse_switches && ParseSwitch(entry, &switch_text, &value)) {
      text.append(switch_text);
      if (!value.empty()) {
        text.push_back('=');
        text.append(value);
      }
    } else {
      text.append(entry);
    }
  }
  return text;
}
