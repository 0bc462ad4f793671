#ifndef BASE_LOGGING_H_
#define BASE_LOGGING_H_

#include <cerrno>
#include <concepts>
#include <cstdint>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// Severity of a log line. Any int32_t value may be stored; values outside
// the named ones still print (negative as "VERBOSE<n>", above 3 "UNKNOWN").
enum class LogSeverity : int32_t {
  kInfo = 0,
  kWarning = 1,
  kError = 2,
  kFatal = 3,
};

// Printed name of a severity: "INFO", ..., "VERBOSE2", "UNKNOWN".
std::string LogSeverityName(LogSeverity severity);

// The prefix of a log line from its parts: '[<thread>:<MMDD>/<HHMMSS>.<usec>:
// <SEVERITY>:<base name of file>(<line>)] '.
std::string FormatLogPrefix(uint64_t thread_id, const std::tm& local_time,
                            int32_t microseconds, LogSeverity severity,
                            std::string_view file, int line);

// One log line being built; written to standard error in one piece when it
// goes out of scope. A FATAL line aborts the process after being written.
class LogLine {
 public:
  LogLine(const char* file, int line, LogSeverity severity);
  // Failed comparison check: FATAL, "Check failed: " and the text.
  LogLine(const char* file, int line, std::unique_ptr<std::string> check_text);
  virtual ~LogLine();

  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;

  // Where the message is streamed.
  std::ostream& stream() { return stream_; }

 protected:
  // Writes the prefix for the calling thread and the current local time.
  void WritePrefix(const char* file, int line);
  // Appends the newline(s), writes the text and aborts when FATAL.
  void Finish();

 private:
  LogSeverity severity_;
  std::ostringstream stream_;
  bool finished_ = false;
};

// A log line that ends with ": <system error text> (<errno>)".
class ErrnoLogLine : public LogLine {
 public:
  // The default argument reads errno at the call site, before the line
  // writes anything that could change it.
  ErrnoLogLine(const char* file, int line, LogSeverity severity,
               int32_t err = errno);
  ~ErrnoLogLine() override;

 private:
  int32_t err_;
};

// Text form of a value in a failed comparison: integers in decimal, enums
// by their underlying value, anything else through operator<<.
template <typename T>
std::string CheckOpValueText(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    return CheckOpValueText(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "1" : "0";
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return std::to_string(static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(static_cast<unsigned long long>(value));
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

// "<expression> (<left> vs. <right>)".
template <typename A, typename B>
std::unique_ptr<std::string> FormatCheckOpMessage(const A& left, const B& right,
                                                  const char* expression) {
  return std::make_unique<std::string>(std::string(expression) + " (" +
                                       CheckOpValueText(left) + " vs. " +
                                       CheckOpValueText(right) + ")");
}

// Integers other than bool and the character types compare by their
// mathematical values, so mixing signed and unsigned operands is exact.
template <typename T>
concept CheckOpPlainInteger =
    std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool> &&
    !std::same_as<std::remove_cv_t<T>, char> &&
    !std::same_as<std::remove_cv_t<T>, wchar_t> &&
    !std::same_as<std::remove_cv_t<T>, char8_t> &&
    !std::same_as<std::remove_cv_t<T>, char16_t> &&
    !std::same_as<std::remove_cv_t<T>, char32_t>;

#define QB_DEFINE_CHECK_OP_IMPL(name, op, cmp)                               \
  template <typename A, typename B>                                          \
  std::unique_ptr<std::string> CheckOp##name##Impl(const A& a, const B& b,   \
                                                   const char* expression) { \
    bool ok;                                                                 \
    if constexpr (CheckOpPlainInteger<A> && CheckOpPlainInteger<B>) {        \
      ok = std::cmp(a, b);                                                   \
    } else {                                                                 \
      ok = (a op b);                                                         \
    }                                                                        \
    if (ok) return nullptr;                                                  \
    return FormatCheckOpMessage(a, b, expression);                           \
  }

QB_DEFINE_CHECK_OP_IMPL(EQ, ==, cmp_equal)
QB_DEFINE_CHECK_OP_IMPL(NE, !=, cmp_not_equal)
QB_DEFINE_CHECK_OP_IMPL(LE, <=, cmp_less_equal)
QB_DEFINE_CHECK_OP_IMPL(LT, <, cmp_less)
QB_DEFINE_CHECK_OP_IMPL(GE, >=, cmp_greater_equal)
QB_DEFINE_CHECK_OP_IMPL(GT, >, cmp_greater)
#undef QB_DEFINE_CHECK_OP_IMPL

// Turns the streamed line into a void expression for the ?: in CHECK.
struct CheckVoidify {
  void operator&(std::ostream&) {}
};

// Aborts with a FATAL line "Check failed: <condition>. " when the condition
// is false; more text may be streamed: CHECK(x) << "why".
#define CHECK(condition)                                                      \
  (condition) ? (void)0                                                       \
              : CheckVoidify() &                                              \
                    LogLine(__FILE__, __LINE__, LogSeverity::kFatal).stream() \
                        << "Check failed: " #condition ". "

// Comparison checks: each operand is evaluated once; on failure the line
// reads "Check failed: <a> <op> <b> (<value a> vs. <value b>)". The loop
// never repeats: the line aborts when it ends.
#define QB_CHECK_OP(name, op, a, b)                            \
  while (std::unique_ptr<std::string> qb_check_message_ =      \
             CheckOp##name##Impl((a), (b), #a " " #op " " #b)) \
  LogLine(__FILE__, __LINE__, std::move(qb_check_message_)).stream()

#define CHECK_EQ(a, b) QB_CHECK_OP(EQ, ==, a, b)
#define CHECK_NE(a, b) QB_CHECK_OP(NE, !=, a, b)
#define CHECK_LE(a, b) QB_CHECK_OP(LE, <=, a, b)
#define CHECK_LT(a, b) QB_CHECK_OP(LT, <, a, b)
#define CHECK_GE(a, b) QB_CHECK_OP(GE, >=, a, b)
#define CHECK_GT(a, b) QB_CHECK_OP(GT, >, a, b)

// Marks code that must never run; like CHECK(false) << ..., and the
// compiler knows control does not continue past it.
#define NOTREACHED()                                        \
  while (true)                                              \
  LogLine(__FILE__, __LINE__, LogSeverity::kFatal).stream() \
      << "Check failed: false. "

#endif  // BASE_LOGGING_H_
