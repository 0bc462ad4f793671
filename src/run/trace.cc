/*
 * Times steps of a run and reports them as a text summary or as trace-event JSON. A scope object
 * fills its item privately on the thread that opened it and hands it to the shared log when it
 * ends, so the lock is held just for the append. The log owns the items through pointers, so
 * addresses handed to readers survive growth of the vector. Whether a scope records anything is
 * settled when it opens, by an unlocked look at the global log pointer, which is why tracing has
 * to be switched on before other threads start work.
 */
#include "run/trace.h"

#include <pthread.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

#include "base/files/file_util.h"
#include "base/json/string_escape.h"
#include "base/monotonic_clock.h"
#include "base/string_util.h"
#include "lang/err.h"
#include "model/label.h"

TraceLog* g_trace_log = nullptr;

namespace {

// Room for a typical run, so that appending rarely reallocates while the
// lock is held.
constexpr size_t kReservedEntries = 16384;

// Nanoseconds since the first trace item of the process began. The base is
// a function-local static, so it is read exactly once even when several
// threads begin their first items together.
int64_t TraceNow() {
  static const int64_t base = MonotonicNanoseconds();
  // `base` is initialized before this second clock read, so even the first caller gets zero or a
  // little more, not a negative time.
  return MonotonicNanoseconds() - base;
}

// The cast needs a pthread_t that is an integer type. The system may reuse an id once a thread has
// ended, so two threads of one run can share a number.
uint64_t CurrentThreadId() { return static_cast<uint64_t>(pthread_self()); }

double DurationMs(const TraceItem* item) {
  return static_cast<double>(item->Duration()) / 1000000.0;
}

// `true` asks for the surrounding quotes as well, so callers add none themselves.
void AppendQuoted(std::string_view text, std::string* out) {
  AppendJsonEscaped(text, true, out);
}

std::string TraceLogJson(const std::vector<const TraceItem*>& items) {
  std::string out = "{\"traceEvents\":[";
  // This metadata event gives the calling thread the name "Main thread", so the text has to be
  // built on that thread. Ids are written as strings, since a reader that stores numbers as
  // doubles would round large ones.
  out += "{\"pid\":0,\"tid\":\"" + std::to_string(CurrentThreadId()) + "\"";
  out += ",\"ts\":0,\"ph\":\"M\",";
  out += "\"name\":\"thread_name\",\"args\":{\"name\":\"Main thread\"}},";
  bool first = true;
  for (const TraceItem* item : items) {
    if (!first) out += ",";
    first = false;
    out += "{\"pid\":0,\"tid\":\"" + std::to_string(item->thread) + "\"";
    // The format counts in microseconds. Start and duration are truncated separately: an item from
    // 1900 to 2100 ns gets ts 1 and dur 0.
    out += ",\"ts\":" + std::to_string(item->start / 1000);
    out += ",\"ph\":\"X\"";
    out += ",\"dur\":" + std::to_string(item->Duration() / 1000);
    out += ",\"name\":";
    AppendQuoted(item->name, &out);
    out += ",\"cat\":";
    AppendQuoted(TraceItemTypeName(item->kind), &out);
    // "args" appears only when it has content; the comma inside is needed only when both fields
    // are set.
    if (!item->toolchain.empty() || !item->cmdline.empty()) {
      out += ",\"args\":{";
      if (!item->toolchain.empty()) {
        out += "\"toolchain\":";
        AppendQuoted(item->toolchain, &out);
      }
      if (!item->cmdline.empty()) {
        if (!item->toolchain.empty()) out += ",";
        out += "\"cmdline\":";
        AppendQuoted(item->cmdline, &out);
      }
      out += "}";
    }
    out += "}";
  }
  out += "]}";
  return out;
}

}  // namespace

// Without a default case, compilers can warn when a new enumerator has no name here. The empty
// string is reached only by a value outside the enumerators.
const char* TraceItemTypeName(TraceItemType type) {
  switch (type) {
    case TraceItemType::Setup:
      return "setup";
    case TraceItemType::Load:
      return "load";
    case TraceItemType::Parse:
      return "parse";
    case TraceItemType::FileExec:
      return "file_exec";
    case TraceItemType::FileWrite:
      return "file_write";
    case TraceItemType::ImportLoad:
      return "import_load";
    case TraceItemType::ImportBlock:
      return "import_block";
    case TraceItemType::ScriptExec:
      return "script_exec";
    case TraceItemType::Define:
      return "define";
    case TraceItemType::OnResolved:
      return "onresolved";
    case TraceItemType::CheckHeader:
      return "hdr";
    case TraceItemType::CheckHeaders:
      return "header_check";
  }
  return "";
}

uint64_t TraceItem::Duration() const {
  // Both ends are converted before subtracting, so the difference wraps rather than overflowing a
  // signed type. An item whose finish lies before its start would therefore show a huge duration.
  return static_cast<uint64_t>(finish) - static_cast<uint64_t>(start);
}

TraceLog::TraceLog() { entries_.reserve(kReservedEntries); }

TraceLog::~TraceLog() = default;

// Takes ownership. A nested scope ends first, so its item comes before that of the scope around
// it.
void TraceLog::Append(std::unique_ptr<TraceItem> item) {
  std::lock_guard<std::mutex> lock(lock_);
  entries_.push_back(std::move(item));
}

// Copies the pointers under the lock, so callers iterate without holding it; items appended later
// are missing from the copy.
std::vector<const TraceItem*> TraceLog::GetEntries() const {
  std::lock_guard<std::mutex> lock(lock_);
  std::vector<const TraceItem*> result;
  result.reserve(entries_.size());
  for (const auto& item : entries_) result.push_back(item.get());
  return result;
}

void EnableTracing() {
  // A repeated call keeps the existing log and its items. The check takes no lock.
  if (!g_trace_log) g_trace_log = new TraceLog;
}

ScopedTrace::ScopedTrace(TraceItemType type, const std::string& name) {
  if (!g_trace_log) return;
  item_ = std::make_unique<TraceItem>();
  item_->kind = type;
  item_->name = name;
  item_->thread = CurrentThreadId();
  // Read last, so that allocating the item and copying the name are not counted in the step's
  // time.
  item_->start = TraceNow();
}

ScopedTrace::ScopedTrace(TraceItemType type, const Label& label) {
  if (!g_trace_log) return;
  item_ = std::make_unique<TraceItem>();
  item_->kind = type;
  item_->name = label.GetUserVisibleName(false);
  item_->thread = CurrentThreadId();
  item_->start = TraceNow();
}

ScopedTrace::~ScopedTrace() { Finish(); }

void ScopedTrace::RecordToolchain(const Label& label) {
  // After Finish() has handed the item over, `item_` is null and this has no effect, so record
  // before finishing.
  if (item_) item_->toolchain = label.GetUserVisibleName(false);
}

void ScopedTrace::RecordToolchain(const std::string& toolchain) {
  if (item_) item_->toolchain = toolchain;
}

void ScopedTrace::RecordCommandLine(const std::string& cmdline) {
  if (item_) item_->cmdline = cmdline;
}

void ScopedTrace::Finish() {
  // A null item means tracing was off at the start or the item is already in the log. `finished_`
  // covers the remaining case, where the log was gone and the item stayed here.
  if (!item_ || finished_) return;
  finished_ = true;
  // Taken before Append(), so waiting for the log's lock does not lengthen the step.
  item_->finish = TraceNow();
  // The log may only be missing when a test removed it meanwhile.
  if (g_trace_log) g_trace_log->Append(std::move(item_));
}

bool TraceItemLongerFirst(const TraceItem* a, const TraceItem* b) {
  // Strictly greater: equal durations compare false both ways, as the sort algorithms require.
  return a->Duration() > b->Duration();
}

void WriteTraceTotalsByName(const std::vector<const TraceItem*>& items,
                            std::ostream& out) {
  struct Total {
    const std::string* name = nullptr;
    double ms = 0.0;
    int count = 0;
  };
  std::map<std::string, Total> by_name;
  for (const TraceItem* item : items) {
    Total& total = by_name[item->name];
    // Points into the item rather than at the map key; repeats of a name just overwrite it with an
    // equal string.
    total.name = &item->name;
    total.ms += DurationMs(item);
    total.count++;
  }
  std::vector<const Total*> sorted;
  sorted.reserve(by_name.size());
  // The map is not changed after this, so pointers to its values stay valid through sorting and
  // printing.
  for (const auto& [name, total] : by_name) sorted.push_back(&total);
  // Stable, so that equal totals stay in name order.
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const Total* a, const Total* b) { return a->ms > b->ms; });
  for (const Total* total : sorted) {
    out << FormatString(" %8.2f  %d  ", total->ms, total->count) << *total->name
        << "\n";
  }
}

std::string TimeSummaryText() {
  if (!g_trace_log) return std::string();
  std::vector<const TraceItem*> parses;
  std::vector<const TraceItem*> file_execs;
  std::vector<const TraceItem*> script_execs;
  std::vector<const TraceItem*> header_checks;
  int headers_checked = 0;
  // Parses are listed one by one, while executions are later summed by name. Kinds that fall to
  // the default get no line here, though SaveTraceLog() writes them.
  for (const TraceItem* item : g_trace_log->GetEntries()) {
    switch (item->kind) {
      case TraceItemType::Parse:
        parses.push_back(item);
        break;
      case TraceItemType::FileExec:
        file_execs.push_back(item);
        break;
      case TraceItemType::ScriptExec:
        script_execs.push_back(item);
        break;
      case TraceItemType::CheckHeaders:
        header_checks.push_back(item);
        break;
      case TraceItemType::CheckHeader:
        // Single headers add to the count alone. The time comes from the CheckHeaders items, so
        // two 1 ms headers within a 20 ms check print as 20.00 and 2.
        headers_checked++;
        break;
      default:
        break;
    }
  }

  std::ostringstream out;
  out << "File parse times: (time in ms, name)\n";
  // Stable, so parses of equal length keep their order of completion.
  std::stable_sort(parses.begin(), parses.end(), &TraceItemLongerFirst);
  for (const TraceItem* item : parses)
    out << FormatString(" %8.2f  ", DurationMs(item)) << item->name << "\n";
  out << "\n";

  out << "File execute times: (total time in ms, # executions, name)\n";
  WriteTraceTotalsByName(file_execs, out);
  out << "\n";

  out << "Script execute times: (total time in ms, # executions, name)\n";
  WriteTraceTotalsByName(script_execs, out);
  out << "\n";

  // Unlike the other sections, this one loses its heading too when there is nothing to show.
  if (!header_checks.empty()) {
    double total_ms = 0.0;
    for (const TraceItem* item : header_checks) total_ms += DurationMs(item);
    out << "Header check time: (total time in ms, files checked)\n";
    out << FormatString(" %8.2f  %d\n", total_ms, headers_checked);
  }
  return out.str();
}

bool SaveTraceLog(const std::string& path, Err* err) {
  std::vector<const TraceItem*> items;
  if (g_trace_log) items = g_trace_log->GetEntries();
  std::string text = TraceLogJson(items);
  // Any result other than the full size is a failure, so a partial write is reported too. `err` is
  // touched only then.
  if (WriteFileBytes(path, text.data(), static_cast<int32_t>(text.size())) !=
      static_cast<int32_t>(text.size())) {
    *err = Err(Location(), "Unable to write file.",
               "I was writing \"" + path + "\".");
    return false;
  }
  return true;
}
