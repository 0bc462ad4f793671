/*
 * Checks recording, the text summary and the JSON output against a log owned by the fixture, to
 * which the global pointer is aimed for the length of a test. Most tests append items with chosen
 * times instead of running the clock, so whole output texts can be compared exactly. Where real
 * scopes are timed, only the order of the times is checked. Items can still be edited after they
 * are appended, because the log keeps them at a fixed address.
 */
#include "run/trace.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/files/file_util.h"
#include "base/files/scoped_temp_dir_test_util.h"
#include "lang/err.h"
#include "lang/source_dir.h"
#include "model/label.h"

namespace {

// Installs a fresh process trace log for each test and removes it after.
class TraceTest : public testing::Test {
 protected:
  void SetUp() override {
    log_ = std::make_unique<TraceLog>();
    g_trace_log = log_.get();
  }
  // Cleared while `log_` still exists, so the global is not left pointing at a destroyed log.
  void TearDown() override { g_trace_log = nullptr; }

  // Appends an item lasting from `start` to `finish` nanoseconds.
  TraceItem* Add(TraceItemType kind, const std::string& name, int64_t start,
                 int64_t finish) {
    // `thread` and the recorded texts keep their defaults; a test that needs them sets them
    // through the returned pointer.
    auto item = std::make_unique<TraceItem>();
    item->kind = kind;
    item->name = name;
    item->start = start;
    item->finish = finish;
    // Must be fetched before the move, which leaves `item` null. Moving the unique_ptr does not
    // move the item itself, so the pointer stays valid as long as `log_`.
    TraceItem* result = item.get();
    log_->Append(std::move(item));
    return result;
  }

  std::unique_ptr<TraceLog> log_;
};

// Nanoseconds in a millisecond, matching the divisor behind the printed times.
constexpr int64_t kMs = 1000000;

TEST_F(TraceTest, ScopedTraceRecordsOneItemPerScope) {
  Label label(SourceDir("//foo/"), "bar", SourceDir("//tc/"), "x");
  {
    ScopedTrace trace(TraceItemType::OnResolved, label);
    // Has to precede Finish(), after which the scope no longer holds an item to write to.
    trace.RecordToolchain(label.GetToolchainLabel());
    trace.Finish();
    trace.Finish();  // Neither this nor the destructor appends again.
  }
  {
    ScopedTrace trace(TraceItemType::ScriptExec, "//build/gen.py");
    trace.RecordCommandLine("a b");
  }

  std::vector<const TraceItem*> items = log_->GetEntries();
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(TraceItemType::OnResolved, items[0]->kind);
  // The name leaves out the toolchain, which shows up in its own field instead.
  EXPECT_EQ("//foo:bar", items[0]->name);
  EXPECT_EQ("//tc:x", items[0]->toolchain);
  EXPECT_EQ("", items[0]->cmdline);
  EXPECT_EQ(static_cast<uint64_t>(pthread_self()), items[0]->thread);
  // Not strictly less, since two close clock reads may return the same value. The next check holds
  // because the second scope opens after the first was finished.
  EXPECT_LE(items[0]->start, items[0]->finish);
  EXPECT_LE(items[0]->finish, items[1]->start);
  EXPECT_EQ("//build/gen.py", items[1]->name);
  EXPECT_EQ("a b", items[1]->cmdline);
  EXPECT_EQ("", items[1]->toolchain);
}

TEST_F(TraceTest, ScopedTraceDoesNothingWithoutLog) {
  // Only the global is cleared; `log_` keeps the log alive so that it can be inspected afterwards.
  g_trace_log = nullptr;
  {
    ScopedTrace trace(TraceItemType::Load, "//BUILD.qb");
    trace.RecordToolchain(Label(SourceDir("//tc/"), "x"));
    trace.RecordCommandLine("x");
  }
  // The scope has closed by now, so its constructor, record calls and destructor all ran without a
  // log.
  g_trace_log = log_.get();
  EXPECT_TRUE(log_->GetEntries().empty());
}

TEST_F(TraceTest, TypeNames) {
  // The index is the enumerator's number, so the order here must follow the enum. A new kind needs
  // a name added and the loop bound of 12 raised.
  const char* kNames[] = {"setup",        "load",        "parse",
                          "file_exec",    "file_write",  "import_load",
                          "import_block", "script_exec", "define",
                          "onresolved",   "hdr",         "header_check"};
  for (int i = 0; i < 12; i++) {
    EXPECT_STREQ(kNames[i], TraceItemTypeName(static_cast<TraceItemType>(i)));
  }
}

// The durations are 20 - 10 = 10 and 100 - 5 = 95. Comparing an item with itself must give false,
// or the order would not be a valid one for sorting.
TEST_F(TraceTest, LongerFirstComparesUnsignedDurations) {
  TraceItem short_item;
  short_item.start = 10;
  short_item.finish = 20;
  TraceItem long_item;
  long_item.start = 5;
  long_item.finish = 100;
  EXPECT_TRUE(TraceItemLongerFirst(&long_item, &short_item));
  EXPECT_FALSE(TraceItemLongerFirst(&short_item, &long_item));
  EXPECT_FALSE(TraceItemLongerFirst(&short_item, &short_item));
}

TEST_F(TraceTest, TotalsByNameSumAndSortLargestFirst) {
  // The longest single run is the 3 ms one of //b, yet //a comes first with 1 + 2.5 = 3.5 ms over
  // two runs, so the sort must use the sums. The list is passed directly; the log merely owns the
  // items.
  std::vector<const TraceItem*> items = {
      Add(TraceItemType::FileExec, "//a/BUILD.qb", 0, 1 * kMs),
      Add(TraceItemType::FileExec, "//b/BUILD.qb", 0, 3 * kMs),
      Add(TraceItemType::FileExec, "//a/BUILD.qb", 0, 2500000),
  };
  std::ostringstream out;
  WriteTraceTotalsByName(items, out);
  EXPECT_EQ(
      "     3.50  2  //a/BUILD.qb\n"
      "     3.00  1  //b/BUILD.qb\n",
      out.str());
}

TEST_F(TraceTest, SummaryWithoutScriptsOrHeaderCheck) {
  // Setup and Load items are in the log but must not reach the summary. The Load below shares its
  // name with a parse and two executions, so its 7 ms would show if kinds were mixed.
  Add(TraceItemType::Setup, "DoSetup", 0, 50 * kMs);
  // Added before the longer parse but expected after it, which shows the sorting.
  Add(TraceItemType::Parse, "//a/BUILD.qb", 0, 2500000);
  Add(TraceItemType::Parse, "//BUILD.qb", 0, 10 * kMs);
  // One file run in two toolchains is one line with the count 2.
  Add(TraceItemType::FileExec, "//a/BUILD.qb", 0, 1 * kMs);
  Add(TraceItemType::FileExec, "//a/BUILD.qb", 0, 1 * kMs);
  Add(TraceItemType::Load, "//a/BUILD.qb", 0, 7 * kMs);
  // With no scripts the heading still stands above an empty list, whereas the header section is
  // missing altogether.
  EXPECT_EQ(
      "File parse times: (time in ms, name)\n"
      "    10.00  //BUILD.qb\n"
      "     2.50  //a/BUILD.qb\n"
      "\n"
      "File execute times: (total time in ms, # executions, name)\n"
      "     2.00  2  //a/BUILD.qb\n"
      "\n"
      "Script execute times: (total time in ms, # executions, name)\n"
      "\n",
      TimeSummaryText());
}

TEST_F(TraceTest, SummaryWithScriptsAndHeaderCheck) {
  // 1234567 ns is 1.234567 ms, printed as 1.23.
  Add(TraceItemType::ScriptExec, "//build/x.py", 0, 1234567);
  Add(TraceItemType::CheckHeader, "//a.h", 0, 1 * kMs);
  Add(TraceItemType::CheckHeader, "//b.h", 0, 1 * kMs);
  // The expected time is this item's 20 ms, not 22: the two single headers contribute only the
  // count of 2.
  Add(TraceItemType::CheckHeaders, "Check headers", 0, 20 * kMs);
  EXPECT_EQ(
      "File parse times: (time in ms, name)\n"
      "\n"
      "File execute times: (total time in ms, # executions, name)\n"
      "\n"
      "Script execute times: (total time in ms, # executions, name)\n"
      "     1.23  1  //build/x.py\n"
      "\n"
      "Header check time: (total time in ms, files checked)\n"
      "    20.00  2\n",
      TimeSummaryText());
}

TEST_F(TraceTest, SummaryIsEmptyWithoutLog) {
  // With an item in the log, the empty text can only come from the null global. An installed but
  // empty log would still print the headings.
  Add(TraceItemType::Parse, "//BUILD.qb", 0, 1);
  g_trace_log = nullptr;
  EXPECT_EQ("", TimeSummaryText());
}

TEST_F(TraceTest, SaveTraceLogWritesTraceEvents) {
  // Start 1500 ns becomes ts 1, and the duration of 3200 ns becomes dur 3, both truncated to
  // microseconds.
  Add(TraceItemType::Setup, "DoSetup", 1500, 4700)->thread = 7;
  // The name holds quotes, a backslash and a tab, each of which has to come out escaped in the
  // JSON.
  TraceItem* script =
      Add(TraceItemType::ScriptExec, "say \"hi\"\\\t", 2 * kMs, 5 * kMs);
  script->thread = 8;
  script->cmdline = "a b";
  // At 999 ns the duration falls just short of a microsecond and is written as 0. Both args are
  // set here, which exercises the comma between them.
  TraceItem* exec = Add(TraceItemType::FileExec, "//BUILD.qb", 0, 999);
  exec->thread = 9;
  exec->toolchain = "//tc:x";
  exec->cmdline = "c";
  // A toolchain without a command line must leave no comma behind it. The thread stays at its
  // default, hence the tid "0".
  Add(TraceItemType::FileExec, "//a/BUILD.qb", 0, 1)->toolchain = "//tc:y";

  ScopedTempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string path = dir.path() + "/trace.json";
  Err err;
  ASSERT_TRUE(SaveTraceLog(path, &err));
  EXPECT_FALSE(err.has_error());
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, &text));
  // The leading metadata event carries the id of the thread that calls SaveTraceLog(), which is
  // this one.
  std::string main_tid = std::to_string(static_cast<uint64_t>(pthread_self()));
  // Events follow the order of appending, not of start times: the items starting at 0 come after
  // those at 1500 ns and 2 ms.
  EXPECT_EQ(
      "{\"traceEvents\":["
      "{\"pid\":0,\"tid\":\"" +
          main_tid +
          "\",\"ts\":0,\"ph\":\"M\",\"name\":\"thread_name\","
          "\"args\":{\"name\":\"Main thread\"}},"
          "{\"pid\":0,\"tid\":\"7\",\"ts\":1,\"ph\":\"X\",\"dur\":3,"
          "\"name\":\"DoSetup\",\"cat\":\"setup\"},"
          "{\"pid\":0,\"tid\":\"8\",\"ts\":2000,\"ph\":\"X\",\"dur\":3000,"
          "\"name\":\"say \\\"hi\\\"\\\\\\t\",\"cat\":\"script_exec\","
          "\"args\":{\"cmdline\":\"a b\"}},"
          "{\"pid\":0,\"tid\":\"9\",\"ts\":0,\"ph\":\"X\",\"dur\":0,"
          "\"name\":\"//BUILD.qb\",\"cat\":\"file_exec\","
          "\"args\":{\"toolchain\":\"//tc:x\",\"cmdline\":\"c\"}},"
          "{\"pid\":0,\"tid\":\"0\",\"ts\":0,\"ph\":\"X\",\"dur\":0,"
          "\"name\":\"//a/BUILD.qb\",\"cat\":\"file_exec\","
          "\"args\":{\"toolchain\":\"//tc:y\"}}"
          "]}",
      text);
}

TEST_F(TraceTest, SaveTraceLogReportsUnwritableFile) {
  Add(TraceItemType::Setup, "DoSetup", 0, 1);
  ScopedTempDir dir;
  ASSERT_TRUE(dir.ok());
  // The directory "missing" is not created, so the file cannot be opened there.
  std::string path = dir.path() + "/missing/trace.json";
  Err err;
  EXPECT_FALSE(SaveTraceLog(path, &err));
  ASSERT_TRUE(err.has_error());
  EXPECT_EQ("Unable to write file.", err.message());
  EXPECT_EQ("I was writing \"" + path + "\".", err.help_text());
  // The failed save must not have made the missing directory and the file after all.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
