/*
 * Builds a log line in memory and sends it to standard error when its object is destroyed. The
 * constructors stream the prefix, callers add their message through stream(), and the destructor
 * calls Finish(), which ends the line, writes it and aborts on FATAL. ErrnoLogLine puts the system
 * error text in between by calling Finish() from its own destructor. The finished_ flag keeps the
 * base destructor, which runs next, from writing the line again.
 */
#include "base/logging.h"

#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/string_util.h"

namespace {

// The portable strerror_r comes in two shapes; both end up here.
[[maybe_unused]] const char* ErrorText(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* result, const char*) {
  return result;
}

// write() may accept only part of the text, so the loop moves on by what was taken. An interrupted
// call is retried; on another error the rest is dropped, as there is nowhere left to report it.
void WriteAllToStderr(const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t written = write(STDERR_FILENO, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace

std::string LogSeverityName(LogSeverity severity) {
  int32_t value = static_cast<int32_t>(severity);
  switch (value) {
    case 0:
      return "INFO";
    case 1:
      return "WARNING";
    case 2:
      return "ERROR";
    case 3:
      return "FATAL";
  }
  if (value < 0) {
    // Negating in 64 bits keeps INT32_MIN printable.
    return "VERBOSE" + std::to_string(-static_cast<int64_t>(value));
  }
  return "UNKNOWN";
}

std::string FormatLogPrefix(uint64_t thread_id, const std::tm& local_time,
                            int32_t microseconds, LogSeverity severity,
                            std::string_view file, int line) {
  // Both separators count, so "c:\src\a.cc" and "/src/a.cc" each give "a.cc"; a name with neither
  // is used whole.
  size_t slash = file.find_last_of("/\\");
  std::string_view base =
      slash == std::string_view::npos ? file : file.substr(slash + 1);
  std::string prefix = "[";
  prefix += std::to_string(thread_id);
  AppendFormat(&prefix, ":%02d%02d/%02d%02d%02d.%06d:", local_time.tm_mon + 1,
               local_time.tm_mday, local_time.tm_hour, local_time.tm_min,
               local_time.tm_sec, microseconds);
  prefix += LogSeverityName(severity);
  prefix += ':';
  prefix += base;
  prefix += '(';
  prefix += std::to_string(line);
  prefix += ")] ";
  return prefix;
}

LogLine::LogLine(const char* file, int line, LogSeverity severity)
    : severity_(severity) {
  WritePrefix(file, line);
}

LogLine::LogLine(const char* file, int line,
                 std::unique_ptr<std::string> check_text)
    : severity_(LogSeverity::kFatal) {
  WritePrefix(file, line);
  // check_text must not be null. QB_CHECK_OP enters its loop body only with a message, which meets
  // this.
  stream_ << "Check failed: " << *check_text;
}

LogLine::~LogLine() { Finish(); }

void LogLine::WritePrefix(const char* file, int line) {
  timeval now;
  gettimeofday(&now, nullptr);
  std::tm local_time;
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local_time);
  stream_ << FormatLogPrefix(static_cast<uint64_t>(pthread_self()), local_time,
                             static_cast<int32_t>(now.tv_usec), severity_,
                             file ? file : "", line);
}

void LogLine::Finish() {
  if (finished_) return;
  // Set before writing, so a second call returns at once.
  finished_ = true;
  stream_ << '\n';
  if (severity_ == LogSeverity::kFatal) stream_ << '\n';
  WriteAllToStderr(stream_.str());
  fflush(stderr);
  if (severity_ == LogSeverity::kFatal) abort();
}

ErrnoLogLine::ErrnoLogLine(const char* file, int line, LogSeverity severity,
                           int32_t err)
    : LogLine(file, line, severity), err_(err) {}

ErrnoLogLine::~ErrnoLogLine() {
  char buffer[256] = {};
  // Overload resolution on the return type of strerror_r picks the helper. The pointer-returning
  // form need not use buffer, so its result is what counts.
  std::string text =
      ErrorText(strerror_r(err_, buffer, sizeof(buffer)), buffer);
  if (text.size() > 255) text.resize(255);
  stream() << ": " << text << FormatString(" (%d)", err_);
  Finish();
}
