/*
 * Renders text as Markdown, ANSI colour or plain text and sends it to standard output, or to a
 * string while a test captures it. The help routines split their input into pieces and pass each
 * to PrintDecorated, which applies emphasis and escaping and hands the result to Write. All of
 * them read one process-wide mode, which has no lock and so must be settled before several threads
 * print. PrintHelpText also shares a flag with PrintDecorated that turns escaping off while a code
 * fence is open.
 */
#include "base/console_output.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/string_util.h"

namespace {

constexpr std::string_view kFence = "```";
constexpr std::string_view kColorReset = "\x1b[0m";

// Set only by the test seam; standard output otherwise.
std::string* g_capture = nullptr;

// True while PrintHelpText has a Markdown code block open. Only the help
// command uses it, on the main thread, but `print` may read it from a
// worker, hence atomic.
std::atomic<bool> g_in_code_block{false};

// Returns a reference so that SetConsoleMode can assign through it. Even when that is the first
// call, the initialiser runs and is then overwritten.
ConsoleMode& Mode() {
  // A function-local static is initialised once even when the first prints
  // come from several threads at once.
  static ConsoleMode mode =
      ChooseConsoleMode(nullptr, isatty(STDOUT_FILENO) == 1);
  return mode;
}

// The length is passed explicitly because a view cut out of a longer string has no terminating
// NUL.
void Write(std::string_view text) {
  if (g_capture)
    g_capture->append(text);
  else
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// The bold variants are two sequences, colour then weight; the single kColorReset that
// PrintDecorated appends ends both.
std::string_view ColorSequence(TextDecoration decoration) {
  switch (decoration) {
    case TextDecoration::Plain:
      return "";
    case TextDecoration::Dim:
      return "\x1b[2m";
    case TextDecoration::RedBold:
      return "\x1b[31m\x1b[1m";
    case TextDecoration::Green:
      return "\x1b[32m";
    case TextDecoration::BlueBold:
      return "\x1b[34m\x1b[1m";
    case TextDecoration::Yellow:
      return "\x1b[33m";
  }
  return "";
}

// Markdown has no colours, so every coloured decoration falls back to bold.
std::string_view MarkdownEmphasis(TextDecoration decoration) {
  switch (decoration) {
    case TextDecoration::Plain:
      return "";
    case TextDecoration::Dim:
      return "*";
    default:
      return "**";
  }
}

// Only spaces are skipped, so a tab before '#' makes this false, as does an empty or all-space
// line.
bool IsCommentLine(std::string_view line) {
  size_t first = line.find_first_not_of(' ');
  return first != std::string_view::npos && line[first] == '#';
}

}  // namespace

ConsoleMode ChooseConsoleMode(const CommandLine* command_line,
                              bool stdout_is_terminal) {
  auto has = [command_line](std::string_view name) {
    return command_line && command_line->HasSwitch(name);
  };
  ConsoleMode mode;
  mode.markdown = has("markdown");
  // --nocolor beats both other inputs: --color with --nocolor on a terminal gives false, while
  // --color alone gives true even into a pipe.
  mode.color = !has("nocolor") && (has("color") || stdout_is_terminal);
  return mode;
}

void SetConsoleMode(ConsoleMode mode) { Mode() = mode; }

void PrintDecorated(std::string_view text, TextDecoration decoration,
                    bool escape) {
  const ConsoleMode& mode = Mode();
  // A NUL ends the output; no replacement below can create or remove one.
  text = text.substr(0, text.find('\0'));
  std::string out;
  if (mode.markdown) {
    std::string_view emphasis = MarkdownEmphasis(decoration);
    std::string body(text);
    // Only yellow pieces, which the help routines use for names and titles, get this: "a--b"
    // becomes "a\--b", keeping renderers with smart punctuation from joining the hyphens into a
    // dash.
    if (decoration == TextDecoration::Yellow)
      ReplaceAllSubstrings(&body, "--", "\\--");
    // Inside a fence Markdown shows entities literally, so "&lt;" would reach the reader as such.
    // Relaxed order is enough because the flag publishes no other data.
    if (escape && !g_in_code_block.load(std::memory_order_relaxed)) {
      // '&' is left alone, so an entity already present in the text passes through unchanged.
      ReplaceAllSubstrings(&body, "<", "&lt;");
      ReplaceAllSubstrings(&body, ">", "&gt;");
    }
    out.reserve(body.size() + 2 * emphasis.size());
    out.append(emphasis).append(body).append(emphasis);
  } else if (mode.color && decoration != TextDecoration::Plain) {
    out.append(ColorSequence(decoration)).append(text).append(kColorReset);
  } else {
    Write(text);
    return;
  }
  // One write per piece, so pieces from different threads interleave only
  // as whole pieces.
  Write(out);
}

// The anchor matters only in Markdown and the topic only outside it.
void PrintHelpIndexLine(std::string_view heading, std::string_view topic,
                        std::string_view anchor) {
  std::string line;
  if (Mode().markdown) {
    line.append("*   [").append(heading).append("](#").append(anchor);
    line.append(")\n");
  } else if (topic.empty()) {
    line.append("\n").append(heading).append(":\n");
  } else {
    line.append("\n").append(heading).append(" (type \"qb help ");
    line.append(topic).append("\" for more help):\n");
  }
  PrintDecorated(line, TextDecoration::Plain);
}

// In Markdown the line stays whole, and its four-space indent nests it below an entry of
// PrintHelpIndexLine. Otherwise it is cut at the first colon, also in plain mode, where the
// decorations have no effect.
void PrintHelpSummaryLine(std::string_view line, std::string_view anchor) {
  if (Mode().markdown) {
    std::string out("    *   ");
    if (anchor.empty()) {
      out.append(line).append("\n");
    } else {
      out.append("[").append(line).append("](#").append(anchor).append(")\n");
    }
    PrintDecorated(out, TextDecoration::Plain);
    return;
  }

  size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    PrintDecorated(std::string(line) + "\n", TextDecoration::Plain);
    return;
  }
  PrintDecorated("  " + std::string(line.substr(0, colon)),
                 TextDecoration::Yellow);
  // The size check keeps both index reads in range. For "gen: [--check] Generate files." colon is
  // 3, so the blank is at 4 and the bracket at 5.
  if (colon > 0 && colon + 2 < line.size() && line[colon + 1] == ' ' &&
      line[colon + 2] == '[') {
    PrintDecorated(": ", TextDecoration::Plain);
    size_t bracket_begin = colon + 2;
    size_t bracket_end = line.find(']', bracket_begin);
    // One past the bracket, so that it is dimmed too: in the same example ']' is at 13 and the end
    // becomes 14. Without a ']' the rest of the line is dimmed and the final piece is just the
    // newline.
    bracket_end =
        bracket_end == std::string_view::npos ? line.size() : bracket_end + 1;
    PrintDecorated(line.substr(bracket_begin, bracket_end - bracket_begin),
                   TextDecoration::Dim);
    PrintDecorated(std::string(line.substr(bracket_end)) + "\n",
                   TextDecoration::Plain);
  } else {
    PrintDecorated(std::string(line.substr(colon)) + "\n",
                   TextDecoration::Plain);
  }
}

void PrintHelpText(std::string_view text, std::string_view anchor) {
  const bool markdown = Mode().markdown;
  g_in_code_block.store(false, std::memory_order_relaxed);
  bool first_heading = true;
  // Empty lines inside a fence wait here until another body line shows that the block goes on; a
  // title or the end of the text discards them.
  int held_empty_lines = 0;

  // Blanks are kept because indentation tells body from title, and empty lines because they are
  // part of the layout.
  for (const std::string& line :
       SplitOnChar(text, '\n', SplitWhitespace::kKeep, SplitEmpty::kKeep)) {
    if (!line.empty() && line[0] != ' ') {
      if (markdown) {
        if (g_in_code_block.load(std::memory_order_relaxed)) {
          PrintDecorated(std::string(kFence) + "\n\n", TextDecoration::Plain);
          // Must be cleared before the title is printed, or its '<' and '>' would go out
          // unescaped.
          g_in_code_block.store(false, std::memory_order_relaxed);
        }
        // The tag is real HTML, hence no escaping, and has no newline, so the title follows it on
        // the same line.
        if (first_heading && !anchor.empty()) {
          PrintDecorated("### <a name=\"" + std::string(anchor) + "\"></a>",
                         TextDecoration::Plain, false);
          first_heading = false;
        } else {
          PrintDecorated("#### ", TextDecoration::Plain);
        }
      }
      // The colon goes with the plain part: "A <b>: --x" gives "A <b>" in yellow and ": --x"
      // undecorated, so those hyphens get no backslash.
      size_t colon = line.find(':');
      std::string_view view(line);
      PrintDecorated(view.substr(0, colon), TextDecoration::Yellow);
      if (colon != std::string::npos)
        PrintDecorated(view.substr(colon), TextDecoration::Plain);
      PrintDecorated("\n", TextDecoration::Plain);
      held_empty_lines = 0;
      continue;
    }

    if (markdown) {
      bool in_block = g_in_code_block.load(std::memory_order_relaxed);
      if (line.empty() && in_block) {
        ++held_empty_lines;
        continue;
      }
      // A line of spaces alone is not empty, so it opens a fence like any other body line.
      if (!line.empty()) {
        if (!in_block) {
          PrintDecorated(std::string(kFence) + "\n", TextDecoration::Plain);
          g_in_code_block.store(true, std::memory_order_relaxed);
        }
        if (held_empty_lines > 0) {
          PrintDecorated(std::string(held_empty_lines, '\n'),
                         TextDecoration::Plain);
          held_empty_lines = 0;
        }
      }
    }
    // Comments are not dimmed in Markdown, where the asterisks would show up inside the fence.
    TextDecoration decoration = !markdown && IsCommentLine(line)
                                    ? TextDecoration::Dim
                                    : TextDecoration::Plain;
    PrintDecorated(line + "\n", decoration);
  }

  if (markdown && g_in_code_block.load(std::memory_order_relaxed)) {
    PrintDecorated(std::string(kFence) + "\n", TextDecoration::Plain);
    g_in_code_block.store(false, std::memory_order_relaxed);
  }
}

// The string stays the caller's and must outlive all printing until another call replaces it.
void SetConsoleOutputForTesting(ConsoleMode mode, std::string* capture) {
  SetConsoleMode(mode);
  g_capture = capture;
}
