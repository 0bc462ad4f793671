#include "ide/visual_studio_project_writer.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "ide/visual_studio_utils.h"
#include "ide/visual_studio_writer.h"
#include "lang/err.h"
#include "model/target.h"

namespace {

TEST(VisualStudioProjectWriterTest, ParseClCompileFlag) {
  const struct {
    std::vector<std::string> flags;
    ClCompileSettings expected;
  } cases[] = {
      {{"/W4", "/WX", "/wd4996", "/wd4100", "/MDd", "-fno-rtti"},
       {"-fno-rtti ", "", "", "4996;4100;", "", "MultiThreadedDebugDLL", "true",
        "Level4"}},
      {{"/O2", "/Od"}, {"", "", "", "", "Disabled", "", "", ""}},
      {{"/O1", "/GS", "/MT", "/W0"},
       {"", "true", "", "", "MinSpace", "MultiThreaded", "", "Level0"}},
      {{"/Ox", "/GS-", "/MTd", "/MD"},
       {"", "false", "", "", "Full", "MultiThreadedDLL", "", ""}},
      {{"/FIpch.h", "/FIother.h", "/TC", "/TP"},
       {"", "", "pch.h;other.h;", "", "", "", "", ""}},
      // Near misses are handed on to the compiler as they are.
      {{"/O3", "/Oxs", "/GS+", "/MTx", "/W5", "/WX-", "/FI", "/wd", "/w4",
        "-O2", "/c", ""},
       {"/O3 /Oxs /GS+ /MTx /W5 /WX- /FI /wd /w4 -O2 /c  ", "", "", "", "", "",
        "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.front());
    ClCompileSettings settings;
    for (const std::string& flag : c.flags) ParseClCompileFlag(flag, &settings);
    EXPECT_EQ(c.expected.additional_options, settings.additional_options);
    EXPECT_EQ(c.expected.buffer_security_check, settings.buffer_security_check);
    EXPECT_EQ(c.expected.forced_include_files, settings.forced_include_files);
    EXPECT_EQ(c.expected.disabled_warnings, settings.disabled_warnings);
    EXPECT_EQ(c.expected.optimization, settings.optimization);
    EXPECT_EQ(c.expected.runtime_library, settings.runtime_library);
    EXPECT_EQ(c.expected.warnings_as_errors, settings.warnings_as_errors);
    EXPECT_EQ(c.expected.warning_level, settings.warning_level);
  }
}

class VisualStudioProjectTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.Run({{"BUILD.qb", kBuildFile}})) << run_.output();
    writer_ = std::make_unique<VisualStudioWriter>(
        &run_.setup().build_settings(), VisualStudioVersion::Vs2019, "Win32",
        "");
  }

  // The project and filters documents of the target named `label`.
  void Write(const std::string& label, std::string* project,
             std::string* filters) {
    const Target* target = run_.FindTarget(label);
    ASSERT_TRUE(target) << label;
    SolutionProject entry("p", "/p.vcxproj", "{GUID}", "/src/", "Win32");
    std::ostringstream project_out;
    std::vector<ProjectSourceItem> items;
    Err err;
    ASSERT_TRUE(WriteVcxproj(*writer_, project_out, entry, target, "-j 8",
                             &items, &err))
        << err.message();
    std::ostringstream filters_out;
    WriteVcxprojFilters(*writer_, filters_out, target, items);
    *project = project_out.str();
    *filters = filters_out.str();
  }

  static constexpr char kBuildFile[] = R"*(config("conf") {
  defines = [ "_UNICODE" ]
  cflags = [ "/Od" ]
  ldflags = [ "/SUBSYSTEM:WINDOWS", "/SUBSYSTEM:", "/SUBSYSTEM:CONSOLE,5.02" ]
  include_dirs = [ "inc & co/" ]
}
executable("app") {
  sources = [ "main.cc", "a/b/c.cc", "a/b/d.h", "a/e.cc", "//other/up.cc" ]
  defines = [ "_MBCS", "Q=\"<x>\"", "T='&'" ]
  cflags = [ "/O2", "/W3" ]
  cflags_cc = [ "-fno-rtti" ]
  include_dirs = [ "a/" ]
  configs = [ ":conf" ]
}
group("g") {
}
static_library("empty") {
}
)*";

  QueryTestRun run_;
  std::unique_ptr<VisualStudioWriter> writer_;
};

void ExpectContains(const std::string& text,
                    const std::vector<std::string>& parts) {
  for (const std::string& part : parts)
    EXPECT_NE(std::string::npos, text.find(part)) << part << "\n" << text;
}

TEST_F(VisualStudioProjectTest, Executable) {
  std::string project, filters;
  Write("//:app(//tc:default)", &project, &filters);
  ExpectContains(
      project,
      {
          "<ProjectConfiguration Include=\"QB|Win32\">\n",
          "    <ProjectGuid>{GUID}</ProjectGuid>\n",
          "    <RootNamespace>app</RootNamespace>\n",
          // The target's own defines come before its configs'.
          "    <CharacterSet>MultiByte</CharacterSet>\n"
          "    <ConfigurationType>Application</ConfigurationType>\n",
          "    <TargetPath>$(OutDir)\\app</TargetPath>\n",
          "      <AdditionalIncludeDirectories>../../a;../../inc &amp; "
          "co;C:\\Program "
          "Files (x86)\\Windows Kits\\10\\Include\\10.0.17134.0\\shared;",
          "      <AdditionalOptions>-fno-rtti %(AdditionalOptions)"
          "</AdditionalOptions>\n",
          "      <Optimization>Disabled</Optimization>\n",
          "      "
          "<PreprocessorDefinitions>_MBCS;Q=&quot;&lt;x&gt;&quot;;T='&amp;';"
          "_UNICODE;%(PreprocessorDefinitions)</PreprocessorDefinitions>\n",
          "      <WarningLevel>Level3</WarningLevel>\n",
          "    <Link>\n      <SubSystem>CONSOLE</SubSystem>\n    </Link>\n",
          "    <CustomBuild Include=\"../../main.cc\">\n"
          "      <Command>call ninja.exe -C $(OutDir) -j 8 obj/app.main.o"
          "</Command>\n"
          "      <Outputs>$(OutDir)obj/app.main.o</Outputs>\n"
          "    </CustomBuild>\n",
          "    <None Include=\"../../a/b/d.h\" />\n",
          "    <Exec Command=\"call ninja.exe -C $(OutDir) -j 8 app\" />\n",
          "    <Exec Command=\"call ninja.exe -C $(OutDir) -tclean app\" />\n",
      });
  ExpectContains(
      filters,
      {
          "<Project ToolsVersion=\"4.0\" "
          "xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
          "  <ItemGroup>\n"
          "    <Filter Include=\"a/b\">\n"
          "      <UniqueIdentifier>" +
              MakeVisualStudioGuid("a/b", "filter") +
              "</UniqueIdentifier>\n"
              "    </Filter>\n"
              "    <Filter Include=\"a\">\n",
          "    <Filter Include=\"other\">\n",
          "  </ItemGroup>\n  <ItemGroup>\n"
          "    <CustomBuild Include=\"../../main.cc\" />\n"
          "    <CustomBuild Include=\"../../a/b/c.cc\">\n"
          "      <Filter>a/b</Filter>\n"
          "    </CustomBuild>\n"
          "    <None Include=\"../../a/b/d.h\">\n"
          "      <Filter>a/b</Filter>\n"
          "    </None>\n"
          "    <CustomBuild Include=\"../../a/e.cc\">\n"
          "      <Filter>a</Filter>\n",
          "    <CustomBuild Include=\"../../other/up.cc\">\n"
          "      <Filter>other</Filter>\n",
      });
  // Each filter once.
  EXPECT_EQ(filters.find("<Filter Include=\"a/b\">"),
            filters.rfind("<Filter Include=\"a/b\">"));
}

TEST_F(VisualStudioProjectTest, Group) {
  std::string project, filters;
  Write("//:g(//tc:default)", &project, &filters);
  ExpectContains(project, {
                              "<ConfigurationType>Utility</ConfigurationType>",
                              "<CharacterSet>Unicode</CharacterSet>",
                              "    <Link />\n",
                          });
  EXPECT_EQ(std::string::npos, project.find("TargetPath"));
}

TEST_F(VisualStudioProjectTest, NoSources) {
  std::string project, filters;
  Write("//:empty(//tc:default)", &project, &filters);
  ExpectContains(project,
                 {
                     "  </ItemDefinitionGroup>\n  <ItemGroup />\n",
                     "<ConfigurationType>StaticLibrary</ConfigurationType>",
                     "<TargetPath>$(OutDir)\\obj/libempty.a</TargetPath>",
                 });
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Project ToolsVersion=\"4.0\" "
      "xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
      "  <ItemGroup />\n"
      "  <ItemGroup />\n"
      "</Project>\n",
      filters);
}

}  // namespace
