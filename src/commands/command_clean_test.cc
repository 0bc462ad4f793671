/*
 * Tests the two helpers behind the clean command: cutting build.ninja down to its regeneration
 * part, and emptying a build directory. The first runs on plain strings, the second on real files
 * in a temporary source tree.
 */
#include "commands/command_clean.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "run/run_test_util.h"

namespace {

// In "a\n\nb\n\nc\n\nd\n" the third empty line follows c, so d is dropped. An empty text must give
// an empty header, which RunCleanCommand takes as a reason to stop before it deletes anything.
TEST(CleanRegenerationHeaderTest, CutAfterThirdEmptyLine) {
  struct Case {
    const char* text;
    const char* header;
  } cases[] = {
      {"", ""},
      {"a", "a\n"},
      // A final newline leaves an empty last piece, which gains one too.
      {"a\nb\n", "a\nb\n\n"},
      {"a\n\nb\n\nc\n\nd\n", "a\n\nb\n\nc\n\n"},
      {"\n\n\nrest\n", "\n\n\n"},
      {"x\n\n\n", "x\n\n\n\n"},
      {"ninja_required_version = 1.7.2\n\nrule qb\n  command = qb gen\n"
       "  description = Regenerating ninja files\n\nbuild build.ninja: qb\n"
       "  generator = 1\n  depfile = build.ninja.d\n\nsubninja "
       "toolchain.ninja\n",
       "ninja_required_version = 1.7.2\n\nrule qb\n  command = qb gen\n"
       "  description = Regenerating ninja files\n\nbuild build.ninja: qb\n"
       "  generator = 1\n  depfile = build.ninja.d\n\n"},
  };
  for (const Case& c : cases) {
    // Names the failing input, since all cases share one expectation line.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.header, NinjaRegenerationHeader(c.text));
  }
}

// lstat looks at the link itself; stat would report the dangling link as absent even if it had
// been left behind.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

TEST(CleanDeleteEntriesTest, KeepsArgsAndLockFilesOnly) {
  TempSourceTree tree;
  ASSERT_TRUE(tree.ok());
  const std::string out = tree.SystemPath("out");
  ASSERT_TRUE(tree.WriteFile("out/args.qb", "a = 1\n"));
  // These spellings are separate files only on a case-sensitive file system.
  ASSERT_TRUE(tree.WriteFile("out/ARGS.QB", "b = 1\n"));
  ASSERT_TRUE(tree.WriteFile("out/Args.qb", "c = 1\n"));
  ASSERT_TRUE(tree.WriteFile("out/.qb_lock", ""));
  // The lock file's name is compared exactly, unlike the args file's, so this spelling must go.
  ASSERT_TRUE(tree.WriteFile("out/.QB_LOCK", ""));
  ASSERT_TRUE(tree.WriteFile("out/build.ninja", "x\n"));
  ASSERT_TRUE(tree.WriteFile("out/obj/a/b/c.o", "o"));
  ASSERT_TRUE(tree.WriteFile("out/obj/a/d.o", "o"));
  // Names are checked only directly inside the directory; a subdirectory goes with its whole tree.
  ASSERT_TRUE(tree.WriteFile("out/gen/args.qb", "nested, not kept"));
  ASSERT_TRUE(tree.WriteFile("outside/keep.txt", "kept"));
  ASSERT_EQ(0, symlink(tree.SystemPath("outside").c_str(),
                       (out + "/link").c_str()));
  ASSERT_EQ(0, symlink("nowhere", (out + "/dangling").c_str()));

  std::vector<std::string> failures;
  DeleteBuildDirEntries(out, &failures);
  EXPECT_TRUE(failures.empty());

  for (const char* kept : {"args.qb", "ARGS.QB", "Args.qb", ".qb_lock"})
    EXPECT_TRUE(Exists(out + "/" + kept)) << kept;
  for (const char* gone :
       {".QB_LOCK", "build.ninja", "obj", "gen", "link", "dangling"})
    EXPECT_FALSE(Exists(out + "/" + gone)) << gone;
  // The link went, not what it pointed to.
  EXPECT_TRUE(Exists(tree.SystemPath("outside/keep.txt")));
}

}  // namespace
