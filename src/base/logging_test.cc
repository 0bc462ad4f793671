/*
 * Tests the log prefix, the CHECK macros and the errno line through what they print. Pure
 * formatters are compared with exact strings. Failing checks abort, so they run as death tests in
 * a child process, whose exit signal and standard error are matched against a pattern. FatalLine
 * builds that pattern from the shared prefix, whose thread id, time and line number vary between
 * runs.
 */
#include "base/logging.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Only the digits are left open; the severity and the base name of this file are fixed, so a full
// path in the prefix would not match.
const char kPrefixPattern[] =
    "\\[[0-9]+:[0-9]{4}/[0-9]{6}\\.[0-9]{6}:FATAL:logging_test\\.cc\\([0-9]+\\)"
    "\\] ";

// The anchors matter because a death test otherwise accepts a match anywhere in the output. The
// two newlines are the ones Finish() writes for a FATAL line.
std::string FatalLine(const std::string& message_pattern) {
  return std::string("^") + kPrefixPattern + message_pattern + "\n\n$";
}

// There is no return after the switch: NOTREACHED() loops on true, so control cannot run off the
// end.
int Classify(int value) {
  switch (value) {
    case 0:
      return 10;
    case 1:
      return 11;
  }
  NOTREACHED() << "Unhandled value " << value << ".";
}

TEST(LoggingTest, SeverityNames) {
  struct Case {
    int32_t value;
    const char* name;
  } cases[] = {
      {0, "INFO"},      {1, "WARNING"},   {2, "ERROR"},
      {3, "FATAL"},     {4, "UNKNOWN"},   {7, "UNKNOWN"},
      {-1, "VERBOSE1"}, {-2, "VERBOSE2"}, {INT32_MIN, "VERBOSE2147483648"},
  };
  for (const Case& c : cases) {
    // INT32_MIN is the edge case, since its negation does not fit in 32 bits.
    EXPECT_EQ(c.name, LogSeverityName(static_cast<LogSeverity>(c.value)))
        << c.value;
  }
}

TEST(LoggingTest, PrefixIsZeroPaddedAndUsesBaseName) {
  std::tm when = {};
  when.tm_mon = 2;  // March
  when.tm_mday = 5;
  when.tm_hour = 9;
  when.tm_min = 7;
  when.tm_sec = 3;
  // tm_mon counts from 0, so 2 prints as 03, and 42 microseconds are padded to 000042.
  EXPECT_EQ("[140176335443712:0305/090703.000042:FATAL:file.cc(43)] ",
            FormatLogPrefix(140176335443712u, when, 42, LogSeverity::kFatal,
                            "/src/base/dir/file.cc", 43));
  EXPECT_EQ("[7:0305/090703.000042:ERROR:file.cc(1)] ",
            FormatLogPrefix(7, when, 42, LogSeverity::kError,
                            "c:\\src\\base\\file.cc", 1));
  EXPECT_EQ(
      "[7:0305/090703.000042:UNKNOWN:file.cc(1)] ",
      FormatLogPrefix(7, when, 42, static_cast<LogSeverity>(7), "file.cc", 1));
}

TEST(LoggingTest, PassingChecksDoNothingAndEvaluateOnce) {
  // The nth check sees the value n, so each bound below fits just that step. An operand evaluated
  // twice would shift the later values and leave calls above 7.
  int calls = 0;
  auto next = [&calls] { return ++calls; };
  CHECK(next() == 1) << "never printed";
  CHECK_EQ(next(), 2);
  CHECK_NE(next(), 0);
  CHECK_LE(next(), 4);
  CHECK_LT(next(), 6);
  CHECK_GE(next(), 6);
  CHECK_GT(next(), 6);
  EXPECT_EQ(7, calls);

  // Signed and unsigned operands compare by value, without conversions.
  std::vector<int> two(2);
  CHECK_EQ(2, two.size());
  // With the built-in operator, -1 would turn into the largest size_t and the check would fail.
  CHECK_LT(-1, two.size());
  const int* pointer = nullptr;
  CHECK_EQ(pointer, nullptr);
  CHECK_EQ(std::string("ab"), "ab");

  // The macros are single statements, safe in an unbraced if/else.
  bool taken = false;
  // calls is 7 here, so the failing check is skipped and the else must still belong to this if.
  if (calls == 0)
    CHECK_EQ(1, 2);
  else
    taken = true;
  EXPECT_TRUE(taken);
  EXPECT_EQ(11, Classify(1));
}

TEST(LoggingDeathTest, FailedCheckWritesOneFatalLineAndAborts) {
  EXPECT_EXIT(CHECK(false) << "Unhandled case in Expr.",
              testing::KilledBySignal(SIGABRT),
              FatalLine("Check failed: false\\. Unhandled case in Expr\\."));
  int ret = -1;
  // CHECK prints the condition as written, so the output has the name ret and not -1.
  EXPECT_EXIT(CHECK(0 == ret), testing::KilledBySignal(SIGABRT),
              FatalLine("Check failed: 0 == ret\\. "));
}

TEST(LoggingDeathTest, FailedComparisonShowsBothValues) {
  std::vector<int> toolchain_records_(2);
  // The macro quotes the operands' source text, suffix and call included, while the values in
  // parentheses come from CheckOpValueText.
  EXPECT_EXIT(CHECK_EQ(1U, toolchain_records_.size()),
              testing::KilledBySignal(SIGABRT),
              FatalLine("Check failed: 1U == toolchain_records_\\.size\\(\\) "
                        "\\(1 vs\\. 2\\)"));
  int32_t index = -3;
  uint64_t size = 5;
  // If -3 were converted to uint64_t, 5 <= index would hold and nothing would be printed.
  EXPECT_EXIT(CHECK_LE(size, index) << " more",
              testing::KilledBySignal(SIGABRT),
              FatalLine("Check failed: size <= index \\(5 vs\\. -3\\) more"));
  // A negative value never passes as a large unsigned one.
  EXPECT_DEATH(CHECK_GE(index, size), "index >= size \\(-3 vs\\. 5\\)");
  std::string a = "x";
  EXPECT_DEATH(CHECK_EQ(a, std::string("y")), "\\(x vs\\. y\\)");
  // Kind has no operator<<, so its values can only be printed through the underlying integers.
  enum class Kind { kA = 4, kB = 9 };
  EXPECT_DEATH(CHECK_EQ(Kind::kA, Kind::kB), "\\(4 vs\\. 9\\)");
}

TEST(LoggingDeathTest, NotReached) {
  EXPECT_EXIT(Classify(5), testing::KilledBySignal(SIGABRT),
              FatalLine("Check failed: false\\. Unhandled value 5\\."));
}

TEST(LoggingTest, FormatCheckOpMessage) {
  // The largest uint64_t would print as -1 if it went through a signed type.
  EXPECT_EQ("a == b (18446744073709551615 vs. 0)",
            *FormatCheckOpMessage(UINT64_MAX, uint64_t{0}, "a == b"));
  EXPECT_EQ("a <= b (-2147483648 vs. 7)",
            *FormatCheckOpMessage(INT32_MIN, uint64_t{7}, "a <= b"));
}

TEST(LoggingTest, ErrorLineEndsOnceAndCarriesErrno) {
  testing::internal::CaptureStderr();
  // The temporary dies at the end of this statement, so its line is written before errno is set
  // below.
  ErrnoLogLine(__FILE__, __LINE__, LogSeverity::kError, EBADF).stream()
      << "waitpid";
  errno = ENOENT;
  ErrnoLogLine(__FILE__, __LINE__, LogSeverity::kError).stream() << "open";
  std::string out = testing::internal::GetCapturedStderr();

  // The newline stays with the first line, so ends_with also checks that nothing follows the errno
  // number.
  std::string first = out.substr(0, out.find('\n') + 1);
  std::string second = out.substr(first.size());
  EXPECT_TRUE(first.starts_with("[")) << first;
  EXPECT_NE(std::string::npos, first.find(":ERROR:logging_test.cc(")) << first;
  std::string ebadf = std::string("] waitpid: ") + strerror(EBADF) + " (9)\n";
  EXPECT_TRUE(first.ends_with(ebadf)) << first;
  std::string enoent = std::string("] open: ") + strerror(ENOENT) + " (2)\n";
  EXPECT_TRUE(second.ends_with(enoent)) << second;
}

}  // namespace
