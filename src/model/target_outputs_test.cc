/*
 * Checks which tool, stamp and output files a target gets from its type, sources, names and
 * toolchain. A test makes a target, sets its sources, output names and patterns, and then usually
 * resolves it, which attaches a toolchain and computes the outputs that the expectations read.
 * What a target is given has to be in place before it is resolved, since the results are worked
 * out at that point. Two toolchains with the same tools are at hand, and their outputs differ by
 * the "tc/" directory. The last two tests hold the ways of asking for many sources at once against
 * asking source by source, so that the quick paths cannot drift from the plain one.
 */
#include "model/target_outputs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/output_file.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/c_tool.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/test_with_scope.h"
#include "model/tool.h"
#include "model/toolchain.h"

namespace {

// Keeps the order and any duplicates of the list, so comparing the result with a vector of strings
// checks the order of the outputs as well as their text.
std::vector<std::string> Texts(const std::vector<OutputFile>& files) {
  std::vector<std::string> result;
  for (const OutputFile& file : files) result.push_back(file.value());
  return result;
}

std::vector<std::string> Texts(const std::vector<SourceFile>& files) {
  std::vector<std::string> result;
  for (const SourceFile& file : files) result.push_back(file.value());
  return result;
}

// Replaces "{root}" by the toolchain's root output directory ("." or "tc")
// and "{tc}" by its prefix below the build directory ("" or "tc/").
std::string ForToolchain(std::string text, bool default_toolchain) {
  // With the default toolchain "{root}/bar" becomes "./bar" and "{tc}bar" becomes "bar"; with the
  // other one both become "tc/bar". The two keys are needed because the default toolchain's root
  // is written "." in some outputs and dropped in others.
  const std::pair<std::string, std::string> kReplacements[] = {
      {"{root}", default_toolchain ? "." : "tc"},
      {"{tc}", default_toolchain ? "" : "tc/"}};
  for (const auto& [from, to] : kReplacements) {
    // The next search starts after the text just put in, so a replacement is not itself searched.
    // When the replacement is empty that is the same position, where the rest of the text has
    // moved up.
    for (size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
      text.replace(pos, from.size(), to);
    }
  }
  return text;
}

// The fixture's default toolchain, and a toolchain "tc" with the same tools
// that is not the default.
class TargetOutputsTest : public testing::Test {
 protected:
  // The settings come first because the toolchain is built with a pointer to them. Its label
  // exists only once it is built, so the settings learn it in the body.
  TargetOutputsTest()
      : tc_settings_(setup_.build_settings(), "tc/"),
        tc_toolchain_(&tc_settings_, Label(SourceDir("//toolchain/"), "tc"),
                      {}) {
    // The two labels differ, //toolchain:tc against the fixture's own, and that difference is what
    // makes "tc" a toolchain other than the default.
    tc_settings_.set_toolchain_label(tc_toolchain_.label());
    tc_settings_.set_default_toolchain_label(setup_.toolchain_label());
    // The tools go in before the setup is declared complete; MakeToolchainWith() keeps the same
    // order.
    TestWithScope::SetUpToolchain(&tc_toolchain_);
    tc_toolchain_.ToolchainSetupComplete();
  }

  // Returns a target that has no toolchain attached yet, only settings and a label that name one.
  // The caller adds sources and values and then calls Resolve(), or SetToolchain() where the
  // computed outputs are not wanted. The same default_toolchain value must be passed to Resolve().
  std::unique_ptr<Target> MakeTarget(std::string_view dir,
                                     std::string_view name, OutputType type,
                                     bool default_toolchain = true) {
    // Settings and label have to come from the same toolchain, so both are chosen by the one flag.
    const Settings* settings =
        default_toolchain ? setup_.settings() : &tc_settings_;
    const Label& tc =
        (default_toolchain ? setup_.toolchain() : &tc_toolchain_)->label();
    // The label carries the toolchain too: "//foo/" and "bar" with default_toolchain false make
    // the target bar of //foo in //toolchain:tc, distinct from the one of the same name in the
    // default toolchain.
    auto target = std::make_unique<Target>(
        settings, Label(SourceDir(dir), name, tc.dir(), tc.name()),
        std::set<SourceFile>());
    target->set_output_type(type);
    return target;
  }

  // Sets the toolchain and computes the outputs; the toolchain must have
  // the target's final tool.
  void Resolve(Target* target, bool default_toolchain = true) {
    ResolveWith(target,
                default_toolchain ? setup_.toolchain() : &tc_toolchain_);
  }

  // A toolchain with the fixture's tools, `tool` replacing the one of its
  // name.
  std::unique_ptr<Toolchain> MakeToolchainWith(std::unique_ptr<Tool> tool) {
    // It takes the default toolchain's settings and label, so targets from MakeTarget() with its
    // default argument fit it. The tests hold the result in a local declared before their targets,
    // which therefore are destroyed first.
    auto toolchain = std::make_unique<Toolchain>(
        setup_.settings(), setup_.toolchain_label(), std::set<SourceFile>());
    TestWithScope::SetUpToolchain(toolchain.get());
    // Has to follow SetUpToolchain(), which would otherwise put the fixture's tool of that name in
    // the place of this one, and to come before the setup is completed.
    toolchain->SetTool(std::move(tool));
    toolchain->ToolchainSetupComplete();
    return toolchain;
  }

  // The ASSERT macros need a function that returns void, so errors are reported here instead of
  // being returned. A failure ends this helper, not the test that called it.
  static void ResolveWith(Target* target, const Toolchain* toolchain) {
    Err err;
    // The toolchain goes first, because the output patterns that ComputeOutputFiles() fills in
    // belong to its tools.
    ASSERT_TRUE(target->SetToolchain(toolchain, &err)) << err.message();
    ASSERT_TRUE(target->ComputeOutputFiles(&err)) << err.message();
  }

  // sources() gives access to the list itself, so adding to it does not record the file's kind.
  // The kind is set by hand here, and it matters: a Rust source changes the final tool of several
  // target types.
  static void AddSource(Target* target, const char* path) {
    SourceFile file(path);
    target->sources().push_back(file);
    target->source_types_used().Set(file.kind());
  }

  // The order of these three members matters. tc_settings_ is built from setup_'s build settings
  // and tc_toolchain_ from the address of tc_settings_, and destruction runs the other way round.
  TestWithScope setup_;
  Settings tc_settings_;
  Toolchain tc_toolchain_;
};

// The name follows from the output type, the presence of Rust sources and the crate type, so no
// toolchain is attached here. With Rust sources, an explicit crate type wins over the output type:
// an Executable with Cdylib gives the cdylib tool, and even a Group with Bin gives the Rust binary
// tool.
TEST_F(TargetOutputsTest, FinalToolName) {
  struct Case {
    OutputType type;
    bool rust_sources;
    RustCrateType crate_type;
    const char* tool;
  };
  // Auto leaves the choice to the output type: with Rust sources a SharedLibrary becomes a dylib
  // and a StaticLibrary a staticlib, while a LoadableModule keeps its C linker tool and a Group
  // its stamp.
  const RustCrateType kAuto = RustCrateType::Auto;
  const Case kCases[] = {
      {OutputType::Unknown, false, kAuto, Tool::kToolNone},
      {OutputType::Group, false, kAuto, Tool::kToolStamp},
      {OutputType::Executable, false, kAuto, Tool::kToolLink},
      {OutputType::SharedLibrary, false, kAuto, Tool::kToolSolink},
      {OutputType::LoadableModule, false, kAuto, Tool::kToolSolinkModule},
      {OutputType::StaticLibrary, false, kAuto, Tool::kToolAlink},
      {OutputType::SourceSet, false, kAuto, Tool::kToolStamp},
      {OutputType::Copy, false, kAuto, Tool::kToolStamp},
      {OutputType::Action, false, kAuto, Tool::kToolStamp},
      {OutputType::ActionForeach, false, kAuto, Tool::kToolStamp},
      {OutputType::BundleData, false, kAuto, Tool::kToolStamp},
      {OutputType::CreateBundle, false, kAuto, Tool::kToolStamp},
      {OutputType::GeneratedFile, false, kAuto, Tool::kToolStamp},
      {OutputType::RustLibrary, false, kAuto, Tool::kToolNone},
      {OutputType::RustProcMacro, false, kAuto, Tool::kToolNone},
      // A crate type without Rust sources plays no part.
      {OutputType::Executable, false, RustCrateType::Cdylib, Tool::kToolLink},

      {OutputType::Executable, true, kAuto, Tool::kToolRustBin},
      {OutputType::SharedLibrary, true, kAuto, Tool::kToolRustDylib},
      {OutputType::StaticLibrary, true, kAuto, Tool::kToolRustStaticlib},
      {OutputType::RustLibrary, true, kAuto, Tool::kToolRustRlib},
      {OutputType::RustProcMacro, true, kAuto, Tool::kToolRustMacro},
      {OutputType::LoadableModule, true, kAuto, Tool::kToolSolinkModule},
      {OutputType::Group, true, kAuto, Tool::kToolStamp},
      {OutputType::Group, true, RustCrateType::Bin, Tool::kToolRustBin},
      {OutputType::Executable, true, RustCrateType::Cdylib,
       Tool::kToolRustCdylib},
      {OutputType::StaticLibrary, true, RustCrateType::Dylib,
       Tool::kToolRustDylib},
      {OutputType::RustLibrary, true, RustCrateType::ProcMacro,
       Tool::kToolRustMacro},
      {OutputType::SharedLibrary, true, RustCrateType::Rlib,
       Tool::kToolRustRlib},
      {OutputType::Executable, true, RustCrateType::Staticlib,
       Tool::kToolRustStaticlib},
  };
  for (const Case& c : kCases) {
    std::unique_ptr<Target> target = MakeTarget("//foo/", "t", c.type);
    // One Rust file is enough to make the target count as having Rust sources. The crate type is
    // set in either case, so the rows without the file show that it has no effect on its own.
    if (c.rust_sources) AddSource(target.get(), "//foo/lib.rs");
    target->rust_values().crate_type = c.crate_type;
    EXPECT_EQ(c.tool, FinalToolName(target.get()))
        << OutputTypeName(c.type) << " rust=" << c.rust_sources << " crate "
        << static_cast<int>(c.crate_type);
  }
}

// Covers the kinds that have no compiler along with those that do. The last row passes a bare
// number instead of a named kind, so a value the table does not name must also end in kToolNone.
TEST_F(TargetOutputsTest, CompilerToolName) {
  struct Case {
    SourceFileKind kind;
    const char* tool;
  };
  const Case kCases[] = {
      {SourceFileKind::Unknown, Tool::kToolNone},
      {SourceFileKind::Reserved, Tool::kToolAsm},
      {SourceFileKind::C, Tool::kToolCc},
      {SourceFileKind::Cpp, Tool::kToolCxx},
      {SourceFileKind::Header, Tool::kToolNone},
      {SourceFileKind::ObjC, Tool::kToolObjC},
      {SourceFileKind::ObjCpp, Tool::kToolObjCxx},
      {SourceFileKind::Asm, Tool::kToolAsm},
      {SourceFileKind::Rc, Tool::kToolRc},
      {SourceFileKind::Object, Tool::kToolNone},
      {SourceFileKind::Def, Tool::kToolNone},
      {SourceFileKind::Rust, Tool::kToolRustBin},
      {SourceFileKind::Go, Tool::kToolNone},
      {static_cast<SourceFileKind>(13), Tool::kToolNone},
  };
  // Both sides are const char*, so EXPECT_EQ compares addresses and not text. The function has to
  // return the Tool constant itself; an equal string stored elsewhere would fail.
  for (const Case& c : kCases)
    EXPECT_EQ(c.tool, CompilerToolName(c.kind)) << static_cast<int>(c.kind);
}

// The library tool's prefix "lib" is put before the name unless the name already starts with it or
// the target overrides the prefix. Thus foo gives libfoo, libfoo stays as it is, and foo with the
// override stays foo. An output name takes the place of the label's name before this, so foo with
// bar gives libbar.
TEST_F(TargetOutputsTest, TargetOutputName) {
  struct Case {
    const char* name;
    const char* output_name;
    bool prefix_override;
    const char* expected;
  };
  const Case kCases[] = {
      {"foo", "", false, "libfoo"},      {"libfoo", "", false, "libfoo"},
      {"foo", "", true, "foo"},          {"foo", "bar", false, "libbar"},
      {"foo", "libbar", true, "libbar"},
  };
  for (const Case& c : kCases) {
    std::unique_ptr<Target> target =
        MakeTarget("//a/", c.name, OutputType::StaticLibrary);
    target->set_output_name(c.output_name);
    target->set_output_prefix_override(c.prefix_override);
    // Attaching the toolchain is enough here. The prefix comes from the target's final tool, and
    // the name can be asked for without computing the output files.
    ASSERT_TRUE(target->SetToolchain(setup_.toolchain()));
    EXPECT_EQ(c.expected, target->TargetOutputName()) << c.name;
  }

  // The link tool has no prefix, which never changes the name.
  std::unique_ptr<Target> exe =
      MakeTarget("//a/", "foo", OutputType::Executable);
  ASSERT_TRUE(exe->SetToolchain(setup_.toolchain()));
  EXPECT_EQ("foo", exe->TargetOutputName());
}

// Every output type with the fixture's tools, in the default toolchain and
// in one that is not the default.
TEST_F(TargetOutputsTest, ComputeOutputFilesByType) {
  // The expected texts hold "{root}" and "{tc}", which ForToolchain() fills in, so each row serves
  // for both toolchains.
  struct Case {
    OutputType type;
    bool rust;
    const char* dependency_output;
    const char* link_output;
    std::vector<std::string> runtime_outputs;
    std::vector<std::string> computed_outputs;
  };
  // Outputs in the root directory appear in two spellings. In the default toolchain the
  // executable's dependency and runtime outputs are "./bar", straight from the pattern, but its
  // computed output is the normalised "bar". Types that end in a stamp have no computed outputs,
  // because the stamp is not one of them.
  const Case kCases[] = {
      {OutputType::Group, false, "{tc}obj/foo/bar.stamp", "", {}, {}},
      {OutputType::SourceSet, false, "{tc}obj/foo/bar.stamp", "", {}, {}},
      {OutputType::BundleData, false, "{tc}obj/foo/bar.stamp", "", {}, {}},
      {OutputType::CreateBundle, false, "{tc}obj/foo/bar.stamp", "", {}, {}},
      {OutputType::Executable,
       false,
       "{root}/bar",
       "",
       {"{root}/bar"},
       {"{tc}bar"}},
      {OutputType::LoadableModule,
       false,
       "{root}/libbar.so",
       "",
       {"{root}/libbar.so"},
       {"{tc}libbar.so"}},
      {OutputType::SharedLibrary,
       false,
       "{root}/libbar.so",
       "{root}/libbar.so",
       {"{root}/libbar.so"},
       {"{tc}libbar.so"}},
      {OutputType::StaticLibrary,
       false,
       "{tc}obj/foo/libbar.a",
       "{tc}obj/foo/libbar.a",
       {},
       {"{tc}obj/foo/libbar.a"}},
      // With Rust sources the Rust tools build them.
      {OutputType::Executable,
       true,
       "{tc}obj/foo/krate",
       "",
       {"{tc}obj/foo/krate"},
       {"{tc}obj/foo/krate"}},
      {OutputType::SharedLibrary,
       true,
       "{tc}obj/foo/krate.so",
       "{tc}obj/foo/krate.so",
       {},
       {"{tc}obj/foo/krate.so"}},
      {OutputType::StaticLibrary,
       true,
       "{tc}obj/foo/krate.a",
       "{tc}obj/foo/krate.a",
       {},
       {"{tc}obj/foo/krate.a"}},
      {OutputType::RustLibrary,
       true,
       "{tc}obj/foo/krate.rlib",
       "{tc}obj/foo/krate.rlib",
       {},
       {"{tc}obj/foo/krate.rlib"}},
      {OutputType::RustProcMacro,
       true,
       "{tc}obj/foo/krate.so",
       "{tc}obj/foo/krate.so",
       {},
       {"{tc}obj/foo/krate.so"}},
  };
  for (bool default_toolchain : {true, false}) {
    for (const Case& c : kCases) {
      // Names the row and toolchain in a failure message, as the expectations below are shared by
      // all the rows.
      SCOPED_TRACE(std::string(OutputTypeName(c.type)) +
                   (c.rust ? " rust" : "") +
                   (default_toolchain ? "" : " in tc"));
      std::unique_ptr<Target> target =
          MakeTarget("//foo/", "bar", c.type, default_toolchain);
      if (c.rust) {
        // Adding the Rust file moves the target to the Rust tools, whose files are named after the
        // crate. The outputs are therefore "krate" with an extension, although the target is
        // called bar, and the crate name must be set before resolving.
        AddSource(target.get(), "//foo/lib.rs");
        target->rust_values().crate_name = "krate";
      }
      Resolve(target.get(), default_toolchain);
      EXPECT_EQ(ForToolchain(c.dependency_output, default_toolchain),
                target->dependency_output_file().value());
      // Libraries that others link against have a link output. For executables, loadable modules
      // and the stamp types it stays empty.
      EXPECT_EQ(ForToolchain(c.link_output, default_toolchain),
                target->link_output_file().value());
      std::vector<std::string> runtime;
      for (const std::string& text : c.runtime_outputs)
        runtime.push_back(ForToolchain(text, default_toolchain));
      EXPECT_EQ(runtime, Texts(target->runtime_outputs()));
      std::vector<std::string> computed;
      for (const std::string& text : c.computed_outputs)
        computed.push_back(ForToolchain(text, default_toolchain));
      EXPECT_EQ(computed, Texts(target->computed_outputs()));
    }
  }
}

// An Unknown target has kToolNone as its final tool, so attaching a toolchain fails. Computing the
// outputs still succeeds and leaves them empty, which means that success alone does not show that
// a target has outputs.
TEST_F(TargetOutputsTest, UnknownTypeHasNoOutputs) {
  std::unique_ptr<Target> target =
      MakeTarget("//foo/", "bar", OutputType::Unknown);
  EXPECT_FALSE(target->SetToolchain(setup_.toolchain()));
  Err err;
  EXPECT_TRUE(target->ComputeOutputFiles(&err));
  EXPECT_TRUE(target->dependency_output_file().value().empty());
  EXPECT_TRUE(target->computed_outputs().empty());
}

// A stamp takes the output name when one is set and the label's name otherwise. The directory
// still comes from the label: //a:b renamed to c gives obj/a/c.stamp.
TEST_F(TargetOutputsTest, StampUsesOutputName) {
  std::unique_ptr<Target> group = MakeTarget("//a/", "b", OutputType::Group);
  Resolve(group.get());
  EXPECT_EQ("obj/a/b.stamp", group->dependency_output_file().value());

  std::unique_ptr<Target> renamed = MakeTarget("//a/", "b", OutputType::Group);
  renamed->set_output_name("c");
  Resolve(renamed.get());
  EXPECT_EQ("obj/a/c.stamp", renamed->dependency_output_file().value());
}

TEST_F(TargetOutputsTest, DeclaredOutputs) {
  const BuildSettings* build_settings = setup_.build_settings();

  // The build directory is //out/Debug/, so //out/Debug/gen/foo/a.h is stored as gen/foo/a.h. The
  // stamp is the file dependents wait for and is kept apart from the declared outputs.
  std::unique_ptr<Target> action =
      MakeTarget("//foo/", "act", OutputType::Action);
  action->action_values().outputs =
      ParseTestList({"//out/Debug/gen/foo/a.h", "//out/Debug/gen/foo/a.cc"});
  Resolve(action.get());
  EXPECT_EQ("obj/foo/act.stamp", action->dependency_output_file().value());
  EXPECT_EQ((std::vector<std::string>{"gen/foo/a.h", "gen/foo/a.cc"}),
            Texts(action->computed_outputs()));

  std::unique_ptr<Target> generated =
      MakeTarget("//foo/", "gen", OutputType::GeneratedFile);
  generated->action_values().outputs =
      ParseTestList({"//out/Debug/gen/foo/g.json"});
  Resolve(generated.get());
  EXPECT_EQ((std::vector<std::string>{"gen/foo/g.json"}),
            Texts(generated->computed_outputs()));

  // Source-major: every pattern of the first source, then the next.
  std::unique_ptr<Target> foreach =
      MakeTarget("//foo/", "each", OutputType::ActionForeach);
  AddSource(foreach.get(), "//foo/x.idl");
  AddSource(foreach.get(), "//foo/y.idl");
  // For //foo/x.idl the directory placeholder gives gen/foo and the name part x, so the two
  // patterns give gen/foo/x.h and gen/foo/x.cc before y.idl is looked at.
  foreach
    ->action_values().outputs =
        ParseTestList({"{{source_gen_dir}}/{{source_name_part}}.h",
                       "{{source_gen_dir}}/{{source_name_part}}.cc"});
  Resolve(foreach.get());
  std::vector<std::string> expected = {"gen/foo/x.h", "gen/foo/x.cc",
                                       "gen/foo/y.h", "gen/foo/y.cc"};
  EXPECT_EQ(expected, Texts(foreach->computed_outputs()));
  std::vector<SourceFile> as_files;
  // The same outputs in the same order, but as source-absolute paths: index 1 is the second
  // pattern of the first source and index 2 the first pattern of the second.
  foreach
    ->action_values().GetOutputsAsSourceFiles(foreach.get(), &as_files);
  // Stops the test if the list is short, since the lines below index into it.
  ASSERT_EQ(4u, as_files.size());
  EXPECT_EQ("//out/Debug/gen/foo/x.cc", as_files[1].value());
  // Turning a source path back into an OutputFile must give the computed output again, so the two
  // forms name the same file.
  EXPECT_EQ("gen/foo/y.h", OutputFile(build_settings->build_dir(),
                                      build_settings->root_path(), as_files[2])
                               .value());

  // In the other toolchain {{source_out_dir}} for a file in //foo is tc/obj/foo, so the copies and
  // the stamp land in the same directory and differ only by file name.
  std::unique_ptr<Target> copy = MakeTarget("//foo/", "cp", OutputType::Copy,
                                            /*default_toolchain=*/false);
  AddSource(copy.get(), "//foo/a.txt");
  AddSource(copy.get(), "//foo/b.txt");
  copy->action_values().outputs =
      ParseTestList({"{{source_out_dir}}/{{source_file_part}}"});
  Resolve(copy.get(), false);
  EXPECT_EQ("tc/obj/foo/cp.stamp", copy->dependency_output_file().value());
  EXPECT_EQ((std::vector<std::string>{"tc/obj/foo/a.txt", "tc/obj/foo/b.txt"}),
            Texts(copy->computed_outputs()));

  // A bundle_data target's pattern says where its files go in a bundle; it
  // declares no outputs of its own.
  std::unique_ptr<Target> bundle =
      MakeTarget("//foo/", "res", OutputType::BundleData);
  AddSource(bundle.get(), "//foo/a.png");
  bundle->action_values().outputs =
      ParseTestList({"{{bundle_resources_dir}}/{{source_file_part}}"});
  Resolve(bundle.get());
  EXPECT_TRUE(bundle->computed_outputs().empty());
}

TEST_F(TargetOutputsTest, SharedLibraryWithLinkAndDependOutput) {
  auto solink = std::make_unique<CTool>(Tool::kToolSolink);
  TestWithScope::SetCommandForTool("ld -shared -o {{output}}", solink.get());
  // Both files are outputs of the one link step. The link and depend patterns below pick out which
  // of them dependents link against and which stands for the target as a dependency. This tool
  // sets no name prefix, so the library is bar.so here and not libbar.so.
  solink->set_outputs(
      ParseTestList({"{{root_out_dir}}/{{target_output_name}}.so",
                     "{{root_out_dir}}/{{target_output_name}}.so.TOC"}));
  solink->set_link_output(
      ParseTestPattern("{{root_out_dir}}/{{target_output_name}}.so"));
  solink->set_depend_output(
      ParseTestPattern("{{root_out_dir}}/{{target_output_name}}.so.TOC"));
  std::unique_ptr<Toolchain> toolchain = MakeToolchainWith(std::move(solink));

  std::unique_ptr<Target> target =
      MakeTarget("//foo/", "bar", OutputType::SharedLibrary);
  ResolveWith(target.get(), toolchain.get());
  EXPECT_EQ("./bar.so", target->link_output_file().value());
  EXPECT_EQ("./bar.so.TOC", target->dependency_output_file().value());
  // No runtime outputs are set on the tool. The link output is then what is needed at run time,
  // and the .TOC file is not.
  EXPECT_EQ((std::vector<std::string>{"./bar.so"}),
            Texts(target->runtime_outputs()));
  EXPECT_EQ((std::vector<std::string>{"bar.so", "bar.so.TOC"}),
            Texts(target->computed_outputs()));
}

TEST_F(TargetOutputsTest, LinkerRuntimeOutputsAndOutputDir) {
  auto link = std::make_unique<CTool>(Tool::kToolLink);
  TestWithScope::SetCommandForTool("ld -o {{output}}", link.get());
  // The first output becomes the target's dependency output. The .map file is a computed output as
  // well, but the runtime list set below leaves it out.
  link->set_outputs(
      ParseTestList({"{{output_dir}}/{{target_output_name}}",
                     "{{output_dir}}/{{target_output_name}}.map"}));
  link->set_runtime_outputs(
      ParseTestList({"{{output_dir}}/{{target_output_name}}"}));
  // Used for {{output_dir}} when the target names no directory of its own, so the executable goes
  // to ./bin/app.
  link->set_default_output_dir(ParseTestPattern("{{root_out_dir}}/bin"));
  std::unique_ptr<Toolchain> toolchain = MakeToolchainWith(std::move(link));

  std::unique_ptr<Target> exe =
      MakeTarget("//foo/", "app", OutputType::Executable);
  ResolveWith(exe.get(), toolchain.get());
  EXPECT_EQ("./bin/app", exe->dependency_output_file().value());
  EXPECT_EQ((std::vector<std::string>{"./bin/app"}),
            Texts(exe->runtime_outputs()));
  EXPECT_EQ((std::vector<std::string>{"bin/app", "bin/app.map"}),
            Texts(exe->computed_outputs()));

  // The build directory as output_dir gives "." and './app', normalised in
  // the computed outputs only.
  std::unique_ptr<Target> here =
      MakeTarget("//foo/", "app", OutputType::Executable);
  // A directory set on the target replaces the tool's default, so "bin" no longer appears in the
  // paths.
  here->set_output_dir(SourceDir("//out/Debug/"));
  ResolveWith(here.get(), toolchain.get());
  EXPECT_EQ("./app", here->dependency_output_file().value());
  EXPECT_EQ((std::vector<std::string>{"app", "app.map"}),
            Texts(here->computed_outputs()));
}

// The bool argument says whether the build graph is resolved. Without that, a binary or group is
// refused with an error, while targets that declare their outputs answer either way.
TEST_F(TargetOutputsTest, GetOutputsAsSourceFiles) {
  Location location;
  // The made-up entry shows that the list is emptied even when the call fails; a caller must not
  // expect earlier contents to be kept or added to.
  std::vector<SourceFile> outputs = {SourceFile("//stale")};
  Err err;

  std::unique_ptr<Target> exe =
      MakeTarget("//foo/", "app", OutputType::Executable);
  Resolve(exe.get());
  EXPECT_FALSE(exe->GetOutputsAsSourceFiles(LocationRange(location, location),
                                            false, &outputs, &err));
  // The whole message is compared, line breaks included, so rewording it in the implementation
  // means changing it here too.
  EXPECT_EQ(
      "This target is a binary target which can't be queried for its "
      "outputs\nduring the build. It will work for action, action_foreach, "
      "generated_file,\nand copy targets.",
      err.message());
  EXPECT_TRUE(err.help_text().empty());
  EXPECT_TRUE(outputs.empty());

  // The error from the refused call is still in err, so it is cleared before the next call. The
  // has_error() check further down depends on the same step.
  err = Err();
  EXPECT_TRUE(
      exe->GetOutputsAsSourceFiles(LocationRange(), true, &outputs, &err));
  EXPECT_EQ((std::vector<std::string>{"//out/Debug/app"}), Texts(outputs));

  // A group is known only once the graph is resolved; then its stamp.
  std::unique_ptr<Target> group = MakeTarget("//foo/", "g", OutputType::Group);
  Resolve(group.get());
  EXPECT_FALSE(
      group->GetOutputsAsSourceFiles(LocationRange(), false, &outputs, &err));
  err = Err();
  EXPECT_TRUE(
      group->GetOutputsAsSourceFiles(LocationRange(), true, &outputs, &err));
  EXPECT_EQ((std::vector<std::string>{"//out/Debug/obj/foo/g.stamp"}),
            Texts(outputs));

  // An action's declared outputs are known at any time, even unresolved.
  std::unique_ptr<Target> action =
      MakeTarget("//foo/", "act", OutputType::Action);
  action->action_values().outputs = ParseTestList({"//out/Debug/gen/a.h"});
  // This target was never resolved and has no toolchain. The answer comes from the declared
  // patterns alone.
  EXPECT_TRUE(
      action->GetOutputsAsSourceFiles(LocationRange(), false, &outputs, &err));
  EXPECT_FALSE(err.has_error());
  EXPECT_EQ((std::vector<std::string>{"//out/Debug/gen/a.h"}), Texts(outputs));
}

TEST_F(TargetOutputsTest, GetOutputFilesForSource) {
  std::unique_ptr<Target> lib =
      MakeTarget("//foo/", "bar", OutputType::SourceSet);
  Resolve(lib.get());
  std::unique_ptr<Target> tc_lib =
      MakeTarget("//foo/", "bar", OutputType::SourceSet, false);
  Resolve(tc_lib.get(), false);

  // `found` is the returned bool. It is not the same as having a compiler: an object file is found
  // with kToolNone, because it is its own output.
  struct Case {
    const char* source;
    bool default_toolchain;
    bool found;
    const char* tool;
    std::vector<std::string> outputs;
  };
  // For //foo/sub/a.S the output keeps the source's directory and puts the target's name before
  // the file's, giving obj/foo/sub/bar.a.o. The prebuilt object is written relative to the build
  // directory, two levels up from out/Debug. The Rust file gives nothing, although
  // CompilerToolName() has a name for its kind.
  const Case kCases[] = {
      {"//foo/a.cc", true, true, Tool::kToolCxx, {"obj/foo/bar.a.o"}},
      {"//foo/a.c", false, true, Tool::kToolCc, {"tc/obj/foo/bar.a.o"}},
      {"//foo/sub/a.S", true, true, Tool::kToolAsm, {"obj/foo/sub/bar.a.o"}},
      {"//foo/a.h", true, false, Tool::kToolNone, {}},
      {"//foo/a.rs", true, false, Tool::kToolNone, {}},
      {"//foo/a.txt", true, false, Tool::kToolNone, {}},
      {"//foo/prebuilt.o",
       true,
       true,
       Tool::kToolNone,
       {"../../foo/prebuilt.o"}},
  };
  for (const Case& c : kCases) {
    const Target* target = c.default_toolchain ? lib.get() : tc_lib.get();
    // The tool name and the list start with values no answer contains, so the rows that find
    // nothing show that both are overwritten then too.
    const char* tool = "unset";
    std::vector<OutputFile> outputs = {OutputFile("stale")};
    EXPECT_EQ(c.found, target->GetOutputFilesForSource(SourceFile(c.source),
                                                       &tool, &outputs))
        << c.source;
    EXPECT_EQ(c.tool, tool) << c.source;
    EXPECT_EQ(c.outputs, Texts(outputs)) << c.source;
  }

  // A toolchain without the compiler gives nothing.
  Toolchain bare(setup_.settings(), Label(SourceDir("//toolchain/"), "bare"),
                 {});
  // A source set's final tool is the stamp tool, so this one tool is enough for SetToolchain() to
  // succeed. The lookup below then fails for want of a C++ compiler and not for want of a
  // toolchain.
  auto stamp = std::make_unique<GeneralTool>(Tool::kToolStamp);
  TestWithScope::SetCommandForTool("touch {{output}}", stamp.get());
  bare.SetTool(std::move(stamp));
  std::unique_ptr<Target> bare_lib =
      MakeTarget("//foo/", "bar", OutputType::SourceSet);
  ASSERT_TRUE(bare_lib->SetToolchain(&bare));
  const char* tool = nullptr;
  std::vector<OutputFile> outputs;
  EXPECT_FALSE(bare_lib->GetOutputFilesForSource(SourceFile("//foo/a.cc"),
                                                 &tool, &outputs));
  EXPECT_TRUE(outputs.empty());

  // Copies map each source through their patterns; an action gives its
  // declared outputs whatever the source; a group gives nothing.
  std::unique_ptr<Target> copy = MakeTarget("//foo/", "cp", OutputType::Copy);
  copy->action_values().outputs =
      ParseTestList({"{{source_gen_dir}}/{{source_file_part}}"});
  Resolve(copy.get());
  EXPECT_TRUE(copy->GetOutputFilesForSource(SourceFile("//foo/x.txt"), &tool,
                                            &outputs));
  // No compiler takes part in a copy, so the tool is kToolNone although outputs are found. Callers
  // need the returned bool to tell this from a source without outputs.
  EXPECT_EQ(Tool::kToolNone, tool);
  EXPECT_EQ((std::vector<std::string>{"gen/foo/x.txt"}), Texts(outputs));

  std::unique_ptr<Target> action =
      MakeTarget("//foo/", "act", OutputType::Action);
  action->action_values().outputs = ParseTestList({"//out/Debug/gen/a.h"});
  Resolve(action.get());
  EXPECT_TRUE(action->GetOutputFilesForSource(SourceFile("//foo/x.txt"), &tool,
                                              &outputs));
  EXPECT_EQ((std::vector<std::string>{"gen/a.h"}), Texts(outputs));

  std::unique_ptr<Target> group = MakeTarget("//foo/", "g", OutputType::Group);
  Resolve(group.get());
  // The C++ file would be compiled in a source set, so it is the group's type that makes the
  // answer empty. The list still held the action's output before this call.
  EXPECT_FALSE(group->GetOutputFilesForSource(SourceFile("//foo/x.cc"), &tool,
                                              &outputs));
  EXPECT_TRUE(outputs.empty());
}

// The outputs of all sources at once are those of each source on its own,
// also where a pattern mixes target and source placeholders and where
// sources of several directories, generated ones too, alternate.
TEST_F(TargetOutputsTest, ForEachSourceOutputsMatchesEachSource) {
  auto cxx = std::make_unique<CTool>(Tool::kToolCxx);
  TestWithScope::SetCommandForTool("c++ {{source}} -o {{output}}", cxx.get());
  // Each pattern joins values that change with the source to fixed text or to values of the
  // target, so filling in the target's part ahead of time has to leave the source's part in its
  // place.
  cxx->set_outputs(ParseTestList(
      {"{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o",
       "{{target_gen_dir}}/{{source_root_relative_dir}}/"
       "{{source_file_part}}.{{label_name}}.d",
       "{{source_gen_dir}}/{{source_dir}}.txt"}));
  std::unique_ptr<Toolchain> toolchain = MakeToolchainWith(std::move(cxx));

  std::unique_ptr<Target> lib =
      MakeTarget("//foo/", "bar", OutputType::SourceSet);
  // The directory changes from //foo to the generated one and back, so a value kept for one
  // directory would show up in the wrong output if it were not replaced. e.c goes through the
  // fixture's C compiler, with patterns other than the ones set above.
  for (const char* source :
       {"//foo/a.cc", "//foo/b.cc", "//out/Debug/gen/foo/g.cc", "//foo/c.cc",
        "//foo/sub/d.cc", "//foo/a.h", "//foo/e.c", "//foo/notes.txt",
        "//foo/prebuilt.o", "//out/Debug/gen/foo/h.cc", "/abs/x.cc"}) {
    AddSource(lib.get(), source);
  }
  ResolveWith(lib.get(), toolchain.get());

  // The expected list is built by asking for each source alone. A source without outputs is left
  // out, just as ForEachSourceOutputs() makes no callback for it.
  std::vector<std::pair<std::string, std::vector<std::string>>> each;
  for (const SourceFile& source : lib->sources()) {
    const char* tool = nullptr;
    std::vector<OutputFile> outputs;
    if (lib->GetOutputFilesForSource(source, &tool, &outputs))
      each.emplace_back(source.value(), Texts(outputs));
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> all;
  lib->ForEachSourceOutputs(
      [&all](const SourceFile& source, const std::vector<OutputFile>& outputs) {
        all.emplace_back(source.value(), Texts(outputs));
      });
  EXPECT_EQ(each, all);
  // Eleven sources less two. The count also keeps the comparison above from passing on two empty
  // lists, and guards the indexing below.
  ASSERT_EQ(9u, all.size());  // Not the header or the text.
  // For //foo/a.cc, {{source_dir}} is ../../foo as seen from the build directory. Put after
  // gen/foo/ it gives gen/foo/../../foo.txt, and the ".." parts are kept as they are.
  EXPECT_EQ((std::vector<std::string>{"obj/foo/bar.a.o",
                                      "gen/foo/foo/a.cc.bar.d",
                                      "gen/foo/../../foo.txt"}),
            all[0].second);
  // A source inside the build directory has the plain {{source_dir}} gen/foo, with no "..", while
  // its object and gen directories repeat the full path: obj/out/Debug/gen/foo and
  // gen/out/Debug/gen/foo.
  EXPECT_EQ((std::vector<std::string>{"obj/out/Debug/gen/foo/bar.g.o",
                                      "gen/foo/out/Debug/gen/foo/g.cc.bar.d",
                                      "gen/out/Debug/gen/foo/gen/foo.txt"}),
            all[2].second);

  // Copies and actions give what each source gives too.
  std::unique_ptr<Target> copy = MakeTarget("//foo/", "cp", OutputType::Copy);
  copy->action_values().outputs =
      ParseTestList({"{{source_gen_dir}}/{{source_file_part}}"});
  AddSource(copy.get(), "//foo/x.txt");
  AddSource(copy.get(), "//foo/sub/y.txt");
  Resolve(copy.get());
  std::vector<std::string> copied;
  copy->ForEachSourceOutputs(
      [&copied](const SourceFile&, const std::vector<OutputFile>& outputs) {
        for (const OutputFile& output : outputs)
          copied.push_back(output.value());
      });
  EXPECT_EQ((std::vector<std::string>{"gen/foo/x.txt", "gen/foo/sub/y.txt"}),
            copied);
}

// The expander gives what each source gives on its own (the result, the
// tool name and the outputs) for every source placeholder, for binaries
// and other types, with sources of several directories alternating so
// that a kept directory value must be made again, and for kinds without a
// compiler.
TEST_F(TargetOutputsTest, ExpanderMatchesEachSourceForEveryPlaceholder) {
  const char* kPlaceholders[] = {
      "{{source}}",          "{{source_name_part}}",
      "{{source_file_part}}", "{{source_dir}}",
      "{{source_root_relative_dir}}", "{{source_gen_dir}}",
      "{{source_out_dir}}",  "{{source_target_relative}}"};
  // Besides changing directories, the list has a name with two dots, a file in the source root,
  // files below gen and obj in the build directory, and absolute paths, since a directory
  // placeholder is worked out differently for these.
  const char* kSources[] = {
      "//foo/a.cc",      "//bar/b.cc",       "//foo/c.cc",
      "//foo/a.b.cc",    "//r.cc",           "//out/Debug/gen/foo/g.cc",
      "//out/Debug/obj/foo/h.cc", "/abs/x.cc", "/abs/y.c",
      "//foo/sub/d.c",   "//foo/s.S",        "//foo/p.o",
      "//foo/a.h",       "//foo/x.def",      "//foo/t.txt",
      "//foo/lib.rs",    "//foo/sub/e.cc",   "//bar/b.c"};
  const OutputType kTypes[] = {OutputType::SourceSet, OutputType::StaticLibrary,
                               OutputType::Executable, OutputType::Group};

  // A new toolchain is made for each placeholder because the patterns belong to its tools.
  for (const char* placeholder : kPlaceholders) {
    auto toolchain = std::make_unique<Toolchain>(
        setup_.settings(), setup_.toolchain_label(), std::set<SourceFile>());
    TestWithScope::SetUpToolchain(toolchain.get());
    // Only the C and C++ tools get the special patterns. The assembler source keeps the fixture's,
    // so one expander has to hold patterns of several tools side by side.
    for (const char* name : {Tool::kToolCxx, Tool::kToolCc}) {
      auto tool = std::make_unique<CTool>(name);
      TestWithScope::SetCommandForTool("cc {{source}} -o {{output}}",
                                       tool.get());
      // The placeholder appears in the middle of a pattern, at its start and twice in one pattern,
      // the last time with the label's name right behind it. With {{source_name_part}} and
      // //foo/a.cc the results are obj/foo/a.o and a/a.abar.d.
      tool->set_outputs(ParseTestList(
          {"{{target_out_dir}}/" + std::string(placeholder) + ".o",
           std::string(placeholder) + "/{{source_name_part}}." +
               std::string(placeholder) + "{{label_name}}.d"}));
      toolchain->SetTool(std::move(tool));
    }
    toolchain->ToolchainSetupComplete();

    for (OutputType type : kTypes) {
      std::unique_ptr<Target> target = MakeTarget("//foo/", "bar", type);
      // The list contains a Rust file, so the executable and the static library resolve with Rust
      // final tools. Their C and C++ sources must still give the compilers' outputs.
      for (const char* source : kSources) AddSource(target.get(), source);
      ResolveWith(target.get(), toolchain.get());
      SCOPED_TRACE(std::string(placeholder) + " type " +
                   std::to_string(static_cast<int>(type)));

      // One expander serves all the sources of the target, so what it keeps from one source is in
      // use for the next. Making it inside the loop would leave that reuse untested.
      SourceOutputsExpander expander(target.get());
      std::vector<std::string> first_outputs;
      for (const SourceFile& source : target->sources()) {
        // Both calls start from the same false values, so leaving an argument unwritten in just
        // one of them shows up as a difference.
        const char* each_tool = "unset";
        const char* expanded_tool = "unset";
        std::vector<OutputFile> each = {OutputFile("stale")};
        std::vector<OutputFile> expanded = {OutputFile("stale")};
        bool each_found =
            target->GetOutputFilesForSource(source, &each_tool, &each);
        bool expanded_found =
            expander.Expand(source, &expanded_tool, &expanded);
        EXPECT_EQ(each_found, expanded_found) << source.value();
        // This compares addresses, so both ways must hand out the same Tool constant.
        EXPECT_EQ(each_tool, expanded_tool) << source.value();
        EXPECT_EQ(Texts(each), Texts(expanded)) << source.value();
        // The first output is read only for a source that was found. The list built here has one
        // entry for each such source, in source order, and is the expected value of
        // FirstSourceOutputs() below.
        if (expanded_found) first_outputs.push_back(expanded[0].value());
      }
      // All but the header, the module definition, the text and the crate.
      if (target->IsBinary()) {
        // Eighteen sources less four; the prebuilt object counts, as it stands for itself. A group
        // is not a binary and is left out of this check.
        EXPECT_EQ(14u, first_outputs.size());
      }
      EXPECT_EQ(first_outputs, Texts(target->FirstSourceOutputs()));
      // Asked again, the list is the one kept.
      EXPECT_EQ(&target->FirstSourceOutputs(),
                &target->FirstSourceOutputs());
    }
  }
}

}  // namespace
