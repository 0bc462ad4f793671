#include "ide/qt_creator_writer.h"

#include <map>
#include <string>

#include "base/files/file_util.h"
#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "lang/err.h"

namespace {

TEST(QtCreatorStandardRankTest, Table) {
  const struct {
    const char* flag;
    std::optional<int> c;
    std::optional<int> cxx;
  } cases[] = {
      {"-std=c99", 0, std::nullopt},     {"-std=gnu11", 1, std::nullopt},
      {"-std=gnu++03", std::nullopt, 1}, {"-std=c++1y", std::nullopt, 3},
      {"-std=c++17", std::nullopt, 4},   {"-std=c++2a", std::nullopt, std::nullopt},
      {"-std=c17", std::nullopt, std::nullopt},
      {"-O2", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    EXPECT_EQ(c.c, FindCStandardRank(c.flag));
    EXPECT_EQ(c.cxx, FindCxxStandardRank(c.flag));
  }
}

class QtCreatorWriterTest : public testing::Test {
 protected:
  bool Write(const std::string& root_target, Err* err) {
    return QtCreatorWriter::Run(&run_.setup().build_settings(),
                                run_.setup().builder(), *run_.setup().loader(),
                                root_target, err);
  }

  std::string Read(const std::string& extension) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(
        run_.tree().SystemPath("out/qtcreator_project/all" + extension), &text))
        << extension;
    return text;
  }

  QueryTestRun run_;
};

constexpr char kTree[] = R"qb(source_set("app") {
  sources = [ "main.cc", "app.h" ]
  public = [ "api.h" ]
  inputs = [ "data.txt" ]
  defines = [ "FOO=1", "EMPTY=", "BARE" ]
  include_dirs = [ "inc/" ]
  cflags = [ "-std=c11", "-std=c++14" ]
  cflags_cc = [ "-std=c++17", "-std=c++2a" ]
  configs = [ ":older" ]
  deps = [ "//lib:lib", "//lib:lib(//tc:other)" ]
}
config("older") {
  cflags_cc = [ "-std=gnu++03" ]
}
source_set("unrelated") {
  defines = [ "UNRELATED" ]
}
)qb";

constexpr char kLib[] = R"qb(source_set("lib") {
  sources = [ "lib.cc" ]
  defines = [ "LIB=" + current_toolchain ]
}
)qb";

TEST_F(QtCreatorWriterTest, ListsFilesIncludesAndDefines) {
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kTree}, {"lib/BUILD.qb", kLib}}))
      << run_.output();
  Err err;
  ASSERT_TRUE(Write("", &err)) << err.message();
  const std::string root = MakeAbsolutePath(run_.tree().root());
  EXPECT_EQ("", Read(".creator"));
  EXPECT_EQ(root + "/BUILD.qb\n" + root + "/api.h\n" + root + "/app.h\n" +
                root + "/data.txt\n" + root + "/lib/BUILD.qb\n" + root +
                "/lib/lib.cc\n" + root + "/main.cc\n",
            Read(".files"));
  EXPECT_EQ(root + "/inc/\n", Read(".includes"));
  // The language levels are no definitions: Qt Creator applies the one
  // .config to C and C++ files alike.
  EXPECT_EQ(
      "#define BARE\n"
      "#define EMPTY \n"
      "#define FOO 1\n"
      "#define LIB //tc:default\n"
      "#define UNRELATED\n",
      Read(".config"));
  // One switch per language, the highest level of any config entry; the
  // C switch found in cflags does not leak into the C++ file or back.
  EXPECT_EQ("-std=c11\n", Read(".cflags"));
  EXPECT_EQ("-std=c++17\n", Read(".cxxflags"));
}

TEST_F(QtCreatorWriterTest, LanguageSwitchOfEqualLevels) {
  // Three spellings of one level in three targets: whichever target is
  // visited first, the bytewise first spelling is chosen.
  constexpr char kLevels[] = R"qb(source_set("a") {
  cflags_cc = [ "-std=gnu++17" ]
  cflags_c = [ "-std=gnu99" ]
}
source_set("b") {
  cflags_cc = [ "-std=c++1z" ]
  cflags = [ "-std=c99" ]
}
source_set("c") {
  cflags_cc = [ "-std=c++17", "-std=c++14" ]
}
)qb";
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kLevels}})) << run_.output();
  Err err;
  ASSERT_TRUE(Write("", &err)) << err.message();
  EXPECT_EQ("-std=c99\n", Read(".cflags"));
  EXPECT_EQ("-std=c++17\n", Read(".cxxflags"));
  EXPECT_EQ("", Read(".config"));
}

TEST_F(QtCreatorWriterTest, RootTarget) {
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kTree}, {"lib/BUILD.qb", kLib}}))
      << run_.output();
  Err err;
  ASSERT_TRUE(Write("lib", &err)) << err.message();
  EXPECT_EQ("#define LIB //tc:default\n", Read(".config"));
  // Written empty when no target names a level, so that a level of an
  // earlier run does not stay behind.
  EXPECT_EQ("", Read(".cflags"));
  EXPECT_EQ("", Read(".cxxflags"));

  Err missing;
  EXPECT_FALSE(Write("nothing", &missing));
  EXPECT_EQ("Target 'nothing' not found.", missing.message());
}

}  // namespace
