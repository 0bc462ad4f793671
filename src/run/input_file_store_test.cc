/*
 * Checks how the store loads files on the calling thread: a test writes sources below a temporary
 * directory, requests them by their `//` name and compares the parse tree or error, the listed
 * paths and the number of reads found in the trace. The store belongs to the scheduler, so
 * replacing the scheduler gives an empty store. Verbose log lines wait in the main loop and reach
 * the captured console only once RunLoop() has run.
 */
#include "run/input_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/console_output.h"
#include "base/files/file_util.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "run/run_test_util.h"
#include "run/scheduler.h"
#include "run/trace.h"
#include "util/main_task_loop.h"

namespace {

// A source tree and a secondary tree in a fresh temporary directory, a run
// (main loop and scheduler) with tracing on, and the console captured.
class InputFileStoreTest : public testing::Test {
 protected:
  InputFileStoreTest() {
    EXPECT_TRUE(tree_.ok());
    dir_ = tree_.root();
    build_settings_.set_root_path(dir_ + "/src");
    EXPECT_TRUE(CreateDirectoryTree(dir_ + "/src", nullptr));
    SetConsoleOutputForTesting(ConsoleMode(), &output_);
    g_trace_log = &trace_log_;
    scheduler_ = std::make_unique<Scheduler>();
  }

  ~InputFileStoreTest() override {
    // The scheduler goes first, while the trace log and the captured console it may write to are
    // still in place. Then both are detached, because they point at members that are about to be
    // destroyed.
    scheduler_.reset();
    g_trace_log = nullptr;
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  }

  // Writes `contents` at `path`, below the temporary directory.
  void WriteFile(const std::string& path, const std::string& contents) {
    ASSERT_TRUE(tree_.WriteFile(path, contents)) << path;
  }

  InputFileStore* store() { return scheduler_->input_file_store(); }

  const ParseNode* SyncLoad(const std::string& name, Err* err,
                            const LocationRange& origin = LocationRange()) {
    return store()->SyncLoadFile(origin, &build_settings_, SourceFile(name),
                                 err);
  }

  // How many times `name` was read from disk.
  int CountReads(const std::string& name) const {
    // Relies on the trace log installed by the constructor. Load items carry the source name, such
    // as `//a/x.qbi`, not the path on disk.
    std::vector<const TraceItem*> items = trace_log_.GetEntries();
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [&](const TraceItem* item) {
          return item->kind == TraceItemType::Load && item->name == name;
        }));
  }

  std::vector<std::string> PhysicalFiles() {
    std::vector<std::string> files;
    store()->ListPhysicalFiles(&files);
    // The store promises no order, so both lists are sorted before they are compared.
    std::sort(files.begin(), files.end());
    // The views name the same files as the copies.
    std::vector<std::string_view> views;
    store()->ListPhysicalFileViews(&views);
    std::sort(views.begin(), views.end());
    // With both end iterators given, lists of different lengths compare unequal instead of being
    // read past the shorter one.
    EXPECT_TRUE(
        std::equal(files.begin(), files.end(), views.begin(), views.end()));
    return files;
  }

  // Runs the main loop until it is empty, printing queued log lines.
  void RunLoop() {
    // Taken before the loop starts, so that there is work to wait for. The posted task gives it
    // back from inside the loop, which lets the run end.
    scheduler_->IncrementWorkCount();
    scheduler_->main_loop()->PostTask(
        [this] { scheduler_->DecrementWorkCount(); });
    EXPECT_TRUE(scheduler_->RunUntilDone());
  }

  TempSourceTree tree_;
  std::string dir_;
  BuildSettings build_settings_;
  std::string output_;
  TraceLog trace_log_;
  // As a member it exists before the constructor body creates the scheduler, and it outlives the
  // scheduler, which the destructor body resets.
  MainTaskLoop loop_;
  std::unique_ptr<Scheduler> scheduler_;
};

TEST_F(InputFileStoreTest, SyncLoadReadsAndParsesOnce) {
  WriteFile("src/a/x.qbi", "x = 1\ny = [ 2 ]\n");
  Err err;
  const ParseNode* root = SyncLoad("//a/x.qbi", &err);
  ASSERT_NE(nullptr, root) << err.message();
  ASSERT_NE(nullptr, root->AsBlock());
  EXPECT_EQ(2u, root->AsBlock()->statements().size());

  // Equal pointers mean that the stored tree was handed out again, not that an equal one was
  // parsed.
  EXPECT_EQ(root, SyncLoad("//a/x.qbi", &err));
  EXPECT_FALSE(err.has_error());
  EXPECT_EQ(1, CountReads("//a/x.qbi"));
  EXPECT_EQ(std::vector<std::string>{dir_ + "/src/a/x.qbi"}, PhysicalFiles());
}

TEST_F(InputFileStoreTest, MissingFiles) {
  WriteFile("alt/only_alt.qbi", "z = 3\n");
  WriteFile("src/plain.qbi", "");
  // Writing a file below `dir.qbi` makes that name a directory.
  WriteFile("src/dir.qbi/x", "");
  ASSERT_EQ(0, mkfifo((dir_ + "/src/fifo.qbi").c_str(), 0600));
  // The `alt` directory already exists, because `only_alt.qbi` was written into it above; mkfifo()
  // creates no parent directories.
  ASSERT_EQ(0, mkfifo((dir_ + "/alt/only_alt_fifo.qbi").c_str(), 0600));
  // Common file systems allow 255 bytes in one path component, so 300 are refused as too long.
  const std::string long_name(300, 'n');
  struct Case {
    std::string name;
    bool with_secondary;
    std::string message;
    std::string help;  // "$" stands for the temporary directory.
  } kCases[] = {
      {"//missing.qbi", false, "Unable to load \"$/src/missing.qbi\".", ""},
      // Causes other than a missing file are named.
      {"//" + long_name + ".qbi", false,
       "Unable to load \"$/src/" + long_name + ".qbi\".",
       "File name too long."},
      {"//dir.qbi", false, "Unable to load \"$/src/dir.qbi\".",
       "Is a directory."},
      {"//plain.qbi/x.qbi", false,
       "Unable to load \"$/src/plain.qbi/x.qbi\".", "Not a directory."},
      // Reading a FIFO would wait for a writer: it is refused unread, in
      // either tree, and not passed over for the secondary one.
      {"//fifo.qbi", false, "Unable to load \"$/src/fifo.qbi\".",
       "Not a regular file."},
      {"//fifo.qbi", true, "Unable to load \"$/src/fifo.qbi\".",
       "Not a regular file."},
      {"//only_alt_fifo.qbi", true,
       "Unable to load \"$/alt/only_alt_fifo.qbi\".", "Not a regular file."},
      // Last: the secondary tree stays set for the lookup below.
      {"//missing.qbi", true, "Can't load input file.",
       "Unable to load:\n  $/src/missing.qbi\n"
       "I also checked in the secondary tree for:\n  $/alt/missing.qbi"},
  };
  auto expand = [this](std::string text) {
    // Each search starts again at the front, so `dir_` must not contain a "$" or the loop would
    // never end. With `/tmp/t` as the directory, "$/src/missing.qbi" becomes
    // "/tmp/t/src/missing.qbi".
    for (size_t at; (at = text.find('$')) != std::string::npos;)
      text.replace(at, 1, dir_);
    return text;
  };
  InputFile referrer("//BUILD.qb");
  LocationRange origin(Location(&referrer, 4, 2, 30),
                       Location(&referrer, 4, 9, 37));
  for (const Case& c : kCases) {
    // Each case needs a fresh store, since a failed file stays failed.
    scheduler_.reset();
    // The old scheduler is reset beforehand, since a plain assignment would build the new one
    // while the old one still exists.
    scheduler_ = std::make_unique<Scheduler>();
    // The build settings are shared by all cases, so this is set each time and not just when a
    // case wants the secondary tree.
    build_settings_.set_secondary_source_path(c.with_secondary ? dir_ + "/alt"
                                                               : "");
    Err err;
    EXPECT_EQ(nullptr, SyncLoad(c.name, &err, origin));
    ASSERT_TRUE(err.has_error());
    EXPECT_EQ(expand(c.message), err.message());
    EXPECT_EQ(expand(c.help), err.help_text());
    // The error is placed at the start of the request's origin, since there is no file text it
    // could point into.
    EXPECT_EQ(origin.begin(), err.location());
    EXPECT_TRUE(PhysicalFiles().empty());
  }

  // Found only in the secondary tree: read from there.
  Err err;
  EXPECT_NE(nullptr, SyncLoad("//only_alt.qbi", &err)) << err.message();
  // The listed path is where the file was found, not where its name would put it in the source
  // tree. This store also holds the failed `//missing.qbi` of the last case, which must not
  // appear.
  EXPECT_EQ(std::vector<std::string>{dir_ + "/alt/only_alt.qbi"},
            PhysicalFiles());
}

TEST_F(InputFileStoreTest, FailedParseIsStoredNotRetried) {
  WriteFile("src/bad.qbi", "x = \n");
  Err first;
  EXPECT_EQ(nullptr, SyncLoad("//bad.qbi", &first));
  ASSERT_TRUE(first.has_error());

  Err second;
  EXPECT_EQ(nullptr, SyncLoad("//bad.qbi", &second));
  ASSERT_TRUE(second.has_error());
  // Two separate Err objects are compared, so the second must have been filled from the stored
  // failure.
  EXPECT_EQ(first.message(), second.message());
  EXPECT_EQ(first.location(), second.location());
  EXPECT_EQ(1, CountReads("//bad.qbi"));
}

TEST_F(InputFileStoreTest, TokenizerErrorFailsTheLoad) {
  // The tab is the only thing wrong here; the same assignment without it loads in the other tests.
  WriteFile("src/tab.qbi", "x = 1\t\n");
  Err err;
  EXPECT_EQ(nullptr, SyncLoad("//tab.qbi", &err));
  EXPECT_TRUE(err.has_error());
}

TEST_F(InputFileStoreTest, DynamicInputsAreNeitherListedNorFound) {
  WriteFile("src/dyn.qbi", "from_disk = 1\n");
  std::vector<Token>* tokens = nullptr;
  std::unique_ptr<ParseNode>* root = nullptr;
  InputFile* file =
      store()->AddDynamicInput(SourceFile("//dyn.qbi"), &tokens, &root);
  ASSERT_NE(nullptr, file);
  ASSERT_NE(nullptr, tokens);
  ASSERT_NE(nullptr, root);
  EXPECT_EQ("//dyn.qbi", file->name());
  EXPECT_FALSE(file->contents_loaded());
  // From here on the input has contents and a physical name like a file that was loaded, and it
  // must still stay out of the list.
  file->SetContents("from_script = 1\n");
  file->set_physical_name("/somewhere/else");
  EXPECT_TRUE(PhysicalFiles().empty());

  // A request by the same name reads the file on disk.
  Err err;
  const ParseNode* loaded = SyncLoad("//dyn.qbi", &err);
  ASSERT_NE(nullptr, loaded) << err.message();
  // One read shows that the dynamic input of the same name did not answer the request.
  EXPECT_EQ(1, CountReads("//dyn.qbi"));
  EXPECT_EQ(std::vector<std::string>{dir_ + "/src/dyn.qbi"}, PhysicalFiles());
}

TEST_F(InputFileStoreTest, VerboseLoadLogNamesTheReferrer) {
  WriteFile("src/a.qbi", "a = 1\n");
  WriteFile("src/b.qbi", "b = 1\n");
  scheduler_->set_verbose_logging(true);
  InputFile referrer("//BUILD.qb");
  LocationRange origin(Location(&referrer, 3, 5, 20),
                       Location(&referrer, 3, 9, 24));
  Err err;
  // This request has an origin and the next has none. The log takes the file and line from the
  // origin's start, here `//BUILD.qb:3`, and leaves the bracketed part out when the origin is
  // empty.
  EXPECT_NE(nullptr, SyncLoad("//a.qbi", &err, origin));
  EXPECT_NE(nullptr, SyncLoad("//b.qbi", &err));
  RunLoop();
  EXPECT_EQ(
      "Loading //a.qbi (referenced from //BUILD.qb:3)\n"
      "Loading //b.qbi\n",
      output_);
}

TEST_F(InputFileStoreTest, QuietWithoutVerboseLogging) {
  WriteFile("src/a.qbi", "a = 1\n");
  Err err;
  EXPECT_NE(nullptr, SyncLoad("//a.qbi", &err));
  // Needed although no output is expected: a line wrongly logged would still be queued, and the
  // check below would miss it.
  RunLoop();
  EXPECT_EQ("", output_);
}

}  // namespace
