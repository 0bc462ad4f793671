#include "util/pooled_file_replace.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "base/files/file_util.h"
#include "base/files/scoped_temp_dir_test_util.h"
#include "gtest/gtest.h"
#include "util/worker_pool.h"

namespace {

ino_t Inode(const std::string& path) {
  struct stat info;
  EXPECT_EQ(0, stat(path.c_str(), &info));
  return info.st_ino;
}

// Texts differing at their start, in their middle, at their end, or one a
// beginning of the other, handed over in pieces across many chunks, so that
// pieces keep coming while earlier chunks are still compared and more
// chunks wait than are let in flight: the file is rewritten exactly when
// its text changed, holds the new text, and no temporary file stays.
TEST(PooledFileReplaceTest, WritesOnlyWhatChanged) {
  char pattern[] = "/tmp/qb_pooled_replace_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  const std::string path = dir + "/file.txt";

  std::string big(300 * 1000 + 17, 'a');
  for (size_t i = 0; i < big.size(); i += 97)
    big[i] = static_cast<char>('b' + i % 23);
  auto changed_at = [&big](size_t at) {
    std::string text = big;
    text[at] = '#';
    return text;
  };
  struct Case {
    const char* name;
    std::optional<std::string> old_text;  // none: no file before
    std::string new_text;
    bool expect_written;
  };
  const Case cases[] = {
      {"new file", std::nullopt, big, true},
      {"same", big, big, false},
      {"empty, same", "", "", false},
      {"first byte", big, changed_at(0), true},
      {"middle", big, changed_at(big.size() / 2), true},
      {"last chunk", big, changed_at(big.size() - 2000), true},
      {"last byte", big, changed_at(big.size() - 1), true},
      {"shorter", big, big.substr(0, big.size() - 1), true},
      {"a chunk shorter", big, big.substr(0, big.size() - 1000), true},
      {"emptied", big, "", true},
      {"longer", big, big + "x", true},
      {"from empty", "", big, true},
  };
  WorkerPool one(1);
  WorkerPool four(4);
  for (const Case& c : cases) {
    for (WorkerPool* pool : {&four, &one, static_cast<WorkerPool*>(nullptr)}) {
      for (size_t chunk : {size_t{1000}, size_t{4096}, size_t{1} << 20}) {
        SCOPED_TRACE(std::string(c.name) + ", chunks of " +
                     std::to_string(chunk) +
                     (pool == &four  ? ", 4 workers"
                      : pool == &one ? ", 1 worker"
                                     : ", no pool"));
        unlink(path.c_str());
        ino_t before = 0;
        if (c.old_text) {
          ASSERT_TRUE(ReplaceFile(path, *c.old_text, ReplaceMode::kAlways,
                                  nullptr, nullptr));
          before = Inode(path);
        }
        bool written = !c.expect_written;
        FileError error = kFileErrorFailed;
        {
          PooledFileReplace file(path, ReplaceMode::kIfChanged, pool, chunk);
          // Pieces of uneven sizes, so that chunks do not start at pieces'
          // boundaries in the same way every time, some of them large enough
          // to be kept as they are, handed over either way.
          bool owned = false;
          for (size_t at = 0, size = 1; at < c.new_text.size();
               at += size, size = size * 7 % 9001 + 1, owned = !owned) {
            std::string piece = c.new_text.substr(at, size);
            if (owned) {
              file.Append(&piece);
            } else {
              file.Append(std::string_view(piece));
            }
          }
          EXPECT_TRUE(file.Finish()->Commit(&written, &error));
        }
        EXPECT_EQ(c.expect_written, written);
        std::string contents;
        EXPECT_TRUE(ReadWholeFile(path, &contents));
        EXPECT_TRUE(contents == c.new_text);
        if (c.old_text && !c.expect_written) {
          EXPECT_EQ(before, Inode(path));
        }
        EXPECT_EQ(std::vector<std::string>{"file.txt"}, DirectoryEntries(dir));
      }
    }
  }
  unlink(path.c_str());
  rmdir(dir.c_str());
}

// Dropped half way, while comparisons run, the old file stays as it was.
TEST(PooledFileReplaceTest, WithoutCommitKeepsTheOldFile) {
  char pattern[] = "/tmp/qb_pooled_replace_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string path = std::string(pattern) + "/file.txt";
  std::string old_text(100000, 'a');
  ASSERT_TRUE(
      ReplaceFile(path, old_text, ReplaceMode::kAlways, nullptr, nullptr));
  WorkerPool pool(4);
  {
    PooledFileReplace file(path, ReplaceMode::kIfChanged, &pool, 1000);
    for (int i = 0; i < 50; i++) file.Append(std::string(1000, 'a'));
    file.Append("b");
  }
  std::string contents;
  EXPECT_TRUE(ReadWholeFile(path, &contents));
  EXPECT_TRUE(contents == old_text);
  unlink(path.c_str());
  rmdir(pattern);
}

}  // namespace
