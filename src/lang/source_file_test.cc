/*
 * Checks how path text turns into an interned file. The first test compares the two ways of making
 * one, the next checks the kind read from an extension, and the rest cover normalising, comparing,
 * sorting, hashing and splitting into name and directory. GetSourceFileKind and the static
 * FileName and Directory are called on plain strings, so their cases also include text such as ""
 * or "b.cc".
 */
#include "lang/source_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>

#include "lang/source_dir.h"

namespace {

// Interning a text known to be normal gives the very file the normalising
// constructor makes of it, kind included.
TEST(SourceFileTest, FromNormalizedEqualsTheNormalisingConstructor) {
  // The entries must already be in normal form, or the two results would differ. "//a/..b/c.o"
  // belongs here because "..b" is an ordinary name and not a step to the parent.
  const char* paths[] = {
      "//BUILD.qb",       "//a/BUILD.qb", "//a/b.cc", "//a/.h",
      "/usr/include/a.h", "/C:/src/x.rs", "//a/b",    "//a/b.c/d.S",
      "//a/..b/c.o",      "//",           "/",        "a/b.go",
  };
  for (const char* text : paths) {
    SourceFile expected{std::string(text)};
    SourceFile file = SourceFile::FromNormalized(text);
    EXPECT_EQ(expected, file) << text;
    EXPECT_EQ(expected.value(), file.value()) << text;
    EXPECT_EQ(expected.kind(), file.kind()) << text;
  }
}

TEST(SourceFileTest, GetSourceFileKind) {
  struct Case {
    const char* path;
    // The extension is matched with case: ".s" and ".S" are both listed as Asm, but ".CC" is
    // Unknown. A dot before the last separator does not start an extension, and a backslash counts
    // as a separator, so "a.b\\c" is Unknown. A name that is nothing but an extension, "//a/.h",
    // still has a kind.
    SourceFileKind kind;
  } cases[] = {
      {"//a/b.c", SourceFileKind::C},
      {"//a/b.cc", SourceFileKind::Cpp},
      {"//a/b.cpp", SourceFileKind::Cpp},
      {"//a/b.cxx", SourceFileKind::Cpp},
      {"//a/b.h", SourceFileKind::Header},
      {"//a/b.hh", SourceFileKind::Header},
      {"//a/b.hpp", SourceFileKind::Header},
      {"//a/b.hxx", SourceFileKind::Header},
      {"//a/b.inc", SourceFileKind::Header},
      {"//a/b.ipp", SourceFileKind::Header},
      {"//a/b.inl", SourceFileKind::Header},
      {"//a/.h", SourceFileKind::Header},
      {"//a/b.m", SourceFileKind::ObjC},
      {"//a/b.mm", SourceFileKind::ObjCpp},
      {"//a/b.s", SourceFileKind::Asm},
      {"//a/b.S", SourceFileKind::Asm},
      {"//a/b.asm", SourceFileKind::Asm},
      {"//a/b.rc", SourceFileKind::Rc},
      {"//a/b.o", SourceFileKind::Object},
      {"//a/b.obj", SourceFileKind::Object},
      {"//a/b.def", SourceFileKind::Def},
      {"//a/b.rs", SourceFileKind::Rust},
      {"//a/b.go", SourceFileKind::Go},
      {"b.cc", SourceFileKind::Cpp},
      {"//a/b.CC", SourceFileKind::Unknown},
      {"//a.b/c", SourceFileKind::Unknown},
      {"a.b\\c", SourceFileKind::Unknown},
      {"//a/b.", SourceFileKind::Unknown},
      {"//a/b", SourceFileKind::Unknown},
      {"//a/b.tar.gz", SourceFileKind::Unknown},
      {"//a/b.reserved", SourceFileKind::Unknown},
      {"", SourceFileKind::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.kind, GetSourceFileKind(c.path)) << c.path;
}

TEST(SourceFileTest, ConstructionNormalizes) {
  struct Case {
    const char* in;
    const char* value;
    // In "//a/../../b.h" the first ".." removes "a" and the second has nothing left to remove, so
    // it is dropped and the path stays at the root as "//b.h".
    SourceFileKind kind;
  } cases[] = {
      {"//a/./b/../c.cc", "//a/c.cc", SourceFileKind::Cpp},
      {"//a/../../b.h", "//b.h", SourceFileKind::Header},
      {"//a\\b.c", "//a/b.c", SourceFileKind::C},
      {"/usr//include/stdio.h", "/usr/include/stdio.h", SourceFileKind::Header},
  };
  for (const auto& c : cases) {
    // A named string and a temporary must give the same file, and the named one must keep its
    // text, which the last check of the loop confirms.
    std::string text = c.in;
    SourceFile borrowed(text);
    SourceFile moved(std::string(c.in));
    EXPECT_EQ(c.value, borrowed.value());
    EXPECT_EQ(c.kind, borrowed.kind());
    EXPECT_EQ(borrowed, moved);
    EXPECT_EQ(c.in, text);
  }

  SourceFile null;
  EXPECT_TRUE(null.is_null());
  EXPECT_EQ(SourceFileKind::Unknown, null.kind());
}

TEST(SourceFileTest, FormsAndOrder) {
  SourceFile source("//a/b.cc");
  SourceFile system("/a/b.cc");
  EXPECT_TRUE(source.is_source_absolute());
  // The path also begins with a single slash, so this checks that two slashes rule out the system
  // form.
  EXPECT_FALSE(source.is_system_absolute());
  EXPECT_TRUE(system.is_system_absolute());
  EXPECT_FALSE(system.is_source_absolute());

  // Interned: equal texts are the same object.
  EXPECT_EQ(&SourceFile("//a/b.cc").value(), &source.value());
  EXPECT_NE(source, system);

  // Inserted out of order on purpose: the set must sort by text, with a prefix before the longer
  // path.
  std::set<SourceFile> sorted = {SourceFile("//b"), SourceFile("//a/b"),
                                 SourceFile("//a")};
  std::string order;
  for (const SourceFile& f : sorted) order += f.value() + " ";
  EXPECT_EQ("//a //a/b //b ", order);

  // The second spelling normalises to "//a/b.cc", so it is a duplicate and one element remains.
  std::unordered_set<SourceFile> hashed = {source, SourceFile("//a/x/../b.cc")};
  EXPECT_EQ(1u, hashed.size());
}

TEST(SourceFileTest, FileNameAndDirectory) {
  EXPECT_EQ("b.cc", SourceFile::FileName("//a/b.cc"));
  EXPECT_EQ("", SourceFile::FileName("//a/"));
  EXPECT_EQ("b.cc", SourceFile::FileName("b.cc"));
  EXPECT_EQ("", SourceFile::FileName(""));
  EXPECT_EQ("b.cc", SourceFile("//a/b.cc").FileName());

  // A directory keeps its trailing slash, even when it is the root "/".
  EXPECT_EQ("//a/", SourceFile::Directory("//a/b.cc").value());
  EXPECT_EQ("/", SourceFile::Directory("/b.cc").value());
  EXPECT_TRUE(SourceFile::Directory("").is_null());
  EXPECT_EQ(SourceDir("//a/"), SourceFile("//a/b.cc").Directory());
}

}  // namespace
