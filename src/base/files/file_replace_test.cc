#include "base/files/file_replace.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/directory_walker.h"
#include "base/files/file_util.h"
#include "gtest/gtest.h"

namespace {

class FileReplaceTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qb_file_replace_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
  }

  void TearDown() override {
    std::vector<std::string> dirs = {dir_};
    DirectoryWalker walker(dir_, true,
                           DirectoryWalker::kFiles |
                               DirectoryWalker::kDirectories |
                               DirectoryWalker::kUseLstat,
                           "");
    for (std::string path = walker.Next(); !path.empty();
         path = walker.Next()) {
      struct stat info;
      if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        dirs.push_back(path);
      } else {
        unlink(path.c_str());
      }
    }
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) rmdir(it->c_str());
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static std::string Read(const std::string& path) {
    std::string contents;
    EXPECT_TRUE(ReadWholeFile(path, &contents)) << path;
    return contents;
  }

  // The names of everything in `dir`, for spotting a stray temporary file.
  static std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    DirectoryWalker walker(
        dir, false, DirectoryWalker::kFiles | DirectoryWalker::kDirectories,
        "");
    for (std::string path = walker.Next(); !path.empty(); path = walker.Next())
      names.push_back(path.substr(dir.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
  }

  static ino_t Inode(const std::string& path) {
    struct stat info;
    EXPECT_EQ(0, stat(path.c_str(), &info));
    return info.st_ino;
  }

  std::string dir_;
};

TEST_F(FileReplaceTest, WritesOnlyWhatChanged) {
  struct Case {
    const char* old_text;  // null: no file before
    const char* new_text;
    ReplaceMode mode;
    bool expect_written;
  };
  const Case cases[] = {
      {nullptr, "new\n", ReplaceMode::kIfChanged, true},
      {nullptr, "", ReplaceMode::kIfChanged, true},
      {"same\n", "same\n", ReplaceMode::kIfChanged, false},
      {"same\n", "same\n", ReplaceMode::kAlways, true},
      {"old\n", "new\n", ReplaceMode::kIfChanged, true},
      {"longer old text\n", "short", ReplaceMode::kIfChanged, true},
      {"old\n", "", ReplaceMode::kIfChanged, true},
      {"", "", ReplaceMode::kIfChanged, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old_text ? c.old_text : "(none)") + " -> " +
                 c.new_text);
    std::string path = Path("file.txt");
    unlink(path.c_str());
    ino_t before = 0;
    if (c.old_text) {
      bool written = false;
      ASSERT_TRUE(ReplaceFile(path, c.old_text, ReplaceMode::kAlways, &written,
                              nullptr));
      before = Inode(path);
    }
    bool written = !c.expect_written;
    FileError error = kFileOk;
    EXPECT_TRUE(ReplaceFile(path, c.new_text, c.mode, &written, &error));
    EXPECT_EQ(c.expect_written, written);
    EXPECT_EQ(kFileOk, error);
    EXPECT_EQ(c.new_text, Read(path));
    // An untouched file is the very same file.
    if (c.old_text && !c.expect_written) {
      EXPECT_EQ(before, Inode(path));
    }
    EXPECT_EQ(std::vector<std::string>{"file.txt"}, Entries(dir_));
  }
}

// The pieces make one text however they split it: written whole, and
// compared with the existing file across their boundaries, a difference in
// a later piece or in the length included.
TEST_F(FileReplaceTest, PiecesReplaceAsOneText) {
  const std::string big(100000, 'b');  // Spans reads of the existing file.
  struct Case {
    std::optional<std::string> old_text;  // None: no file before.
    std::vector<std::string> pieces;
    ReplaceMode mode;
    bool expect_written;
  };
  const Case cases[] = {
      {std::nullopt, {"ab", "", "cd\n"}, ReplaceMode::kIfChanged, true},
      {std::nullopt, {}, ReplaceMode::kAlways, true},
      {"abcd\n", {"ab", "", "cd\n"}, ReplaceMode::kIfChanged, false},
      {"abcd\n", {"a", "bcd", "\n", ""}, ReplaceMode::kIfChanged, false},
      {"abcd\n", {"ab", "cd\n"}, ReplaceMode::kAlways, true},
      {"abcd\n", {"ab", "cx\n"}, ReplaceMode::kIfChanged, true},
      {"abcd\n", {"ab", "cd\n", "e"}, ReplaceMode::kIfChanged, true},
      {"abcd\n", {"ab", "cd"}, ReplaceMode::kIfChanged, true},
      {"", {"", ""}, ReplaceMode::kIfChanged, false},
      {"x" + big + "y", {"x", big, "y"}, ReplaceMode::kIfChanged, false},
      {"x" + big + "y", {"x", big, "z"}, ReplaceMode::kIfChanged, true},
      {"x" + big + "y", {"x" + big.substr(1), "by"}, ReplaceMode::kIfChanged,
       false},
      {"old", std::vector<std::string>(3000, "p"), ReplaceMode::kAlways, true},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& piece : c.pieces) joined += piece;
    SCOPED_TRACE((c.old_text ? c.old_text->substr(0, 10) : "(none)") + " -> " +
                 joined.substr(0, 10) + " in " +
                 std::to_string(c.pieces.size()));
    std::string path = Path("file.txt");
    unlink(path.c_str());
    ino_t before = 0;
    if (c.old_text) {
      ASSERT_TRUE(ReplaceFile(path, *c.old_text, ReplaceMode::kAlways, nullptr,
                              nullptr));
      ASSERT_EQ(0, chmod(path.c_str(), 0640));
      before = Inode(path);
    }
    std::vector<std::string_view> views(c.pieces.begin(), c.pieces.end());
    bool written = !c.expect_written;
    FileError error = kFileOk;
    EXPECT_TRUE(ReplaceFileFromPieces(path, views, c.mode, &written, &error));
    EXPECT_EQ(c.expect_written, written);
    EXPECT_EQ(kFileOk, error);
    EXPECT_EQ(joined, Read(path));
    if (c.old_text && !c.expect_written) {
      EXPECT_EQ(before, Inode(path));
    }
    if (c.old_text) {
      struct stat info;
      ASSERT_EQ(0, stat(path.c_str(), &info));
      EXPECT_EQ(0640u, info.st_mode & 07777);
    }
    EXPECT_EQ(std::vector<std::string>{"file.txt"}, Entries(dir_));
  }

  // A failure names the path and leaves nothing behind, as ReplaceFile's.
  ASSERT_EQ(0, mkdir(Path("dir").c_str(), 0755));
  const std::string_view pieces[] = {"a", "b"};
  FileError error = kFileOk;
  std::string failed_path;
  EXPECT_FALSE(ReplaceFileFromPieces(Path("dir"), pieces, ReplaceMode::kAlways,
                                     nullptr, &error, &failed_path));
  EXPECT_NE(kFileOk, error);
  EXPECT_EQ(Path("dir"), failed_path);
  EXPECT_EQ((std::vector<std::string>{"dir", "file.txt"}), Entries(dir_));
}

TEST_F(FileReplaceTest, CreatesMissingDirectories) {
  std::string path = Path("a/b/c/file.json");
  bool written = false;
  EXPECT_TRUE(
      ReplaceFile(path, "[]\n", ReplaceMode::kIfChanged, &written, nullptr));
  EXPECT_TRUE(written);
  EXPECT_EQ("[]\n", Read(path));
}

TEST_F(FileReplaceTest, FailureNamesThePathAndKeepsNothing) {
  // A directory where the file should be, and a file where a directory
  // should be.
  ASSERT_EQ(0, mkdir(Path("taken").c_str(), 0700));
  ASSERT_TRUE(
      ReplaceFile(Path("plain"), "x", ReplaceMode::kAlways, nullptr, nullptr));
  struct Case {
    std::string path;
    std::string failed;
  };
  const Case cases[] = {
      {Path("taken"), Path("taken")},
      {Path("plain/sub/file"), Path("plain/sub")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    bool written = true;
    FileError error = kFileOk;
    std::string failed;
    EXPECT_FALSE(ReplaceFile(c.path, "text", ReplaceMode::kAlways, &written,
                             &error, &failed));
    EXPECT_FALSE(written);
    EXPECT_NE(kFileOk, error);
    EXPECT_EQ(c.failed, failed);
  }
  EXPECT_EQ("x", Read(Path("plain")));
  std::vector<std::string> entries = Entries(dir_);
  EXPECT_EQ((std::vector<std::string>{"plain", "taken"}), entries);
  EXPECT_TRUE(Entries(Path("taken")).empty());
}

// A write cut short (here by the file size limit, as a full disk would)
// leaves the previous file whole.
TEST_F(FileReplaceTest, ShortWriteKeepsTheOldFile) {
  std::string path = Path("db.json");
  ASSERT_TRUE(
      ReplaceFile(path, "good\n", ReplaceMode::kAlways, nullptr, nullptr));

  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_action;
  ASSERT_EQ(0, sigaction(SIGXFSZ, &ignore, &old_action));
  struct rlimit old_limit;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
  struct rlimit limit = old_limit;
  limit.rlim_cur = 4096;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));

  FileError error = kFileOk;
  std::string failed;
  bool ok = ReplaceFile(path, std::string(10000, 'x'), ReplaceMode::kAlways,
                        nullptr, &error, &failed);

  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &old_limit));
  ASSERT_EQ(0, sigaction(SIGXFSZ, &old_action, nullptr));

  EXPECT_FALSE(ok);
  EXPECT_NE(kFileOk, error);
  EXPECT_EQ(path, failed);
  EXPECT_EQ("good\n", Read(path));
  EXPECT_EQ(std::vector<std::string>{"db.json"}, Entries(dir_));
}

TEST_F(FileReplaceTest, KeepsLinksAndPermissions) {
  std::string real = Path("real.txt");
  std::string link = Path("link.txt");
  ASSERT_TRUE(ReplaceFile(real, "one", ReplaceMode::kAlways, nullptr, nullptr));
  ASSERT_EQ(0, chmod(real.c_str(), 0640));
  ASSERT_EQ(0, symlink(real.c_str(), link.c_str()));

  EXPECT_TRUE(
      ReplaceFile(link, "two", ReplaceMode::kIfChanged, nullptr, nullptr));
  struct stat info;
  ASSERT_EQ(0, lstat(link.c_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ("two", Read(real));
  ASSERT_EQ(0, stat(real.c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);
}

// A device cannot be renamed over: an output named /dev/stdout or a link to
// /dev/null takes the text in place and stays the device it was.
TEST_F(FileReplaceTest, DevicesAreWrittenInPlace) {
  std::string link = Path("null");
  ASSERT_EQ(0, symlink("/dev/null", link.c_str()));
  for (const std::string& path : {std::string("/dev/null"), link}) {
    SCOPED_TRACE(path);
    bool written = false;
    FileError error = kFileOk;
    EXPECT_TRUE(
        ReplaceFile(path, "text", ReplaceMode::kAlways, &written, &error));
    EXPECT_TRUE(written);
    EXPECT_EQ(kFileOk, error);
    struct stat info;
    ASSERT_EQ(0, stat("/dev/null", &info));
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
  struct stat info;
  ASSERT_EQ(0, lstat(link.c_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(std::vector<std::string>{"null"}, Entries(dir_));

  // A device that takes nothing fails like a full disk.
  FileError error = kFileOk;
  EXPECT_FALSE(
      ReplaceFile("/dev/full", "text", ReplaceMode::kAlways, nullptr, &error));
  EXPECT_EQ(kFileErrorNoSpace, error);
}

TEST_F(FileReplaceTest, FileContentsEqual) {
  std::string path = Path("f");
  ASSERT_TRUE(ReplaceFile(path, "abc", ReplaceMode::kAlways, nullptr, nullptr));
  ASSERT_TRUE(ReplaceFile(Path("nul"), std::string("x\0y", 3),
                          ReplaceMode::kAlways, nullptr, nullptr));
  ASSERT_EQ(0, mkdir(Path("sub").c_str(), 0700));
  struct Case {
    std::string path;
    std::string contents;
    bool equal;
  } cases[] = {
      {path, "abc", true},
      {path, "abd", false},
      {path, "ab", false},
      {path, "abcd", false},
      {path, "", false},
      {Path("missing"), "", false},
      {dir_, "", false},
      {Path("nul"), std::string("x\0y", 3), true},
      {Path("nul"), "x", false},
      // Compared like any other path, unlike what ReadWholeFile() reads.
      {Path("sub/../f"), "abc", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.equal, FileContentsEqual(c.path, c.contents)) << c.path;
}

// The text in pieces of `piece` bytes (the whole text in one for 0).
std::vector<std::string_view> Pieces(std::string_view text, size_t piece) {
  std::vector<std::string_view> pieces;
  if (piece == 0) piece = text.size() + 1;
  for (size_t at = 0; at < text.size(); at += piece)
    pieces.push_back(text.substr(at, piece));
  return pieces;
}

bool StreamFile(const std::string& path, std::string_view text, size_t piece,
                ReplaceMode mode, bool* written, FileError* error,
                std::string* failed = nullptr) {
  StreamedFileReplace file(path, mode);
  for (std::string_view part : Pieces(text, piece)) file.Append(part);
  return file.Commit(written, error, failed);
}

// Whatever is missing where a file goes (the file, its directory again
// after someone removed it between two writes, or the file a link points
// to) the write makes it, through either replace and in either mode; a
// file that is there keeps its permissions.
TEST_F(FileReplaceTest, MissingFilesDirectoriesAndLinkTargets) {
  struct Way {
    const char* name;
    ReplaceMode mode;
    bool streamed;
  };
  const Way ways[] = {
      {"if changed", ReplaceMode::kIfChanged, false},
      {"always", ReplaceMode::kAlways, false},
      {"streamed if changed", ReplaceMode::kIfChanged, true},
      {"streamed always", ReplaceMode::kAlways, true},
  };
  int round = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    auto replace = [&](const std::string& path, const std::string& text) {
      bool written = false;
      FileError error = kFileOk;
      bool ok = way.streamed ? StreamFile(path, text, 2, way.mode, &written,
                                          &error)
                             : ReplaceFile(path, text, way.mode, &written,
                                           &error);
      EXPECT_EQ(kFileOk, error);
      EXPECT_TRUE(written);
      return ok;
    };
    std::string top = Path("out" + std::to_string(round++));
    std::string dir = top + "/obj/a";
    EXPECT_TRUE(replace(dir + "/one.ninja", "one"));
    ASSERT_EQ(0, unlink((dir + "/one.ninja").c_str()));
    ASSERT_EQ(0, rmdir(dir.c_str()));
    ASSERT_EQ(0, rmdir((top + "/obj").c_str()));
    EXPECT_TRUE(replace(dir + "/two.ninja", "two"));
    EXPECT_EQ("two", Read(dir + "/two.ninja"));
    EXPECT_EQ(std::vector<std::string>{"two.ninja"}, Entries(dir));

    // A link to nothing becomes the file, as a missing file would.
    std::string link = top + "/dangling";
    ASSERT_EQ(0, symlink((top + "/nowhere/x").c_str(), link.c_str()));
    EXPECT_TRUE(replace(link, "text"));
    struct stat info;
    ASSERT_EQ(0, lstat(link.c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ("text", Read(link));

    std::string kept = top + "/kept";
    ASSERT_TRUE(ReplaceFile(kept, "old", ReplaceMode::kAlways, nullptr,
                            nullptr));
    // The streamed replace takes no permissions to mean no file.
    const mode_t mode = way.streamed ? 0440 : 0;
    ASSERT_EQ(0, chmod(kept.c_str(), mode));
    EXPECT_TRUE(replace(kept, "new"));
    ASSERT_EQ(0, stat(kept.c_str(), &info));
    EXPECT_EQ(mode, info.st_mode & 07777);
    ASSERT_EQ(0, chmod(kept.c_str(), 0600));
    EXPECT_EQ("new", Read(kept));
  }
}

// Texts past the write buffer and the comparing reads, differing at their
// start, in their middle, at their very end, or one a beginning of the
// other: a file is rewritten exactly when its text changed, whatever the
// pieces were.
TEST_F(FileReplaceTest, StreamedWritesOnlyWhatChanged) {
  std::string big(3 * 1024 * 1024 + 17, 'a');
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
    ReplaceMode mode;
    bool expect_written;
  };
  const Case cases[] = {
      {"new file", std::nullopt, big, ReplaceMode::kIfChanged, true},
      {"new empty file", std::nullopt, "", ReplaceMode::kIfChanged, true},
      {"same", big, big, ReplaceMode::kIfChanged, false},
      {"same, always", big, big, ReplaceMode::kAlways, true},
      {"empty, same", "", "", ReplaceMode::kIfChanged, false},
      {"first byte", big, changed_at(0), ReplaceMode::kIfChanged, true},
      {"middle", big, changed_at(big.size() / 2), ReplaceMode::kIfChanged,
       true},
      {"last byte", big, changed_at(big.size() - 1), ReplaceMode::kIfChanged,
       true},
      {"shorter", big, big.substr(0, big.size() - 1), ReplaceMode::kIfChanged,
       true},
      {"emptied", big, "", ReplaceMode::kIfChanged, true},
      {"longer", big, big + "x", ReplaceMode::kIfChanged, true},
      {"from empty", "", big, ReplaceMode::kIfChanged, true},
  };
  for (const Case& c : cases) {
    // Pieces of one byte, at most a few, and past the buffer at once.
    for (size_t piece : {size_t{0}, size_t{1}, size_t{4093}, size_t{3} << 20}) {
      // One-byte pieces of megabytes would take long for nothing.
      if (piece == 1 && c.new_text.size() > 4096) continue;
      SCOPED_TRACE(std::string(c.name) + ", pieces of " +
                   std::to_string(piece));
      std::string path = Path("file.txt");
      unlink(path.c_str());
      ino_t before = 0;
      if (c.old_text) {
        ASSERT_TRUE(ReplaceFile(path, *c.old_text, ReplaceMode::kAlways,
                                nullptr, nullptr));
        before = Inode(path);
      }
      bool written = !c.expect_written;
      FileError error = kFileErrorFailed;
      EXPECT_TRUE(
          StreamFile(path, c.new_text, piece, c.mode, &written, &error));
      EXPECT_EQ(c.expect_written, written);
      EXPECT_TRUE(Read(path) == c.new_text);
      if (c.old_text && !c.expect_written) {
        EXPECT_EQ(before, Inode(path));
      }
      EXPECT_EQ(std::vector<std::string>{"file.txt"}, Entries(dir_));
    }
  }
}

TEST_F(FileReplaceTest, StreamedKeepsLinksPermissionsAndDevices) {
  std::string real = Path("real.txt");
  std::string link = Path("link.txt");
  ASSERT_TRUE(ReplaceFile(real, "one", ReplaceMode::kAlways, nullptr, nullptr));
  ASSERT_EQ(0, chmod(real.c_str(), 0640));
  ASSERT_EQ(0, symlink(real.c_str(), link.c_str()));
  bool written = false;
  FileError error = kFileOk;
  EXPECT_TRUE(
      StreamFile(link, "two", 1, ReplaceMode::kIfChanged, &written, &error));
  EXPECT_TRUE(written);
  struct stat info;
  ASSERT_EQ(0, lstat(link.c_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ("two", Read(real));
  ASSERT_EQ(0, stat(real.c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);

  EXPECT_TRUE(StreamFile("/dev/null", "text", 2, ReplaceMode::kIfChanged,
                         &written, &error));
  EXPECT_TRUE(written);
  ASSERT_EQ(0, stat("/dev/null", &info));
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_FALSE(StreamFile("/dev/full", "text", 2, ReplaceMode::kAlways, nullptr,
                          &error));
  EXPECT_EQ(kFileErrorNoSpace, error);

  EXPECT_TRUE(StreamFile(Path("a/b/new.json"), "[]\n", 1,
                         ReplaceMode::kIfChanged, &written, &error));
  EXPECT_EQ("[]\n", Read(Path("a/b/new.json")));
}

// `text` cut into pieces of the sizes of `sizes` in turn, such as a short
// separator before each long piece.
std::vector<std::string_view> PiecesOf(std::string_view text,
                                       const std::vector<size_t>& sizes) {
  std::vector<std::string_view> pieces;
  for (size_t at = 0, i = 0; at < text.size(); at += pieces.back().size())
    pieces.push_back(text.substr(at, sizes[i++ % sizes.size()]));
  return pieces;
}

// How a test hands its pieces over: as views, as texts to keep, or each in
// turn.
enum class Handover { kViews, kOwned, kAlternating };

// Appends the pieces of `text` of the sizes of `sizes` in turn, handed over
// as `handover` says.
void AppendPieces(StreamedFileReplace* file, std::string_view text,
                  const std::vector<size_t>& sizes, Handover handover) {
  bool owned = handover == Handover::kOwned;
  for (std::string_view part : PiecesOf(text, sizes)) {
    if (owned) {
      std::string piece(part);
      file->Append(&piece);
    } else {
      file->Append(part);
    }
    if (handover == Handover::kAlternating) owned = !owned;
  }
}

// A file large enough to have its disk space set aside ahead of the writes,
// new or rewritten after a matching beginning, holds its text and keeps no
// more space than that text needs, however the pieces came: of one size, or
// short ones gathered before long ones written at once or kept until they
// reach an aligned offset, as views or as texts to keep.
TEST_F(FileReplaceTest, StreamedLargeFileKeepsNoSpareSpace) {
  std::string big(20 * 1024 * 1024 + 4321, 'a');
  for (size_t i = 0; i < big.size(); i += 89)
    big[i] = static_cast<char>('b' + i % 19);
  std::string changed = big;
  changed[changed.size() / 2] = '#';
  struct Case {
    const char* name;
    std::optional<std::string> old_text;  // none: no file before
    const std::string& new_text;
  };
  const Case cases[] = {
      {"new file", std::nullopt, big},
      {"changed in the middle", big, changed},
      {"shorter", big, big.substr(0, 5 * 1024 * 1024)},
  };
  for (const Case& c : cases) {
    const std::vector<size_t> patterns[] = {{100 << 10},
                                            {1 << 20},
                                            {2, (100 << 10) + 3},
                                            {70 << 10, 5, 1 << 20},
                                            {(3 << 20) + 1}};
    for (const std::vector<size_t>& sizes : patterns) {
      for (Handover handover :
           {Handover::kViews, Handover::kOwned, Handover::kAlternating}) {
        std::string trace = std::string(c.name) + ", pieces of";
        for (size_t size : sizes) trace += " " + std::to_string(size);
        trace += handover == Handover::kViews   ? ", views"
                 : handover == Handover::kOwned ? ", owned"
                                                : ", alternating";
        SCOPED_TRACE(trace);
        std::string path = Path("large.json");
        unlink(path.c_str());
        if (c.old_text) {
          ASSERT_TRUE(ReplaceFile(path, *c.old_text, ReplaceMode::kAlways,
                                  nullptr, nullptr));
        }
        bool written = false;
        FileError error = kFileErrorFailed;
        {
          StreamedFileReplace file(path, ReplaceMode::kIfChanged);
          AppendPieces(&file, c.new_text, sizes, handover);
          EXPECT_TRUE(file.Commit(&written, &error));
        }
        EXPECT_TRUE(written);
        EXPECT_TRUE(Read(path) == c.new_text);
        struct stat info;
        ASSERT_EQ(0, stat(path.c_str(), &info));
        EXPECT_EQ(static_cast<off_t>(c.new_text.size()), info.st_size);
        EXPECT_LT(static_cast<uint64_t>(info.st_blocks) * 512,
                  c.new_text.size() + (1 << 20));
        EXPECT_EQ(std::vector<std::string>{"large.json"}, Entries(dir_));
      }
    }
  }
}

// Whatever goes wrong, and a write given up before its commit, the old file
// stays whole and no temporary file stays behind.
TEST_F(FileReplaceTest, StreamedFailureKeepsTheOldFile) {
  std::string path = Path("db.json");
  ASSERT_EQ(0, mkdir(Path("taken").c_str(), 0700));
  const std::string old_text = "good\n";
  auto reset = [&] {
    ASSERT_TRUE(
        ReplaceFile(path, old_text, ReplaceMode::kAlways, nullptr, nullptr));
  };
  auto check = [&] {
    EXPECT_EQ(old_text, Read(path));
    EXPECT_EQ((std::vector<std::string>{"db.json", "taken"}), Entries(dir_));
    EXPECT_TRUE(Entries(Path("taken")).empty());
  };

  // Given up, after differing and before.
  for (const char* text : {"changed text", "go"}) {
    SCOPED_TRACE(text);
    reset();
    {
      StreamedFileReplace file(path, ReplaceMode::kIfChanged);
      file.Append(text);
    }
    check();
  }

  // A directory where the file should be, and one where a parent should.
  ASSERT_TRUE(
      ReplaceFile(Path("plain"), "x", ReplaceMode::kAlways, nullptr, nullptr));
  for (const auto& [target, failed_at] :
       {std::pair{Path("taken"), Path("taken")},
        std::pair{Path("plain/sub/f"), Path("plain/sub")}}) {
    SCOPED_TRACE(target);
    bool written = true;
    FileError error = kFileOk;
    std::string failed;
    EXPECT_FALSE(StreamFile(target, "text", 2, ReplaceMode::kIfChanged,
                            &written, &error, &failed));
    EXPECT_FALSE(written);
    EXPECT_NE(kFileOk, error);
    EXPECT_EQ(failed_at, failed);
  }
  ASSERT_EQ(0, unlink(Path("plain").c_str()));

  // Cut short by the file size limit, as by a full disk, both when the
  // difference comes at once and after a matching beginning.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_action;
  ASSERT_EQ(0, sigaction(SIGXFSZ, &ignore, &old_action));
  struct rlimit old_limit;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
  // Pieces small enough to be gathered, and a short one before each long
  // one, the two going out together and cut short part way.
  const std::vector<size_t> patterns[] = {{1000}, {3, 100 << 10}};
  for (const std::string& text :
       {std::string(3 << 20, 'x'), old_text + std::string(3 << 20, 'x')}) {
    for (const std::vector<size_t>& sizes : patterns) {
      for (Handover handover : {Handover::kViews, Handover::kOwned}) {
        SCOPED_TRACE(handover == Handover::kViews ? "views" : "owned");
        reset();
        struct rlimit limit = old_limit;
        limit.rlim_cur = 4096;
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
        FileError error = kFileOk;
        std::string failed;
        bool failed_early = false;
        bool ok;
        {
          StreamedFileReplace file(path, ReplaceMode::kIfChanged);
          AppendPieces(&file, text, sizes, handover);
          failed_early = file.failed();
          ok = file.Commit(nullptr, &error, &failed);
        }
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &old_limit));
        EXPECT_TRUE(failed_early);
        EXPECT_FALSE(ok);
        EXPECT_NE(kFileOk, error);
        EXPECT_EQ(path, failed);
        check();
      }
    }
  }
  ASSERT_EQ(0, sigaction(SIGXFSZ, &old_action, nullptr));
}

}  // namespace
