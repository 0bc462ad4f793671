/*
 * Runs a small build tree and checks what the command-line routines find in its graph. Apart from
 * the last, the tests walk a table of cases and compare text made from each result with the
 * expected text, so a wrong item, a wrong order and a missing item show up alike. The tests that
 * need a graph build it with QueryTestRun and kTree; pattern parsing works on bare settings, and
 * the file-reading test only writes files. Expected target lists follow the order of
 * GetAllGeneratedTargets(), on which these tests therefore depend.
 */
#include "description/command_line_inputs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "description/query_test_util.h"
#include "lang/err.h"
#include "model/config.h"
#include "model/target.h"
#include "model/toolchain.h"

namespace {

// The qb delimiter is needed because the text contains a closing parenthesis followed by a quote,
// as in "//base:lib(//tc:other)", which would end a plain raw string. The dependency on that label
// puts //base:lib, and through its deps //base:base, into a second toolchain. a.cc stands in both
// sources and inputs of lib, which tests that the first list wins.
const std::map<std::string, std::string> kTree = {
    {"BUILD.qb", R"qb(group("all") {
  deps = [ "//app", "//app:gen" ]
})qb"},
    {"app/BUILD.qb", R"qb(group("app") {
  deps = [ "//base:lib", "//base:lib(//tc:other)" ]
}
action("gen") {
  script = "gen.py"
  sources = [ "//base/a.cc" ]
  outputs = [ "$target_gen_dir/out.h" ]
})qb"},
    {"base/BUILD.qb", R"qb(group("base") {
}
static_library("lib") {
  sources = [ "a.cc", "a.h" ]
  public = [ "pub.h" ]
  inputs = [ "in.txt", "a.cc" ]
  data = [ "//data/", "exact.txt" ]
  configs = [ ":cfg" ]
  deps = [ ":base" ]
}
config("cfg") {
  inputs = [ "cfg_in.txt" ]
}
pool("p") {
  depth = 1
})qb"},
};

// The four result sets as one text: "T:<label>" for targets (toolchain
// always shown), "C:", "TC:" and "F:" for configs, toolchains and files.
std::string Describe(const CommandLineInputs& inputs) {
  // The kinds appear in a fixed order, whatever order the inputs had, and each entry ends in a
  // space, which the expected strings repeat.
  std::string text;
  for (const Target* t : inputs.targets)
    text += "T:" + t->label().GetUserVisibleName(true) + " ";
  for (const Config* c : inputs.configs)
    text += "C:" + c->label().GetUserVisibleName(false) + " ";
  for (const Toolchain* t : inputs.toolchains)
    text += "TC:" + t->label().GetUserVisibleName(false) + " ";
  for (const SourceFile& f : inputs.files) text += "F:" + f.value() + " ";
  return text;
}

TEST(CommandLineInputsTest, ResolveCommandLineInputs) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run(kTree)) << run.output();

  struct Case {
    // Never empty in the table below, because the failure messages call back(); the empty list is
    // tested in ResolveErrors.
    std::vector<std::string> inputs;
    bool default_toolchain_only;
    bool ok;
    std::string expected;
  };
  const Case cases[] = {
      // Patterns without a toolchain reach every toolchain unless asked
      // for the default one only.
      {{"//base/*"},
       false,
       true,
       "T://base:base(//tc:default) T://base:base(//tc:other) "
       "T://base:lib(//tc:default) T://base:lib(//tc:other) "},
      {{"//base:*"},
       true,
       true,
       "T://base:base(//tc:default) T://base:lib(//tc:default) "},
      {{"//base:*(//tc:other)"},
       true,
       true,
       "T://base:base(//tc:other) T://base:lib(//tc:other) "},
      {{"//nothing/*"}, false, true, ""},
      // A plain label always means the default toolchain.
      {{"//base"}, false, true, "T://base:base(//tc:default) "},
      {{"base:lib", "//base:lib"}, false, true, "T://base:lib(//tc:default) "},
      {{"//base:cfg"}, false, true, "C://base:cfg "},
      {{"//base:p"}, false, true, ""},
      {{"//tc:other"}, false, true, "TC://tc:other "},
      // What names no item is a file, relative to the working directory.
      {{"base/a.cc", "//nothing"}, false, true, "F://base/a.cc F://nothing "},
      {{"./base/../app/x.cc"}, false, true, "F://app/x.cc "},
      // A failing input keeps what the earlier ones found.
      {{"//base", "//base/*x"}, false, false, "T://base:base(//tc:default) "},
  };
  for (const Case& c : cases) {
    // Made afresh for each case, since the resolver appends to the sets it is given.
    CommandLineInputs found;
    EXPECT_EQ(c.ok, ResolveCommandLineInputs(run.setup(), c.inputs,
                                             c.default_toolchain_only, &found))
        << c.inputs.back();
    EXPECT_EQ(c.expected, Describe(found)) << c.inputs.back();
  }
}

TEST(CommandLineInputsTest, ResolveErrors) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run(kTree)) << run.output();
  CommandLineInputs found;
  // Drops the output of the run, so that the text searched for can come only from the call under
  // test.
  run.ClearOutput();
  EXPECT_FALSE(ResolveCommandLineInputs(run.setup(), {}, false, &found));
  EXPECT_NE(std::string::npos,
            run.output().find("You need to specify a label, file, or pattern."))
      << run.output();

  struct Case {
    std::string text;
    std::string expected;  // The target's label, or a text of the error.
  };
  // The first two cases expect a label and the others a part of the printed error. "//base:a:b"
  // has two colons and does not parse, so its case looks for the general "ERROR" mark only.
  const Case cases[] = {
      {"//base:lib", "//base:lib(//tc:default)"},
      {"base:lib(//tc:other)", "//base:lib(//tc:other)"},
      {"//base:missing", "//base:missing not found."},
      {"//base:cfg", "The \"//base:cfg\" thing\nis not a target."},
      {"//base:a:b", "ERROR"},
  };
  for (const Case& c : cases) {
    run.ClearOutput();
    const Target* target = ResolveTargetFromCommandLine(run.setup(), c.text);
    if (target) {
      EXPECT_EQ(c.expected, target->label().GetUserVisibleName(true));
    } else {
      EXPECT_NE(std::string::npos, run.output().find(c.expected))
          << c.text << ": " << run.output();
    }
  }
}

TEST(CommandLineInputsTest, GetTargetsReferencingFile) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run(kTree)) << run.output();
  const std::vector<const Target*> all =
      run.setup().builder().GetAllGeneratedTargets();
  const Label default_toolchain = run.setup().loader()->GetDefaultToolchain();

  // Indexed by the value of FileReferenceKind, so the names must stand in the order of the enum,
  // and a new kind needs a name here.
  const char* kKindNames[] = {"sources", "public", "inputs",
                              "data",    "script", "outputs"};
  struct Case {
    const char* file;
    bool default_toolchain_only;
    std::string expected;
  };
  // The expected text leaves out the default toolchain and shows any other. The generated paths
  // follow from the tree: $target_gen_dir/out.h in //app becomes //out/gen/app/out.h, and the
  // library of the second toolchain lies below //out/other/.
  const Case cases[] = {
      // Listed as a source and as an input: reported once, as a source.
      {"//base/a.cc", false,
       "//app:gen sources, //base:lib sources, "
       "//base:lib(//tc:other) sources, "},
      {"//base/a.cc", true, "//app:gen sources, //base:lib sources, "},
      {"//base/pub.h", true, "//base:lib public, "},
      {"//base/in.txt", true, "//base:lib inputs, "},
      {"//base/cfg_in.txt", true, "//base:lib inputs, "},
      // A data entry with a trailing '/' holds every file below it.
      {"//data/deep/file.txt", true, "//base:lib data, "},
      {"//base/exact.txt", true, "//base:lib data, "},
      {"//base/exact.txt.old", true, ""},
      {"//app/gen.py", true, "//app:gen script, "},
      {"//out/gen/app/out.h", true, "//app:gen outputs, "},
      {"//out/obj/base/lib.a", false, "//base:lib outputs, "},
      {"//out/other/obj/base/lib.a", false,
       "//base:lib(//tc:other) outputs, "},
  };
  for (const Case& c : cases) {
    std::vector<FileReference> refs;
    GetTargetsReferencingFile(default_toolchain, all, SourceFile(c.file),
                              c.default_toolchain_only, &refs);
    std::string text;
    for (const FileReference& ref : refs) {
      text += ref.target->label().GetUserVisibleName(
                  ref.target->label().GetToolchainLabel() != default_toolchain) +
              " " + kKindNames[static_cast<int>(ref.kind)] + ", ";
    }
    EXPECT_EQ(c.expected, text) << c.file;
  }
}

TEST(CommandLineInputsTest, ParseLabelPatternList) {
  BuildSettings build_settings;
  struct Case {
    const char* text;
    bool ok;
    std::string expected;
  };
  const Case cases[] = {
      {"", true, ""},
      {" //a/* ; ;//b:c ", true, "//a/* //b:c "},
      {"//a:*(//tc:x);//b/**", false, "//a:*(//tc:x) "},
  };
  for (const Case& c : cases) {
    std::vector<LabelPattern> patterns;
    Err err;
    EXPECT_EQ(c.ok, ParseLabelPatternList(build_settings, c.text, &patterns,
                                          &err))
        << c.text;
    EXPECT_EQ(!c.ok, err.has_error()) << c.text;
    std::string text;
    for (const LabelPattern& pattern : patterns)
      text += pattern.Describe() + " ";
    EXPECT_EQ(c.expected, text) << c.text;
  }
}

// The selection of the IDE writers' --filters: the order is that of the
// targets given, never that of the patterns, and only a wholly empty text
// means "everything".
TEST(CommandLineInputsTest, SelectTargetsByFilters) {
  QueryTestRun run;
  ASSERT_TRUE(run.Run(kTree)) << run.output();
  std::vector<const Target*> all =
      run.setup().builder().GetAllGeneratedTargets();
  struct Case {
    const char* filters;
    bool ok;
    const char* expected;
  };
  const Case cases[] = {
      {"", true,
       "//:all(//tc:default) //app:app(//tc:default) //app:gen(//tc:default) "
       "//base:base(//tc:default) //base:base(//tc:other) "
       "//base:lib(//tc:default) //base:lib(//tc:other) "},
      {"//base:lib;//app/*", true,
       "//app:app(//tc:default) //app:gen(//tc:default) "
       "//base:lib(//tc:default) //base:lib(//tc:other) "},
      {"//base:*(//tc:other)", true,
       "//base:base(//tc:other) //base:lib(//tc:other) "},
      {" ; ", true, ""},
      {"//nothing/*", true, ""},
      {"//app:*;//b/**", false, ""},
  };
  for (const Case& c : cases) {
    // Starts with one target in it to show that the call clears the vector; with " ; " that target
    // would otherwise be left in a result that should be empty.
    std::vector<const Target*> selected = {all.front()};
    Err err;
    EXPECT_EQ(c.ok, SelectTargetsByFilters(run.setup().build_settings(), all,
                                           c.filters, &selected, &err))
        << c.filters;
    EXPECT_EQ(!c.ok, err.has_error()) << c.filters;
    std::string text;
    // After a failure the contents are not looked at; the text stays empty, which is what the
    // failing case expects.
    if (c.ok) {
      for (const Target* target : selected)
        text += target->label().GetUserVisibleName(true) + " ";
    }
    EXPECT_EQ(c.expected, text) << c.filters;
  }
}

TEST(CommandLineInputsTest, ReadCommandLineFileAcceptsParentComponents) {
  QueryTestRun run;
  ASSERT_TRUE(run.tree().WriteFile("a/list.txt", "//x\n"));
  // Creates the directory b, so that the path "b/../a" leads through a directory that exists.
  ASSERT_TRUE(run.tree().WriteFile("b/keep", ""));
  std::string contents;
  EXPECT_TRUE(ReadCommandLineFile("b/../a/list.txt", &contents));
  EXPECT_EQ("//x\n", contents);
  // The directories exist, so it is the absent file alone that makes the call fail.
  EXPECT_FALSE(ReadCommandLineFile("b/../a/missing.txt", &contents));
}

}  // namespace
