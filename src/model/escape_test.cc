/*
 * Checks the escaping modes against a table of inputs with literal results, against separate
 * per-byte rules, and at the limits of the buffer contract. Each table row goes through the
 * string, stream and append functions, which must produce the same bytes. Text lengths lie on both
 * sides of what the 1024-byte stack buffer can take, so the stack and the heap path both run.
 */
#include "model/escape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr EscapingMode kNone = EscapingMode::None;
constexpr EscapingMode kSpace = EscapingMode::Space;
constexpr EscapingMode kNinja = EscapingMode::Ninja;
constexpr EscapingMode kDepfile = EscapingMode::Depfile;
constexpr EscapingMode kCommand = EscapingMode::NinjaCommand;
constexpr EscapingMode kRaw = EscapingMode::NinjaRawCommand;
constexpr EscapePlatform kCurrent = EscapePlatform::Current;
constexpr EscapePlatform kPosix = EscapePlatform::Posix;
constexpr EscapePlatform kWindows = EscapePlatform::Windows;

// One row: the options, the input and the exact bytes expected. `needed_quoting` is what a flag
// that starts as false must hold afterwards, so it is true for Windows text that needed quotes,
// even when inhibit_quoting leaves them out.
struct Case {
  EscapingMode mode;
  EscapePlatform platform;
  bool inhibit_quoting;
  std::string in;
  std::string out;
  bool needed_quoting;
};

// The texts are C++ literals, so a doubled backslash is one byte: "a\\$ b" stands for the five
// bytes a, backslash, '$', blank, b.
const Case kCases[] = {
    // Empty text stays empty everywhere; Windows quoting adds nothing.
    {kNone, kCurrent, false, "", "", false},
    {kNinja, kCurrent, false, "", "", false},
    {kDepfile, kCurrent, false, "", "", false},
    {kCommand, kPosix, false, "", "", false},
    {kCommand, kWindows, false, "", "", false},
    {kRaw, kCurrent, false, "", "", false},

    {kNone, kCurrent, false, "a b$:\"\\", "a b$:\"\\", false},
    {kSpace, kCurrent, false, "a b  c$:", "a\\ b\\ \\ c$:", false},
    {kNinja, kCurrent, false, "c:/a b$", "c$:/a$ b$$", false},
    {kNinja, kCurrent, false, "\\\"#", "\\\"#", false},
    {kDepfile, kCurrent, false, "a b#c$", "a\\ b\\#c$$", false},
    {kDepfile, kCurrent, false, "c:*[x]\\|", "c:\\*\\[x\\]\\\\\\|", false},
    {kRaw, kCurrent, false, "echo $x \"a b\"", "echo $$x \"a b\"", false},

    // POSIX shell words: backslashes for the shell, '$' for Ninja.
    {kCommand, kPosix, false, "a b", "a\\$ b", false},
    {kCommand, kCurrent, false, "a b", "a\\$ b", false},
    {kCommand, kPosix, false, "$x", "\\$$x", false},
    {kCommand, kPosix, false, "c:/x", "c$:/x", false},
    {kCommand, kPosix, false, "-DX=\"y\"", "-DX=\\\"y\\\"", false},
    {kCommand, kPosix, false, "a\\b", "a\\\\b", false},
    {kCommand, kPosix, false, "+,-./=@_Az09", "+,-./=@_Az09", false},
    {kCommand, kPosix, false, "a&b;c'd\te", "a\\&b\\;c\\'d\\\te", false},
    {kCommand, kPosix, false, "\xC3\xA9", "\\\xC3\\\xA9", false},
    // POSIX never quotes, so inhibit_quoting changes nothing.
    {kCommand, kPosix, true, "a b", "a\\$ b", false},

    // Windows: no blank, tab or quote means Ninja escaping only.
    {kCommand, kWindows, false, "a&b|c<d>e^f", "a&b|c<d>e^f", false},
    {kCommand, kWindows, false, "c:\\a\\b$", "c$:\\a\\b$$", false},
    {kCommand, kWindows, false, "a b", "\"a$ b\"", true},
    {kCommand, kWindows, true, "a b", "a$ b", true},
    {kCommand, kWindows, false, "say \"hi\"", "\"say$ \\\"hi\\\"\"", true},
    // A trailing backslash run is doubled so the closing quote survives.
    {kCommand, kWindows, false, "a\\ b\\", "\"a\\$ b\\\\\"", true},
    // A backslash run before a quote: 2n+1 backslashes, then the quote.
    {kCommand, kWindows, false, "a\\\\\"b", "\"a\\\\\\\\\\\"b\"", true},
    {kCommand, kWindows, false, "\"", "\"\\\"\"", true},
    {kCommand, kWindows, false, " ", "\"$ \"", true},
    // A tab splits arguments like a blank.
    {kCommand, kWindows, false, "a\tb", "\"a\tb\"", true},
    {kCommand, kWindows, true, "a\tb", "a\tb", true},
};

TEST(EscapeTest, Modes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << static_cast<int>(c.mode) << " platform "
                 << static_cast<int>(c.platform) << " inhibit "
                 << c.inhibit_quoting << " in [" << c.in << "]");
    EscapeOptions options;
    options.mode = c.mode;
    options.platform = c.platform;
    options.inhibit_quoting = c.inhibit_quoting;

    bool needed_quoting = false;
    EXPECT_EQ(c.out, EscapeString(c.in, options, &needed_quoting));
    EXPECT_EQ(c.needed_quoting, needed_quoting);

    std::ostringstream stream;
    // Passes no flag, so rows that need Windows quoting also run with the default null pointer.
    EscapeStringToStream(stream, c.in, options);
    EXPECT_EQ(c.out, stream.str());

    // Starts with text in place, so that overwriting instead of appending would show. Its blank
    // must also come through unescaped.
    std::string appended = "kept ";
    // Escaping sets the flag but does not clear it, so a true left by EscapeString() would hide an
    // append that failed to report quoting.
    needed_quoting = false;
    AppendEscaped(&appended, c.in, options, &needed_quoting);
    EXPECT_EQ("kept " + c.out, appended);
    EXPECT_EQ(c.needed_quoting, needed_quoting);

    // A lone blank or double quote under Windows quoting meets this bound exactly: two enclosing
    // quotes, one escape byte and the byte itself make 4, the value for length 1.
    EXPECT_LE(c.out.size(), MaxEscapedLength(c.in.size()));
  }
}

// Starts at true with a text that needs no quotes. A caller can therefore pass one flag through
// many calls and learn whether at least one of them quoted.
TEST(EscapeTest, NeededQuotingIsNeverCleared) {
  EscapeOptions options;
  options.mode = EscapingMode::NinjaCommand;
  options.platform = EscapePlatform::Windows;
  bool needed_quoting = true;
  EXPECT_EQ("ab", EscapeString("ab", options, &needed_quoting));
  EXPECT_TRUE(needed_quoting);
}

TEST(EscapeTest, BufferReportsLengthAndWritesNoTerminator) {
  EscapeOptions options;
  options.mode = EscapingMode::Ninja;
  char buffer[16];
  // A known filler makes a stray terminator visible in the byte just after the result.
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  // Three input bytes require room for 9, which 16 covers. Only the blank grows, so 4 bytes are
  // written.
  size_t len = EscapeToBuffer("a b", options, buffer, sizeof(buffer));
  ASSERT_EQ(4u, len);
  EXPECT_EQ("a$ b", std::string(buffer, len));
  EXPECT_EQ('x', buffer[len]);
}

// The worst cases reach the bound exactly and texts larger than the stack
// buffer go through the heap.
TEST(EscapeTest, WorstCasesAndLongTexts) {
  EscapeOptions posix;
  posix.mode = EscapingMode::NinjaCommand;
  posix.platform = EscapePlatform::Posix;
  // The worst case for 2000 bytes is 6000, too much for the stack buffer, so this takes the heap
  // path.
  std::string blanks(2000, ' ');
  std::string escaped = EscapeString(blanks, posix);
  // Each blank becomes backslash, '$', blank, so the 6000 bytes allowed are all used.
  EXPECT_EQ(MaxEscapedLength(blanks.size()), escaped.size());
  EXPECT_EQ("\\$ \\$ ", escaped.substr(0, 6));

  EscapeOptions windows = posix;
  windows.platform = EscapePlatform::Windows;
  bool needed_quoting = false;
  escaped = EscapeString(blanks, windows, &needed_quoting);
  EXPECT_TRUE(needed_quoting);
  // Each blank becomes '$' and blank, and the enclosing quotes add two: 2 * 2000 + 2 = 4002.
  EXPECT_EQ(2 * blanks.size() + 2, escaped.size());
  EXPECT_EQ('"', escaped.front());
  EXPECT_EQ('"', escaped.back());

  std::ostringstream stream;
  EscapeStringToStream(stream, std::string(1500, '$'), posix);
  // Each '$' becomes a backslash and two '$', three bytes, so 1500 of them give 4500.
  EXPECT_EQ(4500u, stream.str().size());
}

// Ninja and POSIX command escaping treat every byte on its own: each byte
// value escapes by the rule of its mode, and a text escapes as the
// concatenation of its bytes wherever a byte stands (first, last, next to
// another escaped byte or inside a long plain run).
TEST(EscapeTest, EveryByteAloneAndWithinText) {
  // Kept apart from the escaper's own table, so a mistake in either one shows as a mismatch. A
  // byte added to the safe set has to be added here too.
  const std::string posix_safe =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+,-./=@_";
  auto posix_rule = [&posix_safe](char c) -> std::string {
    if (c == ' ' || c == '$') return std::string("\\$") + c;
    // Handled before the lookup: ':' is not in the list and would otherwise be expected with a
    // backslash instead of a '$'.
    if (c == ':') return "$:";
    if (c != '\0' && posix_safe.find(c) != std::string::npos)
      return std::string(1, c);
    return std::string("\\") + c;
  };
  auto ninja_rule = [](char c) -> std::string {
    if (c == '$' || c == ' ' || c == ':') return std::string("$") + c;
    return std::string(1, c);
  };
  EscapeOptions posix = EscapeOptionsFor(EscapingMode::NinjaCommand);
  posix.platform = EscapePlatform::Posix;
  EscapeOptions ninja = EscapeOptionsFor(EscapingMode::Ninja);
  for (int byte = 0; byte < 256; ++byte) {
    // Where char is signed, values from 128 up turn negative here. The escaper must still index
    // its tables correctly for them: POSIX mode puts a backslash before each, Ninja mode leaves
    // them alone.
    char c = static_cast<char>(byte);
    SCOPED_TRACE(testing::Message() << "byte " << byte);
    EXPECT_EQ(posix_rule(c), EscapeString(std::string(1, c), posix));
    EXPECT_EQ(ninja_rule(c), EscapeString(std::string(1, c), ninja));
    // A one-byte result means that nothing was put in front, which is exactly when the text must
    // be reported as unchanged.
    EXPECT_EQ(ninja_rule(c).size() == 1,
              NinjaLeavesUnchanged(std::string(1, c)));

    const std::string plain(40, 'p');
    // With '$' in Ninja mode, the third text "$$x$" must become "$$$$x$$". The 40 plain bytes give
    // the bulk copy a long run to stop at and resume after.
    const std::string texts[] = {
        std::string(1, c) + plain,
        plain + c,
        std::string(2, c) + "x" + c,
        plain + c + "y" + c + c + plain,
    };
    for (const std::string& text : texts) {
      std::string posix_expected;
      std::string ninja_expected;
      for (char t : text) {
        posix_expected += posix_rule(t);
        ninja_expected += ninja_rule(t);
      }
      EXPECT_EQ(posix_expected, EscapeString(text, posix));
      EXPECT_EQ(ninja_expected, EscapeString(text, ninja));
      EXPECT_EQ(ninja_expected == text, NinjaLeavesUnchanged(text));
    }
  }
}

TEST(EscapeDeathTest, TooSmallBufferFails) {
  EscapeOptions options;
  options.mode = EscapingMode::Ninja;
  // "abc" would come out as 3 bytes and fit, but the check is on the worst case of 9, so 5 is
  // refused.
  char buffer[5];
  EXPECT_DEATH(EscapeToBuffer("abc", options, buffer, sizeof(buffer)),
               "Check failed");
}

}  // namespace
