/*
 * Checks the Ninja text written for targets with Rust sources by comparing it, whole or in part,
 * with literal expected text. The fixture owns a default toolchain whose Rust tools run a full
 * rustc command. Tests build targets by hand, attach flags, externs and dependencies, resolve
 * dependencies before their dependents, then run the binary writer on a target and read back a
 * string. Values are set before resolving, and resolving comes before writing. Tests that need
 * other tools or a second toolchain set up a local one and resolve against it instead.
 */
#include "ninja/ninja_rust_binary_target_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "model/c_tool.h"
#include "model/config.h"
#include "model/config_test_util.h"
#include "model/general_tool.h"
#include "model/lib_file.h"
#include "model/rust_tool.h"
#include "model/test_with_scope.h"
#include "model/toolchain.h"
#include "ninja/ninja_binary_target_writer.h"

namespace {

// A rustc command that names every Rust placeholder.
constexpr char kRustCommand[] =
    "{{rustenv}} rustc --crate-name {{crate_name}} {{source}} "
    "--crate-type {{crate_type}} {{rustflags}} -o {{output}} {{externs}} "
    "{{rustdeps}}";

// Gives every Rust tool of a toolchain being set up the full rustc command
// and outputs "{{output_dir}}/{{target_output_name}}{{output_extension}}",
// the output directory defaulting to the target's.
void SetUpRustTools(Toolchain* toolchain) {
  struct RustToolOutput {
    const char* name;
    const char* prefix;
    const char* extension;
  };
  // Prefix and extension combine with the target's name: a Rust library bar becomes libbar.rlib, a
  // static library c becomes libc.a, and an executable app stays app because both strings are
  // empty.
  const RustToolOutput kRust[] = {
      {Tool::kToolRustBin, "", ""},
      {Tool::kToolRustCdylib, "lib", ".so"},
      {Tool::kToolRustDylib, "lib", ".so"},
      {Tool::kToolRustMacro, "lib", ".so"},
      {Tool::kToolRustRlib, "lib", ".rlib"},
      {Tool::kToolRustStaticlib, "lib", ".a"},
  };
  for (const RustToolOutput& rust : kRust) {
    auto tool = std::make_unique<RustTool>(rust.name);
    TestWithScope::SetCommandForTool(kRustCommand, tool.get());
    // The prefix ends up inside {{target_output_name}}, which is libbar for bar, so the output
    // pattern below must not add "lib" itself.
    tool->set_output_prefix(rust.prefix);
    tool->set_default_output_extension(rust.extension);
    // A target in //foo/ gets obj/foo from this pattern. CrateVars relies on it by using one
    // directory for both the output_dir and the target_out_dir line.
    tool->set_default_output_dir(ParseTestPattern("{{target_out_dir}}"));
    tool->set_outputs(ParseTestList(
        {"{{output_dir}}/{{target_output_name}}{{output_extension}}"}));
    // Takes the place of the tool of the same name that SetUpToolchain put in, so this has to run
    // after SetUpToolchain and before ToolchainSetupComplete.
    toolchain->SetTool(std::move(tool));
  }
}

// The file-level lines of a crate of the rustc toolchain in the default
// toolchain, up to the common variables.
std::string CrateVars(std::string_view name, std::string_view type,
                      std::string_view extension, std::string_view dir,
                      std::string_view output_name) {
  std::string text;
  text += "crate_name = " + std::string(name) + "\n";
  text += "crate_type = " + std::string(type) + "\n";
  // An empty extension, as for an executable, leaves a space after the equals sign that the
  // expected text must keep. The empty flag lists below have no such space.
  text += "output_extension = " + std::string(extension) + "\n";
  text += "output_dir = " + std::string(dir) + "\n";
  // Fits only targets without flags or environment values; a test that sets them spells the whole
  // block out.
  text += "rustflags =\nrustenv =\n";
  // The default toolchain writes directly into the build directory, hence the dot. Another
  // toolchain has its own subdirectory here, so its tests cannot use this helper.
  text += "root_out_dir = .\n";
  text += "target_out_dir = " + std::string(dir) + "\n";
  text += "target_output_name = " + std::string(output_name) + "\n\n";
  return text;
}

// Holds the settings, the rustc toolchain and the targets of one test, with helpers that build,
// link, resolve and write targets.
class NinjaRustBinaryTargetWriterTest : public testing::Test {
 protected:
  // The toolchain carries the label of the default toolchain, so rule names come out without a
  // prefix. The general tools go in first, then the Rust tools replace theirs, and only then is
  // the setup completed.
  NinjaRustBinaryTargetWriterTest()
      : rustc_(setup_.settings(), setup_.toolchain_label(),
               std::set<SourceFile>()) {
    TestWithScope::SetUpToolchain(&rustc_);
    SetUpRustTools(&rustc_);
    rustc_.ToolchainSetupComplete();
  }

  // A target of the default toolchain, with sources.
  Target* Add(std::string_view dir, std::string_view name, OutputType type,
              std::initializer_list<std::string_view> sources = {}) {
    // The vector owns the target while callers keep the raw pointer. That pointer stays valid as
    // the vector grows, since only the unique_ptr moves, not the target.
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    return AddSources(targets_.back().get(), sources);
  }

  // A crate named after the target whose root is its first source.
  Target* AddCrate(std::string_view dir, std::string_view name, OutputType type,
                   std::initializer_list<std::string_view> sources) {
    Target* target = Add(dir, name, type, sources);
    target->rust_values().crate_name = std::string(name);
    // Needs at least one source, as front() of an empty list is undefined. The order of the
    // sources matters too: the first becomes the explicit input of the compile statement.
    target->rust_values().crate_root = target->sources().front();
    return target;
  }

  // Adds the files and records their kinds together: pushing onto sources() alone would leave
  // source_types_used() unaware of the Rust files.
  static Target* AddSources(Target* target,
                            std::initializer_list<std::string_view> sources) {
    for (std::string_view source : sources) {
      SourceFile file{std::string(source)};
      target->sources().push_back(file);
      target->source_types_used().Set(file.kind());
    }
    return target;
  }

  // Call it before resolving the target, with a dependency that is already resolved, as the tests
  // here do.
  static void AddDep(Target* target, const Target* dep) {
    target->private_deps().push_back(TestDep(dep));
  }

  // Resolves in the rustc toolchain unless another is given.
  void Resolve(Target* target, const Toolchain* toolchain = nullptr) {
    // The toolchain has to be set before anything is written, since the constructor of
    // NinjaTargetWriter checks for it. A failed ASSERT returns from this helper only, so the test
    // body carries on after it.
    Err err;
    ASSERT_TRUE(target->SetToolchain(toolchain ? toolchain : &rustc_, &err))
        << err.message();
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // The text the binary writer writes for `target`, which picks the Rust
  // variant for it.
  static std::string Write(const Target* target) {
    // A plain string stream has no TargetTextBuffer beneath it, so the list writers of
    // NinjaTargetWriter collect their text in a buffer and write it in one go instead of appending
    // to the string directly.
    std::ostringstream out;
    NinjaBinaryTargetWriter writer(target, out);
    writer.Run();
    return out.str();
  }

  // Declared first because rustc_ and configs_ are built from it. Members are destroyed in
  // reverse, so the targets go before the toolchain and settings they refer to.
  TestWithScope setup_;
  Toolchain rustc_;
  std::vector<std::unique_ptr<Target>> targets_;
  TestConfigs configs_{&setup_};
};

// The crate root stands before the bar as the only explicit input, because Ninja's $in holds just
// those and rustc takes a single root file. The root and util.rs follow the bar as implicit
// inputs, so a change to either one rebuilds the crate.
TEST_F(NinjaRustBinaryTargetWriterTest, RustLibrary) {
  Target* target = AddCrate("//foo/", "bar", OutputType::RustLibrary,
                            {"//foo/lib.rs", "//foo/util.rs"});
  Resolve(target);

  EXPECT_EQ(CrateVars("bar", "rlib", ".rlib", "obj/foo", "libbar") +
                "build obj/foo/libbar.rlib: rust_rlib ../../foo/lib.rs | "
                "../../foo/lib.rs ../../foo/util.rs\n"
                "  externs =\n"
                "  rustdeps =\n",
            Write(target));
}

// The crate type follows from the output type here, without being set: proc-macro, built by the
// rust_macro tool into a shared library.
TEST_F(NinjaRustBinaryTargetWriterTest, ProcMacro) {
  Target* target =
      AddCrate("//mac/", "mac", OutputType::RustProcMacro, {"//mac/lib.rs"});
  Resolve(target);

  EXPECT_EQ(CrateVars("mac", "proc-macro", ".so", "obj/mac", "libmac") +
                "build obj/mac/libmac.so: rust_macro ../../mac/lib.rs | "
                "../../mac/lib.rs\n"
                "  externs =\n"
                "  rustdeps =\n",
            Write(target));
}

// Checks how output type and crate type together choose the crate_type line and the tool. Auto
// gives bin for an executable and staticlib for a static library, while the shared library rows
// name cdylib or dylib, which share the file name libc.so but use different tools.
TEST_F(NinjaRustBinaryTargetWriterTest, CrateTypeAndTool) {
  struct Case {
    OutputType type;
    RustCrateType crate_type;
    const char* crate_type_line;
    const char* build_line;
  };
  const Case kCases[] = {
      {OutputType::Executable, RustCrateType::Auto, "crate_type = bin\n",
       "build obj/foo/c: rust_bin ../../foo/c.rs"},
      {OutputType::StaticLibrary, RustCrateType::Auto,
       "crate_type = staticlib\n",
       "build obj/foo/libc.a: rust_staticlib ../../foo/c.rs"},
      {OutputType::SharedLibrary, RustCrateType::Cdylib,
       "crate_type = cdylib\n",
       "build obj/foo/libc.so: rust_cdylib ../../foo/c.rs"},
      {OutputType::SharedLibrary, RustCrateType::Dylib, "crate_type = dylib\n",
       "build obj/foo/libc.so: rust_dylib ../../foo/c.rs"},
      {OutputType::RustLibrary, RustCrateType::Rlib, "crate_type = rlib\n",
       "build obj/foo/libc.rlib: rust_rlib ../../foo/c.rs"},
      {OutputType::Executable, RustCrateType::Bin, "crate_type = bin\n",
       "build obj/foo/c: rust_bin ../../foo/c.rs"},
  };
  // The cases reuse the label //foo:c. That does no harm, as each target is resolved and written
  // by itself into its own string.
  for (const Case& c : kCases) {
    Target* target = AddCrate("//foo/", "c", c.type, {"//foo/c.rs"});
    target->rust_values().crate_type = c.crate_type;
    Resolve(target);
    std::string text = Write(target);
    // Only two lines matter, so the rest of the text is not compared. The newline in the expected
    // crate type makes the match cover the whole value.
    EXPECT_NE(std::string::npos, text.find(c.crate_type_line)) << text;
    EXPECT_NE(std::string::npos, text.find(c.build_line)) << text;
  }
}

// An executable that uses a library crate under an alias, a proc macro, a
// C library, a crate given by file and one by name, and a group.
TEST_F(NinjaRustBinaryTargetWriterTest, ExecutableWithDependencies) {
  // Built from the leaves up. inner is reached only through bar, so for the executable it should
  // add a search path but neither an --extern flag nor an input.
  Target* inner = AddCrate("//inner/", "inner", OutputType::RustLibrary,
                           {"//inner/lib.rs"});
  Resolve(inner);
  Target* clib =
      Add("//baz/", "baz", OutputType::StaticLibrary, {"//baz/baz.cc"});
  Resolve(clib);
  Target* bar =
      AddCrate("//bar/", "bar", OutputType::RustLibrary, {"//bar/lib.rs"});
  AddDep(bar, inner);
  // The C library hangs on bar, not on the executable, yet it must reach the executable's inputs
  // and link flags, since the final link needs it.
  AddDep(bar, clib);
  Resolve(bar);
  Target* mac =
      AddCrate("//mac/", "mac", OutputType::RustProcMacro, {"//mac/lib.rs"});
  Resolve(mac);
  Target* group = Add("//data/", "data", OutputType::Group);
  Resolve(group);

  Target* exe = AddCrate("//app/", "app", OutputType::Executable,
                         {"//app/main.rs", "//app/args.rs"});
  AddDep(exe, bar);
  AddDep(exe, mac);
  // A data dependency lands behind the double bar: it is built first, but a change in it does not
  // rerun the compile.
  exe->data_deps().push_back(TestDep(group));
  // The alias is looked up by label and replaces only the name before the equals sign; the path
  // stays obj/bar/libbar.rlib.
  exe->rust_values().aliased_deps[bar->label()] = "bar_alias";
  // An extern given as a source file is rebased to the build directory and also becomes an
  // implicit input. The one given by name below is passed on unchanged and adds no input.
  exe->config_values().externs().emplace_back(
      "prebuilt", LibFile(SourceFile("//prebuilt/libprebuilt.rlib")));
  exe->config_values().externs().emplace_back("std_like",
                                              LibFile("libstd_like.rlib"));
  Resolve(exe);

  // Search paths list the crate directories first, inner's among them, and then the native
  // library's. rustc needs the path to inner to load the metadata that bar refers to.
  EXPECT_EQ(CrateVars("app", "bin", "", "obj/app", "app") +
                "build obj/app/app: rust_bin ../../app/main.rs | "
                "../../app/main.rs ../../app/args.rs obj/bar/libbar.rlib "
                "obj/mac/libmac.so obj/baz/libbaz.a "
                "../../prebuilt/libprebuilt.rlib || obj/data/data.stamp\n"
                "  externs = --extern bar_alias=obj/bar/libbar.rlib "
                "--extern mac=obj/mac/libmac.so "
                "--extern prebuilt=../../prebuilt/libprebuilt.rlib "
                "--extern std_like=libstd_like.rlib\n"
                "  rustdeps = -Ldependency=obj/bar -Ldependency=obj/inner "
                "-Ldependency=obj/mac -Lnative=obj/baz -lbaz\n",
            Write(exe));

  // The library crate names its own dependencies without alias, and the C
  // library is its native library too.
  EXPECT_EQ(CrateVars("bar", "rlib", ".rlib", "obj/bar", "libbar") +
                "build obj/bar/libbar.rlib: rust_rlib ../../bar/lib.rs | "
                "../../bar/lib.rs obj/inner/libinner.rlib obj/baz/libbaz.a\n"
                "  externs = --extern inner=obj/inner/libinner.rlib\n"
                "  rustdeps = -Ldependency=obj/inner -Lnative=obj/baz -lbaz\n",
            Write(bar));
}

// A native library is passed by name with -l only when rustc can find it
// by that name; every other file goes to the linker as it is.
TEST_F(NinjaRustBinaryTargetWriterTest, NativeLibraryNames) {
  struct Case {
    const char* output_name;
    bool no_prefix;
    const char* extension;  // Null for the tool's default.
    const char* expected;
  };
  // The file name decides the form. "baz" becomes libbaz.a and gives -lbaz. "libz" already starts
  // with the prefix, which is not added twice, so libz.so gives -lz. "foo" with extension so.1
  // becomes libfoo.so.1 and is passed as a path. "li" without prefix gives li.a, which is shorter
  // than the "lib" a name must start with.
  const Case kCases[] = {
      {"baz", false, nullptr, " -Lnative=obj/c -lbaz\n"},
      {"libz", false, "so", " -Lnative=obj/c -lz\n"},
      {"baz", true, "lib", " -Lnative=obj/c -Clink-arg=obj/c/baz.lib\n"},
      // "lib" alone would become a bare "-l".
      {"lib", false, nullptr, " -Lnative=obj/c -Clink-arg=obj/c/lib.a\n"},
      // "-lfoo.so" would look for libfoo.so.so.
      {"foo", false, "so.1", " -Lnative=obj/c -Clink-arg=obj/c/libfoo.so.1\n"},
      {"li", true, "a", " -Lnative=obj/c -Clink-arg=obj/c/li.a\n"},
  };
  // A local toolchain, because the cases need a static library tool whose output pattern contains
  // the extension.
  Toolchain toolchain(setup_.settings(), setup_.toolchain_label(),
                      std::set<SourceFile>());
  TestWithScope::SetUpToolchain(&toolchain);
  SetUpRustTools(&toolchain);
  auto alink = std::make_unique<CTool>(Tool::kToolAlink);
  TestWithScope::SetCommandForTool("ar {{output}} {{source}}", alink.get());
  alink->set_output_prefix("lib");
  alink->set_default_output_extension(".a");
  // Both the output name and the extension of a case have to show up in the file name, so the
  // pattern uses the two placeholders.
  alink->set_outputs(ParseTestList(
      {"{{target_out_dir}}/{{target_output_name}}{{output_extension}}"}));
  toolchain.SetTool(std::move(alink));
  toolchain.ToolchainSetupComplete();

  for (const Case& c : kCases) {
    Target* clib = Add("//c/", "c", OutputType::StaticLibrary, {"//c/c.cc"});
    clib->set_output_name(c.output_name);
    // The target's extension is given without a dot, unlike the tool's default ".a" above: "lib"
    // yields baz.lib.
    if (c.extension) clib->set_output_extension(c.extension);
    // True drops the tool's "lib" prefix, so baz with extension lib becomes baz.lib and not
    // libbaz.lib.
    clib->set_output_prefix_override(c.no_prefix);
    Resolve(clib, &toolchain);
    Target* exe =
        AddCrate("//app/", "app", OutputType::Executable, {"//app/main.rs"});
    AddDep(exe, clib);
    Resolve(exe, &toolchain);

    // The expected text starts right after the equals sign and ends with the newline, so the match
    // covers the complete rustdeps line and an extra flag would fail it.
    std::string text = Write(exe);
    EXPECT_NE(std::string::npos,
              text.find("  rustdeps =" + std::string(c.expected)))
        << c.output_name << "\n"
        << text;
  }
}

TEST_F(NinjaRustBinaryTargetWriterTest, FlagsLibsAndLibDirs) {
  // The config repeats kinds of values the target also sets, to show the order: the target's own
  // come first, so -g precedes -Copt-level=3 and A=b precedes FROM_CONFIG=1.
  LabelConfigPair config =
      configs_.MakeConfig("rust", [](ConfigValues* values) {
        values->rustflags() = {"-Copt-level=3"};
        values->rustenv() = {"FROM_CONFIG=1"};
        values->externs().emplace_back(
            "cfg_crate", LibFile(SourceFile("//cfg/libcfg.rlib")));
      });
  Target* exe =
      AddCrate("//app/", "app", OutputType::Executable, {"//app/main.rs"});
  ConfigValues& own = exe->config_values();
  // One list entry stays one shell word although it contains a space and quotes. The space is
  // written as backslash, dollar, space: the dollar is Ninja's escape, and the backslash remains
  // for the shell.
  own.rustflags() = {"--cfg feature=\"x\"", "-g"};
  own.rustenv() = {"A=b c"};
  own.lib_dirs() = {SourceDir("//native/")};
  // One entry for each form of library: a bare name becomes -lz, a file becomes a -Clink-arg with
  // its rebased path, and Foo.framework loses its suffix and becomes -lframework=Foo.
  own.libs() = {LibFile("z"), LibFile(SourceFile("//native/libw.a")),
                LibFile("Foo.framework")};
  exe->configs().PushBack(config);
  Resolve(exe);

  // Written out in full because CrateVars assumes empty flag and environment lines.
  EXPECT_EQ(
      "crate_name = app\n"
      "crate_type = bin\n"
      "output_extension = \n"
      "output_dir = obj/app\n"
      "rustflags = --cfg\\$ feature=\\\"x\\\" -g -Copt-level=3\n"
      "rustenv = A=b\\$ c FROM_CONFIG=1\n"
      "root_out_dir = .\n"
      "target_out_dir = obj/app\n"
      "target_output_name = app\n\n"
      "build obj/app/app: rust_bin ../../app/main.rs | ../../app/main.rs "
      "../../cfg/libcfg.rlib\n"
      "  externs = --extern cfg_crate=../../cfg/libcfg.rlib\n"
      "  rustdeps = -Lnative=../../native -lz "
      "-Clink-arg=../../native/libw.a -lframework=Foo\n",
      Write(exe));
}

// Config inputs are read by the compile, so they rebuild the crate when
// they change.
TEST_F(NinjaRustBinaryTargetWriterTest, ConfigInputsAreImplicitInputs) {
  Target* one =
      AddCrate("//foo/", "one", OutputType::RustLibrary, {"//foo/lib.rs"});
  // A single input is named directly in the compile statement, as a stamp over one file would save
  // nothing.
  one->config_values().inputs() = {SourceFile("//foo/data.txt")};
  Resolve(one);
  EXPECT_EQ(CrateVars("one", "rlib", ".rlib", "obj/foo", "libone") +
                "build obj/foo/libone.rlib: rust_rlib ../../foo/lib.rs | "
                "../../foo/lib.rs ../../foo/data.txt\n"
                "  externs =\n"
                "  rustdeps =\n",
            Write(one));

  Target* two =
      AddCrate("//foo/", "two", OutputType::RustLibrary, {"//foo/lib.rs"});
  // Two inputs are gathered under two.inputs.stamp, and the crate then lists that stamp instead of
  // the files. The stamp's statement comes before the crate's variables.
  two->config_values().inputs() = {SourceFile("//foo/a.txt"),
                                   SourceFile("//foo/b.txt")};
  Resolve(two);
  EXPECT_EQ(
      "build obj/foo/two.inputs.stamp: stamp ../../foo/a.txt "
      "../../foo/b.txt\n" +
          CrateVars("two", "rlib", ".rlib", "obj/foo", "libtwo") +
          "build obj/foo/libtwo.rlib: rust_rlib ../../foo/lib.rs | "
          "../../foo/lib.rs obj/foo/two.inputs.stamp\n"
          "  externs =\n"
          "  rustdeps =\n",
      Write(two));
}

TEST_F(NinjaRustBinaryTargetWriterTest, HardDependenciesAndSourceSets) {
  Target* action = Add("//gen/", "gen", OutputType::Action);
  action->action_values().script = SourceFile("//gen/gen.py");
  // The path lies in the build directory. Sources lie two levels above that directory, which is
  // why their paths start with ../../ in the expected text.
  action->action_values().outputs = ParseTestList({"//out/Debug/gen/x.rs"});
  Resolve(action);
  Target* source_set =
      Add("//ss/", "ss", OutputType::SourceSet, {"//ss/a.rs", "//ss/b.rs"});
  Resolve(source_set);

  // Two sources carry the hard dependency, so it stays direct: the count of
  // stamp uses only matters when there is more than one input.
  Target* exe = AddCrate("//app/", "app", OutputType::Executable,
                         {"//app/main.rs", "//app/more.rs"});
  AddDep(exe, action);
  AddDep(exe, source_set);
  Resolve(exe);

  // The action is only ordered before, never an extern; the source set's
  // sources become inputs of the final crate.
  EXPECT_EQ(CrateVars("app", "bin", "", "obj/app", "app") +
                "build obj/app/app: rust_bin ../../app/main.rs | "
                "../../app/main.rs ../../app/more.rs ../../ss/a.rs "
                "../../ss/b.rs || obj/gen/gen.stamp obj/gen/gen.stamp "
                "obj/ss/ss.stamp\n"
                "  externs =\n"
                "  rustdeps =\n",
            Write(exe));
}

// Without a crate name or root, a source set has nothing to compile: no crate variables or extern
// lines appear, only the common variables and a stamp over the sources. The data dependency is
// order-only here too.
TEST_F(NinjaRustBinaryTargetWriterTest, RustSourceSet) {
  Target* group = Add("//data/", "data", OutputType::Group);
  Resolve(group);
  Target* source_set =
      Add("//ss/", "ss", OutputType::SourceSet, {"//ss/a.rs", "//ss/b.rs"});
  source_set->data_deps().push_back(TestDep(group));
  Resolve(source_set);

  EXPECT_EQ(
      "root_out_dir = .\n"
      "target_out_dir = obj/ss\n"
      "target_output_name = ss\n\n"
      "build obj/ss/ss.stamp: stamp ../../ss/a.rs ../../ss/b.rs || "
      "obj/data/data.stamp\n",
      Write(source_set));
}

// The common variables follow the placeholders of the whole toolchain, as
// in the other writers, not just those of the Rust tool.
TEST_F(NinjaRustBinaryTargetWriterTest, CommonVariablesOfTheToolchain) {
  Toolchain toolchain(setup_.settings(), setup_.toolchain_label(),
                      std::set<SourceFile>());
  TestWithScope::SetUpToolchain(&toolchain);
  auto stamp = std::make_unique<GeneralTool>(Tool::kToolStamp);
  // The label placeholder appears in the stamp command alone. The crate is built with rust_rlib,
  // so a label line in its text can only come from looking at the whole toolchain.
  TestWithScope::SetCommandForTool("touch {{output}} # {{label}}", stamp.get());
  toolchain.SetTool(std::move(stamp));
  toolchain.ToolchainSetupComplete();

  Target* target =
      AddCrate("//foo/", "bar", OutputType::RustLibrary, {"//foo/lib.rs"});
  // Resolved against the local toolchain, as rustc_ has neither the changed stamp command nor the
  // fixture's plain Rust tools.
  Resolve(target, &toolchain);

  // The fixture's Rust tools name no flag placeholder and write to
  // "{{target_out_dir}}/{{crate_name}}{{output_extension}}".
  EXPECT_EQ(
      "crate_name = bar\n"
      "crate_type = rlib\n"
      "output_extension = .rlib\n"
      "output_dir = \n"
      "label = //foo$:bar\n"
      "root_out_dir = .\n"
      "target_out_dir = obj/foo\n"
      "target_output_name = libbar\n\n"
      "build obj/foo/bar.rlib: rust_rlib ../../foo/lib.rs | "
      "../../foo/lib.rs\n"
      "  externs =\n"
      "  rustdeps =\n",
      Write(target));
}

TEST_F(NinjaRustBinaryTargetWriterTest, OtherToolchainPrefixesRules) {
  // A second toolchain: its own label differs from the default toolchain's, and its output goes
  // under host/. The first gives rule names the prefix host_, and the second shows in the
  // root_out_dir line and the object paths.
  Settings host(setup_.build_settings(), "host/");
  Label host_label(SourceDir("//toolchain/"), "host");
  host.set_toolchain_label(host_label);
  host.set_default_toolchain_label(setup_.toolchain_label());
  Toolchain toolchain(&host, host_label, std::set<SourceFile>());
  TestWithScope::SetUpToolchain(&toolchain);
  SetUpRustTools(&toolchain);
  toolchain.ToolchainSetupComplete();

  // Does the work of AddCrate for the host toolchain, because Add makes targets of the default
  // one. The label has to carry the toolchain's directory and name to match the settings.
  auto make = [&](std::string_view name, OutputType type,
                  std::string_view source) {
    auto target = std::make_unique<Target>(
        &host,
        Label(SourceDir("//foo/"), name, host_label.dir(), host_label.name()),
        std::set<SourceFile>());
    target->set_output_type(type);
    target->visibility().SetPublic();
    AddSources(target.get(), {source});
    target->rust_values().crate_name = std::string(name);
    target->rust_values().crate_root = target->sources().front();
    targets_.push_back(std::move(target));
    // Read back from the vector, since the local pointer is empty after the move.
    return targets_.back().get();
  };
  Target* lib = make("lib", OutputType::RustLibrary, "//foo/lib.rs");
  // Two inputs force a stamp statement, so the prefix is checked on the stamp rule as well as on
  // the Rust rule.
  lib->config_values().inputs() = {SourceFile("//foo/a.txt"),
                                   SourceFile("//foo/b.txt")};
  Resolve(lib, &toolchain);
  Target* exe = make("exe", OutputType::Executable, "//foo/main.rs");
  AddDep(exe, lib);
  Resolve(exe, &toolchain);

  EXPECT_EQ(
      "build host/obj/foo/lib.inputs.stamp: host_stamp "
      "../../foo/a.txt ../../foo/b.txt\n"
      "crate_name = lib\n"
      "crate_type = rlib\n"
      "output_extension = .rlib\n"
      "output_dir = host/obj/foo\n"
      "rustflags =\nrustenv =\n"
      "root_out_dir = host\n"
      "target_out_dir = host/obj/foo\n"
      "target_output_name = lib\n\n"
      "build host/obj/foo/lib.rlib: host_rust_rlib ../../foo/lib.rs | "
      "../../foo/lib.rs host/obj/foo/lib.inputs.stamp\n"
      "  externs =\n"
      "  rustdeps =\n",
      Write(lib));
  // The executable depends on lib.rlib alone; the stamp over the library's inputs stays with the
  // library's own statement.
  EXPECT_EQ(
      "crate_name = exe\n"
      "crate_type = bin\n"
      "output_extension = \n"
      "output_dir = host/obj/foo\n"
      "rustflags =\nrustenv =\n"
      "root_out_dir = host\n"
      "target_out_dir = host/obj/foo\n"
      "target_output_name = exe\n\n"
      "build host/obj/foo/exe: host_rust_bin ../../foo/main.rs | "
      "../../foo/main.rs host/obj/foo/lib.rlib\n"
      "  externs = --extern lib=host/obj/foo/lib.rlib\n"
      "  rustdeps = -Ldependency=host/obj/foo\n",
      Write(exe));
}

}  // namespace
