/*
 * Checks the Err-reporting file writes against real files in a temporary directory owned by the
 * fixture. The tests write, read the result back with FileContentsEqual(), and look at the
 * returned flag, `written` and the Err texts. They cover skipped writes, directories made on
 * demand and both failure messages.
 */
#include "lang/file_writing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "base/files/scoped_temp_dir_test_util.h"
#include "lang/err.h"

namespace {

class FileWritingTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test writes with an unset
    // `dir_`.
    ASSERT_TRUE(temp_dir_.ok());
    dir_ = temp_dir_.path();
  }
  ScopedTempDir temp_dir_;
  std::string dir_;
};

TEST_F(FileWritingTest, WriteOnlyWhenChanged) {
  std::string path = dir_ + "/a/b/out.txt";
  // A missing file is not equal to the empty text.
  EXPECT_FALSE(FileContentsEqual(path, ""));

  Err err;
  ASSERT_TRUE(WriteFileWithErr(path, "hello", &err));
  EXPECT_FALSE(err.has_error());
  EXPECT_TRUE(FileContentsEqual(path, "hello"));
  // The near misses are a changed last byte at equal length, one extra byte, and no bytes.
  EXPECT_FALSE(FileContentsEqual(path, "hellp"));
  EXPECT_FALSE(FileContentsEqual(path, "hello!"));
  EXPECT_FALSE(FileContentsEqual(path, ""));

  // The length of 3 is given because a plain literal would end at the NUL and test only "x".
  ASSERT_TRUE(WriteFileWithErr(path, std::string("x\0y", 3), nullptr));
  EXPECT_TRUE(FileContentsEqual(path, std::string("x\0y", 3)));
}

// Whether a write is skipped depends on the file's text only, not on how its
// path is spelt.
TEST_F(FileWritingTest, SkipsAFileThatHoldsTheText) {
  std::string path = dir_ + "/a/out.txt";
  ASSERT_TRUE(WriteFileWithErr(path, "same", nullptr));
  for (const std::string& spelt : {path, dir_ + "/a/../a/out.txt"}) {
    // Starts as true so that the false expected below must come from the call.
    bool written = true;
    ASSERT_TRUE(WriteFileWithErr(spelt, "same", nullptr,
                                 ReplaceMode::kIfChanged, &written));
    EXPECT_FALSE(written) << spelt;
    ASSERT_TRUE(WriteFileWithErr(spelt, "same", nullptr, ReplaceMode::kAlways,
                                 &written));
    EXPECT_TRUE(written) << spelt;
  }
}

// A directory written into before and removed since is made again by the
// next write there.
TEST_F(FileWritingTest, WriteRemakesARemovedDirectory) {
  std::string path = dir_ + "/gone/deeper/out.txt";
  ASSERT_TRUE(WriteFileWithErr(path, "one", nullptr));
  std::string command = "rm -rf '" + dir_ + "/gone'";
  ASSERT_EQ(0, system(command.c_str()));
  Err err;
  ASSERT_TRUE(WriteFileWithErr(path, "two", &err));
  EXPECT_FALSE(err.has_error());
  EXPECT_TRUE(FileContentsEqual(path, "two"));
  ASSERT_TRUE(WriteFileWithErr(dir_ + "/gone/deeper/other.txt", "3", nullptr));
  EXPECT_TRUE(FileContentsEqual(dir_ + "/gone/deeper/other.txt", "3"));
}

TEST_F(FileWritingTest, WriteFailures) {
  // A file where a directory should be.
  std::string blocker = dir_ + "/blocker";
  ASSERT_TRUE(WriteFileWithErr(blocker, "", nullptr));

  Err err;
  // "blocker" is a regular file, so "blocker/sub" cannot be made and the directory is the path
  // reported.
  EXPECT_FALSE(WriteFileWithErr(blocker + "/sub/x.txt", "data", &err));
  EXPECT_EQ("Unable to create directory.", err.message());
  EXPECT_EQ("I was creating \"" + blocker + "/sub\" for \"" + blocker +
                "/sub/x.txt\" (FILE_ERROR_EXISTS).",
            err.help_text());
  EXPECT_TRUE(err.location().IsNull());
  EXPECT_FALSE(WriteFileWithErr(blocker + "/sub/x.txt", "data", nullptr));

  // A directory where the file should be.
  Err write_err;
  // Here the failing path is the target itself, which selects the other message.
  EXPECT_FALSE(WriteFileWithErr(dir_, "data", &write_err));
  EXPECT_EQ("Unable to write file.", write_err.message());
  EXPECT_EQ("I was writing \"" + dir_ +
                "\" (FILE_ERROR_ACCESS_DENIED). The previous file, if any, "
                "was kept.",
            write_err.help_text());
}

}  // namespace
