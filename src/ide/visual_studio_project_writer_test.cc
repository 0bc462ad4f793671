/*
 * Checks the flag parser and the two document writers, partly by exact pieces of text and partly
 * by reading values back as their consumers would. The fixture runs one build description, and
 * Write turns one of its targets into both documents, handing the source list filled by
 * WriteVcxproj on to WriteVcxprojFilters. The reading helpers are chained in the order a real
 * value is consumed: Texts cuts a value out and decodes its XML, then ReadMsBuildList or
 * UnescapeMsBuild undoes the MSBuild escaping, or SplitWindowsCommandLine cuts a command into
 * words.
 */
#include "ide/visual_studio_project_writer.h"

#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/string_util.h"
#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "ide/visual_studio_utils.h"
#include "ide/visual_studio_writer.h"
#include "lang/err.h"
#include "model/target.h"

namespace {

// The flags of a row go into one settings object in order, so the rows also show how flags
// combine: for a single-valued setting the last flag wins ("/O2" then "/Od" gives "Disabled"),
// while lists and unrecognised flags are appended.
TEST(VisualStudioProjectWriterTest, ParseClCompileFlag) {
  const struct {
    std::vector<std::string> flags;
    // Filled by position, and all members are strings, so reordering ClCompileSettings would shift
    // these expectations without a compile error.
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
    // The empty flag of the last row is handed on too, which is why its expected text ends in two
    // blanks: one after "/c" and one after nothing.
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
    // A fatal failure in SetUp keeps the test body from running, so no test looks for targets in a
    // build that failed.
    ASSERT_TRUE(run_.Run({{"BUILD.qb", kBuildFile}})) << run_.output();
    // The empty last argument selects the default SDK version, which the "10.0.17134.0" in the
    // include path expected by the Executable test depends on.
    writer_ = std::make_unique<VisualStudioWriter>(
        &run_.setup().build_settings(), VisualStudioVersion::Vs2019, "Win32",
        "");
  }

  // The project and filters documents of the target named `label`.
  void Write(const std::string& label, std::string* project,
             std::string* filters) {
    const Target* target = run_.FindTarget(label);
    // ASSERT macros need a function returning void, hence the output pointers. A failure leaves
    // only this helper; the test goes on with both strings still empty.
    ASSERT_TRUE(target) << label;
    SolutionProject entry("p", "/p.vcxproj", "{GUID}", "/src/", "Win32");
    std::ostringstream project_out;
    std::vector<ProjectSourceItem> items;
    Err err;
    ASSERT_TRUE(WriteVcxproj(*writer_, project_out, entry, target, "-j 8",
                             &items, &err))
        << err.message();
    std::ostringstream filters_out;
    // Needs the items that WriteVcxproj has just listed, so the two calls cannot be swapped.
    WriteVcxprojFilters(*writer_, filters_out, target, items);
    *project = project_out.str();
    *filters = filters_out.str();
  }

  // The "*" in the raw string delimiter lets the text hold a parenthesis followed by a quote, as
  // in "AT=@(list)", without ending the literal. The build language reads "\$" as a plain "$". In
  // "app" the config adds to the target's own values: "/O2" is followed by "/Od", and the
  // subsystem expected is that of the last linker flag without its ",5.02".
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
executable("odd") {
  sources = [ "x;y.cc", "my%20notes.h", "\$(name)@(list).h" ]
  defines = [ "LUA_PATH_DEFAULT=\"./?.lua;./lua modules/?.lua\"",
              "PERCENT=100%", "ESCAPED=%3B", "COST=\$(price)", "AT=@(list)" ]
  include_dirs = [ "inc;v2/", "100%/", "\$(x)/" ]
  cflags = [ "/FIpre;fix.h", "/wd4%", "-DOPT=\$(O);@(I)", "/W3" ]
  ldflags = [ "/SUBSYSTEM:WIN;DOWS" ]
}
static_library("empty") {
}
)*";

  QueryTestRun run_;
  // Declared after run_ and so destroyed before it, because the writer was given a pointer to the
  // build settings reached through run_.
  std::unique_ptr<VisualStudioWriter> writer_;
};

void ExpectContains(const std::string& text,
                    const std::vector<std::string>& parts) {
  // The parts are searched for independently, so their order in the list proves nothing; lines
  // whose order matters have to stand in one part. All missing parts are reported in one run.
  for (const std::string& part : parts)
    EXPECT_NE(std::string::npos, text.find(part)) << part << "\n" << text;
}

TEST_F(VisualStudioProjectTest, Executable) {
  std::string project, filters;
  Write("//:app(//tc:default)", &project, &filters);
  // The same kind of command is expected with bare quotes as the text of a Command element and
  // with "&quot;" as an attribute of Exec. The header d.h is listed as None and so has no command.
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
          "      <Command>call ninja.exe -C \"$(OutDir).\" -j 8 obj/app.main.o"
          "</Command>\n"
          "      <Outputs>$(OutDir)obj/app.main.o</Outputs>\n"
          "    </CustomBuild>\n",
          "    <None Include=\"../../a/b/d.h\" />\n",
          "    <Exec Command=\"call ninja.exe -C &quot;$(OutDir).&quot; -j 8 "
          "app\" />\n",
          "    <Exec Command=\"call ninja.exe -C &quot;$(OutDir).&quot; "
          "-tclean app\" />\n",
      });
  // Filters come in the order in which the sources first need them, so "a/b" stands before its
  // parent "a". main.cc lies in the target's own directory and gets no Filter element.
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

// How MSBuild hands a value to a task: each "%" followed by two
// hexadecimal digits unescaped, all else as it is.
std::string UnescapeMsBuild(std::string_view text) {
  std::string result;
  auto hex = [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    // The bound still admits an escape that ends the text: in "4%25" the "%" is at 1, and 1 + 2 <
    // 4. A "%" without two digits after it is copied as it is.
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) &&
        hex(text[i + 2])) {
      result += static_cast<char>(
          std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      // Skips the digits and never looks at the decoded character again, so "%253B" gives "%3B"
      // and not ";".
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

// How MSBuild reads a list-valued property, metadata or item specification:
// split at each ";" first, empty pieces dropped, then each piece unescaped.
std::vector<std::string> ReadMsBuildList(std::string_view text) {
  std::vector<std::string> items;
  // For example "../../inc%3Bv2;../../100%25;" gives the two items "../../inc;v2" and
  // "../../100%". Unescaping first would cut the first one in half, and the ";" at the end adds no
  // item.
  for (const std::string& piece :
       SplitOnChar(text, ';', SplitWhitespace::kKeep, SplitEmpty::kDrop))
    items.push_back(UnescapeMsBuild(piece));
  return items;
}

// The XML entities the writer uses, decoded.
std::string XmlDecode(std::string text) {
  // "&amp;" has to come last: "&amp;lt;" stands for the text "&lt;", and decoding the ampersand
  // first would turn it into "<".
  const std::pair<const char*, const char*> kEntities[] = {
      {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, c] : kEntities) {
    for (size_t at; (at = text.find(entity)) != std::string::npos;)
      text.replace(at, std::strlen(entity), c);
  }
  return text;
}

// The decoded text of every element `tag`, or of every attribute `tag`.
std::vector<std::string> Texts(const std::string& document,
                               const std::string& tag, bool attribute) {
  // The blank before an attribute name keeps the search from matching the end of a longer name.
  // The ">" directly after an element name means that elements carrying attributes are not found.
  const std::string open = attribute ? " " + tag + "=\"" : "<" + tag + ">";
  const std::string close = attribute ? "\"" : "</" + tag + ">";
  std::vector<std::string> texts;
  for (size_t at = document.find(open); at != std::string::npos;
       at = document.find(open, at)) {
    at += open.size();
    // Quotes inside an attribute value are written as "&quot;", so the next bare quote is the end
    // of the value.
    size_t end = document.find(close, at);
    texts.push_back(XmlDecode(document.substr(at, end - at)));
  }
  return texts;
}

// The target's values are full of ";", "%", "$(" and "@(", and the expected lists are the plain
// texts of the build file. A value that MSBuild would split, unescape or expand by mistake no
// longer matches.
TEST_F(VisualStudioProjectTest, MsBuildReadsValuesBackWhole) {
  std::string project, filters;
  Write("//:odd(//tc:default)", &project, &filters);
  const struct {
    const char* tag;
    bool attribute;
    // The writer's own trailing text, which MSBuild must still expand.
    const char* tail;
    // Each occurrence, read as a list.
    std::vector<std::vector<std::string>> expected;
  } cases[] = {
      {"PreprocessorDefinitions",
       false,
       "%(PreprocessorDefinitions)",
       {{"LUA_PATH_DEFAULT=\"./?.lua;./lua modules/?.lua\"", "PERCENT=100%",
         "ESCAPED=%3B", "COST=$(price)", "AT=@(list)"}}},
      {"AdditionalIncludeDirectories",
       false,
       "$(VSInstallDir)\\VC\\atlmfc\\include;%(AdditionalIncludeDirectories)",
       {{"../../inc;v2", "../../100%", "../../$(x)"}}},
      {"ForcedIncludeFiles", false, "", {{"pre;fix.h"}}},
      {"DisableSpecificWarnings",
       false,
       "%(DisableSpecificWarnings)",
       {{"4%"}}},
      {"SubSystem", false, "", {{"WIN;DOWS"}}},
      {"Include",
       true,
       "",
       {{"QB|Win32"},
        {"../../x;y.cc"},
        {"../../my%20notes.h"},
        {"../../$(name)@(list).h"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    std::vector<std::string> texts = Texts(project, c.tag, c.attribute);
    // Fatal, because the loop below indexes the expected lists by the position in `texts`.
    ASSERT_EQ(c.expected.size(), texts.size()) << project;
    for (size_t i = 0; i < texts.size(); ++i) {
      std::string text = texts[i];
      if (c.tag == std::string_view("AdditionalIncludeDirectories")) {
        // The Windows kits directories come between the target's and the
        // tail.
        text.erase(text.find("C:\\Program Files"));
        // The erase has cut everything from the first kits directory to the end, the tail
        // included. Putting the tail back lets this row pass through the common steps below, which
        // therefore do not test its tail.
        text += c.tail;
      }
      ASSERT_TRUE(text.ends_with(c.tail)) << text;
      // Leaves just the target's own values; the tail's references would otherwise be read as
      // further items.
      text.resize(text.size() - std::strlen(c.tail));
      EXPECT_EQ(c.expected[i], ReadMsBuildList(text)) << texts[i];
    }
  }
  // Single texts, not lists: unescaped only.
  const std::pair<const char*, const char*> kTexts[] = {
      {"AdditionalOptions", "-DOPT=$(O);@(I) %(AdditionalOptions)"},
      {"Outputs", "$(OutDir)obj/odd.x;y.o"},
  };
  for (const auto& [tag, expected] : kTexts) {
    std::vector<std::string> texts = Texts(project, tag, false);
    ASSERT_EQ(1u, texts.size()) << tag;
    EXPECT_EQ(expected, UnescapeMsBuild(texts[0])) << tag;
  }
  // The writer's own references stay references.
  EXPECT_NE(std::string::npos,
            project.find("<Outputs>$(OutDir)obj/odd.x%3By.o</Outputs>"));
  // The comparisons above unescape first and could not tell "%25(" from "%(", so this one looks at
  // the text as written.
  EXPECT_NE(std::string::npos, project.find("%(AdditionalOptions)<"));
  // The filters file names the same items in the same words.
  for (const char* include :
       {"../../x%3By.cc", "../../my%2520notes.h", "../../%24(name)%40(list).h"})
    EXPECT_NE(std::string::npos,
              filters.find("Include=\"" + std::string(include) + "\""))
        << include << "\n"
        << filters;
}

// How a program run by cmd.exe splits its command line into words (the
// rules of the C runtime): blanks outside quotes separate; 2n backslashes
// before a quote give n and the quote opens or closes, 2n+1 give n and a
// literal quote; other backslashes are literal.
std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // `in_word` is kept apart from `word` being empty so that a quoted empty argument still counts
  // as a word.
  bool in_word = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\') {
      size_t n = 0;
      while (i < line.size() && line[i] == '\\') ++n, ++i;
      // At the end of a quoted directory, "out\" followed by a quote has n = 1: the quote becomes
      // part of the word and the quoting stays open. With "out\." the backslash is followed by a
      // dot and is literal.
      if (i < line.size() && line[i] == '"') {
        word.append(n / 2, '\\');
        if (n % 2) {
          word += '"';
        } else {
          quoted = !quoted;
        }
      } else {
        word.append(n, '\\');
        // The inner loop stopped one past the backslashes; stepping back lets the outer increment
        // land on that character instead of skipping it.
        --i;
      }
      in_word = true;
    } else if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

TEST_F(VisualStudioProjectTest, NinjaGetsTheBuildDirectoryAsOneWord) {
  std::string project, filters;
  Write("//:app(//tc:default)", &project, &filters);
  // $(OutDir) is $(SolutionDir), which Visual Studio ends with a backslash.
  const std::string out_dir = "C:\\Users\\First Last\\src\\out\\";
  std::vector<std::string> commands = Texts(project, "Command", true);
  for (const std::string& command : Texts(project, "Command", false))
    commands.push_back(command);
  // Four CustomBuild elements for the .cc files of "app", plus the build and the clean command of
  // the two Exec elements.
  ASSERT_EQ(6u, commands.size()) << project;
  for (std::string command : commands) {
    SCOPED_TRACE(command);
    command.replace(command.find("$(OutDir)"), 9, out_dir);
    std::vector<std::string> words = SplitWindowsCommandLine(command);
    ASSERT_LE(5u, words.size());
    EXPECT_EQ("call", words[0]);
    EXPECT_EQ("ninja.exe", words[1]);
    EXPECT_EQ("-C", words[2]);
    // The dot is what keeps the directory whole. Without it the backslash at the end of $(OutDir)
    // would escape the closing quote, and the arguments after it would run into the directory
    // name.
    EXPECT_EQ(out_dir + ".", words[3]);
    EXPECT_TRUE(words[4] == "-j" || words[4] == "-tclean") << words[4];
  }
}

// A group produces no binary, so it becomes a Utility project with an empty Link element and no
// TargetPath. It has no defines either, which shows that Unicode is the character set used when
// nothing asks for another.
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

// Without sources the item groups are still written, as empty elements. The filters document is
// compared whole: its first group would hold the filters and its second the items.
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
