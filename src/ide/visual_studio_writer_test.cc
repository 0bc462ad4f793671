/*
 * Tests the Visual Studio writer from two sides. Some tests run a small build tree through run_,
 * call WriteVisualStudioFiles() on its result and then read out/all.sln back or check that it is
 * absent. The others fill a VisualStudioWriter by hand and look at what BuildFolderTree() and
 * MakeSlnText() make of it. In both kinds the run has to succeed first, because the build settings
 * and the builder are taken from its setup.
 */
#include "ide/visual_studio_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/files/file_util.h"
#include "description/query_test_util.h"
#include "gtest/gtest.h"
#include "ide/visual_studio_utils.h"
#include "lang/err.h"
#include "run/builder.h"

namespace {

// A directory counts as existing too, and a failed stat() for whatever reason counts as absent.
bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

class VisualStudioWriterTest : public testing::Test {
 protected:
  // Has to come before Write(), which takes the settings and the builder that this run leaves in
  // run_.
  bool Run(const std::map<std::string, std::string>& files) {
    return run_.Run(files);
  }

  // The solution name is left empty so that the default "all" applies; that is why the tests look
  // for out/all.sln.
  bool Write(const std::string& filters, bool no_deps, Err* err) {
    return WriteVisualStudioFiles(
        &run_.setup().build_settings(), run_.setup().builder(),
        VisualStudioVersion::Vs2019, "", filters, "", "", no_deps, err);
  }

  // The names of the projects listed in the solution, in order.
  std::vector<std::string> SolutionProjects() {
    std::string text;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can be used only in functions
    // that return void.
    EXPECT_TRUE(ReadWholeFile(run_.tree().SystemPath("out/all.sln"), &text));
    std::vector<std::string> names;
    // This type GUID marks project entries. Folder entries start with a different one, as the
    // SlnText test shows, so they are skipped here. The string ends with the quote that opens the
    // name.
    const std::string start =
        "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"";
    for (size_t at = text.find(start); at != std::string::npos;
         at = text.find(start, at + 1)) {
      // The name runs from the end of the match up to the next quote: an entry that goes on with
      // app", "obj/... gives app.
      size_t begin = at + start.size();
      names.push_back(text.substr(begin, text.find('"', begin) - begin));
    }
    return names;
  }

  QueryTestRun run_;
};

// One project per directory, sorted by the project path.
std::map<std::string, std::string> ThreeDirectories() {
  // //:app reaches //a:a through deps but //b:b only through data_deps, and there in the toolchain
  // //tc:other. A selection with dependencies therefore has to follow both kinds of edge and keep
  // the toolchain, which shows in the project name b_other.
  return {
      {"BUILD.qb", R"*(executable("app") {
  sources = [ "main.cc" ]
  deps = [ "//a:a" ]
  data_deps = [ "//b:b(//tc:other)" ]
}
action("gen") {
  script = "gen.py"
  outputs = [ "$target_gen_dir/x" ]
}
)*"},
      {"a/BUILD.qb", R"(static_library("a") {
  sources = [ "a.cc" ]
}
)"},
      {"b/BUILD.qb", R"(source_set("b") {
  sources = [ "b.cc" ]
}
)"},
  };
}

// The cases share one run and write the same solution file one after another, so each read also
// shows that the previous selection was replaced.
TEST_F(VisualStudioWriterTest, Selection) {
  ASSERT_TRUE(Run(ThreeDirectories())) << run_.output();
  const struct {
    const char* filters;
    bool no_deps;
    std::vector<std::string> projects;
  } cases[] = {
      // The action gets no project; //b:b is only in the other toolchain.
      {"", false, {"app", "a", "b_other"}},
      {"", true, {"app", "a", "b_other"}},
      {"//:app", false, {"app", "a", "b_other"}},
      {"//:app", true, {"app"}},
      {"//a:*;//b/*", true, {"a", "b_other"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filters);
    Err err;
    ASSERT_TRUE(Write(c.filters, c.no_deps, &err)) << err.message();
    std::vector<std::string> projects = SolutionProjects();
    // With both sides sorted, the comparison is about which projects were chosen and not about
    // their order in the solution.
    std::sort(projects.begin(), projects.end());
    std::vector<std::string> expected = c.projects;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, projects);
  }
}

// Covers a pattern that matches no target, one that matches nothing but an action, and one that is
// rejected as a pattern.
TEST_F(VisualStudioWriterTest, Failures) {
  ASSERT_TRUE(Run(ThreeDirectories())) << run_.output();
  const struct {
    const char* filters;
    const char* message;
  } cases[] = {
      {"//nothing:*", "No Visual Studio projects generated."},
      {"//:gen", "No Visual Studio projects generated."},
      {"//:a:b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filters);
    Err err;
    EXPECT_FALSE(Write(c.filters, false, &err));
    ASSERT_TRUE(err.has_error());
    // An empty expected message means that an error is required but its text is not checked.
    if (*c.message) {
      EXPECT_EQ(c.message, err.message());
    }
  }
  // One check after the loop is enough for the three cases, since a solution written by an earlier
  // one would still be there.
  EXPECT_FALSE(Exists(run_.tree().SystemPath("out/all.sln")));
}

TEST_F(VisualStudioWriterTest, WriteErrorNamesTheFile) {
  ASSERT_TRUE(Run(ThreeDirectories())) << run_.output();
  // A directory where the solution should go cannot be replaced.
  ASSERT_TRUE(
      CreateDirectoryTree(run_.tree().SystemPath("out/all.sln"), nullptr));
  Err err;
  EXPECT_FALSE(Write("", false, &err));
  // The path is looked for in the help text, not in the message.
  EXPECT_NE(std::string::npos, err.help_text().find("all.sln"))
      << err.help_text();
}

TEST_F(VisualStudioWriterTest, UnsupportedOutputType) {
  // The toolchain defines a rust_rlib tool so that the run itself succeeds and the failure comes
  // from the writer. The group is a supported target, yet the one library still makes the whole
  // call fail and no solution appears.
  ASSERT_TRUE(Run({{"BUILD.qb", R"(group("fine") {
}
rust_library("mycrate") {
  crate_root = "lib.rs"
  sources = [ "lib.rs" ]
}
)"},
                   {"tc/BUILD.qb", R"(toolchain("default") {
  tool("stamp") {
    command = "touch {{output}}"
  }
  tool("rust_rlib") {
    command = "rustc {{source}}"
    outputs = [ "{{target_out_dir}}/lib{{crate_name}}.rlib" ]
  }
}
)"}})) << run_.output();
  Err err;
  EXPECT_FALSE(Write("", false, &err));
  EXPECT_EQ(
      "Visual Studio doesn't support 'mycrate' target output type: "
      "rust_library",
      err.message());
  EXPECT_FALSE(Exists(run_.tree().SystemPath("out/all.sln")));
}

// Only the exact string "x64" selects the x64 platform. Another letter case, a list holding the
// string, and no assignment at all give Win32.
TEST_F(VisualStudioWriterTest, Platform) {
  const struct {
    const char* target_cpu;
    const char* expected;
  } cases[] = {
      {"\"x64\"", "x64"},
      {"\"X64\"", "Win32"},
      {"[ \"x64\" ]", "Win32"},
      {"", "Win32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target_cpu);
    // Each case needs a run of its own, because target_cpu is set in the build config that the run
    // reads.
    QueryTestRun run;
    std::string config = "set_default_toolchain(\"//tc:default\")\n";
    if (*c.target_cpu)
      config += std::string("target_cpu = ") + c.target_cpu + "\n";
    ASSERT_TRUE(run.Run(
        {{"build/config.qb", config}, {"BUILD.qb", "group(\"g\") {\n}\n"}}))
        << run.output();
    Err err;
    ASSERT_TRUE(WriteVisualStudioFiles(
        &run.setup().build_settings(), run.setup().builder(),
        VisualStudioVersion::Vs2015, "", "", "", "", false, &err))
        << err.message();
    std::string text;
    ASSERT_TRUE(ReadWholeFile(run.tree().SystemPath("out/all.sln"), &text));
    // The two leading tabs tie the match to the solution's own configuration line; the lines of
    // projects have a GUID after the tabs.
    EXPECT_NE(std::string::npos, text.find(std::string("\t\tQB|") + c.expected +
                                           " = QB|" + c.expected + "\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("# Visual Studio 2015\n"));
  }
}

// A writer whose projects live in the given directories, one each, in that
// order.
struct FolderCase {
  const char* name;
  // Directories end in a separator, as label_dir_path does, while the expected folder paths below
  // have none.
  std::vector<std::string> project_dirs;
  std::string root;
  // Each folder's path and its parent's path ("" at the top level).
  std::vector<std::pair<std::string, std::string>> folders;
  // Each project's parent folder.
  std::vector<std::string> project_parents;
};

TEST_F(VisualStudioWriterTest, BuildFolderTree) {
  ASSERT_TRUE(Run({{"BUILD.qb", "group(\"g\") {\n}\n"}})) << run_.output();
  // In the third case the paths share the characters /src/base, but that is a folder of its own,
  // so the root drops back to /src. In the fifth case /src gets an entry because a project lives
  // there; in the second it is just the root and gets none.
  const FolderCase cases[] = {
      {"one directory",
       {"/src/a/", "/src/a/"},
       "/src/a",
       {{"/src/a", ""}},
       {"/src/a", "/src/a"}},
      {"intermediate folder",
       {"/src/a/x/", "/src/b/"},
       "/src",
       {{"/src/a", ""}, {"/src/a/x", "/src/a"}, {"/src/b", ""}},
       {"/src/a/x", "/src/b"}},
      {"common prefix is not a directory",
       {"/src/base/", "/src/base_util/"},
       "/src",
       {{"/src/base", ""}, {"/src/base_util", ""}},
       {"/src/base", "/src/base_util"}},
      {"no common directory",
       {"/a/x/", "/b/y/", "/c/z/"},
       "",
       {{"/a", ""},
        {"/a/x", "/a"},
        {"/b", ""},
        {"/b/y", "/b"},
        {"/c", ""},
        {"/c/z", "/c"}},
       {"/a/x", "/b/y", "/c/z"}},
      {"project at the root",
       {"/src/", "/src/a/b/"},
       "/src",
       {{"/src", ""}, {"/src/a", "/src"}, {"/src/a/b", "/src/a"}},
       {"/src", "/src/a/b"}},
      // The root keeps the first path's separators, which the walk up the
      // other path never meets: it ends at the top instead.
      {"separators that differ",
       {"/s\\a/x/", "/s/a/y/"},
       "/s\\a",
       {{"/s", ""}, {"/s/a", "/s"}, {"/s/a/y", "/s/a"}, {"/s\\a/x", ""}},
       {"/s\\a/x", "/s/a/y"}},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    VisualStudioWriter writer(&run_.setup().build_settings(),
                              VisualStudioVersion::Vs2019, "Win32", "");
    // The paths /p0, /p1 and so on rise with the index, so the projects are already in the sorted
    // order BuildFolderTree() expects.
    for (size_t i = 0; i < c.project_dirs.size(); i++) {
      writer.projects.push_back(std::make_unique<SolutionProject>(
          "p", "/p" + std::to_string(i), "{G}", c.project_dirs[i], "Win32"));
    }
    BuildFolderTree(&writer);
    EXPECT_EQ(c.root, writer.root_folder_path);
    std::vector<std::pair<std::string, std::string>> folders;
    for (const auto& folder : writer.folders) {
      folders.emplace_back(folder->path, folder->parent_folder
                                             ? folder->parent_folder->path
                                             : std::string());
      // A folder's GUID depends on its path and the folder seed alone, so it stays the same from
      // one run to the next.
      EXPECT_EQ(MakeVisualStudioGuid(folder->path, kGuidSeedFolder),
                folder->guid);
      EXPECT_EQ(LastPathComponent(folder->path), folder->name);
    }
    // The order counts as well: folders are expected in byte order of their paths, where '/' sorts
    // before '\'.
    EXPECT_EQ(c.folders, folders);
    std::vector<std::string> parents;
    for (const auto& project : writer.projects)
      parents.push_back(project->parent_folder->path);
    EXPECT_EQ(c.project_parents, parents);
  }
}

TEST_F(VisualStudioWriterTest, SlnText) {
  ASSERT_TRUE(Run({{"BUILD.qb", "group(\"g\") {\n}\n"}})) << run_.output();
  VisualStudioWriter writer(&run_.setup().build_settings(),
                            VisualStudioVersion::Vs2017, "x64", "");
  // b is added before a, so the expected text holds only if the sort by path takes effect. The
  // platforms differ on purpose: under the solution's QB|x64, project b must map to its own
  // QB|Win32.
  writer.projects.push_back(std::make_unique<SolutionProject>(
      "b", "/src/out/obj/b/b.vcxproj", "{B}", "/src/b/", "Win32"));
  writer.projects.push_back(std::make_unique<SolutionProject>(
      "a", "/src/out/obj/a/a.vcxproj", "{A}", "/src/a/", "x64"));
  SortSolutionEntries(&writer.projects);
  // Must follow the sort, since the folders are built from sorted projects.
  BuildFolderTree(&writer);
  std::string a = MakeVisualStudioGuid("/src/a", kGuidSeedFolder);
  std::string b = MakeVisualStudioGuid("/src/b", kGuidSeedFolder);
  // Paths are relative to /src/out/, so /src/a becomes ../a and the project file becomes
  // obj/a/a.vcxproj. The common root /src has no entry, which leaves both folders at the top level
  // and NestedProjects with project lines alone.
  EXPECT_EQ(
      "Microsoft Visual Studio Solution File, Format Version 12.00\n"
      "# Visual Studio 2017\n"
      "Project(\"{2150E333-8FDC-42A3-9474-1A3956D46DE8}\") = \"(a)\", "
      "\"../a\", \"" +
          a +
          "\"\n"
          "EndProject\n"
          "Project(\"{2150E333-8FDC-42A3-9474-1A3956D46DE8}\") = \"(b)\", "
          "\"../b\", \"" +
          b +
          "\"\n"
          "EndProject\n"
          "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"a\", "
          "\"obj/a/a.vcxproj\", \"{A}\"\n"
          "EndProject\n"
          "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"b\", "
          "\"obj/b/b.vcxproj\", \"{B}\"\n"
          "EndProject\n"
          "Global\n"
          "\tGlobalSection(SolutionConfigurationPlatforms) = preSolution\n"
          "\t\tQB|x64 = QB|x64\n"
          "\tEndGlobalSection\n"
          "\tGlobalSection(ProjectConfigurationPlatforms) = postSolution\n"
          "\t\t{A}.QB|x64.ActiveCfg = QB|x64\n"
          "\t\t{A}.QB|x64.Build.0 = QB|x64\n"
          "\t\t{B}.QB|x64.ActiveCfg = QB|Win32\n"
          "\t\t{B}.QB|x64.Build.0 = QB|Win32\n"
          "\tEndGlobalSection\n"
          "\tGlobalSection(SolutionProperties) = preSolution\n"
          "\t\tHideSolutionNode = FALSE\n"
          "\tEndGlobalSection\n"
          "\tGlobalSection(NestedProjects) = preSolution\n"
          "\t\t{A} = " +
          a +
          "\n"
          "\t\t{B} = " +
          b +
          "\n"
          "\tEndGlobalSection\n"
          "EndGlobal\n",
      MakeSlnText(writer, "/src/out/"));
}

}  // namespace
