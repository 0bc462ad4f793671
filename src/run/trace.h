#ifndef RUN_TRACE_H_
#define RUN_TRACE_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class Err;
class Label;

// The kind of a timed step; the numbers are fixed and name the "cat" of the
// trace file.
enum class TraceItemType : int32_t {
  Setup = 0,         // "setup"
  Load = 1,          // "load"
  Parse = 2,         // "parse"
  FileExec = 3,      // "file_exec"
  FileWrite = 4,     // "file_write"
  ImportLoad = 5,    // "import_load"
  ImportBlock = 6,   // "import_block"
  ScriptExec = 7,    // "script_exec"
  Define = 8,        // "define"
  OnResolved = 9,    // "onresolved"
  CheckHeader = 10,  // "hdr"
  CheckHeaders = 11  // "header_check"
};

// The "cat" name of `type`.
const char* TraceItemTypeName(TraceItemType type);

// One timed step of a run. Times are nanoseconds since the first trace of
// the process.
struct TraceItem {
  TraceItemType kind = TraceItemType::Setup;
  // What the step is about: a file path, a label, a step name.
  std::string name;
  // The thread that began the step (pthread_self).
  uint64_t thread = 0;
  int64_t start = 0;
  int64_t finish = 0;
  // A toolchain's user-visible name; empty unless recorded.
  std::string toolchain;
  // A command line's arguments; empty unless recorded.
  std::string cmdline;

  // finish - start, as an unsigned number of nanoseconds.
  uint64_t Duration() const;
};

// Every finished trace item of the process, in order of completion.
class TraceLog {
 public:
  TraceLog();
  ~TraceLog();

  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  // Any thread.
  void Append(std::unique_ptr<TraceItem> item);

  // The items appended so far; they live as long as the log.
  std::vector<const TraceItem*> GetEntries() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<TraceItem>> entries_;
};

// The process's trace log; null unless tracing was asked for.
extern TraceLog* g_trace_log;

// Creates g_trace_log when it is null (--time or --tracelog). Main thread,
// before any work is posted; the log is never destroyed.
void EnableTracing();

// Times the enclosing scope on the current thread and appends the item to
// g_trace_log when it ends. Does nothing when tracing is off.
class ScopedTrace {
 public:
  ScopedTrace(TraceItemType type, const std::string& name);
  // Named by the label's user-visible name without toolchain.
  ScopedTrace(TraceItemType type, const Label& label);
  ~ScopedTrace();

  ScopedTrace(const ScopedTrace&) = delete;
  ScopedTrace& operator=(const ScopedTrace&) = delete;

  // The toolchain shown with the item.
  void RecordToolchain(const Label& label);
  void RecordToolchain(const std::string& toolchain);
  // The arguments of the command line the step ran.
  void RecordCommandLine(const std::string& cmdline);

  // Ends the item now rather than at the end of the scope; once only.
  void Finish();

 private:
  std::unique_ptr<TraceItem> item_;
  bool finished_ = false;
};

// Whether `a` lasted longer than `b`.
bool TraceItemLongerFirst(const TraceItem* a, const TraceItem* b);

// One line per distinct name: the total milliseconds, the count and the
// name, largest total first.
void WriteTraceTotalsByName(const std::vector<const TraceItem*>& items,
                            std::ostream& out);

// The --time summary of g_trace_log, for PrintHelpText(); empty when
// tracing is off. Call after every worker task has finished.
std::string TimeSummaryText();

// Writes g_trace_log as a trace-event JSON file at `path`. False with `err`
// set when the file cannot be written. Main thread, after every worker task
// has finished.
bool SaveTraceLog(const std::string& path, Err* err);

#endif  // RUN_TRACE_H_
