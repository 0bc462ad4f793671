#ifndef BASE_CONSOLE_OUTPUT_H_
#define BASE_CONSOLE_OUTPUT_H_

#include <string>
#include <string_view>

class CommandLine;

// The style of a piece of console output.
enum class TextDecoration {
  Plain = 0,
  Dim = 1,
  RedBold = 2,
  Green = 3,
  BlueBold = 4,
  Yellow = 5,
};

// How decorations are rendered. Markdown wins over colour.
struct ConsoleMode {
  bool markdown = false;
  bool color = false;
};

// The mode the switches select: markdown with --markdown; colour unless
// --nocolor, when --color is given or standard output is a terminal. A null
// command line counts as one without switches.
ConsoleMode ChooseConsoleMode(const CommandLine* command_line,
                              bool stdout_is_terminal);

// Sets the mode of every routine below for the process. The program calls
// it once at start-up, before any other thread runs; without it the mode is
// that of a command line without switches.
void SetConsoleMode(ConsoleMode mode);

// Writes `text` (up to its first NUL) to standard output in `decoration`:
// ANSI colours, Markdown emphasis or nothing. With `escape` in Markdown mode
// and outside a help code block, '<' and '>' become "&lt;" and "&gt;".
void PrintDecorated(std::string_view text, TextDecoration decoration,
                    bool escape = true);

// One entry of a list of help sections.
void PrintHelpIndexLine(std::string_view heading, std::string_view topic,
                        std::string_view anchor);

// One "name: description" line of a list of commands, switches or
// variables; a leading "[...]" of the description is dimmed.
void PrintHelpSummaryLine(std::string_view line, std::string_view anchor);

// A whole help text: lines not starting with a blank are titles, the others
// body; in Markdown mode titles become headings (the first one carrying the
// anchor) and runs of indented lines fenced code blocks.
void PrintHelpText(std::string_view text, std::string_view anchor);

// Test seam: fixes the mode and, with a non-null `capture`, appends all
// output there in place of standard output (null restores it).
void SetConsoleOutputForTesting(ConsoleMode mode, std::string* capture);

#endif  // BASE_CONSOLE_OUTPUT_H_
