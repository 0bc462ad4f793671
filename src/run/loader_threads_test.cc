#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "base/console_output.h"
#include "model/item.h"
#include "model/settings.h"
#include "run/builder.h"
#include "run/loader.h"
#include "run/run_test_util.h"

namespace {

class LoaderThreadsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.ok());
    ASSERT_TRUE(WriteTestToolchainFiles(tree_));
  }

  void Write(std::string_view path, std::string_view text) {
    ASSERT_TRUE(tree_.WriteFile(path, text)) << path;
  }

  // Runs `run` from //BUILD.qb; `output` receives what it printed.
  static bool RunCapturing(TestRun* run, std::string* output) {
    output->clear();
    SetConsoleOutputForTesting(ConsoleMode(), output);
    bool ok = run->Run();
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
    return ok;
  }

  size_t CountPrinted(const std::string& line) const {
    std::vector<std::string> printed = functions_.printed();
    return std::count(printed.begin(), printed.end(), line);
  }

  // The position of `line` among the printed lines; -1 when absent.
  int PrintedAt(const std::string& line) const {
    std::vector<std::string> printed = functions_.printed();
    auto found = std::find(printed.begin(), printed.end(), line);
    return found == printed.end() ? -1
                                  : static_cast<int>(found - printed.begin());
  }

  TempSourceTree tree_;
  TestFunctionDispatcher functions_;
};

TEST_F(LoaderThreadsTest, BuildConfigFirstAndEachFileOncePerToolchain) {
  Write("//build/config.qb",
        "print(\"config \" + current_os)\n"
        "set_default_toolchain(\"//tc:default\")\n");
  // //BUILD.qb is asked for again through ":b", this time with the real
  // default toolchain; //x/BUILD.qb through three labels of two toolchains.
  Write("//BUILD.qb",
        "print(\"root \" + current_toolchain)\n"
        "group(\"a\") {\n"
        "  deps = [ \":b\", \"//x:x\", \"//x:y\", \"//x:x(//tc:other)\" ]\n"
        "}\n"
        "group(\"b\") {}\n");
  Write("//x/BUILD.qb",
        "print(\"x \" + current_toolchain + \" \" + default_toolchain + \" \" "
        "+ root_out_dir + \" \" + target_gen_dir)\n"
        "group(\"x\") {}\n"
        "group(\"y\") {}\n");

  TestRun run(tree_.root());
  std::string output;
  ASSERT_TRUE(RunCapturing(&run, &output)) << output;

  const std::string kOther =
      "x //tc:other //tc:default //out/Debug/other "
      "//out/Debug/other/gen/x";
  EXPECT_EQ(0, PrintedAt("config "));
  EXPECT_EQ(1u, CountPrinted("config "));
  EXPECT_EQ(1u, CountPrinted("config other_os"));
  EXPECT_EQ(1u, CountPrinted("root //tc:default"));
  EXPECT_EQ(1u,
            CountPrinted(
                "x //tc:default //tc:default //out/Debug //out/Debug/gen/x"));
  EXPECT_EQ(1u, CountPrinted(kOther));
  EXPECT_EQ(5u, functions_.printed().size());
  // The second toolchain's build config runs before its build files.
  EXPECT_LT(PrintedAt("config other_os"), PrintedAt(kOther));

  Label default_label(SourceDir("//tc/"), "default");
  Label other_label(SourceDir("//tc/"), "other");
  EXPECT_EQ(default_label, run.loader().GetDefaultToolchain());
  const Settings* default_settings = run.loader().GetToolchainSettings(Label());
  ASSERT_NE(nullptr, default_settings);
  EXPECT_EQ(default_settings, run.loader().GetToolchainSettings(default_label));
  EXPECT_EQ("", default_settings->toolchain_output_subdir());
  EXPECT_EQ(default_label, default_settings->toolchain_label());
  const Settings* other_settings =
      run.loader().GetToolchainSettings(other_label);
  ASSERT_NE(nullptr, other_settings);
  EXPECT_EQ("other/", other_settings->toolchain_output_subdir());
  EXPECT_EQ(default_label, other_settings->default_toolchain_label());
  EXPECT_EQ(nullptr, run.loader().GetToolchainSettings(
                         Label(SourceDir("//tc/"), "unknown")));
  EXPECT_EQ(0, run.loader().pending_loads());

  // a, b, x, y and x in the other toolchain.
  EXPECT_EQ(5u, run.builder().GetAllGeneratedTargets().size());
}

// The build config must name the default toolchain; without one nothing
// else can run, so nothing else is loaded.
TEST_F(LoaderThreadsTest, BuildConfigWithoutDefaultToolchain) {
  Write("//build/config.qb", "print(\"config\")\n");
  Write("//BUILD.qb", "print(\"root\")\n");

  TestRun run(tree_.root());
  std::string output;
  EXPECT_FALSE(RunCapturing(&run, &output));
  EXPECT_NE(std::string::npos,
            output.find("The default build config file did not call "
                        "set_default_toolchain()"))
      << output;
  EXPECT_NE(std::string::npos,
            output.find("If you don't call this, I can't figure out what "
                        "toolchain to use\nfor all of this code."));
  EXPECT_EQ(std::vector<std::string>{"config"}, functions_.printed());
  EXPECT_TRUE(run.loader().GetDefaultToolchain().is_null());
  EXPECT_EQ(nullptr, run.loader().GetToolchainSettings(Label()));
  // The failure quits the main loop, so the build config's completion may
  // be dropped with it: pending_loads() is not settled here. That the root
  // file never ran shows nothing else was scheduled.
  EXPECT_TRUE(run.builder().records().empty());
}

TEST_F(LoaderThreadsTest, BuildConfigHasNoPerFileValues) {
  const char* kNames[] = {
      "current_toolchain", "default_toolchain", "qb_version",
      "python_path",       "root_build_dir",    "root_gen_dir",
      "root_out_dir",      "target_gen_dir",    "target_out_dir"};
  Write("//BUILD.qb", "");
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    Write("//build/config.qb",
          std::string("set_default_toolchain(\"//tc:default\")\n"
                      "print(") +
              name + ")\n");
    TestRun run(tree_.root());
    std::string output;
    EXPECT_FALSE(RunCapturing(&run, &output));
    EXPECT_NE(std::string::npos, output.find("Undefined identifier")) << output;
  }
}

TEST_F(LoaderThreadsTest, FailedFileStillHandsOnItsItems) {
  Write("//BUILD.qb",
        "group(\"a\") {}\n"
        "group(\"b\") {}\n"
        "no_such_function()\n");
  TestRun run(tree_.root());
  std::mutex lock;
  std::vector<std::string> handed_on;
  run.build_settings().set_item_defined_callback(
      [&](std::unique_ptr<Item> item) {
        std::lock_guard<std::mutex> guard(lock);
        handed_on.push_back(item->label().GetUserVisibleName(false));
      });
  std::string output;
  EXPECT_FALSE(RunCapturing(&run, &output));
  EXPECT_NE(std::string::npos, output.find("Unknown function.")) << output;
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ((std::vector<std::string>{"//:a", "//:b"}), handed_on);
}

TEST_F(LoaderThreadsTest, ErrorsInBuildFiles) {
  struct Case {
    const char* name;
    const char* root;
    const char* x;
    const char* expected;
    const char* absent;  // Must not be printed.
  };
  const Case kCases[] = {
      // The root build file has no origin to point back to.
      {"root", "no_such_function()\n", "", "Unknown function.",
       "which caused the file to be included."},
      {"included", "group(\"a\") { deps = [ \"//x:x\" ] }\n",
       "no_such_function()\n", "which caused the file to be included.",
       nullptr},
      {"unused", "x = 1\n", "", "Assignment had no effect.", nullptr},
      // A file that failed is not checked for unused values as well.
      {"unused after failure", "x = 1\nno_such_function()\n", "",
       "Unknown function.", "Assignment had no effect."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("//BUILD.qb", c.root);
    Write("//x/BUILD.qb", c.x);
    TestRun run(tree_.root());
    std::string output;
    EXPECT_FALSE(RunCapturing(&run, &output));
    EXPECT_NE(std::string::npos, output.find(c.expected)) << output;
    if (c.absent) {
      EXPECT_EQ(std::string::npos, output.find(c.absent)) << output;
    }
  }
}

// Many small files on the worker pool, in two toolchains, each depending on
// the next two, so that the same files are asked for from many places.
TEST_F(LoaderThreadsTest, ManyFilesLoadedOncePerToolchain) {
  constexpr int kDirs = 40;
  std::string root = "group(\"all\") {\n  deps = [\n";
  for (int i = 0; i < kDirs; ++i) {
    std::string dir = "//d" + std::to_string(i);
    root += "    \"" + dir + ":t\",\n";
    std::string text = "print(\"d" + std::to_string(i) +
                       " \" + current_toolchain)\n"
                       "group(\"t\") {\n  deps = [\n";
    for (int next = i + 1; next < std::min(kDirs, i + 3); ++next)
      text += "    \"//d" + std::to_string(next) + ":t\",\n";
    text += "  ]\n}\n";
    Write(dir + "/BUILD.qb", text);
  }
  root += "    \"//d0:t(//tc:other)\",\n  ]\n}\n";
  Write("//BUILD.qb", root);

  TestRun run(tree_.root());
  std::string output;
  ASSERT_TRUE(RunCapturing(&run, &output)) << output;
  for (int i = 0; i < kDirs; ++i) {
    std::string name = "d" + std::to_string(i);
    EXPECT_EQ(1u, CountPrinted(name + " //tc:default")) << name;
    EXPECT_EQ(1u, CountPrinted(name + " //tc:other")) << name;
  }
  std::vector<const Target*> targets = run.builder().GetAllGeneratedTargets();
  EXPECT_EQ(static_cast<size_t>(2 * kDirs + 1), targets.size());
  for (const auto& [label, record] : run.builder().records())
    EXPECT_TRUE(record.resolved()) << label.GetUserVisibleName(true);
}

}  // namespace
