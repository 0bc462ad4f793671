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
  // Levels are per config walk entry: the target's own flags and the
  // config's each give one; other toolchains give nothing.
  EXPECT_EQ(
      "#define BARE\n"
      "#define EMPTY \n"
      "#define FOO 1\n"
      "#define LIB //tc:default\n"
      "#define UNRELATED\n"
      "#define __STDC_VERSION__ 201112L\n"
      "#define __cplusplus 199711L\n"
      "#define __cplusplus 201703L\n",
      Read(".config"));
}

TEST_F(QtCreatorWriterTest, RootTarget) {
  ASSERT_TRUE(run_.Run({{"BUILD.qb", kTree}, {"lib/BUILD.qb", kLib}}))
      << run_.output();
  Err err;
  ASSERT_TRUE(Write("lib", &err)) << err.message();
  EXPECT_EQ("#define LIB //tc:default\n", Read(".config"));

  Err missing;
  EXPECT_FALSE(Write("nothing", &missing));
  EXPECT_EQ("Target 'nothing' not found.", missing.message());
}

}  // namespace
