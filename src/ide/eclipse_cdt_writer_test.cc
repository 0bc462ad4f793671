/*
 * Builds small trees with QueryTestRun, runs EclipseCdtWriter::Run() on the result and reads
 * out/eclipse-cdt-settings.xml back as text. The build has to succeed before the writer is called,
 * since the writer is handed that run's settings, builder and loader. One test compares the whole
 * file byte for byte, which pins merging, order, escaping and indentation at once; the other looks
 * for a few fragments in a build without include directories or macros.
 */
#include "ide/eclipse_cdt_writer.h"

#include <string>

#include "base/files/file_util.h"
#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "lang/err.h"

namespace {

// //x:other is reached in //tc:other alone, so neither ONLY_OTHER nor //other/ may show up in the
// file. FOO is defined by both other targets, so that their values compete.
TEST(EclipseCdtWriterTest, MergesEveryDefaultToolchainTarget) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run({{"BUILD.qb", R"qb(source_set("first") {
  defines = [ "FOO=1", "A=b=c", "BAR" ]
  include_dirs = [ "//z/", "//a&b/" ]
  deps = [ "//x:other(//tc:other)" ]
}
source_set("second") {
  defines = [ "FOO=2", "LT=<x>" ]
  include_dirs = [ "//a&b/" ]
}
)qb"},
                       {"x/BUILD.qb", R"(source_set("other") {
  defines = [ "ONLY_OTHER" ]
  include_dirs = [ "//other/" ]
}
)"}}))
      << run.output();
  Err err;
  ASSERT_TRUE(EclipseCdtWriter::Run(&run.setup().build_settings(),
                                    run.setup().builder(),
                                    *run.setup().loader(), &err));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(
      run.tree().SystemPath("out/eclipse-cdt-settings.xml"), &text));

  const std::string root = MakeAbsolutePath(run.tree().root());
  std::string includes;
  // //a&b/ is named by both targets but listed once, before //z/ although declared after it, and
  // its ampersand is escaped.
  for (const char* dir : {"a&amp;b/", "z/"}) {
    includes += "      <includepath workspace_path=\"false\">" + root + "/" +
                dir + "</includepath>\n";
  }
  // A define is split at its first equals sign: A=b=c gives the name A and the value b=c, while
  // BAR, which has none, gets an empty value. Of FOO=1 and FOO=2 one entry stays, with the second
  // target's value.
  const std::string macros =
      "      <macro>\n"
      "        <name>A</name>\n"
      "        <value>b=c</value>\n"
      "      </macro>\n"
      "      <macro>\n"
      "        <name>BAR</name>\n"
      "        <value></value>\n"
      "      </macro>\n"
      "      <macro>\n"
      "        <name>FOO</name>\n"
      "        <value>2</value>\n"
      "      </macro>\n"
      "      <macro>\n"
      "        <name>LT</name>\n"
      "        <value>&lt;x&gt;</value>\n"
      "      </macro>\n";
  std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<cdtprojectproperties>\n"
      "  <section name=\"org.eclipse.cdt.internal.ui.wizards.settingswizards."
      "IncludePaths\">\n"
      "    <language name=\"holder for library settings\" />\n";
  const char* languages[] = {"C++ Source File", "C Source File",
                             "Assembly Source File", "GNU C++", "GNU C",
                             "Assembly"};
  for (const char* language : languages) {
    expected += std::string("    <language name=\"") + language + "\">\n" +
                includes + "    </language>\n";
  }
  expected +=
      "  </section>\n"
      "  <section name=\"org.eclipse.cdt.internal.ui.wizards.settingswizards."
      "Macros\">\n"
      "    <language name=\"holder for library settings\" />\n";
  for (const char* language : languages) {
    expected += std::string("    <language name=\"") + language + "\">\n" +
                macros + "    </language>\n";
  }
  expected += "  </section>\n</cdtprojectproperties>\n";
  EXPECT_EQ(expected, text);
}

TEST(EclipseCdtWriterTest, NothingToListGivesEmptyLanguages) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run({{"BUILD.qb", "group(\"a\") {\n}\n"}})) << run.output();
  Err err;
  ASSERT_TRUE(EclipseCdtWriter::Run(&run.setup().build_settings(),
                                    run.setup().builder(),
                                    *run.setup().loader(), &err));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(
      run.tree().SystemPath("out/eclipse-cdt-settings.xml"), &text));
  // A language without entries is one self-closing element, not an opening and a closing tag.
  EXPECT_NE(std::string::npos, text.find("    <language name=\"GNU C\" />\n"));
  EXPECT_EQ(std::string::npos, text.find("<includepath"));
  EXPECT_EQ(std::string::npos, text.find("<macro>"));
}

}  // namespace
