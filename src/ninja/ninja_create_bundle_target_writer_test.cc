/*
 * Checks the exact Ninja text for create_bundle targets: copies, asset catalogs, code signing, the
 * phony name, a second toolchain and missing tools. The fixture's helpers make bundle_data targets
 * resolved and bundles unresolved, so that a test can still add dependencies or signing to a
 * bundle before it calls Resolve and Write. The last test goes beyond text: it gives the
 * statements to a real Ninja and the signing command to a real shell, and so needs both on the
 * machine.
 */
#include "ninja/ninja_create_bundle_target_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/exec_process.h"
#include "base/string_util.h"
#include "lang/err.h"
#include "model/general_tool.h"
#include "model/test_with_scope.h"
#include "run/run_test_util.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

class NinjaCreateBundleTargetWriterTest : public testing::Test {
 protected:
  Target* Add(std::string_view dir, std::string_view name, OutputType type) {
    // The fixture keeps ownership. Callers hold plain pointers, which stay valid when the vector
    // grows because the targets are allocated one by one.
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    return targets_.back().get();
  }

  // A resolved bundle_data target of //foo/ copying `sources` into the
  // bundle's resources directory.
  Target* AddBundleData(std::string_view name,
                        std::initializer_list<std::string_view> sources) {
    Target* data = Add("//foo/", name, OutputType::BundleData);
    for (std::string_view source : sources)
      data->sources().push_back(SourceFile(std::string(source)));
    // The pattern places a source by its file name: //foo/input1.txt lands in
    // Contents/Resources/input1.txt when the bundle is the one from AddBundle.
    data->action_values().outputs =
        ParseTestList({"{{bundle_resources_dir}}/{{source_file_part}}"});
    // A dependency has to be resolved before the bundle that names it, so this is done here and a
    // test can go straight on to its bundle.
    Resolve(data);
    return data;
  }

  // A create_bundle //baz:bar whose bundle is //out/Debug/bar.bundle/,
  // depending on `deps`; not resolved yet.
  Target* AddBundle(std::initializer_list<const Target*> deps) {
    Target* bundle = Add("//baz/", "bar", OutputType::CreateBundle);
    BundleData& data = bundle->bundle_data();
    // The other directories lie inside this root, which sits in the build directory. The
    // statements can therefore name bundle files by short paths such as
    // bar.bundle/Contents/Resources/a.txt.
    data.set_root_dir(SourceDir("//out/Debug/bar.bundle/"));
    data.set_contents_dir(SourceDir("//out/Debug/bar.bundle/Contents/"));
    data.set_resources_dir(
        SourceDir("//out/Debug/bar.bundle/Contents/Resources/"));
    data.set_executable_dir(
        SourceDir("//out/Debug/bar.bundle/Contents/MacOS/"));
    for (const Target* dep : deps)
      bundle->private_deps().push_back(TestDep(dep));
    return bundle;
  }

  void SetUpCodeSigning(Target* bundle, std::string_view script,
                        std::initializer_list<std::string_view> sources) {
    BundleData& data = bundle->bundle_data();
    data.set_code_signing_script(SourceFile(std::string(script)));
    for (std::string_view source : sources)
      data.code_signing_sources().push_back(SourceFile(std::string(source)));
    // Neither output is one of the copied files, so the expected texts show clearly whether the
    // stamp depends on signed or unsigned files.
    data.code_signing_outputs() =
        ParseTestList({"//out/Debug/bar.bundle/Contents/quz",
                       "//out/Debug/bar.bundle/_CodeSignature/CodeResources"});
    data.code_signing_args() =
        ParseTestList({"-b=quz", "{{bundle_root_dir}}", "{{target_out_dir}}"});
  }

  // The toolchain is set first because OnResolved relies on it. A failed ASSERT returns from this
  // helper alone and the test carries on.
  void Resolve(Target* target, const Toolchain* toolchain = nullptr) {
    Err err;
    ASSERT_TRUE(
        target->SetToolchain(toolchain ? toolchain : setup_.toolchain(), &err))
        << err.message();
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // The writer sends its text to a string stream, so a test sees what the target's own statements
  // are, without the rules of the toolchain around them.
  static std::string Write(const Target* target) {
    std::ostringstream out;
    NinjaCreateBundleTargetWriter writer(target, out);
    writer.Run();
    return out.str();
  }

  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
};

// The plain case: two copies, the stamp over both, and the phony name. The blank in the second
// file name is escaped in the output, in the input and once more among the stamp's inputs.
TEST_F(NinjaCreateBundleTargetWriterTest, CopiesBundleFiles) {
  Target* data =
      AddBundleData("data", {"//foo/input1.txt", "//foo/in put.txt"});
  Target* bundle = AddBundle({data});
  Resolve(bundle);

  // The bundle_data target is the only input dependency: named directly.
  EXPECT_EQ(
      "build bar.bundle/Contents/Resources/input1.txt: copy_bundle_data "
      "../../foo/input1.txt || obj/foo/data.stamp\n"
      "build bar.bundle/Contents/Resources/in$ put.txt: copy_bundle_data "
      "../../foo/in$ put.txt || obj/foo/data.stamp\n"
      "build obj/baz/bar.stamp: stamp "
      "bar.bundle/Contents/Resources/input1.txt "
      "bar.bundle/Contents/Resources/in$ put.txt || obj/foo/data.stamp\n"
      "build bar.bundle: phony obj/baz/bar.stamp\n",
      Write(bundle));
}

TEST_F(NinjaCreateBundleTargetWriterTest, InputDepsStampAndDataDeps) {
  Target* first = AddBundleData("first", {"//foo/a.txt"});
  Target* second = AddBundleData("second", {"//foo/b.txt"});
  Target* data = Add("//data/", "data", OutputType::Group);
  Resolve(data);
  // The dependencies are given out of label order on purpose. The copies follow the order given,
  // b.txt before a.txt, while the shared stamp lists first.stamp before second.stamp.
  Target* bundle = AddBundle({second, first});
  bundle->data_deps().push_back(TestDep(data));
  Resolve(bundle);

  // Four kinds of statement share the inputs, so two of them go behind one
  // stamp; data_deps only order the target's own stamp.
  EXPECT_EQ(
      "build obj/baz/bar.inputdeps.stamp: stamp obj/foo/first.stamp "
      "obj/foo/second.stamp\n"
      "build bar.bundle/Contents/Resources/b.txt: copy_bundle_data "
      "../../foo/b.txt || obj/baz/bar.inputdeps.stamp\n"
      "build bar.bundle/Contents/Resources/a.txt: copy_bundle_data "
      "../../foo/a.txt || obj/baz/bar.inputdeps.stamp\n"
      "build obj/baz/bar.stamp: stamp bar.bundle/Contents/Resources/b.txt "
      "bar.bundle/Contents/Resources/a.txt || obj/baz/bar.inputdeps.stamp "
      "obj/data/data.stamp\n"
      "build bar.bundle: phony obj/baz/bar.stamp\n",
      Write(bundle));
}

// Goes through the catalog step's three shapes: one catalog dependency, several of them together
// with a plist, and a plist without catalogs.
TEST_F(NinjaCreateBundleTargetWriterTest, AssetCatalogs) {
  // The three files lie in one .xcassets directory, so they become the single compiler input
  // ../../foo/Foo.xcassets and get no copy statements of their own.
  Target* foo_assets = AddBundleData(
      "foo_assets", {"//foo/Foo.xcassets/Contents.json",
                     "//foo/Foo.xcassets/foo.imageset/Contents.json",
                     "//foo/Foo.xcassets/foo.imageset/foo.png"});
  Target* bar_assets =
      AddBundleData("bar_assets", {"//foo/Bar.xcassets/Contents.json",
                                   "//foo/Bar.xcassets/bar.colorset/c.json"});
  // This file is in no catalog and is therefore copied. It also shows that the shared stamp covers
  // all three dependencies while the catalog stamp covers the two with catalogs.
  Target* plain = AddBundleData("plain", {"//foo/Info.plist"});

  struct Case {
    const char* name;
    std::vector<const Target*> deps;
    bool partial_info_plist;
    const char* expected;
  };
  // In the first case foo_assets.stamp appears twice in the compile line: after "|" a change to it
  // causes a recompile, after "||" it is merely the shared order-only input. In the second case
  // the catalog stamp keeps the order of the dependencies, foo before bar, but the shared stamp is
  // sorted by label. The third has no dependencies, so no "||" part is written at all.
  const Case kCases[] = {
      {"one catalog: its bundle_data names the input",
       {foo_assets},
       false,
       "build bar.bundle/Contents/Resources/Assets.car: compile_xcassets "
       "../../foo/Foo.xcassets | obj/foo/foo_assets.stamp || "
       "obj/foo/foo_assets.stamp\n"
       "  product_type = com.apple.product-type.application\n"
       "build obj/baz/bar.stamp: stamp "
       "bar.bundle/Contents/Resources/Assets.car || "
       "obj/foo/foo_assets.stamp\n"
       "build bar.bundle: phony obj/baz/bar.stamp\n"},
      {"two catalogs, a plain file and a partial Info.plist",
       {foo_assets, bar_assets, plain},
       true,
       "build obj/baz/bar.inputdeps.stamp: stamp obj/foo/bar_assets.stamp "
       "obj/foo/foo_assets.stamp obj/foo/plain.stamp\n"
       "build bar.bundle/Contents/Resources/Info.plist: copy_bundle_data "
       "../../foo/Info.plist || obj/baz/bar.inputdeps.stamp\n"
       "build obj/baz/bar.xcassets.inputdeps.stamp: stamp "
       "obj/foo/foo_assets.stamp obj/foo/bar_assets.stamp\n"
       "build bar.bundle/Contents/Resources/Assets.car | "
       "baz/bar/partial.plist: compile_xcassets ../../foo/Foo.xcassets "
       "../../foo/Bar.xcassets | obj/baz/bar.xcassets.inputdeps.stamp || "
       "obj/baz/bar.inputdeps.stamp\n"
       "  product_type = com.apple.product-type.application\n"
       "  partial_info_plist = baz/bar/partial.plist\n"
       "build obj/baz/bar.stamp: stamp "
       "bar.bundle/Contents/Resources/Info.plist "
       "bar.bundle/Contents/Resources/Assets.car baz/bar/partial.plist || "
       "obj/baz/bar.inputdeps.stamp\n"
       "build bar.bundle: phony obj/baz/bar.stamp\n"},
      {"a partial Info.plist without catalogs is stamped into being",
       {},
       true,
       "build baz/bar/partial.plist: stamp\n"
       "build obj/baz/bar.stamp: stamp baz/bar/partial.plist\n"
       "build bar.bundle: phony obj/baz/bar.stamp\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new bundle, since dependencies and plist are set before resolving. The
    // bundle_data targets are resolved once and shared between the cases.
    Target* bundle = Add("//baz/", "bar", OutputType::CreateBundle);
    BundleData& data = bundle->bundle_data();
    data.set_root_dir(SourceDir("//out/Debug/bar.bundle/"));
    data.set_resources_dir(
        SourceDir("//out/Debug/bar.bundle/Contents/Resources/"));
    // The value must come back unchanged in the product_type line below the compile statement.
    data.set_product_type("com.apple.product-type.application");
    if (c.partial_info_plist)
      data.set_partial_info_plist(
          SourceFile("//out/Debug/baz/bar/partial.plist"));
    for (const Target* dep : c.deps)
      bundle->private_deps().push_back(TestDep(dep));
    Resolve(bundle);
    EXPECT_EQ(c.expected, Write(bundle));
  }
}

// Follows a signed bundle from rule to stamp. The signing input gathers the script, the
// entitlements and the copied file, and the target stamp lists the two signing outputs in place of
// the copied file.
TEST_F(NinjaCreateBundleTargetWriterTest, CodeSigning) {
  // The blank is escaped twice in the command. Ninja turns "$ " into a blank, which leaves a
  // backslash and a blank for the shell, and the shell then keeps the path as one word. In the
  // build statements the script's blank needs Ninja's "$ " alone, as no shell reads those.
  setup_.build_settings()->set_python_path("/usr/bin/my python");
  Target* data = AddBundleData("data", {"//foo/input1.txt"});
  Target* bundle = AddBundle({data});
  SetUpCodeSigning(bundle, "//build/sign me.py", {"//baz/bar.entitlements"});
  Resolve(bundle);

  // The interpreter and the script are shell words of their own, blanks and
  // all; the signing step stands in for the files it signs.
  EXPECT_EQ(
      "rule __baz_bar___toolchain_default__code_signing_rule\n"
      "  command = /usr/bin/my\\$ python ../../build/sign\\$ me.py -b=quz "
      "${bundle_root_dir} ${target_out_dir}\n"
      "  description = CODE SIGNING //baz:bar(//toolchain:default)\n"
      "  restat = 1\n"
      "\n"
      "build bar.bundle/Contents/Resources/input1.txt: copy_bundle_data "
      "../../foo/input1.txt || obj/foo/data.stamp\n"
      "build obj/baz/bar.codesigning.inputdeps.stamp: stamp "
      "../../build/sign$ me.py ../../baz/bar.entitlements "
      "bar.bundle/Contents/Resources/input1.txt || obj/foo/data.stamp\n"
      "build bar.bundle/Contents/quz bar.bundle/_CodeSignature/CodeResources: "
      "__baz_bar___toolchain_default__code_signing_rule | "
      "obj/baz/bar.codesigning.inputdeps.stamp\n"
      "build obj/baz/bar.stamp: stamp bar.bundle/Contents/quz "
      "bar.bundle/_CodeSignature/CodeResources || obj/foo/data.stamp\n"
      "build bar.bundle: phony obj/baz/bar.stamp\n",
      Write(bundle));
}

// With no dependencies, no signing sources and no copied files the script is the sole input. The
// signing statement names ../../build/sign.py directly and no codesigning stamp is written.
TEST_F(NinjaCreateBundleTargetWriterTest, CodeSigningScriptAloneIsTheInput) {
  setup_.build_settings()->set_python_path("python3");
  Target* bundle = AddBundle({});
  SetUpCodeSigning(bundle, "//build/sign.py", {});
  // The helper sets arguments, which are emptied here so that the command must end right after the
  // script, with no trailing blank.
  bundle->bundle_data().code_signing_args() = SubstitutionList();
  Resolve(bundle);
  EXPECT_EQ(
      "rule __baz_bar___toolchain_default__code_signing_rule\n"
      "  command = python3 ../../build/sign.py\n"
      "  description = CODE SIGNING //baz:bar(//toolchain:default)\n"
      "  restat = 1\n"
      "\n"
      "build bar.bundle/Contents/quz bar.bundle/_CodeSignature/CodeResources: "
      "__baz_bar___toolchain_default__code_signing_rule | "
      "../../build/sign.py\n"
      "build obj/baz/bar.stamp: stamp bar.bundle/Contents/quz "
      "bar.bundle/_CodeSignature/CodeResources\n"
      "build bar.bundle: phony obj/baz/bar.stamp\n",
      Write(bundle));
}

TEST_F(NinjaCreateBundleTargetWriterTest,
       CodeSigningWithoutOutputsWritesNoStep) {
  setup_.build_settings()->set_python_path("python3");
  Target* data = AddBundleData("data", {"//foo/input1.txt"});
  Target* bundle = AddBundle({data});
  // The script is set directly and not through SetUpCodeSigning, because the helper would also add
  // outputs. The rule is still expected in the text, although no statement uses it.
  bundle->bundle_data().set_code_signing_script(SourceFile("//build/sign.py"));
  Resolve(bundle);

  // A build statement without outputs would make the file unreadable; the
  // bundle's own files stay its outputs.
  EXPECT_EQ(
      "rule __baz_bar___toolchain_default__code_signing_rule\n"
      "  command = python3 ../../build/sign.py\n"
      "  description = CODE SIGNING //baz:bar(//toolchain:default)\n"
      "  restat = 1\n"
      "\n"
      "build bar.bundle/Contents/Resources/input1.txt: copy_bundle_data "
      "../../foo/input1.txt || obj/foo/data.stamp\n"
      "build obj/baz/bar.stamp: stamp "
      "bar.bundle/Contents/Resources/input1.txt || obj/foo/data.stamp\n"
      "build bar.bundle: phony obj/baz/bar.stamp\n",
      Write(bundle));
}

TEST_F(NinjaCreateBundleTargetWriterTest, EscapesThePhonyInputAndSkipsNoRoot) {
  // A target name with a blank gives a stamp path with one.
  Target* named = Add("//baz/", "my app", OutputType::CreateBundle);
  // The blank occurs in the target name and in the directory name, so both sides of the phony
  // statement are tested for escaping.
  named->bundle_data().set_root_dir(SourceDir("//out/Debug/my app.app/"));
  Resolve(named);
  EXPECT_EQ(
      "build obj/baz/my$ app.stamp: stamp\n"
      "build my$ app.app: phony obj/baz/my$ app.stamp\n",
      Write(named));

  // Without a root directory there is no bundle directory to name.
  Target* rootless = Add("//baz/", "rootless", OutputType::CreateBundle);
  Resolve(rootless);
  EXPECT_EQ("build obj/baz/rootless.stamp: stamp\n", Write(rootless));
}

// Builds everything in a toolchain that is not the default one. Rule names then start with other_,
// and stamps move below other/obj/.
TEST_F(NinjaCreateBundleTargetWriterTest, NonDefaultToolchainPrefixesRules) {
  Settings other_settings(setup_.build_settings(), "other/");
  Label other_label(SourceDir("//toolchain/"), "other");
  other_settings.set_toolchain_label(other_label);
  // The two toolchain labels differ, and this difference makes the settings those of a non-default
  // toolchain.
  other_settings.set_default_toolchain_label(setup_.toolchain_label());
  Toolchain other(&other_settings, other_label, {});
  TestWithScope::SetUpToolchain(&other);
  other.ToolchainSetupComplete();

  // The fixture's helpers take neither settings nor a toolchain label, so both targets are put
  // together by hand. They are public so that the bundle may depend on the data target.
  auto data = std::make_unique<Target>(
      &other_settings,
      Label(SourceDir("//foo/"), "data", other_label.dir(), other_label.name()),
      std::set<SourceFile>());
  data->set_output_type(OutputType::BundleData);
  data->visibility().SetPublic();
  data->sources().push_back(SourceFile("//foo/a.txt"));
  data->action_values().outputs =
      ParseTestList({"{{bundle_root_dir}}/{{source_file_part}}"});
  Resolve(data.get(), &other);

  Target bundle(
      &other_settings,
      Label(SourceDir("//baz/"), "bar", other_label.dir(), other_label.name()),
      std::set<SourceFile>());
  bundle.set_output_type(OutputType::CreateBundle);
  bundle.visibility().SetPublic();
  // The bundle lies in the toolchain's own subdirectory, so its files can't clash with those of
  // the same bundle in the default toolchain.
  bundle.bundle_data().set_root_dir(SourceDir("//out/Debug/other/bar.app/"));
  bundle.private_deps().push_back(TestDep(data.get()));
  Resolve(&bundle, &other);

  // WriteTargetFile is used here in place of the fixture's Write, so the test also covers the
  // choice of this writer from the target's output type.
  EXPECT_EQ(
      "build other/bar.app/a.txt: other_copy_bundle_data ../../foo/a.txt || "
      "other/obj/foo/data.stamp\n"
      "build other/obj/baz/bar.stamp: other_stamp other/bar.app/a.txt || "
      "other/obj/foo/data.stamp\n"
      "build other/bar.app: phony other/obj/baz/bar.stamp\n",
      NinjaTargetWriter::WriteTargetFile(&bundle));
}

// Leaves out one tool at a time and expects empty text, a failed run and an error that names the
// missing tool, the toolchain and the target.
TEST_F(NinjaCreateBundleTargetWriterTest, MissingToolFailsTheRun) {
  struct Case {
    const char* missing;
    bool partial_info_plist;
  };
  // The catalog compiler is demanded only of bundles with catalogs or a plist, so its case sets
  // the plist. Without it the writer would succeed and the case would fail.
  const Case kCases[] = {
      {Tool::kToolCopyBundleData, false},
      {Tool::kToolStamp, false},
      {Tool::kToolCompileXCAssets, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.missing);
    std::string output;
    // The scheduler prints its error to the console, which is captured in a string here. The
    // redirect is cleared after the inner block, before the string is destroyed.
    SetConsoleOutputForTesting(ConsoleMode(), &output);
    {
      MainTaskLoop loop;
      // The error is reported through g_scheduler, so the scheduler has to exist before Write is
      // called.
      Scheduler scheduler;
      Toolchain toolchain(setup_.settings(), setup_.toolchain_label(), {});
      for (const char* name : {Tool::kToolStamp, Tool::kToolCopyBundleData,
                               Tool::kToolCompileXCAssets}) {
        // Wrapping one side in a string_view compares the characters; two plain char pointers
        // would compare addresses.
        if (std::string_view(name) == c.missing) continue;
        auto tool = std::make_unique<GeneralTool>(name);
        TestWithScope::SetCommandForTool("touch {{output}}", tool.get());
        toolchain.SetTool(std::move(tool));
      }
      toolchain.ToolchainSetupComplete();

      // A local bundle, unlike one kept in targets_, is destroyed before the toolchain declared
      // above it, to which it points.
      Target bundle(setup_.settings(), setup_.MakeLabel("//baz/", "bar"), {});
      bundle.set_output_type(OutputType::CreateBundle);
      bundle.visibility().SetPublic();
      bundle.bundle_data().set_root_dir(SourceDir("//out/Debug/bar.bundle/"));
      if (c.partial_info_plist) {
        bundle.bundle_data().set_partial_info_plist(
            SourceFile("//out/Debug/partial.plist"));
      }
      // Without a stamp tool the builder would stop before any writer runs;
      // the writer checks all the same.
      Err err;
      bundle.SetToolchain(&toolchain, &err);
      ASSERT_TRUE(bundle.OnResolved(&err)) << err.message();
      // Empty text shows that the check comes before the first write. A later check would leave
      // copy statements in the stream.
      EXPECT_EQ("", Write(&bundle));

      // Raising the count and dropping it to zero leaves no work pending, so RunUntilDone can
      // return, and returns false because of the recorded error.
      scheduler.IncrementWorkCount();
      scheduler.DecrementWorkCount();
      EXPECT_FALSE(scheduler.RunUntilDone());
    }
    SetConsoleOutputForTesting(ConsoleMode(), nullptr);
    EXPECT_NE(std::string::npos,
              output.find(std::string(c.missing) + " tool not defined"))
        << output;
    EXPECT_NE(std::string::npos,
              output.find("The toolchain //toolchain:default\nused by target "
                          "//baz:bar\ndoesn't define a \"" +
                          std::string(c.missing) + "\" tool."))
        << output;
  }
}

// Real Ninja reads the statements, and the shell sees the signing command's
// interpreter and script as one word each.
TEST_F(NinjaCreateBundleTargetWriterTest, NinjaAcceptsTheStatements) {
  TempSourceTree tree;
  ASSERT_TRUE(tree.ok());
  // The paths in the statements must lead to real files, so the root is moved to the temporary
  // tree before the bundle is written.
  setup_.build_settings()->set_root_path(tree.root());
  setup_.build_settings()->set_python_path("/usr/bin/my python");

  Target* assets = AddBundleData(
      "assets", {"//foo/Foo.xcassets/Contents.json",
                 "//foo/Foo.xcassets/foo.imageset/Contents.json"});
  Target* data = AddBundleData("data", {"//foo/in put.txt"});
  Target* bundle = AddBundle({assets, data});
  bundle->bundle_data().set_product_type("com.apple.product-type.application");
  bundle->bundle_data().set_partial_info_plist(
      SourceFile("//out/Debug/baz/bar/partial.plist"));
  SetUpCodeSigning(bundle, "//build/sign me.py", {"//baz/bar.entitlements"});
  // The second argument holds a blank, to show that one argument stays one shell word just as the
  // interpreter and the script do.
  bundle->bundle_data().code_signing_args() = ParseTestList({"-b=quz", "a b"});
  Resolve(bundle);

  // Write gives the bundle's statements alone. The tool rules and the stamps of the two
  // bundle_data targets are added in front, since Ninja rejects an unknown rule while reading and
  // stops at an input that neither exists nor has a statement.
  std::string ninja =
      "rule stamp\n  command = touch $out\n"
      "rule copy_bundle_data\n  command = cp $in $out\n"
      "rule compile_xcassets\n  command = actool $in -o $out "
      "--product-type ${product_type} --plist ${partial_info_plist}\n"
      "build obj/foo/assets.stamp: stamp\n"
      "build obj/foo/data.stamp: stamp\n" +
      Write(bundle);
  // Ninja looks for build.ninja in its working directory, which run_ninja sets to out/Debug.
  ASSERT_TRUE(tree.WriteFile("out/Debug/build.ninja", ninja));
  // The sources have to exist because no statement makes them. Writing the two files below
  // Foo.xcassets also creates that directory, which is itself an input of the compile step.
  for (const char* source : {"foo/in put.txt", "foo/Foo.xcassets/Contents.json",
                             "foo/Foo.xcassets/foo.imageset/Contents.json",
                             "build/sign me.py", "baz/bar.entitlements"}) {
    ASSERT_TRUE(tree.WriteFile(source, "x"));
  }

  // ASSERT macros need a function that returns void, so the output goes through a pointer. A
  // failure ends the lambda and not the test around it.
  auto run_ninja = [&](std::initializer_list<std::string_view> args,
                       std::string* out) {
    CommandLine command;
    command.SetProgram("ninja");
    for (std::string_view arg : args) command.AppendArg(arg);
    std::string err;
    // Starting from a nonzero code means that success has to be reported by the process itself.
    int32_t exit_code = 1;
    ASSERT_TRUE(ExecProcess(command, tree.SystemPath("out/Debug"), out, &err,
                            &exit_code));
    ASSERT_EQ(0, exit_code) << *out << err << ninja;
  };

  std::string dry_run;
  // With -n Ninja reads the file and plans the build but runs no command, so neither the catalog
  // compiler nor the interpreter has to be installed.
  run_ninja({"-n", "obj/baz/bar.stamp"}, &dry_run);
  std::string commands;
  // This prints the commands needed for a signing output, after Ninja's own unescaping. Commands
  // come after those they depend on, so the signing command is the last line.
  run_ninja({"-t", "commands", "bar.bundle/Contents/quz"}, &commands);
  // Blanks are kept because they are part of what is tested, and the empty piece after the final
  // newline is dropped so that back() gives a command.
  std::vector<std::string> lines =
      SplitOnChar(commands, '\n', SplitWhitespace::kKeep, SplitEmpty::kDrop);
  ASSERT_FALSE(lines.empty());
  const std::string& sign = lines.back();
  // Ninja has used up its "$" signs by now, and the backslashes left over are meant for the shell.
  EXPECT_EQ("/usr/bin/my\\ python ../../build/sign\\ me.py -b=quz a\\ b", sign);

  // Let the shell split the command into words and count them.
  CommandLine shell;
  shell.SetProgram("/bin/sh");
  shell.AppendArg("-c");
  // The command is not run. "set --" turns its words into the shell's positional parameters, so $#
  // gives their number and $1 and $2 the interpreter and the script.
  shell.AppendArg("set -- " + sign + "; echo $#; echo \"$1\"; echo \"$2\"");
  std::string words;
  std::string shell_err;
  int32_t exit_code = 1;
  ASSERT_TRUE(ExecProcess(shell, tree.root(), &words, &shell_err, &exit_code));
  // Four words: the interpreter, the script, -b=quz and "a b". If one blank were not escaped, the
  // count would be 5.
  EXPECT_EQ("4\n/usr/bin/my python\n../../build/sign me.py\n", words);

  // The compile rule has no description, so the dry run shows its command. The catalog appears
  // there through $out and the plist through the partial_info_plist variable bound below the
  // statement.
  for (const char* file :
       {"bar.bundle/Contents/Resources/Assets.car", "baz/bar/partial.plist"}) {
    EXPECT_NE(std::string::npos, dry_run.find(file)) << dry_run;
  }
}

}  // namespace
