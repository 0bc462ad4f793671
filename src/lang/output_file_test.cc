/*
 * Checks the conversion of paths to the build directory's point of view and back, and that
 * equality goes by text.
 */
#include "lang/output_file.h"

#include <gtest/gtest.h>

#include "lang/source_dir.h"
#include "lang/source_file.h"

namespace {

TEST(OutputFileTest, RelativeToBuildDir) {
  // The root is filled in where a system path is involved. With root /src, //out/Debug/ is
  // /src/out/Debug/, three levels below /, hence the three "../" before usr/include/a.h.
  struct Case {
    const char* build_dir;
    const char* root;
    const char* file;
    const char* out;
  } cases[] = {
      {"//out/Debug/", "", "//foo/a.txt", "../../foo/a.txt"},
      {"//out/Debug/", "", "//out/Debug/gen/a.h", "gen/a.h"},
      {"//out/Debug/", "/src", "/usr/include/a.h", "../../../usr/include/a.h"},
      {"/tmp/out/", "/src", "//foo/a.txt", "../../src/foo/a.txt"},
      {"/tmp/out/", "/src", "/tmp/out/obj/a.o", "obj/a.o"},
  };
  for (const auto& c : cases) {
    SourceDir build_dir(c.build_dir);
    OutputFile output(build_dir, c.root, SourceFile(c.file));
    EXPECT_EQ(c.out, output.value()) << c.file;
  }
}

TEST(OutputFileTest, BackToSourceFile) {
  SourceDir build_dir("//out/Debug/");
  EXPECT_EQ("//out/Debug/gen/a.h",
            OutputFile("gen/a.h").AsSourceFile(build_dir).value());
  EXPECT_EQ("//foo/a.txt",
            OutputFile("../../foo/a.txt").AsSourceFile(build_dir).value());

  EXPECT_EQ(OutputFile("a"), OutputFile("a"));
  // Both name the same file, but the texts differ and nothing normalizes them.
  EXPECT_NE(OutputFile("a"), OutputFile("./a"));
  EXPECT_TRUE(OutputFile().value().empty());
}

}  // namespace
