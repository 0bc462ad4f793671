/*
 * Runs read_file() and write_file() from build text against a real temporary source tree. A test
 * looks at up to three results: the error text that RunFile() returns ("" on success), what is on
 * disk afterwards, and what the scheduler recorded as dependencies. The tree's root is the source
 * root, so "//in.txt" in build text and Path("in.txt") in the test name one file. Scheduler
 * records only grow during a test, which makes the place of each check on them among the calls
 * significant.
 */
#include "functions/functions_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/file_util.h"
#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/test_with_scope.h"
#include "run/run_test_util.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

// A build file at the root of a temporary source tree whose build
// directory is //out/Debug/, run with the built-in functions and a run's
// scheduler. The tree holds "in.txt" with two lines.
class FunctionsFilesTest : public EvaluationTest {
 protected:
  FunctionsFilesTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    // Both functions turn source paths into system paths with this root, so it must be set before
    // any text runs. The directory "//" then makes plain names relative to the top of the tree.
    setup_.build_settings()->set_root_path(tree_.root());
    setup_.scope()->SetSourceDir(SourceDir("//"));
    EXPECT_TRUE(tree_.WriteFile("in.txt", "a\nb\n"));
  }

  std::string RunFile(std::string_view source) {
    return Run(source, setup_.scope());
  }
  std::string FileValue(std::string_view name) {
    return ValueOf(name, setup_.scope());
  }
  // The system path of a file in the tree, the form in which error messages and recorded
  // dependencies name it.
  std::string Path(std::string_view path) const {
    return tree_.SystemPath(path);
  }
  // The file's contents, or "<unreadable>".
  std::string Contents(std::string_view path) const {
    std::string contents;
    return ReadWholeFile(Path(path), &contents) ? contents : "<unreadable>";
  }
  // In whole seconds, or -1 when the file cannot be examined.
  int64_t ModificationTime(std::string_view path) const {
    struct stat info;
    return stat(Path(path).c_str(), &info) == 0 ? info.st_mtime : -1;
  }

  MainTaskLoop loop_;
  // Both functions stop the process with a CHECK when there is no scheduler, so one lives as long
  // as the fixture.
  Scheduler scheduler_;
  TempSourceTree tree_;
  TestWithScope setup_;
};

}  // namespace

TEST_F(FunctionsFilesTest, ReadFileErrors) {
  // The rows follow the order of work: count, path argument, reading, then the conversion. The
  // last two rows name a readable file and therefore fail only at the second argument. The
  // expected text is a std::string because one row contains the tree's path.
  struct {
    const char* source;
    std::string expected;
  } cases[] = {
      {"read_file(\"in.txt\")",
       "Wrong number of arguments to read_file\nread_file(\"in.txt\")\n"
       "^--------\nI expected two arguments.\n"},
      {"read_file(\"in.txt\", \"string\", 3)",
       "Wrong number of arguments to read_file\n"
       "read_file(\"in.txt\", \"string\", 3)\n^--------\n"
       "I expected two arguments.\n"},
      {"read_file(1, \"string\")",
       "This is not a string.\nread_file(1, \"string\")\n          ^\n"
       "Instead I see a integer = 1\n"},
      {"read_file(\"\", \"string\")",
       "Empty file path.\nread_file(\"\", \"string\")\n          ^-\n"
       "You can't use empty strings as file paths.\n"},
      {"read_file(\"missing.txt\", \"string\")",
       "Could not read file.\nread_file(\"missing.txt\", \"string\")\n"
       "          ^------------\nI resolved this to \"" +
           Path("missing.txt") + "\".\n"},
      {"read_file(\"in.txt\", 1)",
       "This is not a string.\nread_file(\"in.txt\", 1)\n"
       "                    ^\nInstead I see a integer = 1\n"},
      {"read_file(\"in.txt\", \"lines\")",
       "Not a valid input_conversion.\nread_file(\"in.txt\", \"lines\")\n"
       "                    ^------\n"
       "Run qb help input_conversion to see your options.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
  // The missing file is a dependency too: creating it must regenerate.
  std::vector<std::string> deps = scheduler_.GetGenDependencies();
  // Just one row names this file, and it is recorded once, before the attempt to read it.
  EXPECT_EQ(1, std::count(deps.begin(), deps.end(), Path("missing.txt")));
}

// What is not a regular file would never end (a device) or wait for a
// writer (a FIFO): refused before it is opened.
TEST_F(FunctionsFilesTest, ReadFileRefusesWhatIsNotARegularFile) {
  // No writer ever opens this FIFO, so opening it for reading would block the test.
  ASSERT_EQ(0, mkfifo(Path("fifo").c_str(), 0600));
  ASSERT_EQ(0, mkdir(Path("dir").c_str(), 0700));
  for (std::string path : {std::string("/dev/zero"), Path("fifo"),
                           Path("dir")}) {
    SCOPED_TRACE(path);
    std::string call = "read_file(\"" + path + "\", \"string\")";
    // The call's "read_file(" takes 10 columns, hence the 10 spaces. The marks cover the path and
    // its two quotes: "/dev/zero" has 9 characters, so the underline is a caret and 10 dashes, 11
    // in all.
    EXPECT_EQ("Could not read file.\n" + call + "\n" +
                  std::string(10, ' ') + "^" +
                  std::string(path.size() + 1, '-') +
                  "\nI resolved this to \"" + path +
                  "\", which is not a regular file.\n",
              RunFile(call));
  }
}

TEST_F(FunctionsFilesTest, ReadFileConvertsTheContents) {
  ASSERT_TRUE(tree_.WriteFile("sub/data.json", "{\"n\": [1, 2]}"));
  // The first three rows reach in.txt by a relative, a source-absolute and a system-absolute name.
  // They also show the final line end: "trim string" drops it, "string" keeps it, and "list lines"
  // makes no empty item of it. A JSON object becomes a scope.
  struct {
    std::string source;
    const char* expected;
  } cases[] = {
      {"x = read_file(\"in.txt\", \"list lines\")", "[\"a\", \"b\"]"},
      {"x = read_file(\"//in.txt\", \"trim string\")", "\"a\nb\""},
      {"x = read_file(\"" + Path("in.txt") + "\", \"string\")", "\"a\nb\n\""},
      {"x = read_file(\"sub/data.json\", \"json\")", "{\n  n = [1, 2]\n}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Lets each row assign x afresh, as the rows give a list, strings and a scope.
    setup_.scope()->RemoveValue("x");
    EXPECT_EQ("", RunFile(c.source));
    EXPECT_EQ(c.expected, FileValue("x"));
  }

  // Relative to the current directory; the empty conversion reads the file
  // and returns none, recording it all the same.
  setup_.scope()->SetSourceDir(SourceDir("//sub/"));
  EXPECT_EQ("", RunFile("read_file(\"data.json\", \"\")"));
  // One entry per call, repeats included: three reads of in.txt under its three names, then two of
  // data.json, from the table and from the call just above.
  EXPECT_EQ(
      (std::vector<std::string>{Path("in.txt"), Path("in.txt"), Path("in.txt"),
                                Path("sub/data.json"), Path("sub/data.json")}),
      scheduler_.GetGenDependencies());
}

TEST_F(FunctionsFilesTest, ReadFileIgnoresTheSecondaryTree) {
  TempSourceTree secondary;
  ASSERT_TRUE(secondary.WriteFile("only_there.txt", "x"));
  setup_.build_settings()->set_secondary_source_path(secondary.root());
  // The path in the message is the one in the primary tree, although the file exists in the
  // secondary one.
  EXPECT_EQ(
      "Could not read file.\nread_file(\"only_there.txt\", \"string\")\n"
      "          ^---------------\nI resolved this to \"" +
          Path("only_there.txt") + "\".\n",
      RunFile("read_file(\"only_there.txt\", \"string\")"));
}

TEST_F(FunctionsFilesTest, WriteFileErrors) {
  EXPECT_EQ(
      "Wrong number of arguments to write_file\n"
      "write_file(\"//out/Debug/a.txt\")\n^---------\n"
      "I expected two or three arguments.\n",
      RunFile("write_file(\"//out/Debug/a.txt\")"));
  EXPECT_EQ(
      "This is not a string.\nwrite_file(1, \"x\")\n           ^\n"
      "Instead I see a integer = 1\n",
      RunFile("write_file(1, \"x\")"));
  // The build directory is //out/Debug/, so its parent //out/ is already outside.
  EXPECT_EQ(
      "File is not inside output directory.\n"
      "write_file(\"//out/a.txt\", \"x\")\n           ^------------\n"
      "The given file should be in the output directory. Normally you would "
      "specify\n\"$target_out_dir/foo\" or \"$target_gen_dir/foo\". I "
      "interpreted this as\n\"//out/a.txt\".\n",
      RunFile("write_file(\"//out/a.txt\", \"x\")"));
  // Nothing was recorded for the refused files.
  EXPECT_TRUE(scheduler_.GetGenDependencies().empty());

  // A value the conversion cannot render: recorded, but nothing written.
  std::string refused =
      RunFile("write_file(\"//out/Debug/s.txt\", 1, \"scope\")");
  // Position 0 means that the text begins with this title; the rest is left open and is printed if
  // the check fails.
  EXPECT_EQ(0u, refused.find("Not a valid scope.\n")) << refused;
  std::string unknown =
      RunFile("write_file(\"//out/Debug/u.txt\", 1, \"lines\")");
  EXPECT_EQ(0u, unknown.find("Not a valid output_conversion.\n")) << unknown;
  // The data is rendered completely before the file is opened, so a failed conversion creates
  // nothing.
  EXPECT_EQ("<unreadable>", Contents("out/Debug/s.txt"));
  EXPECT_EQ((std::vector<std::string>{Path("out/Debug/s.txt"),
                                      Path("out/Debug/u.txt")}),
            scheduler_.GetGenDependencies());

  // A file where a directory is needed.
  ASSERT_TRUE(tree_.WriteFile("out/Debug/blocker", ""));
  // Errors from the writing itself mark the function name, while those about the path mark the
  // argument.
  EXPECT_EQ(
      "Unable to create directory.\n"
      "write_file(\"//out/Debug/blocker/x.txt\", \"x\")\n^---------\n"
      "I was creating \"" +
          Path("out/Debug/blocker") + "\" for \"" +
          Path("out/Debug/blocker/x.txt") + "\" (FILE_ERROR_EXISTS).\n",
      RunFile("write_file(\"//out/Debug/blocker/x.txt\", \"x\")"));
  // A directory with the file's own name lets creating the parents succeed and makes the final
  // step fail.
  ASSERT_EQ(0, mkdir(Path("out/Debug/dir.txt").c_str(), 0700));
  EXPECT_EQ(
      "Unable to write file.\n"
      "write_file(\"//out/Debug/dir.txt\", \"x\")\n^---------\n"
      "I was writing \"" +
          Path("out/Debug/dir.txt") +
          "\" (FILE_ERROR_ACCESS_DENIED). The previous file, if any, was "
          "kept.\n",
      RunFile("write_file(\"//out/Debug/dir.txt\", \"x\")"));
}

// Build files also run for query commands: a write_file() onto a file that
// gen writes would break the build directory until the next gen.
TEST_F(FunctionsFilesTest, WriteFileRefusesFilesThatQbWrites) {
  // Builds the whole expected error. "write_file(" takes 11 columns, and the path literal runs
  // from there to the comma. For "//out/Debug/args.qb" the literal has 21 characters and the comma
  // stands at 32, which gives a caret and 32 - 12 = 20 dashes.
  auto refusal = [this](const std::string& call, const std::string& landing) {
    return "Cannot write a file that qb writes.\n" + call + "\n" +
           std::string(11, ' ') + "^" +
           std::string(call.find(',') - 12, '-') + "\n\"" + Path(landing) +
           "\"\nis one of qb's own files in the build directory (build.ninja, "
           "build.ninja.d,\nargs.qb, toolchain.ninja and the .ninja files of "
           "targets), which write_file()\nmay not replace. Pick another name, "
           "for example under $target_gen_dir.\n";
  };
  // Covers each form of the rule: the four names at the top, toolchain.ninja one directory down,
  // and .ninja files under obj/ or under a second-level obj/.
  const char* kRefused[] = {
      "build.ninja",       "build.ninja.d",       "args.qb",
      "toolchain.ninja",   "arm/toolchain.ninja", "obj/a/b.ninja",
      "obj/top.ninja",     "arm/obj/a/b.ninja",
  };
  for (const char* name : kRefused) {
    SCOPED_TRACE(name);
    std::string call = "write_file(\"//out/Debug/" + std::string(name) +
                       "\", \"\")";
    EXPECT_EQ(refusal(call, std::string("out/Debug/") + name), RunFile(call));
    EXPECT_EQ("<unreadable>", Contents(std::string("out/Debug/") + name));
  }
  // Refused files are not recorded. The accepted ones below are, so this check cannot move down.
  EXPECT_TRUE(scheduler_.GetGenDependencies().empty());

  // Names that only look alike are the user's.
  const char* kAccepted[] = {
      "gen/build.ninja", "gen/a/toolchain.ninja", "obj/a/b.ninja.txt",
      "gen/a/b.ninja",   "arm/gen/b.ninja",       "args.qb.txt",
  };
  // Each name misses the rule by one detail: gen/build.ninja is not at the top,
  // gen/a/toolchain.ninja lies one level too deep, obj/a/b.ninja.txt has another ending, and
  // arm/gen/b.ninja is not under obj/.
  for (const char* name : kAccepted) {
    SCOPED_TRACE(name);
    EXPECT_EQ("", RunFile("write_file(\"//out/Debug/" + std::string(name) +
                          "\", \"x\")"));
    EXPECT_EQ("x", Contents(std::string("out/Debug/") + name));
  }
}

// A write goes where the links take it: never out of the build directory,
// nor onto qb's own files through another name.
TEST_F(FunctionsFilesTest, WriteFileFollowsSymbolicLinks) {
  ASSERT_TRUE(tree_.WriteFile("outside/keep.txt", "keep"));
  // Creates out/Debug/gen/real and its parents, which must exist before the links are made, since
  // symlink() creates no directories.
  ASSERT_TRUE(tree_.WriteFile("out/Debug/gen/real/.keep", ""));
  // The target is stored as given and a relative one counts from the link's own directory, so
  // "../build.ninja" in gen/ means out/Debug/build.ninja.
  auto link = [this](const char* target, const char* name) {
    return symlink(target, Path(name).c_str()) == 0;
  };
  ASSERT_TRUE(link(Path("outside").c_str(), "out/Debug/away"));
  ASSERT_TRUE(link("../../outside/keep.txt", "out/Debug/keep.txt"));
  ASSERT_TRUE(link("../build.ninja", "out/Debug/gen/alias"));
  ASSERT_TRUE(link("real", "out/Debug/gen/inside"));
  // Points at itself. Each step yields the same link again until the limit of 40 is passed, and
  // the resolved path then comes back empty.
  ASSERT_TRUE(link("loop", "out/Debug/loop"));
  // A link to a file that does not exist yet.
  ASSERT_TRUE(link("../../outside/new.txt", "out/Debug/dangling.txt"));

  // The landing is compared with Path(), so the tree's root must itself be free of links. In
  // "away/x.txt" the link is a directory on the way, in the next two rows the file itself.
  struct {
    const char* name;
    std::string landing;  // Empty for a loop.
  } outside[] = {
      {"away/x.txt", Path("outside/x.txt")},
      {"keep.txt", Path("outside/keep.txt")},
      {"dangling.txt", Path("outside/new.txt")},
      {"loop", ""},
  };
  for (const auto& c : outside) {
    SCOPED_TRACE(c.name);
    std::string call =
        "write_file(\"//out/Debug/" + std::string(c.name) + "\", \"x\")";
    std::string error = RunFile(call);
    EXPECT_EQ(0u, error.find("File is not inside output directory.\n" + call +
                             "\n"))
        << error;
    // The closing quote and period single out the landing; the path as written also appears in the
    // message, but a line end follows it.
    EXPECT_NE(std::string::npos,
              error.find(c.landing.empty() ? "(the links loop)."
                                           : "\"" + c.landing + "\"."))
        << error;
  }
  EXPECT_EQ("keep", Contents("outside/keep.txt"));
  EXPECT_EQ("<unreadable>", Contents("outside/x.txt"));
  // Writing through the dangling link would have created this file outside the build directory.
  EXPECT_EQ("<unreadable>", Contents("outside/new.txt"));

  std::string alias = RunFile("write_file(\"//out/Debug/gen/alias\", \"\")");
  EXPECT_EQ(0u, alias.find("Cannot write a file that qb writes.\n")) << alias;
  // The message names the file behind the link, because the rule is applied to the landing and not
  // to the alias.
  EXPECT_NE(std::string::npos, alias.find(Path("out/Debug/build.ninja")))
      << alias;

  // A link that stays inside is followed.
  EXPECT_EQ("", RunFile("write_file(\"//out/Debug/gen/inside/y.txt\", \"y\")"));
  EXPECT_EQ("y", Contents("out/Debug/gen/real/y.txt"));
  // Only the write just above got past the checks, so the refused ones have left no record.
  EXPECT_TRUE(scheduler_.GetGenDependencies().size() == 1);
}

TEST_F(FunctionsFilesTest, WriteFileRendersTheData) {
  // Without a conversion a string is written bare and a list gives one line per item, with the
  // inner list kept on its line as [true]. An empty list gives an empty file, here in directories
  // that the call has to create. With "value" the string keeps its quotes.
  struct {
    const char* source;
    const char* path;
    const char* expected;
  } cases[] = {
      {"write_file(\"//out/Debug/s.txt\", \"text\")", "out/Debug/s.txt",
       "text"},
      {"write_file(\"//out/Debug/l.txt\", [\"a\", 2, [true]])",
       "out/Debug/l.txt", "a\n2\n[true]\n"},
      {"write_file(\"//out/Debug/n/e/w.txt\", [])", "out/Debug/n/e/w.txt", ""},
      {"write_file(\"//out/Debug/j.json\", [\"a\"], \"json\")",
       "out/Debug/j.json", "[\n  \"a\"\n]"},
      {"write_file(\"//out/Debug/v.txt\", \"v\", \"value\")", "out/Debug/v.txt",
       "\"v\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ("", RunFile(c.source));
    EXPECT_EQ(c.expected, Contents(c.path));
  }

  // Relative to the current directory; a written file is no unknown input.
  setup_.scope()->SetSourceDir(SourceDir("//out/Debug/gen/"));
  // Registered first, so that the write has an entry to settle: recording r.txt as written takes
  // it off the list of unknown inputs.
  scheduler_.AddUnknownGeneratedInput(nullptr,
                                      SourceFile("//out/Debug/gen/r.txt"));
  EXPECT_EQ("", RunFile("write_file(\"r.txt\", \"r\")"));
  EXPECT_EQ("r", Contents("out/Debug/gen/r.txt"));
  EXPECT_TRUE(scheduler_.GetUnknownGeneratedInputs().empty());
}

TEST_F(FunctionsFilesTest, WriteFileLeavesEqualContentsAlone) {
  EXPECT_EQ("", RunFile("write_file(\"//out/Debug/f.txt\", [\"x\"])"));
  // Dated back, so that a rewrite shows even within one second.
  struct timeval old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(0, utimes(Path("out/Debug/f.txt").c_str(), old_times));

  // The same data renders to the same "x" line, so the file is not replaced and keeps its old
  // time.
  EXPECT_EQ("", RunFile("write_file(\"//out/Debug/f.txt\", [\"x\"])"));
  EXPECT_EQ(1000000000, ModificationTime("out/Debug/f.txt"));

  // The new text has the same length as the old one, two bytes, so only comparing the contents can
  // tell them apart.
  EXPECT_EQ("", RunFile("write_file(\"//out/Debug/f.txt\", [\"y\"])"));
  EXPECT_EQ("y\n", Contents("out/Debug/f.txt"));
  EXPECT_NE(1000000000, ModificationTime("out/Debug/f.txt"));
}
