/*
 * Checks the Ninja script as exact text under a fake environment, and the project writer on whole
 * generated trees. The writer tests run generation on the tree from MakeTree, call WriteXcodeFiles
 * through Write and look at the files on disk. TargetList cuts the project down to its target
 * names in order, so one comparison shows which targets were chosen, how they are named and how
 * they are sorted. Other facts are found as text fragments, which must match the printed form down
 * to tabs and quotes. MakeTree is shared, so a target added to it can change what several tests
 * expect.
 */
#include "ide/xcode_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "base/env_vars.h"
#include "base/files/file_util.h"
#include "description/query_test_util.h"
#include "lang/err.h"

namespace {

// An environment that holds only the given variables.
class FakeEnvVars : public EnvVars {
 public:
  explicit FakeEnvVars(std::map<std::string, std::string> values)
      : values_(std::move(values)) {}

  // A variable held with an empty value is still found: the result is true and the value "". That
  // lets a case tell "set but empty" from "not set". `value` may be null when only the presence
  // matters.
  bool Get(std::string_view name, std::string* value) const override {
    auto found = values_.find(std::string(name));
    if (found == values_.end()) return false;
    if (value) *value = found->second;
    return true;
  }

 private:
  std::map<std::string, std::string> values_;
};

TEST(XcodeWriterTest, BuildNinjaScript) {
  // No case sets these two variables, so they appear by name although their table entries ask for
  // a copy of the value.
  const std::string kPassThrough =
      "ICECC_VERSION=\"$ICECC_VERSION\" "
      "ICECC_CLANG_REMOTE_CPP=\"$ICECC_CLANG_REMOTE_CPP\" ";
  struct Case {
    std::string target;
    std::string ninja;
    std::string extra_args;
    std::map<std::string, std::string> env;
    std::string expected;
  };
  // In the first case LANG is set but empty and so stays "$LANG", while the empty target leaves
  // two spaces in the note and no last word on the command line. In the second HOME is pasted as
  // '/home/u', but TMPDIR stays "$TMPDIR" although it is set, because its entry does not allow a
  // copy.
  const Case cases[] = {
      {"",
       "",
       "",
       {{"LANG", ""}},
       "echo note: 'Compile and copy  via ninja'\n"
       "exec env -i HOME=\"$HOME\" LANG=\"$LANG\" PATH=\"$PATH\" "
       "USER=\"$USER\" TMPDIR=\"$TMPDIR\" " +
           kPassThrough + "'ninja' -C '.'\nexit 1\n"},
      {"base",
       "/opt/ninja",
       "-j8",
       {{"HOME", "/home/u"}, {"TMPDIR", "/tmp/x"}},
       "echo note: 'Compile and copy base via ninja'\n"
       "exec env -i HOME='/home/u' LANG=\"$LANG\" PATH=\"$PATH\" "
       "USER=\"$USER\" TMPDIR=\"$TMPDIR\" " +
           kPassThrough + "'/opt/ninja' -C '.' -j8 'base'\nexit 1\n"},
      // Nothing pasted in can end its quotes; the extra arguments are the
      // user's own shell text.
      {"it's $(x)",
       "nin'ja",
       "-j 2 -v",
       {{"USER", "o'brien"}, {"PATH", "/bin:`id`:$HOME"}},
       "echo note: 'Compile and copy it'\\''s $(x) via ninja'\n"
       "exec env -i HOME=\"$HOME\" LANG=\"$LANG\" PATH='/bin:`id`:$HOME' "
       "USER='o'\\''brien' TMPDIR=\"$TMPDIR\" " +
           kPassThrough +
           "'nin'\\''ja' -C '.' -j 2 -v 'it'\\''s $(x)'\nexit 1\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, BuildNinjaScript(c.target, c.ninja, c.extra_args,
                                           FakeEnvVars(c.env)));
  }
}

// The link tool puts a binary straight into root_out_dir. That is why the product directory of an
// executable without an output_dir comes out as the build directory, and why the same executable
// in a toolchain "other" is built as "other/tool".
constexpr char kToolchain[] = R"(toolchain("default") {
  tool("stamp") {
    command = "touch {{output}}"
  }
  tool("cxx") {
    command = "c++ -c {{source}} -o {{output}}"
    outputs = [ "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o" ]
  }
  tool("objcxx") {
    command = "c++ -c {{source}} -o {{output}}"
    outputs = [ "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o" ]
  }
  tool("alink") {
    command = "ar rcs {{output}} {{inputs}}"
    outputs = [ "{{target_out_dir}}/{{target_output_name}}.a" ]
  }
  tool("link") {
    command = "c++ -o {{output}} {{inputs}}"
    outputs = [ "{{root_out_dir}}/{{target_output_name}}" ]
  }
  tool("copy_bundle_data") {
    command = "cp {{source}} {{output}}"
  }
  tool("compile_xcassets") {
    command = "true"
  }
}
)";

// A bundle target with the directories all at its root.
std::string Bundle(const std::string& name, const std::string& type,
                   const std::string& rest) {
  // `rest` is pasted as build-file text before the closing brace, so it must consist of whole
  // lines. The root directory is named after the target, which is where the writer gets the
  // product from: "App" gives "App.bundle".
  return "create_bundle(\"" + name + "\") {\n  product_type = \"" + type +
         "\"\n  bundle_root_dir = \"$root_out_dir/" + name +
         ".bundle\"\n  bundle_contents_dir = bundle_root_dir\n"
         "  bundle_resources_dir = bundle_root_dir\n"
         "  bundle_executable_dir = bundle_root_dir\n" +
         rest + "}\n";
}

// Spelled out again because the writer's own constants sit in its unnamed namespace and cannot be
// reached from here.
const char kApp[] = "com.apple.product-type.application";
const char kUnitTest[] = "com.apple.product-type.bundle.unit-test";
const char kUiTest[] = "com.apple.product-type.bundle.ui-testing";

std::map<std::string, std::string> MakeTree(const std::string& extra = "") {
  std::string build = R"(executable("tool") {
  sources = [ "tool.cc", "tool.h" ]
}
executable("bin_tool") {
  output_dir = "$root_out_dir/bin"
}
static_library("lib") {
  sources = [ "lib/lib.cc" ]
  public = [ "lib/lib.h" ]
  inputs = [ "lib/data.txt" ]
}
action("gen") {
  script = "gen.py"
  outputs = [ "$target_gen_dir/gen.cc" ]
}
source_set("gen_user") {
  sources = get_target_outputs(":gen")
  deps = [ ":gen" ]
}
source_set("support") {
  sources = [ "app/main_xctest.mm", "app/helper.mm" ]
}
executable("app_bin") {
  sources = [ "app/main.mm" ]
  output_name = "App"
  deps = [ ":support" ]
}
bundle_data("app_bin_data") {
  sources = [ "$root_out_dir/App" ]
  outputs = [ "{{bundle_executable_dir}}/{{source_file_part}}" ]
  public_deps = [ ":app_bin" ]
}
source_set("ui_sources") {
  sources = [ "ui/ui_xctest.mm" ]
}
)";
  build += Bundle("App", kApp,
                  "  deps = [ \":app_bin_data\" ]\n"
                  "  xcode_extra_attributes = {\n    FOO___BAR = \"1\"\n  }\n");
  // An application by its product type, so its "_runner" ending is the only reason it gets no
  // target.
  build += Bundle("App_runner", kApp, "");
  // Names its host by label, "App", not by the product "App.bundle". It has no dependencies, so
  // test sources listed for it can only come from the host.
  build += Bundle("app_unittests_module", kUnitTest,
                  "  xcode_test_application_name = \"App\"\n");
  // Has test sources of its own, which App does not link, so the two modules must end up with
  // different files.
  build += Bundle("app_ui_module", kUiTest,
                  "  xcode_test_application_name = \"App\"\n"
                  "  deps = [ \":ui_sources\" ]\n");
  // The empty product type keeps it out of the project.
  build += Bundle("plain_bundle", "", "");
  build += extra;
  return {{"tc/BUILD.qb", kToolchain}, {"BUILD.qb", build}};
}

std::string ReadProject(const QueryTestRun& run) {
  // The result of the read is not checked here; the Failures test takes an empty text to mean that
  // no project was written.
  std::string text;
  ReadWholeFile(run.tree().SystemPath("out/products.xcodeproj/project.pbxproj"),
                &text);
  return text;
}

// The names in the project's target list, each followed by '|'.
std::string TargetList(const std::string& project) {
  size_t begin = project.find("\t\t\ttargets = (\n");
  size_t end = project.find("\t\t\t);", begin);
  std::string names;
  for (size_t pos = project.find("/* ", begin); pos < end;
       pos = project.find("/* ", pos)) {
    size_t close = project.find(" */", pos);
    names += project.substr(pos + 3, close - pos - 3) + "|";
    pos = close;
  }
  return names;
}

bool Write(QueryTestRun& run, const XcodeWriterOptions& options, Err* err) {
  return WriteXcodeFiles(run.setup().build_settings(), run.setup().builder(),
                         options, err);
}

TEST(XcodeWriterTest, WritesProjectAndWorkspace) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run(MakeTree())) << run.output();
  Err err;
  ASSERT_TRUE(Write(run, XcodeWriterOptions(), &err)) << err.message();
  std::string project = ReadProject(run);

  // Packed executables, runners and bundles without a type get no target;
  // a UI-test module loses its suffix.
  EXPECT_EQ("sources|All|App|app_ui|app_unittests_module|bin_tool|tool|",
            TargetList(project));
  // The build directory is "out"; with no "-" in it, the whole name becomes the configuration
  // name.
  EXPECT_NE(std::string::npos, project.find("name = out;"));
  EXPECT_NE(std::string::npos, project.find("SDKROOT = macosx;"));
  EXPECT_NE(std::string::npos, project.find("\"FOO___BAR\" = 1;"));
  EXPECT_NE(std::string::npos,
            project.find("explicitFileType = \"compiled.mach-o.executable\"; "
                         "includeInIndex = 0; path = tool; "));
  EXPECT_NE(
      std::string::npos,
      project.find("path = App.bundle; sourceTree = BUILT_PRODUCTS_DIR;"));
  // Products land in the build directory unless they say otherwise.
  EXPECT_EQ(std::string::npos, project.find("CONFIGURATION_BUILD_DIR = .."));
  // The target bin_tool sets output_dir to "$root_out_dir/bin", which is "bin" once rebased to the
  // build directory.
  EXPECT_NE(std::string::npos, project.find("CONFIGURATION_BUILD_DIR = bin;"));
  // The source root as seen from out/, with the trailing slash removed.
  EXPECT_NE(std::string::npos, project.find("\t\t\tpath = ..;\n"));

  // Sources, headers, inputs, scripts and build files are indexed; generated
  // files are not.
  for (const char* path :
       {"path = tool.h;", "path = lib/lib.h;", "path = lib/data.txt;",
        "path = gen.py;", "path = BUILD.qb;", "path = tc/BUILD.qb;"}) {
    EXPECT_NE(std::string::npos, project.find(path)) << path;
  }
  // The file is gathered as a source of gen_user and then dropped because it lies under the build
  // directory.
  EXPECT_EQ(std::string::npos, project.find("gen.cc"));

  // The unit tests get their host's test sources, the UI tests their own,
  // both marked as not to be compiled; each depends on the host.
  EXPECT_NE(std::string::npos,
            project.find("/* main_xctest.mm in Sources */ = {isa = "
                         "PBXBuildFile; fileRef = "));
  EXPECT_NE(std::string::npos,
            project.find("/* ui_xctest.mm */; settings = { COMPILER_FLAGS = "
                         "\"--help\"; }; };"));
  // One dependency belongs to the unit-test module and one to the UI-test module. The second
  // search starts one character later so that it cannot match the first one again.
  size_t first = project.find("isa = PBXTargetDependency;");
  ASSERT_NE(std::string::npos, first);
  EXPECT_NE(std::string::npos,
            project.find("isa = PBXTargetDependency;", first + 1));
  EXPECT_NE(std::string::npos, project.find("remoteInfo = App;"));

  std::string workspace;
  ASSERT_TRUE(ReadWholeFile(
      run.tree().SystemPath("out/all.xcworkspace/contents.xcworkspacedata"),
      &workspace));
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Workspace version = \"1.0\">\n"
      "  <FileRef location = \"group:products.xcodeproj\"></FileRef>\n"
      "</Workspace>\n",
      workspace);
}

// Each call builds a new XcodeWriter from the same graph, so equal text shows that neither the ids
// nor the order depend on anything but the input. The workspace name is set as well, to check that
// it replaces "all" in the path.
TEST(XcodeWriterTest, SecondWriteKeepsFiles) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run(MakeTree())) << run.output();
  XcodeWriterOptions options;
  options.workspace_name = "ws";
  Err err;
  ASSERT_TRUE(Write(run, options, &err)) << err.message();
  const std::string paths[] = {
      run.tree().SystemPath("out/products.xcodeproj/project.pbxproj"),
      run.tree().SystemPath("out/ws.xcworkspace/contents.xcworkspacedata")};
  std::string before = ReadProject(run);
  struct stat first[2];
  // Taken between the two writes; the inode numbers recorded here are the reference for the
  // comparison below.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(0, stat(paths[i].c_str(), &first[i]));

  ASSERT_TRUE(Write(run, options, &err)) << err.message();
  // Same text, ids included, and the files were not replaced.
  EXPECT_EQ(before, ReadProject(run));
  for (int i = 0; i < 2; ++i) {
    struct stat second;
    ASSERT_EQ(0, stat(paths[i].c_str(), &second));
    // A file that is replaced by a new one gets another inode, so an equal number shows that the
    // old file is still in place.
    EXPECT_EQ(first[i].st_ino, second.st_ino) << paths[i];
  }
}

// Runs the same tree with different filters and switches. The first two cases differ in whether
// app_bin_data is selected, which decides whether app_bin keeps a target; the last shows that for
// iOS no executable gets a target, while the bundles stay.
TEST(XcodeWriterTest, OptionsAndTargetOs) {
  struct Case {
    const char* name;
    std::vector<std::string> switches;
    std::string filters;
    std::string expected_targets;
    // Left empty when only the target list matters: searching for an empty string succeeds at
    // position 0.
    std::string expected_text;
  };
  const Case cases[] = {
      // An executable counts as packed only when its bundle data is
      // selected as well.
      {"filters", {}, "//:tool;//:app_bin", "sources|All|app_bin|tool|", ""},
      // The executable is packed by a bundle even when a filter names it.
      {"packed", {}, "//:app_bin_data;//:app_bin", "sources|All|", ""},
      {"ios",
       {"--args=target_os=\"ios\""},
       "",
       "sources|All|App|app_ui|app_unittests_module|",
       "\t\t\t\tSDKROOT = iphoneos;\n\t\t\t\tTARGETED_DEVICE_FAMILY = "
       "\"1,2\";\n"},
  };
  for (const Case& c : cases) {
    // A new run for each case, so that no case reads the project another one wrote.
    QueryTestRun run;
    ASSERT_TRUE(run.Run(MakeTree(), c.switches)) << run.output();
    XcodeWriterOptions options;
    options.dir_filters_string = c.filters;
    Err err;
    ASSERT_TRUE(Write(run, options, &err)) << c.name << ": " << err.message();
    std::string project = ReadProject(run);
    EXPECT_EQ(c.expected_targets, TargetList(project)) << c.name;
    EXPECT_NE(std::string::npos, project.find(c.expected_text)) << c.name;
  }
}

// The group depends on the targets in the toolchain "other", so that they are generated there
// besides the default ones. Its raw string uses the delimiter * because the text holds a
// parenthesis followed by a quote, which would end a plain raw string. Solo is packed and named
// like App but has no tests around it.
TEST(XcodeWriterTest, TargetsOfAnotherToolchain) {
  // The same executable and bundle in a second toolchain.
  std::map<std::string, std::string> tree =
      MakeTree(Bundle("Solo", kApp, "") + R"*(group("both") {
  deps = [ ":tool(//tc:other)", ":Solo(//tc:other)" ]
}
)*");
  std::string other = kToolchain;
  // Replaces the nine characters of "default" with its quotes, at their first occurrence, which is
  // the name in the toolchain line. Both toolchains then stand in the same build file and differ
  // in nothing but the name.
  other.replace(other.find("\"default\""), 9, "\"other\"");
  tree["tc/BUILD.qb"] += other;
  QueryTestRun run;
  ASSERT_TRUE(run.Run(tree)) << run.output();
  Err err;
  ASSERT_TRUE(Write(run, XcodeWriterOptions(), &err)) << err.message();
  std::string project = ReadProject(run);

  EXPECT_EQ(
      "sources|All|App|Solo|Solo_other|app_ui|app_unittests_module|bin_tool|"
      "tool|tool_other|",
      TargetList(project));
  // Each script builds its own target's output: the short names are the
  // default toolchain's.
  for (const char* script :
       {"'ninja' -C '.' 'tool'\\n", "'ninja' -C '.' 'other/tool'\\n",
        "'ninja' -C '.' 'Solo'\\n",
        "'ninja' -C '.' 'other/obj/Solo.stamp'\\n"}) {
    EXPECT_NE(std::string::npos, project.find(script)) << script;
  }
  // The product keeps its file name.
  EXPECT_NE(std::string::npos,
            project.find("name = tool_other;\n\t\t\tproductName = tool;"));
}

// Covers the places where the writer can stop: the host lookup for unit tests in Build, the host
// lookup for UI tests in AddTestDependencies, the filters, and the writing of the file. The bundle
// "host" has a product type and so is in the list of bundles, which is why its case gives a
// different message from a name that no bundle has.
TEST(XcodeWriterTest, Failures) {
  struct Case {
    const char* name;
    std::string extra;
    std::string filters;
    std::string blocker;  // A file where the writer needs a directory.
    // When empty, the test asks only that some error is set, as for the filter.
    std::string expected_message;
    std::string expected_help;  // Contained in the help text.
  };
  const Case cases[] = {
      {"missing host",
       Bundle("lost_unittests_module", kUnitTest,
              "  xcode_test_application_name = \"Missing\"\n"),
       "", "", "cannot find host application bundle \"Missing\"", ""},
      {"host not an application",
       Bundle("host", "com.apple.product-type.bundle", "") +
           Bundle("bad_ui_module", kUiTest,
                  "  xcode_test_application_name = \"host\"\n"),
       "", "", "host application target \"host\" not an application bundle",
       ""},
      {"bad filter", "", "//:tool;//b/**", "", "", ""},
      {"unwritable", "", "", "out/products.xcodeproj",
       "Unable to create directory.", "products.xcodeproj"},
  };
  for (const Case& c : cases) {
    QueryTestRun run;
    ASSERT_TRUE(run.Run(MakeTree(c.extra))) << run.output();
    if (!c.blocker.empty()) {
      // Placed after generation and before the write: with a plain file at this path, the
      // directory for project.pbxproj cannot be created.
      ASSERT_TRUE(run.tree().WriteFile(c.blocker, "not a directory"));
    }
    XcodeWriterOptions options;
    options.dir_filters_string = c.filters;
    Err err;
    EXPECT_FALSE(Write(run, options, &err)) << c.name;
    EXPECT_TRUE(err.has_error()) << c.name;
    if (!c.expected_message.empty()) {
      EXPECT_EQ(c.expected_message, err.message()) << c.name;
    }
    // An empty expected_help is found in any text, so this check counts only for the case that
    // sets it.
    EXPECT_NE(std::string::npos, err.help_text().find(c.expected_help))
        << c.name << ": " << err.help_text();
    // Nothing is written when the project cannot be built.
    if (c.blocker.empty()) {
      EXPECT_EQ("", ReadProject(run)) << c.name;
    }
  }
}

}  // namespace
