#include "base/exec_process.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/command_line.h"
#include "base/files/scoped_temp_dir_test_util.h"
#include "gtest/gtest.h"

namespace {

// A descriptor table in memory: each open descriptor names the object it
// refers to.
class FakeRemapper : public FdRemapper {
 public:
  explicit FakeRemapper(std::map<int, char> table) : table_(std::move(table)) {}

  bool Duplicate(int* result, int fd) override {
    if (fail_duplicate_ || !table_.count(fd)) return false;
    int lowest = 0;
    while (table_.count(lowest)) ++lowest;
    table_[lowest] = table_[fd];
    *result = lowest;
    return true;
  }
  bool Remap(int source, int destination) override {
    if (fail_remap_ || !table_.count(source)) return false;
    table_[destination] = table_[source];
    return true;
  }
  void Close(int fd) override {
    EXPECT_EQ(1u, table_.erase(fd)) << "closed " << fd << " twice";
  }

  const std::map<int, char>& table() const { return table_; }
  void set_fail_duplicate() { fail_duplicate_ = true; }
  void set_fail_remap() { fail_remap_ = true; }

 private:
  std::map<int, char> table_;
  bool fail_duplicate_ = false;
  bool fail_remap_ = false;
};

CommandLine Shell(const std::string& script) {
  CommandLine command_line;
  command_line.SetProgram("/bin/sh");
  command_line.AppendArg("-c");
  command_line.AppendArg(script);
  return command_line;
}

struct Result {
  bool ok = false;
  std::string out;
  std::string err;
  int32_t exit_code = -1;
};

Result RunChild(const CommandLine& command_line, const std::string& dir = ".") {
  Result result;
  result.ok = ExecProcess(command_line, dir, &result.out, &result.err,
                          &result.exit_code);
  return result;
}

}  // namespace

TEST(PerformInjectiveMultimapDestructiveTest, MovesEveryDescriptor) {
  struct Case {
    const char* name;
    std::map<int, char> before;
    std::vector<FdRemapEntry> entries;
    std::map<int, char> after;
  } cases[] = {
      {"the child's layout",
       {{3, 'o'}, {4, 'e'}, {7, 'n'}},
       {{3, 1, true}, {4, 2, true}, {7, 0, true}},
       {{0, 'n'}, {1, 'o'}, {2, 'e'}}},
      {"swap",
       {{1, 'a'}, {2, 'b'}},
       {{1, 2, true}, {2, 1, true}},
       {{1, 'b'}, {2, 'a'}}},
      {"chain",
       {{1, 'a'}, {2, 'b'}},
       {{1, 2, true}, {2, 3, true}},
       {{2, 'a'}, {3, 'b'}}},
      {"one source, two destinations",
       {{5, 'x'}},
       {{5, 1, true}, {5, 2, true}},
       {{1, 'x'}, {2, 'x'}}},
      {"kept source", {{5, 'x'}}, {{5, 1, false}}, {{1, 'x'}, {5, 'x'}}},
      {"identity", {{1, 'a'}}, {{1, 1, true}}, {{1, 'a'}}},
      {"rotation",
       {{0, 'a'}, {1, 'b'}, {2, 'c'}},
       {{0, 1, true}, {1, 2, true}, {2, 0, true}},
       {{0, 'c'}, {1, 'a'}, {2, 'b'}}},
  };
  for (Case& c : cases) {
    FakeRemapper remapper(c.before);
    EXPECT_TRUE(PerformInjectiveMultimapDestructive(&c.entries, &remapper))
        << c.name;
    EXPECT_EQ(c.after, remapper.table()) << c.name;
  }
}

TEST(PerformInjectiveMultimapDestructiveTest, FailuresStopIt) {
  std::vector<FdRemapEntry> swap = {{1, 2, true}, {2, 1, true}};
  FakeRemapper no_dup({{1, 'a'}, {2, 'b'}});
  no_dup.set_fail_duplicate();
  EXPECT_FALSE(PerformInjectiveMultimapDestructive(&swap, &no_dup));

  std::vector<FdRemapEntry> move = {{3, 1, true}};
  FakeRemapper no_remap({{3, 'a'}});
  no_remap.set_fail_remap();
  EXPECT_FALSE(PerformInjectiveMultimapDestructive(&move, &no_remap));
}

TEST(PerformInjectiveMultimapDestructiveTest, MoreThanSixteenSavedCopies) {
  // Every destination is the next entry's source: 17 saved copies, one more
  // than are remembered, so one of them is left open.
  std::map<int, char> before;
  std::vector<FdRemapEntry> entries;
  for (int i = 0; i < 18; ++i) {
    before[100 + i] = static_cast<char>('A' + i);
    entries.push_back({100 + i, 101 + i, true});
  }
  FakeRemapper remapper(before);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(PerformInjectiveMultimapDestructive(&entries, &remapper));
  EXPECT_EQ(
      "PerformInjectiveMultimapDestructive overflowed extra_fds. Leaking "
      "file descriptors!\n",
      testing::internal::GetCapturedStderr());
  for (int i = 0; i < 18; ++i)
    EXPECT_EQ('A' + i, remapper.table().at(101 + i)) << i;
  EXPECT_EQ(18u + 1u, remapper.table().size());  // The leaked copy.
}

TEST(ExecProcessTest, ExitCodesAndOutputs) {
  struct Case {
    const char* script;
    int32_t exit_code;
    const char* out;
    const char* err;
  } cases[] = {
      {"exit 3", 3, "", ""},
      {"echo out; echo err >&2", 0, "out\n", "err\n"},
      {"printf x; exit 255", 255, "x", ""},
      // Standard input is open for writing only: reading it fails.
      {"cat >/dev/null 2>&1; echo $?", 0, "1\n", ""},
      // Standard output closed early, standard error still read in full.
      {"echo out; exec 1>&-; sleep 0.1; echo e1 >&2; sleep 0.1; echo e2 >&2", 0,
       "out\n", "e1\ne2\n"},
  };
  for (const Case& c : cases) {
    Result result = RunChild(Shell(c.script));
    EXPECT_TRUE(result.ok) << c.script;
    EXPECT_EQ(c.exit_code, result.exit_code) << c.script;
    EXPECT_EQ(c.out, result.out) << c.script;
    EXPECT_EQ(c.err, result.err) << c.script;
  }
}

TEST(ExecProcessTest, ArgumentsAreNotInterpreted) {
  CommandLine command_line;
  command_line.SetProgram("printf");  // Found through PATH.
  command_line.AppendArg("[%s]");
  command_line.AppendArg("a b");
  command_line.AppendArg("$HOME");
  command_line.AppendArg("'q'");
  command_line.AppendArg("");
  Result result = RunChild(command_line);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("[a b][$HOME]['q'][]", result.out);
}

TEST(ExecProcessTest, ProgramThatCannotStart) {
  CommandLine command_line;
  command_line.SetProgram("qb-no-such-program");
  Result result = RunChild(command_line);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(127, result.exit_code);
  EXPECT_EQ("", result.out);
  EXPECT_EQ("", result.err);
}

TEST(ExecProcessTest, KilledChildIsAFailure) {
  Result result = RunChild(Shell("echo before; kill -KILL $$"));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("before\n", result.out);
}

TEST(ExecProcessTest, LargeOutputOnBothStreams) {
  // Standard error first: a reader that drained only standard output until
  // its end would deadlock here.
  Result result =
      RunChild(Shell("head -c 300000 /dev/zero | tr '\\0' e >&2;"
                     "head -c 200000 /dev/zero | tr '\\0' o;"
                     "head -c 100000 /dev/zero | tr '\\0' e >&2"));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(std::string(200000, 'o'), result.out);
  EXPECT_EQ(std::string(400000, 'e'), result.err);
}

TEST(ExecProcessTest, OutputsAreAppended) {
  std::string out = "old out|";
  std::string err = "old err|";
  int32_t exit_code = -1;
  EXPECT_TRUE(ExecProcess(Shell("echo new; echo new >&2"), ".", &out, &err,
                          &exit_code));
  EXPECT_EQ("old out|new\n", out);
  EXPECT_EQ("old err|new\n", err);
}

TEST(ExecProcessTest, StartupDirectory) {
  ScopedTempDir dir;
  ASSERT_TRUE(dir.ok());
  char cwd[PATH_MAX];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));

  EXPECT_EQ(dir.path() + "\n", RunChild(Shell("pwd -P"), dir.path()).out);
  // A directory that cannot be entered starts nothing: the child ends with
  // 127 instead of running in our directory.
  std::string missing = dir.path() + "/missing";
  Result result = RunChild(Shell("pwd -P; echo ran >&2"), missing);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(127, result.exit_code);
  EXPECT_EQ("", result.out);
  EXPECT_EQ("", result.err);
  // Our own directory is untouched.
  char after[PATH_MAX];
  ASSERT_NE(nullptr, getcwd(after, sizeof(after)));
  EXPECT_STREQ(cwd, after);
}

// The child must hold no end of its own pipes beyond its standard output and
// standard error: a stray write end would keep the pipe open past its exit.
TEST(ExecProcessTest, ChildHoldsNoOtherPipeEnds) {
  Result result = RunChild(Shell(
      "for f in /proc/$$/fd/*; do echo \"${f##*/} $(readlink $f)\"; done"));
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(0, result.exit_code) << result.err;
  std::map<int, std::string> targets;
  std::istringstream lines(result.out);
  int fd;
  std::string target;
  while (lines >> fd >> target) targets[fd] = target;
  ASSERT_TRUE(targets.count(1) && targets.count(2)) << result.out;
  EXPECT_EQ("/dev/null", targets[0]);
  for (const auto& [other_fd, other_target] : targets) {
    if (other_fd == 1 || other_fd == 2) continue;
    EXPECT_NE(targets[1], other_target) << "descriptor " << other_fd;
    EXPECT_NE(targets[2], other_target) << "descriptor " << other_fd;
  }
}

// With the parent's standard input and output closed, the output pipe lands
// on descriptors 0 and 1, so its write end needs no move in the child; it
// must still survive the exec.
TEST(ExecProcessTest, PipeEndAlreadyInPlace) {
  fflush(stdout);
  int saved_in = dup(STDIN_FILENO);
  int saved_out = dup(STDOUT_FILENO);
  ASSERT_GE(saved_in, 0);
  ASSERT_GE(saved_out, 0);
  close(STDIN_FILENO);
  close(STDOUT_FILENO);
  Result result = RunChild(Shell("echo out; echo err >&2"));
  dup2(saved_in, STDIN_FILENO);
  dup2(saved_out, STDOUT_FILENO);
  close(saved_in);
  close(saved_out);

  EXPECT_TRUE(result.ok);
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("out\n", result.out);
  EXPECT_EQ("err\n", result.err);
}

// select watches descriptors below 1024 only.
TEST(ExecProcessTest, RefusesPipesAboveTheSelectLimit) {
  struct rlimit limit;
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
  struct rlimit raised = limit;
  if (raised.rlim_cur < 1100)
    raised.rlim_cur = std::min<rlim_t>(1100, raised.rlim_max);
  if (raised.rlim_cur < 1100 || setrlimit(RLIMIT_NOFILE, &raised) != 0)
    GTEST_SKIP() << "cannot open enough descriptors";

  std::vector<int> fillers;
  for (int fd = dup(STDERR_FILENO); fd >= 0 && fd < 1024;
       fd = dup(STDERR_FILENO)) {
    fillers.push_back(fd);
  }
  int next_free = dup(STDERR_FILENO);
  close(next_free);

  Result result = RunChild(Shell("echo never"));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("", result.out);
  // All four pipe ends were closed again.
  int after = dup(STDERR_FILENO);
  EXPECT_EQ(next_free, after);
  close(after);

  for (int fd : fillers) close(fd);
  setrlimit(RLIMIT_NOFILE, &limit);
}

// Threads start children at the same time: some keep starting quick
// children, the others start children that leave a shell running in the
// background until the test removes its hold file. A child that inherited
// another call's pipe ends (the window is short: from the pipes' creation
// to the fork, so several threads make it likely to be hit) hands them on
// to that shell, which keeps the call waiting until the file is gone. So
// every call must finish while the file is there; the limit is generous, as
// a leak holds a call for as long as the test lets it.
TEST(ExecProcessTest, ConcurrentCallsDoNotShareEachOthersPipes) {
  constexpr int kThreadsOfEachKind = 4;
  constexpr int kHoldersPerThread = 8;
  constexpr std::chrono::seconds kLimit(60);

  ScopedTempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string hold = dir.path() + "/hold";
  ASSERT_TRUE(std::ofstream(hold).good()) << hold;
  // Gone with the file, and after two minutes in any case.
  const std::string holder_script =
      "(i=0; while [ -e '" + hold +
      "' ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done)"
      " </dev/null >/dev/null 2>&1 & echo started";

  std::mutex mutex;
  std::condition_variable finished_changed;
  int finished = 0;
  std::atomic<int> holder_threads_left{kThreadsOfEachKind};
  std::atomic<bool> all_ok{true};
  std::atomic<int> quick_calls{0};

  auto thread_done = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    ++finished;
    finished_changed.notify_all();
  };

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreadsOfEachKind; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kHoldersPerThread; ++i) {
        Result result = RunChild(Shell(holder_script));
        if (!result.ok || result.out != "started\n") all_ok = false;
      }
      --holder_threads_left;
      thread_done();
    });
    threads.emplace_back([&] {
      while (holder_threads_left > 0) {
        Result result = RunChild(Shell("echo quick"));
        if (!result.ok || result.out != "quick\n") all_ok = false;
        ++quick_calls;
      }
      thread_done();
    });
  }

  bool in_time;
  {
    std::unique_lock<std::mutex> lock(mutex);
    in_time = finished_changed.wait_for(lock, kLimit, [&] {
      return finished == static_cast<int>(threads.size());
    });
  }
  // The background shells end and release whatever they hold.
  std::error_code ignored;
  std::filesystem::remove(hold, ignored);
  for (std::thread& thread : threads) thread.join();

  EXPECT_TRUE(in_time) << "a call was held up by another call's child";
  EXPECT_TRUE(all_ok);
  EXPECT_GT(quick_calls, kThreadsOfEachKind);
}
