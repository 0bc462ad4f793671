/*
 * Runs DirectoryWalker over small real trees and checks which paths come back and in what order.
 * The fixture builds the same base tree for each test, which may add entries before it walks.
 * Walk() drains a walker and strips the root from its paths, so that expectations can be written
 * as short relative names. Most comparisons are sorted, since the order of entries within one
 * directory is up to the file system.
 */
#include "base/files/directory_walker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/files/scoped_temp_dir_test_util.h"
#include "gtest/gtest.h"

namespace {

// Neither ".." nor lstat is asked for, so links are followed.
constexpr int kAll = DirectoryWalker::kFiles | DirectoryWalker::kDirectories;

// A temporary tree: root/f1, root/f2, root/d/g.
class DirectoryWalkerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.ok());
    root_ = temp_dir_.path();
    Touch("f1");
    Touch("f2");
    MakeDir("d");
    Touch("d/g");
  }

  // A failed ASSERT returns from this helper alone, not from the test that called it.
  void Touch(const std::string& name) {
    int fd = open((root_ + "/" + name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  void MakeDir(const std::string& name) {
    ASSERT_EQ(0, mkdir((root_ + "/" + name).c_str(), 0700)) << name;
  }

  // Every path the walk returns, relative to the root.
  std::vector<std::string> Walk(bool recursive, int kinds,
                                const std::string& pattern = "") {
    DirectoryWalker walker(root_, recursive, kinds, pattern);
    std::vector<std::string> result;
    for (std::string path = walker.Next(); !path.empty();
         path = walker.Next()) {
      // The next line cuts off the root and one slash unseen, so the prefix is checked first:
      // root/d/g becomes d/g.
      EXPECT_EQ(0u, path.find(root_ + "/")) << path;
      result.push_back(path.substr(root_.size() + 1));
    }
    EXPECT_EQ("", walker.Next());  // Stays over.
    return result;
  }

  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  ScopedTempDir temp_dir_;
  std::string root_;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(DirectoryWalkerTest, ListsADirectoryBeforeWhatIsBelowIt) {
  Names all = Walk(true, kAll);
  ASSERT_EQ(4u, all.size());
  EXPECT_EQ(Sorted({"d", "f1", "f2"}),
            Sorted(Names(all.begin(), all.begin() + 3)));
  EXPECT_EQ("d/g", all[3]);

  // Compared unsorted: both walks read the same unchanged directory and are expected to meet its
  // entries in the same order.
  Names flat = Walk(false, kAll);
  EXPECT_EQ(Names(all.begin(), all.begin() + 3), flat);
}

TEST_F(DirectoryWalkerTest, EntryKindsAndPattern) {
  struct {
    bool recursive;
    int kinds;
    const char* pattern;
    // Listed in byte order, as the walk's result is sorted before comparing: "d/.." stands before
    // "d/g" because '.' is less than 'g'.
    Names expected;
  } cases[] = {
      {true, DirectoryWalker::kFiles, "", {"d/g", "f1", "f2"}},
      {true, DirectoryWalker::kDirectories, "", {"d"}},
      {false, DirectoryWalker::kFiles, "", {"f1", "f2"}},
      {false,
       kAll | DirectoryWalker::kIncludeDotDot,
       "",
       {"..", "d", "f1", "f2"}},
      // ".." is returned but not descended into.
      {true,
       kAll | DirectoryWalker::kIncludeDotDot,
       "",
       {"..", "d", "d/..", "d/g", "f1", "f2"}},
      // The pattern filters the root's entries only; a directory it rejects
      // is not walked, one it accepts is listed whole.
      {true, kAll, "f*", {"f1", "f2"}},
      {true, kAll, "d", {"d", "d/g"}},
      {true, kAll, "?2", {"f2"}},
      {true, kAll, "x*", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, Sorted(Walk(c.recursive, c.kinds, c.pattern)))
        << c.pattern << " " << c.kinds;
  }
}

TEST_F(DirectoryWalkerTest, PatternTakesBackslashLiterally) {
  // The name is three characters, a backslash between a and b. Were the backslash an escape, the
  // pattern would match "ab" instead.
  Touch("a\\b");
  Touch("ab");
  EXPECT_EQ(Names{"a\\b"}, Walk(false, kAll, "a\\b"));
}

TEST_F(DirectoryWalkerTest, VisitsTheLastFoundDirectoryFirst) {
  MakeDir("e");
  Touch("e/h");
  MakeDir("d/sub");
  Touch("d/sub/k");

  Names all = Walk(true, kAll);
  // Four entries in the root, two in d, one in d/sub and one in e.
  ASSERT_EQ(8u, all.size());
  Names root_entries(all.begin(), all.begin() + 4);
  EXPECT_EQ(Names({"d", "e", "f1", "f2"}), Sorted(root_entries));

  // Pending directories form a stack: the one listed last is walked first,
  // and a directory found while walking d is walked before e when e was
  // pushed earlier.
  Names d_entries = {"d/g", "d/sub"};
  // Either order can come from the file system, so the test reads it off the result and picks the
  // matching expectation.
  bool d_listed_first =
      std::find(root_entries.begin(), root_entries.end(), "d") <
      std::find(root_entries.begin(), root_entries.end(), "e");
  if (d_listed_first) {
    // The stack held d, then e: e is popped first, then d, which pushes d/sub for last.
    EXPECT_EQ("e/h", all[4]);
    EXPECT_EQ(d_entries, Sorted(Names(all.begin() + 5, all.begin() + 7)));
    EXPECT_EQ("d/sub/k", all[7]);
  } else {
    // The stack held e, then d: d is popped first and pushes d/sub above e, so e/h comes last.
    EXPECT_EQ(d_entries, Sorted(Names(all.begin() + 4, all.begin() + 6)));
    EXPECT_EQ("d/sub/k", all[6]);
    EXPECT_EQ("e/h", all[7]);
  }
}

TEST_F(DirectoryWalkerTest, SymbolicLinks) {
  // A relative target is resolved from the link's own directory, so this one leads to root/d.
  ASSERT_EQ(0, symlink("d", (root_ + "/link").c_str()));
  ASSERT_EQ(0, symlink("missing", (root_ + "/dangling").c_str()));

  // Followed: the link is a directory and is walked.
  EXPECT_EQ(Names({"d", "d/g", "dangling", "f1", "f2", "link", "link/g"}),
            Sorted(Walk(true, kAll)));
  // The dangling link is absent here: stat fails on it, which makes it a file.
  EXPECT_EQ(Names({"d", "link"}),
            Sorted(Walk(false, DirectoryWalker::kDirectories)));

  // With lstat: the link is a file and is not descended into.
  int lstat_kinds = kAll | DirectoryWalker::kUseLstat;
  EXPECT_EQ(Names({"d", "d/g", "dangling", "f1", "f2", "link"}),
            Sorted(Walk(true, lstat_kinds)));
  EXPECT_EQ(Names({"dangling", "f1", "f2", "link"}),
            Sorted(Walk(false,
                        DirectoryWalker::kFiles | DirectoryWalker::kUseLstat)));
}

TEST_F(DirectoryWalkerTest, RootForms) {
  // The trailing slashes are stripped before names are joined, so paths carry a single separator.
  DirectoryWalker trailing(root_ + "///", false, DirectoryWalker::kFiles, "");
  Names got;
  for (std::string p = trailing.Next(); !p.empty(); p = trailing.Next())
    got.push_back(p);
  EXPECT_EQ(Names({root_ + "/f1", root_ + "/f2"}), Sorted(got));

  DirectoryWalker missing(root_ + "/missing", true, kAll, "");
  // The root cannot be opened and nothing else is pending, so the first call already ends the
  // walk.
  EXPECT_EQ("", missing.Next());
  EXPECT_EQ("", missing.Next());

  // A file as the root lists nothing.
  DirectoryWalker file(root_ + "/f1", true, kAll, "");
  EXPECT_EQ("", file.Next());
}

TEST_F(DirectoryWalkerTest, EntriesMayBeDeletedAsTheyAreReturned) {
  DirectoryWalker walker(root_, false, DirectoryWalker::kFiles, "");
  Names got;
  for (std::string p = walker.Next(); !p.empty(); p = walker.Next()) {
    // Only files are asked for, so d, which unlink could not remove, is never passed here.
    EXPECT_EQ(0, unlink(p.c_str()));
    got.push_back(p.substr(root_.size() + 1));
  }
  EXPECT_EQ(Names({"f1", "f2"}), Sorted(got));
}
