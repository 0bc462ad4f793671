#ifndef BASE_COMMAND_LINE_H_
#define BASE_COMMAND_LINE_H_

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A command line split into the program, the switches and the plain
// arguments. argv keeps the program first, then every switch in the order
// added, then the plain arguments; the switch map keeps the last value of
// each name.
class CommandLine {
 public:
  // Switch name (without dashes) to value, ordered bytewise by name.
  using SwitchMap = std::map<std::string, std::string, std::less<>>;

  // An empty program slot, no switches: for building a child process's
  // command line with SetProgram and AppendArg.
  CommandLine();
  // Only the program, trimmed of AsciiWhitespace.
  explicit CommandLine(std::string_view program);

  // Parses a process argument vector: every argument is trimmed; switches
  // until an argument "--", which stays among the plain arguments.
  static CommandLine FromArgv(int argc, const char* const* argv);

  // Builds the process-wide command line from main's arguments; does
  // nothing when it already exists.
  static void Init(int argc, const char* const* argv);
  // The process-wide command line, null before Init. Never freed. Only the
  // command layer reads it; lower layers get what they need from their
  // callers.
  static const CommandLine* Current();

  // 2 for a text starting "--", 1 for "-", else 0.
  static size_t SwitchPrefixLength(std::string_view text);
  // Whether `arg` is a switch; splits it at the first "=" into the switch
  // text (dashes kept) and the value.
  static bool ParseSwitch(std::string_view arg, std::string* switch_text,
                          std::string* value);

  // Sets the program, trimmed of AsciiWhitespace.
  void SetProgram(std::string_view program);
  const std::string& GetProgram() const { return argv_[0]; }

  // Adds a switch before the plain arguments; a text without dashes gets
  // "--". A repeated switch stays twice in argv; the map keeps the last.
  void AddSwitch(std::string_view switch_text, std::string_view value);
  // Appends a plain argument unchanged, never parsed as a switch.
  void AppendArg(std::string_view arg);

  // Whether the switch was given, with or without a value.
  bool HasSwitch(std::string_view name) const;
  // The stored value, empty when the switch is absent.
  std::string GetSwitchValue(std::string_view name) const;
  const SwitchMap& Switches() const { return switches_; }

  // The plain arguments in order, any "--" included.
  std::vector<std::string> Args() const;
  // The plain arguments with the first "--" removed.
  std::vector<std::string> GetArgs() const;
  // Program, switches, plain arguments.
  const std::vector<std::string>& argv() const { return argv_; }

  // The program, then a blank and ArgumentsText when that is not empty.
  std::string FullText() const;
  // argv after the program joined by single blanks, unquoted.
  std::string ArgumentsText() const;

 private:
  std::vector<std::string> argv_;
  SwitchMap switches_;
  // Position in argv_ of the first plain argument.
  size_t begin_args_ = 1;
};

#endif  // BASE_COMMAND_LINE_H_
