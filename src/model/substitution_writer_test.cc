/*
 * Checks how patterns with {{placeholders}} turn into path text, Ninja variables, source files and
 * output files, for a source, a target or a linker tool. Most tests walk a table of cases and
 * compare with exact strings, so they depend on the build directory being //out/Debug/ and the
 * second toolchain's area being tc/ below it. MakeTarget() builds the same label for either
 * toolchain, which lets one pattern be compared across both. The targets are not resolved here:
 * they carry what MakeTarget() and the setters in a test give them. One test changes the build
 * directory in the shared build settings and sets it again before its last check.
 */
#include "model/substitution_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lang/filesystem_utils.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/c_tool.h"
#include "model/escape.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/test_with_scope.h"
#include "model/toolchain.h"

namespace {

// The fixture's default toolchain, and a second toolchain "tc" that is not
// the default, each with the target //foo:t built by it.
class SubstitutionWriterTest : public testing::Test {
 protected:
  // The second settings object uses the same build settings as the fixture's own, so both
  // toolchains share one build directory and differ in the subdirectory "tc/".
  SubstitutionWriterTest()
      : tc_settings_(setup_.build_settings(), "tc/"),
        tc_toolchain_(&tc_settings_, Label(SourceDir("//toolchain/"), "tc"),
                      {}) {
    // The two labels differ, which makes these settings those of a toolchain other than the
    // default one; the expected "//foo:t(//toolchain:tc)" depends on that.
    tc_settings_.set_toolchain_label(tc_toolchain_.label());
    tc_settings_.set_default_toolchain_label(setup_.toolchain_label());
    // MakeTarget() fails its check when the toolchain lacks the tool a target needs, so the tools
    // go in before the setup is declared complete.
    TestWithScope::SetUpToolchain(&tc_toolchain_);
    tc_toolchain_.ToolchainSetupComplete();
  }

  // A static library //foo:t (its tool adds the prefix "lib").
  std::unique_ptr<Target> MakeTarget(bool default_toolchain) {
    // Settings and toolchain are picked by the same flag and must stay a pair: the settings decide
    // the output area, the toolchain supplies the tools.
    const Settings* settings =
        default_toolchain ? setup_.settings() : &tc_settings_;
    const Toolchain* toolchain =
        default_toolchain ? setup_.toolchain() : &tc_toolchain_;
    const Label& tc = toolchain->label();
    // The label names the toolchain too, so the two variants of //foo:t have different labels
    // although directory and name agree.
    auto target = std::make_unique<Target>(
        settings, Label(SourceDir("//foo/"), "t", tc.dir(), tc.name()),
        std::set<SourceFile>());
    // The type comes before SetToolchain(), which looks up the target's final tool in the
    // toolchain and returns false if there is none.
    target->set_output_type(OutputType::StaticLibrary);
    Err err;
    // A gtest ASSERT_ macro returns without a value and would not compile in a function that
    // returns the target, hence EXPECT_ here.
    EXPECT_TRUE(target->SetToolchain(toolchain, &err)) << err.message();
    return target;
  }

  // Members are constructed in this order and destroyed in reverse. tc_settings_ takes build
  // settings from setup_, and tc_toolchain_ takes a pointer to tc_settings_, so reordering them
  // would hand out objects that do not exist yet.
  TestWithScope setup_;
  Settings tc_settings_;
  Toolchain tc_toolchain_;
};

// Each case asks for one placeholder of one source in one style. Relative values start from
// //out/Debug/, two levels below the root, so //foo/bar.cc becomes ../../foo/bar.cc, while the
// generated directory lies inside it and is plain gen/foo.
TEST_F(SubstitutionWriterTest, SourceSubstitutionValue) {
  std::unique_ptr<Target> target = MakeTarget(true);
  std::unique_ptr<Target> tc_target = MakeTarget(false);
  constexpr auto kRel = OutputStyle::Relative;
  constexpr auto kAbs = OutputStyle::Absolute;
  struct Case {
    const char* source;
    const SubstitutionType* type;
    OutputStyle style;
    // False passes a null target, which leaves {{source_target_relative}} without a directory to
    // start from, so its value is empty.
    bool with_target;
    // Chooses the settings, and the target as well when there is one.
    bool default_toolchain;
    const char* expected;
  };
  // The name part starts after the last slash or backslash and ends at the last dot after that:
  // b.tar.gz gives b.tar, the dot in a.d/b does not count, and .bashrc gives an empty name because
  // its one dot comes first.
  const Case kCases[] = {
      {"//foo/bar.cc", &SubstitutionSource, kRel, true, true,
       "../../foo/bar.cc"},
      {"//foo/bar.cc", &SubstitutionSourceNamePart, kRel, true, true, "bar"},
      {"//foo/bar.cc", &SubstitutionSourceFilePart, kRel, true, true, "bar.cc"},
      {"//foo/bar.cc", &SubstitutionSourceDir, kRel, true, true, "../../foo"},
      {"//foo/bar.cc", &SubstitutionSourceRootRelativeDir, kRel, true, true,
       "foo"},
      {"//foo/bar.cc", &SubstitutionSourceGenDir, kRel, true, true, "gen/foo"},
      {"//foo/bar.cc", &SubstitutionSourceOutDir, kRel, true, true, "obj/foo"},
      {"//foo/bar.cc", &SubstitutionSourceTargetRelative, kRel, true, true,
       "bar.cc"},
      {"//foo/sub/x.cc", &SubstitutionSourceTargetRelative, kRel, true, true,
       "sub/x.cc"},
      {"//foo/bar.cc", &SubstitutionSourceTargetRelative, kRel, false, true,
       ""},

      {"//foo/bar.cc", &SubstitutionSource, kAbs, true, true, "//foo/bar.cc"},
      {"//foo/bar.cc", &SubstitutionSourceDir, kAbs, true, true, "//foo"},
      {"//foo/bar.cc", &SubstitutionSourceRootRelativeDir, kAbs, true, true,
       "foo"},
      {"//bar.cc", &SubstitutionSourceRootRelativeDir, kAbs, true, true, "."},
      {"//foo/bar.cc", &SubstitutionSourceGenDir, kAbs, true, true,
       "//out/Debug/gen/foo"},
      {"//foo/bar.cc", &SubstitutionSourceOutDir, kAbs, true, true,
       "//out/Debug/obj/foo"},

      // Outside the source tree nothing is rebased.
      {"/usr/include/x.h", &SubstitutionSource, kRel, true, true,
       "/usr/include/x.h"},
      {"/usr/include/x.h", &SubstitutionSource, kAbs, true, true,
       "/usr/include/x.h"},
      {"/usr/include/x.h", &SubstitutionSourceDir, kRel, true, true,
       "/usr/include"},
      {"/usr/include/x.h", &SubstitutionSourceRootRelativeDir, kRel, true, true,
       "/usr/include"},
      {"/usr/include/x.h", &SubstitutionSourceGenDir, kRel, true, true,
       "gen/ABS_PATH/usr/include"},

      // The name without extension.
      {"//a/b.tar.gz", &SubstitutionSourceNamePart, kRel, true, true, "b.tar"},
      {"//a/b", &SubstitutionSourceNamePart, kRel, true, true, "b"},
      {"//a.d/b", &SubstitutionSourceNamePart, kAbs, true, true, "b"},
      {"//a/.bashrc", &SubstitutionSourceNamePart, kAbs, true, true, ""},
      {"", &SubstitutionSourceNamePart, kAbs, true, true, ""},
      {"//a/b.c\\d", &SubstitutionSourceNamePart, kAbs, true, true, "d"},
      {"//a/b\\c.d.e", &SubstitutionSourceNamePart, kAbs, true, true, "c.d"},
      {"//a/b.", &SubstitutionSourceNamePart, kAbs, true, true, "b"},

      // The settings decide the toolchain's area.
      {"//foo/bar.cc", &SubstitutionSourceGenDir, kRel, true, false,
       "tc/gen/foo"},
      {"//foo/bar.cc", &SubstitutionSourceOutDir, kAbs, true, false,
       "//out/Debug/tc/obj/foo"},

      // The Rust placeholders give the source itself; nothing else outside
      // the source placeholders has a value here.
      {"//foo/lib.rs", &RustSubstitutionCrateName, kRel, true, true,
       "../../foo/lib.rs"},
      {"//foo/lib.rs", &RustSubstitutionExterns, kAbs, true, true,
       "//foo/lib.rs"},
      {"//foo/lib.rs", &SubstitutionOutput, kRel, true, true, ""},
      {"//foo/lib.rs", &SubstitutionOutputDir, kRel, true, true, ""},
      {"//foo/lib.rs", &SubstitutionLabel, kRel, true, true, ""},
      {"//foo/bar.cc", &CSubstitutionCFlags, kRel, true, true, ""},
  };
  for (const Case& c : kCases) {
    const Target* t = nullptr;
    if (c.with_target) t = c.default_toolchain ? target.get() : tc_target.get();
    // Chosen apart from the target, since a case with a null target still needs settings to know
    // the output area.
    const Settings* settings =
        c.default_toolchain ? setup_.settings() : &tc_settings_;
    // The message names the source and placeholder, because a failure in the loop would otherwise
    // report the same line for whichever case broke.
    EXPECT_EQ(c.expected,
              SourceSubstitutionValue(t, settings, SourceFile(c.source), c.type,
                                      c.style, SourceDir("//out/Debug/")))
        << c.source << " " << c.type->name;
  }
}

// The build-area directories of a source, relative to the build directory,
// are their source-absolute form rebased onto it, whichever way the value
// is made: for build directories and sources with odd names, "." and ".."
// in them, outside the source tree, and for another toolchain.
TEST_F(SubstitutionWriterTest, SourceAreaDirsAreTheirAbsoluteFormRebased) {
  // The directories cover a name starting with a dot, ".." and "." components, a place outside the
  // source tree, and the source root itself, where the build area and the sources share a
  // directory.
  const char* kBuildDirs[] = {"//out/Debug/", "//out/.d/", "//o/../out/",
                              "//out/./x/",  "/tmp/out/", "//"};
  // Some sources already lie in one of the build directories above, one is itself a directory, and
  // others hold dot components or a backslash, forms a purely textual shortcut could treat
  // differently from a full rebase.
  const char* kSources[] = {
      "//foo/bar.cc",       "//bar.cc",        "//out/Debug/gen/g.cc",
      "//out/.d/obj/h.cc",  "/usr/include/x.h", "//a/../b/c.cc",
      "//x/./y/z.cc",       "//d.d/..x/.y/z.cc", "//foo/sub/",
      "/tmp/out/gen/w.cc",  "//a\\b/c.cc"};
  // Rebasing needs the root's path on disk to relate "//" paths to system paths such as /tmp/out/.
  const std::string root = setup_.build_settings()->root_path();
  // A toolchain whose name is a dot component of its area.
  Settings dot_settings(setup_.build_settings(), "./");
  dot_settings.set_toolchain_label(Label(SourceDir("//toolchain/"), "."));
  dot_settings.set_default_toolchain_label(setup_.toolchain_label());
  for (const char* build_dir : kBuildDirs) {
    // tc_settings_ and dot_settings were constructed on these same build settings, so the new
    // directory applies to them without making them again.
    setup_.build_settings()->set_build_dir(SourceDir(build_dir));
    const SourceDir dir(build_dir);
    const Settings* kSettings[] = {setup_.settings(), &tc_settings_,
                                   &dot_settings};
    for (const Settings* settings : kSettings) {
      for (const char* source : kSources) {
        for (const SubstitutionType* type :
             {&SubstitutionSourceGenDir, &SubstitutionSourceOutDir}) {
          SourceFile file(source);
          // The target is null because these two directories follow from the settings and the
          // source. The Absolute style is not relative to anything, so an empty SourceDir will do.
          std::string absolute =
              SourceSubstitutionValue(nullptr, settings, file, type,
                                      OutputStyle::Absolute, SourceDir());
          // The expectation is computed, not written out: the absolute value rebased by the
          // general function must equal the relative value asked for directly. With //out/Debug/
          // and //foo/bar.cc, both sides are gen/foo.
          EXPECT_EQ(RebasePathString(absolute, dir, root),
                    SourceSubstitutionValue(nullptr, settings, file, type,
                                            OutputStyle::Relative, dir))
              << build_dir << " " << source << " " << type->name;
          // This is not the build directory, so a value made on the assumption that the two are
          // the same would differ from the rebased one here.
          const SourceDir other("//foo/");
          EXPECT_EQ(RebasePathString(absolute, other, root),
                    SourceSubstitutionValue(nullptr, settings, file, type,
                                            OutputStyle::Relative, other))
              << build_dir << " " << source << " " << type->name;
        }
      }
    }
  }
  // The loop leaves the build directory at "//"; the literal expectation below needs //out/Debug/
  // again. The value is then the toolchain's "tc/", the object area "obj" and the source's own
  // foo/sub.
  setup_.build_settings()->set_build_dir(SourceDir("//out/Debug/"));
  EXPECT_EQ("tc/obj/foo/sub",
            SourceSubstitutionValue(nullptr, &tc_settings_,
                                    SourceFile("//foo/sub/x.cc"),
                                    &SubstitutionSourceOutDir,
                                    OutputStyle::Relative,
                                    SourceDir("//out/Debug/")));
}

TEST_F(SubstitutionWriterTest, TargetSubstitutionValue) {
  std::unique_ptr<Target> target = MakeTarget(true);
  std::unique_ptr<Target> tc_target = MakeTarget(false);
  // One placeholder with its value for //foo:t in the default toolchain and in "tc".
  struct Case {
    const SubstitutionType* type;
    const char* in_default;
    const char* in_other;
  };
  // {{root_out_dir}} is "." and not empty in the default toolchain, so that "{{root_out_dir}}/x"
  // stays a relative path instead of becoming "/x". The output name is "libt" because the static
  // library tool's prefix is joined to the name t.
  const Case kCases[] = {
      {&SubstitutionLabel, "//foo:t", "//foo:t(//toolchain:tc)"},
      {&SubstitutionLabelName, "t", "t"},
      {&SubstitutionRootGenDir, "gen", "tc/gen"},
      {&SubstitutionRootOutDir, ".", "tc"},
      {&SubstitutionTargetGenDir, "gen/foo", "tc/gen/foo"},
      {&SubstitutionTargetOutDir, "obj/foo", "tc/obj/foo"},
      {&SubstitutionTargetOutputName, "libt", "libt"},
  };
  for (const Case& c : kCases) {
    std::string value;
    EXPECT_TRUE(TargetSubstitutionValue(target.get(), c.type, &value));
    EXPECT_EQ(c.in_default, value) << c.type->name;
    // The string still holds the value for the default toolchain, so this also requires the call
    // to replace the text and not append to it.
    EXPECT_TRUE(TargetSubstitutionValue(tc_target.get(), c.type, &value));
    EXPECT_EQ(c.in_other, value) << c.type->name;
  }

  const SubstitutionType* kNotTargetTypes[] = {
      &SubstitutionSource, &SubstitutionOutput, &SubstitutionOutputDir,
      &RustSubstitutionCrateName, &SubstitutionLiteral};
  for (const SubstitutionType* type : kNotTargetTypes) {
    // A preset text shows that a refused placeholder leaves the output string alone, so a caller
    // can try another kind of lookup after a false return.
    std::string value = "unchanged";
    EXPECT_FALSE(TargetSubstitutionValue(target.get(), type, &value));
    EXPECT_EQ("unchanged", value) << type->name;
  }
}

// Checks which source wins for a linker placeholder: a value set on the target comes before the
// tool's default, and a target placeholder gives the target's own value.
TEST_F(SubstitutionWriterTest, LinkerSubstitutionValue) {
  std::unique_ptr<Target> target = MakeTarget(true);
  std::unique_ptr<Target> tc_target = MakeTarget(false);
  // A tool made here and not taken from the toolchain, so its defaults can be set freely without
  // touching the fixture's tools.
  CTool tool(Tool::kToolSolink);
  tool.set_default_output_extension(".so");
  tool.set_default_output_dir(ParseTestPattern("{{root_out_dir}}/lib"));

  // Not set on the target: the tool's defaults, the directory expanded for
  // the target as it comes.
  EXPECT_EQ("./lib", LinkerSubstitutionValue(target.get(), &tool,
                                             &SubstitutionOutputDir));
  // The default is a pattern, expanded anew for the target at hand: {{root_out_dir}} is "tc" here
  // and "." above, giving tc/lib and ./lib.
  EXPECT_EQ("tc/lib", LinkerSubstitutionValue(tc_target.get(), &tool,
                                              &SubstitutionOutputDir));
  EXPECT_EQ(".so", LinkerSubstitutionValue(target.get(), &tool,
                                           &SubstitutionOutputExtension));

  target->set_output_dir(SourceDir("//out/Debug/lib/"));
  // A directory set on the target is rebased onto the build directory and loses its trailing
  // slash: //out/Debug/lib/ becomes lib.
  EXPECT_EQ("lib", LinkerSubstitutionValue(target.get(), &tool,
                                           &SubstitutionOutputDir));
  target->set_output_dir(SourceDir("//out/Debug/"));
  // The build directory itself becomes "." and not an empty string, which keeps
  // "{{output_dir}}/name" relative.
  EXPECT_EQ(".", LinkerSubstitutionValue(target.get(), &tool,
                                         &SubstitutionOutputDir));

  // An extension given as "" means none, whatever the tool's default.
  target->set_output_extension("");
  EXPECT_EQ("", LinkerSubstitutionValue(target.get(), &tool,
                                        &SubstitutionOutputExtension));
  // The target stores the extension without a dot, and the placeholder's value has it added: "dll"
  // gives ".dll".
  target->set_output_extension("dll");
  EXPECT_EQ(".dll", LinkerSubstitutionValue(target.get(), &tool,
                                            &SubstitutionOutputExtension));

  target->rust_values().crate_name = "krate";
  EXPECT_EQ("krate", LinkerSubstitutionValue(target.get(), &tool,
                                             &RustSubstitutionCrateName));
  EXPECT_EQ("obj/foo", LinkerSubstitutionValue(target.get(), &tool,
                                               &SubstitutionTargetOutDir));
  // A link step has no single source, so the source placeholder comes out empty.
  EXPECT_EQ("",
            LinkerSubstitutionValue(target.get(), &tool, &SubstitutionSource));
}

// The tool reader refuses a default directory that names itself; a tool made
// in code with one must still not expand without end.
TEST_F(SubstitutionWriterTest, SelfReferentialDefaultOutputDirEnds) {
  std::unique_ptr<Target> target = MakeTarget(true);
  CTool tool(Tool::kToolLink);
  tool.set_default_output_dir(ParseTestPattern("{{output_dir}}/bin"));
  // The inner {{output_dir}} expands to nothing, which leaves the literal rest of the default,
  // "/bin".
  EXPECT_EQ("/bin", LinkerSubstitutionValue(target.get(), &tool,
                                            &SubstitutionOutputDir));
  // The same default reached from a whole pattern: "/bin" followed by "/t".
  EXPECT_EQ("/bin/t",
            ExpandListForLinkerAsOutputs(target.get(), &tool,
                                         ParseTestPattern("{{output_dir}}/t"))
                .value());
}

// Placeholders become references that Ninja fills in, while the literal text between them is
// escaped for the mode and platform of the case.
TEST_F(SubstitutionWriterTest, WritePatternWithNinjaVariables) {
  struct Case {
    const char* pattern;
    EscapingMode mode;
    EscapePlatform platform;
    bool inhibit_quoting;
    const char* expected;
  };
  // A literal "$" is doubled because Ninja would read it as the start of a variable. With quoting
  // on, the quotes enclose the whole pattern including ${in}, so a space in "a b" cannot split the
  // argument; inhibit_quoting drops the quotes but keeps Ninja's own "$ " escape.
  const Case kCases[] = {
      {"cc {{source}} -o {{output}}", EscapingMode::NinjaRawCommand,
       EscapePlatform::Posix, false, "cc ${in} -o ${out}"},
      {"{{source_name_part}}$x", EscapingMode::NinjaRawCommand,
       EscapePlatform::Posix, false, "${source_name_part}$$x"},
      {"a b{{source}}", EscapingMode::NinjaCommand, EscapePlatform::Windows,
       false, "\"a$ b${in}\""},
      {"a b{{source}}", EscapingMode::NinjaCommand, EscapePlatform::Windows,
       true, "a$ b${in}"},
      {"{{inputs}}-{{crate_name}}-{{response_file_name}}",
       EscapingMode::NinjaCommand, EscapePlatform::Windows, false,
       "${in}-${crate_name}-${rspfile}"},
      {"", EscapingMode::Ninja, EscapePlatform::Posix, false, ""},
      {"", EscapingMode::NinjaRawCommand, EscapePlatform::Posix, false, ""},
      // One shell word: an empty one must stay an argument.
      {"", EscapingMode::NinjaCommand, EscapePlatform::Posix, false, "''"},
      {"", EscapingMode::NinjaCommand, EscapePlatform::Current, false, "''"},
      {"", EscapingMode::NinjaCommand, EscapePlatform::Windows, false,
       "\"\""},
      {"", EscapingMode::NinjaCommand, EscapePlatform::Windows, true, ""},
      {"a|b", EscapingMode::NinjaCommand, EscapePlatform::Posix, false,
       "a\\|b"},
  };
  for (const Case& c : kCases) {
    // Fresh options for each case, so no mode or flag carries over from the one before.
    EscapeOptions options;
    options.mode = c.mode;
    options.platform = c.platform;
    options.inhibit_quoting = c.inhibit_quoting;
    std::ostringstream out;
    WritePatternWithNinjaVariables(ParseTestPattern(c.pattern), options, out);
    EXPECT_EQ(c.expected, out.str()) << c.pattern;
  }
}

TEST_F(SubstitutionWriterTest, WriteSourceVariableLines) {
  std::unique_ptr<Target> target = MakeTarget(true);
  EscapeOptions options;
  options.mode = EscapingMode::Ninja;
  // Five placeholders go in and three lines come out. {{source}} is written as Ninja's built-in
  // ${in} and the response file name as ${rspfile}, so neither gets a variable of its own per
  // source.
  SubstitutionTypes types = {&SubstitutionSourceNamePart, &SubstitutionSource,
                             &SubstitutionResponseFileName,
                             &SubstitutionSourceOutDir,
                             &SubstitutionSourceTargetRelative};
  std::ostringstream out;
  WriteSourceVariableLines(target.get(), setup_.settings(),
                           SourceFile("//foo/sub/a b.txt"), types, options,
                           out);
  // The indentation is part of the format: Ninja ties indented variables to the build statement
  // above them. The space in the file name is escaped as "$ ".
  EXPECT_EQ(
      "  source_name_part = a$ b\n"
      "  source_out_dir = obj/foo/sub\n"
      "  source_target_relative = sub/a$ b.txt\n",
      out.str());
}

TEST_F(SubstitutionWriterTest, ExpandListForSourcesIsSourceMajor) {
  SubstitutionList list =
      ParseTestList({"{{source_name_part}}.p", "{{source_dir}}/q"});
  std::vector<SourceFile> sources = {SourceFile("//a/x.cc"),
                                     SourceFile("//b/y.cc")};
  // The old entry must be gone afterwards: this function replaces the list, unlike
  // ExpandListForSourceAsOutputs(), which appends.
  std::vector<std::string> result = {"stale"};
  ExpandListForSources(nullptr, setup_.settings(), list, sources, &result);
  // The outputs of one source stay together, in pattern order, before those of the next.
  // {{source_dir}} comes out in its absolute form, //a.
  std::vector<std::string> expected = {"x.p", "//a/q", "y.p", "//b/q"};
  EXPECT_EQ(expected, result);
}

// Target placeholders in a pattern applied to a source (an action's depfile,
// which has no source at all) give the target's own directories.
TEST_F(SubstitutionWriterTest, ExpandPatternForSourceWithTargetPlaceholders) {
  std::unique_ptr<Target> target = MakeTarget(true);
  std::unique_ptr<Target> tc_target = MakeTarget(false);
  struct Case {
    const char* pattern;
    const char* source;
    bool default_toolchain;
    const char* expected;
  };
  // The results are source files, so the directories appear in absolute form: obj/foo of the
  // target becomes //out/Debug/obj/foo. An empty source works as long as the pattern uses no
  // source placeholder.
  const Case kCases[] = {
      {"{{target_out_dir}}/x.d", "", true, "//out/Debug/obj/foo/x.d"},
      {"{{target_out_dir}}/x.d", "", false, "//out/Debug/tc/obj/foo/x.d"},
      {"{{target_gen_dir}}/{{label_name}}.d", "", true,
       "//out/Debug/gen/foo/t.d"},
      {"{{root_out_dir}}/{{target_output_name}}.d", "", true,
       "//out/Debug/libt.d"},
      {"{{root_gen_dir}}/y.d", "", false, "//out/Debug/tc/gen/y.d"},
      {"{{target_gen_dir}}/{{source_name_part}}.d", "//foo/bar.idl", true,
       "//out/Debug/gen/foo/bar.d"},
      {"{{source_out_dir}}/{{source_file_part}}.o", "//foo/bar.cc", true,
       "//out/Debug/obj/foo/bar.cc.o"},
  };
  const BuildSettings* build_settings = setup_.build_settings();
  for (const Case& c : kCases) {
    const Target* t = c.default_toolchain ? target.get() : tc_target.get();
    // The expanded text has to begin with "/" or "//"; a pattern that gives a bare name ends the
    // program, as BrokenInvariantsAreFatal checks.
    SourceFile file = ExpandPatternForSource(
        t, t->settings(), ParseTestPattern(c.pattern), SourceFile(c.source));
    EXPECT_EQ(c.expected, file.value()) << c.pattern;
  }

  // As a Ninja path, relative to the build directory.
  SourceFile depfile = ExpandPatternForSource(
      target.get(), setup_.settings(),
      ParseTestPattern("{{target_out_dir}}/x.d"), SourceFile());
  // Making an OutputFile takes the build directory off the front: //out/Debug/obj/foo/x.d becomes
  // obj/foo/x.d.
  EXPECT_EQ("obj/foo/x.d", OutputFile(build_settings->build_dir(),
                                      build_settings->root_path(), depfile)
                               .value());

  // Without a target they have no value.
  EXPECT_EQ("/x.d", ExpandPatternForSourceAsText(
                        nullptr, setup_.settings(),
                        ParseTestPattern("{{target_out_dir}}/x.d"),
                        SourceFile("//foo/bar.cc")));
}

TEST_F(SubstitutionWriterTest, ExpandListForSourceAsOutputsAppends) {
  std::unique_ptr<Target> target = MakeTarget(true);
  // Both patterns must land in the build directory to become such short paths. The second starts
  // with it literally, so //out/Debug/bar.idl ends up as bar.idl.
  SubstitutionList list =
      ParseTestList({"{{source_gen_dir}}/{{source_name_part}}.h",
                     "//out/Debug/{{source_file_part}}"});
  // An entry already in the list has to survive in front of the new ones, since callers can
  // collect the outputs of several sources in one vector.
  std::vector<OutputFile> outputs = {OutputFile("kept")};
  ExpandListForSourceAsOutputs(target.get(), setup_.settings(), list,
                               SourceFile("//foo/bar.idl"), &outputs);
  std::vector<OutputFile> expected = {
      OutputFile("kept"), OutputFile("gen/foo/bar.h"), OutputFile("bar.idl")};
  EXPECT_EQ(expected, outputs);
}

TEST_F(SubstitutionWriterTest, LiteralPatterns) {
  SubstitutionList list =
      ParseTestList({"//out/Debug/gen/a.txt", "/abs/b.txt"});
  // The file already there shows that this conversion appends as well.
  std::vector<SourceFile> files = {SourceFile("//kept")};
  PatternsToSourceFiles(list, &files);
  std::vector<SourceFile> expected_files = {SourceFile("//kept"),
                                            SourceFile("//out/Debug/gen/a.txt"),
                                            SourceFile("/abs/b.txt")};
  EXPECT_EQ(expected_files, files);

  std::vector<OutputFile> outputs;
  PatternsToOutputFiles(setup_.settings(), list, &outputs);
  // A file outside the source tree is still expressed from the build directory. Two of the ".."
  // steps leave out/Debug, the third leaves the source root.
  std::vector<OutputFile> expected_outputs = {OutputFile("gen/a.txt"),
                                              OutputFile("../../../abs/b.txt")};
  EXPECT_EQ(expected_outputs, outputs);
}

// Three patterns that break a precondition: a placeholder where a literal is required, a literal
// that is not absolute, and an expansion to the bare name bar.o.
TEST_F(SubstitutionWriterTest, BrokenInvariantsAreFatal) {
  // EXPECT_DEATH runs its statement in a child process, so this vector stays empty here. The
  // expected messages are regular expressions, which is why the braces are escaped.
  std::vector<SourceFile> files;
  EXPECT_DEATH(
      PatternsToSourceFiles(ParseTestList({"//out/{{source}}"}), &files),
      "was expected to be a literal with no \\{\\{substitutions\\}\\}");
  EXPECT_DEATH(PatternsToSourceFiles(ParseTestList({"gen/a.txt"}), &files),
               "was not an absolute path");
  EXPECT_DEATH(
      ExpandPatternForSource(nullptr, setup_.settings(),
                             ParseTestPattern("{{source_name_part}}.o"),
                             SourceFile("//foo/bar.cc")),
      "was not a path beginning in \"/\" or \"//\"");
}

TEST_F(SubstitutionWriterTest, CompilerAndLinkerOutputs) {
  std::unique_ptr<Target> target = MakeTarget(true);
  std::unique_ptr<Target> tc_target = MakeTarget(false);
  // Source and target placeholders can be mixed in a compiler pattern. For //foo/bar.cc the first
  // one joins obj/foo, libt and bar into obj/foo/libt.bar.o.
  SubstitutionList compiler = ParseTestList(
      {"{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o",
       "{{target_gen_dir}}/{{source_file_part}}.d"});
  std::vector<OutputFile> outputs;
  ExpandListForCompilerAsOutputs(target.get(), SourceFile("//foo/bar.cc"),
                                 compiler, &outputs);
  // Appends to the same vector, so one comparison covers both toolchains: the same patterns and
  // source move to tc/ because of the target alone.
  ExpandListForCompilerAsOutputs(tc_target.get(), SourceFile("//foo/bar.cc"),
                                 compiler, &outputs);
  std::vector<OutputFile> expected = {
      OutputFile("obj/foo/libt.bar.o"), OutputFile("gen/foo/bar.cc.d"),
      OutputFile("tc/obj/foo/libt.bar.o"), OutputFile("tc/gen/foo/bar.cc.d")};
  EXPECT_EQ(expected, outputs);

  // The default toolchain's tool serves both targets below, so the "tc" in the second result comes
  // from the target and not from the tool.
  const Tool* solink = setup_.toolchain()->GetTool(Tool::kToolSolink);
  SubstitutionPattern linker = ParseTestPattern(
      "{{root_out_dir}}/{{target_output_name}}{{output_extension}}");
  // The target sets no extension, so the tool's default ".so" is used. The "." of {{root_out_dir}}
  // is kept as it is, giving ./libt.so and not libt.so.
  EXPECT_EQ("./libt.so",
            ExpandListForLinkerAsOutputs(target.get(), solink, linker).value());
  EXPECT_EQ(
      "tc/libt.so",
      ExpandListForLinkerAsOutputs(tc_target.get(), solink, linker).value());
}

}  // namespace
