/*
 * Builds small targets in memory, resolves them against a toolchain and compares the Ninja text
 * written for them with literal expected text, either whole or by searching for the one statement
 * of interest. A test fills in a target's sources, flags, configs and dependencies first, then
 * resolves it, then writes it; a dependency is resolved before the target that uses it. The
 * fixture owns the targets and the changed toolchains, since dependencies and tests refer to them
 * by plain pointer. Because text is compared exactly, the order of variables, inputs and
 * statements is part of what is checked, as is the escaping for Ninja and the shell.
 */
#include "ninja/ninja_c_binary_target_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/console_output.h"
#include "lang/err.h"
#include "model/c_tool.h"
#include "model/config.h"
#include "model/config_test_util.h"
#include "model/general_tool.h"
#include "model/lib_file.h"
#include "model/test_with_scope.h"
#include "model/toolchain.h"
#include "ninja/ninja_binary_target_writer.h"
#include "run/scheduler.h"
#include "util/main_task_loop.h"

namespace {

using PchType = CTool::PrecompiledHeaderType;

// Object path pattern for the compilers the tests put in. With it, "//foo/a.cc" in target "bar"
// becomes "obj/foo/bar.a.o". The source's extension is not part of the name, so two sources of one
// target and directory that differ only in extension would share an object.
constexpr std::string_view kObject =
    "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o";

// The variables every C++ target of the fixture's toolchain gets: its
// compilers name {{defines}}, {{include_dirs}} and {{cflags}}, and its
// tools' outputs the root and target directories and the output name.
std::string CxxVars(std::string_view out_dir, std::string_view output_name) {
  // The expected text begins with this only when the target has a C++ source and sets no compile
  // flags; a test that sets flags spells out its own lines. For libraries the output name carries
  // the prefix, so callers pass "libbar" for the target "bar". The closing blank line is the one
  // that separates the variables from the first statement.
  return "defines =\ninclude_dirs =\ncflags =\nroot_out_dir = .\n"
         "target_out_dir = " +
         std::string(out_dir) +
         "\n"
         "target_output_name = " +
         std::string(output_name) + "\n\n";
}

// Replaces the compiler `name` of a toolchain being set up.
void SetCompiler(Toolchain* toolchain, const char* name,
                 const std::string& command, PchType pch = PchType::kNone) {
  // The new tool takes over nothing from the one it replaces, so command, outputs and precompiled
  // header type are set here. It must be filled in before SetTool, which takes ownership, and
  // SetTool must come before the toolchain's ToolchainSetupComplete.
  auto tool = std::make_unique<CTool>(name);
  TestWithScope::SetCommandForTool(command, tool.get());
  tool->set_precompiled_header_type(pch);
  tool->set_outputs(ParseTestList({kObject}));
  toolchain->SetTool(std::move(tool));
}

// Targets and toolchains are held through unique_ptr so that the plain pointers handed to tests
// stay good when the vectors grow. Nothing in the tests finds a target by label, so one test may
// add several targets with the same label.
class NinjaCBinaryTargetWriterTest : public testing::Test {
 protected:
  // A target of the fixture's default toolchain, with sources.
  Target* Add(std::string_view dir, std::string_view name, OutputType type,
              std::initializer_list<std::string_view> sources = {}) {
    targets_.push_back(setup_.MakeTarget(dir, name, type));
    Target* target = targets_.back().get();
    for (std::string_view source : sources) {
      SourceFile file{std::string(source)};
      target->sources().push_back(file);
      // Sources are pushed straight onto the target here, so the set of used source kinds has to
      // be kept in step by hand. The writer goes by that set for the per-language flag lines: a
      // target with no C source gets no "cflags_c" line.
      target->source_types_used().Set(file.kind());
    }
    return target;
  }

  // Has to run before `target` is resolved. `dep` is kept by pointer and must outlive the target's
  // use, which the fixture ensures by owning both.
  static void AddDep(Target* target, const Target* dep) {
    target->private_deps().push_back(TestDep(dep));
  }

  // A copy of the fixture's toolchain (same label), changed by `customize`
  // before it is complete.
  Toolchain* MakeToolchain(const std::function<void(Toolchain*)>& customize) {
    auto toolchain = std::make_unique<Toolchain>(
        setup_.settings(), setup_.toolchain_label(), std::set<SourceFile>());
    // The usual tools go in first so that `customize` can replace single ones and leave the others
    // as they are. The toolchain is completed last, once its final set of tools is known.
    TestWithScope::SetUpToolchain(toolchain.get());
    customize(toolchain.get());
    toolchain->ToolchainSetupComplete();
    toolchains_.push_back(std::move(toolchain));
    return toolchains_.back().get();
  }

  // A null `toolchain` means the fixture's own. The toolchain is set before OnResolved because
  // output names come from its tools. A failed ASSERT returns from this helper only, not from the
  // calling test, so a test goes on after a failed resolve and may report further failures.
  void Resolve(Target* target, const Toolchain* toolchain = nullptr) {
    Err err;
    ASSERT_TRUE(
        target->SetToolchain(toolchain ? toolchain : setup_.toolchain(), &err))
        << err.message();
    ASSERT_TRUE(target->OnResolved(&err)) << err.message();
  }

  // The text the binary writer writes for `target`.
  static std::string Write(const Target* target) {
    // Runs the general binary writer and not the C writer directly, so the tests also cover that a
    // target without Rust sources is passed on to the C writer.
    std::ostringstream out;
    NinjaBinaryTargetWriter writer(target, out);
    writer.Run();
    return out.str();
  }

  // Declared first so that it is built before and destroyed after the members below: targets and
  // toolchains refer to its settings, and `configs_` is given its address.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
  std::vector<std::unique_ptr<Toolchain>> toolchains_;
  TestConfigs configs_{&setup_};
};

// The header gets no compile statement and no place among the stamp's inputs. The data dependency
// is attached to the stamp alone, after "||", so the compiles do not wait for it.
TEST_F(NinjaCBinaryTargetWriterTest, SourceSet) {
  Target* group = Add("//foo/", "data", OutputType::Group);
  Resolve(group);
  Target* target = Add("//foo/", "bar", OutputType::SourceSet,
                       {"//foo/a.cc", "//foo/b.cc", "//foo/a.h"});
  target->data_deps().push_back(TestDep(group));
  Resolve(target);

  EXPECT_EQ(CxxVars("obj/foo", "bar") +
                "build obj/foo/bar.a.o: cxx ../../foo/a.cc\n"
                "build obj/foo/bar.b.o: cxx ../../foo/b.cc\n"
                "\n"
                "build obj/foo/bar.stamp: stamp obj/foo/bar.a.o "
                "obj/foo/bar.b.o || obj/foo/data.stamp\n",
            Write(target));
}

TEST_F(NinjaCBinaryTargetWriterTest, CompileStatementsPerSourceKind) {
  // Of these ten sources six compile, each with the tool of its language, and three leave no trace
  // in the text. "j.o" has no statement of its own and shows up only as an input of the stamp,
  // under its path in the source tree. The stamp lists its inputs in source order.
  Target* target = Add(
      "//foo/", "bar", OutputType::SourceSet,
      {"//foo/a.c", "//foo/b.cc", "//foo/c.m", "//foo/d.mm", "//foo/e.S",
       "//foo/f.rc", "//foo/g.h", "//foo/h.go", "//foo/i.txt", "//foo/j.o"});
  Resolve(target);

  // Headers, Go and unknown files compile to nothing; an object file is
  // taken as it is.
  EXPECT_EQ(
      "defines =\ninclude_dirs =\ncflags =\nroot_out_dir = .\n"
      "target_out_dir = obj/foo\ntarget_output_name = bar\n\n"
      "build obj/foo/bar.a.o: cc ../../foo/a.c\n"
      "build obj/foo/bar.b.o: cxx ../../foo/b.cc\n"
      "build obj/foo/bar.c.o: objc ../../foo/c.m\n"
      "build obj/foo/bar.d.o: objcxx ../../foo/d.mm\n"
      "build obj/foo/bar.e.o: asm ../../foo/e.S\n"
      "build obj/foo/bar.f.o: rc ../../foo/f.rc\n"
      "\n"
      "build obj/foo/bar.stamp: stamp obj/foo/bar.a.o obj/foo/bar.b.o "
      "obj/foo/bar.c.o obj/foo/bar.d.o obj/foo/bar.e.o obj/foo/bar.f.o "
      "../../foo/j.o\n",
      Write(target));
}

TEST_F(NinjaCBinaryTargetWriterTest, FileLevelFlagsInConfigOrder) {
  // Names every compile flag placeholder the test is about, so that a line missing from the
  // expected text is missing because of the target's source kinds and not because no rule asks for
  // it. The order here does not decide the order of the lines: "framework_dirs" is written before
  // "include_dirs" although it is named after it.
  const char kCommand[] =
      "cxx {{source}} {{defines}} {{include_dirs}} {{framework_dirs}} "
      "{{asmflags}} {{cflags}} {{cflags_c}} {{cflags_cc}} {{cflags_objc}} "
      "{{cflags_objcc}} -o {{output}}";
  Toolchain* toolchain = MakeToolchain([&](Toolchain* t) {
    for (const char* name : {Tool::kToolCc, Tool::kToolCxx, Tool::kToolAsm})
      SetCompiler(t, name, kCommand);
  });
  LabelConfigPair config =
      configs_.MakeConfig("warnings", [](ConfigValues* values) {
        values->cflags() = {"-Wall"};
        values->cflags_cc() = {"-std=c++20"};
        values->defines() = {"FROM_CONFIG"};
        values->include_dirs() = {SourceDir("//include/")};
      });
  Target* target =
      Add("//foo/", "bar", OutputType::SourceSet, {"//foo/a.cc", "//foo/b.S"});
  // The target's own values come before those of its configs in every list: "-g" ahead of "-Wall",
  // and "-fno-rtti" ahead of "-std=c++20".
  ConfigValues& own = target->config_values();
  own.cflags() = {"-g"};
  own.cflags_cc() = {"-fno-rtti"};
  own.cflags_c() = {"-std=c11"};  // No C source, so no cflags_c line.
  // One list entry stays one shell word, so its space is escaped twice: a backslash for the shell,
  // then a dollar sign for Ninja, giving "-x\$ assembler". Without the backslash the compiler
  // would see two arguments.
  own.asmflags() = {"-x assembler"};
  own.defines() = {"A=b c", "QUOTE=\"q\""};
  // Paths are written relative to the build directory "//out/Debug/". A directory inside it
  // becomes short, "-Igen", while one elsewhere in the source tree climbs out first, as in
  // "-I../../include".
  own.include_dirs() = {SourceDir("//my dir/"), SourceDir("//out/Debug/gen/")};
  own.framework_dirs() = {SourceDir("//fw/")};
  target->configs().PushBack(config);
  Resolve(target, toolchain);

  EXPECT_EQ(
      "defines = -DA=b\\$ c -DQUOTE=\\\"q\\\" -DFROM_CONFIG\n"
      "framework_dirs = -F../../fw\n"
      "include_dirs = -I../../my\\$ dir -Igen -I../../include\n"
      "asmflags = -x\\$ assembler\n"
      "cflags = -g -Wall\n"
      "cflags_cc = -fno-rtti -std=c++20\n"
      "root_out_dir = .\n"
      "target_out_dir = obj/foo\n"
      "target_output_name = bar\n\n"
      "build obj/foo/bar.a.o: cxx ../../foo/a.cc\n"
      "build obj/foo/bar.b.o: asm ../../foo/b.S\n"
      "\n"
      "build obj/foo/bar.stamp: stamp obj/foo/bar.a.o obj/foo/bar.b.o\n",
      Write(target));
}

TEST_F(NinjaCBinaryTargetWriterTest, FlagsPassedThroughResponseFiles) {
  // A compiler that reads its flags from a response file still gets them,
  // and a linker that reads its libraries from one is unaffected.
  Toolchain* toolchain = MakeToolchain([](Toolchain* t) {
    auto cxx = std::make_unique<CTool>(Tool::kToolCxx);
    // The command itself names no flag placeholder; {{cflags_cc}} stands only in the response
    // file's content. The expected "cflags_cc = -O2" line therefore shows that the content counts
    // as a use of the variable. The empty "defines", "include_dirs" and "cflags" lines come from
    // the toolchain's other compilers, as the choice of variables looks at more than the one tool
    // replaced here.
    TestWithScope::SetCommandForTool("cxx @{{output}}.rsp", cxx.get());
    cxx->set_rspfile(ParseTestPattern("{{output}}.rsp"));
    cxx->set_rspfile_content(
        ParseTestPattern("{{source}} {{cflags_cc}} -o {{output}}"));
    cxx->set_outputs(ParseTestList({kObject}));
    t->SetTool(std::move(cxx));
    auto link = std::make_unique<CTool>(Tool::kToolLink);
    TestWithScope::SetCommandForTool("ld -o {{output}} @{{output}}.rsp",
                                     link.get());
    link->set_rspfile(ParseTestPattern("{{output}}.rsp"));
    link->set_rspfile_content(
        ParseTestPattern("{{inputs_newline}} {{ldflags}} {{libs}}"));
    // {{label_name}} in an output pattern is enough to bring the file-level line "label_name =
    // exe" into the expected text, which the fixture's usual toolchain does not cause. The
    // "frameworks" line of the link is written although this linker never names that placeholder.
    link->set_outputs(ParseTestList({"{{root_out_dir}}/{{label_name}}"}));
    t->SetTool(std::move(link));
  });
  Target* exe = Add("//foo/", "exe", OutputType::Executable, {"//foo/main.cc"});
  exe->config_values().cflags_cc() = {"-O2"};
  exe->config_values().libs() = {LibFile("z")};
  Resolve(exe, toolchain);

  EXPECT_EQ(
      "defines =\ninclude_dirs =\ncflags =\ncflags_cc = -O2\n"
      "label_name = exe\nroot_out_dir = .\ntarget_out_dir = obj/foo\n"
      "target_output_name = exe\n\n"
      "build obj/foo/exe.main.o: cxx ../../foo/main.cc\n"
      "\n"
      "build ./exe: link obj/foo/exe.main.o\n"
      "  ldflags =\n"
      "  libs = -lz\n"
      "  frameworks =\n"
      "  output_extension = \n"
      "  output_dir = \n",
      Write(exe));
}

// The switch put before framework directories in the compile flags belongs to the "link" tool, not
// to the compiler that reads them. The three toolchains cover a linker with the usual switch, a
// linker with its own, and no linker at all, where "-F" is used.
TEST_F(NinjaCBinaryTargetWriterTest, FrameworkDirSwitchComesFromLinker) {
  const char kCommand[] = "cxx {{source}} {{framework_dirs}} -o {{output}}";
  // The fixture's linker keeps the usual switch.
  Toolchain* usual = MakeToolchain(
      [&](Toolchain* t) { SetCompiler(t, Tool::kToolCxx, kCommand); });
  Toolchain* custom = MakeToolchain([&](Toolchain* t) {
    SetCompiler(t, Tool::kToolCxx, kCommand);
    auto link = std::make_unique<CTool>(Tool::kToolLink);
    TestWithScope::SetCommandForTool("ld {{output}}", link.get());
    link->set_framework_dir_switch("-iframework");
    link->set_outputs(ParseTestList({"{{root_out_dir}}/x"}));
    t->SetTool(std::move(link));
  });
  // A toolchain of compilers alone, without "link".
  auto compilers = std::make_unique<Toolchain>(
      setup_.settings(), setup_.toolchain_label(), std::set<SourceFile>());
  SetCompiler(compilers.get(), Tool::kToolCxx, kCommand);
  // The source sets in this test end in a stamp statement, so even a toolchain of compilers alone
  // needs this tool.
  auto stamp = std::make_unique<GeneralTool>(Tool::kToolStamp);
  TestWithScope::SetCommandForTool("touch {{output}}", stamp.get());
  compilers->SetTool(std::move(stamp));
  compilers->ToolchainSetupComplete();

  struct Case {
    const Toolchain* toolchain;
    const char* expected;
  };
  const Case kCases[] = {
      {usual, "framework_dirs = -F../../fw\n"},
      {custom, "framework_dirs = -iframework../../fw\n"},
      {compilers.get(), "framework_dirs = -F../../fw\n"},
  };
  // Only the one line is searched for, because the three toolchains differ in their tools and so
  // in the other variables they call for.
  for (const Case& c : kCases) {
    Target* target =
        Add("//foo/", "bar", OutputType::SourceSet, {"//foo/a.cc"});
    target->config_values().framework_dirs() = {SourceDir("//fw/")};
    Resolve(target, c.toolchain);
    std::string text = Write(target);
    EXPECT_NE(std::string::npos, text.find(c.expected)) << text;
  }
}

// Covers how each kind of dependency reaches a link. The source set's objects are linked one by
// one and its stamp is only waited for, after "||". The two libraries are linked by path and are
// not repeated after "||", since an input already orders the link. The group has nothing to link,
// so just its stamp is waited for. The shared library is a plain input here because the fixture's
// tool has the same file for linking and for dependents to watch.
TEST_F(NinjaCBinaryTargetWriterTest, ExecutableLinksItsDependencies) {
  Target* source_set =
      Add("//foo/", "ss", OutputType::SourceSet, {"//foo/a.cc", "//foo/b.h"});
  Resolve(source_set);
  Target* static_lib =
      Add("//foo/", "st", OutputType::StaticLibrary, {"//foo/st.cc"});
  Resolve(static_lib);
  Target* shared_lib =
      Add("//foo/", "sh", OutputType::SharedLibrary, {"//foo/sh.cc"});
  Resolve(shared_lib);
  Target* group = Add("//foo/", "grp", OutputType::Group);
  Resolve(group);

  Target* exe = Add("//foo/", "exe", OutputType::Executable, {"//foo/main.cc"});
  for (const Target* dep : {source_set, static_lib, shared_lib, group})
    AddDep(exe, dep);
  Resolve(exe);

  EXPECT_EQ(CxxVars("obj/foo", "exe") +
                "build obj/foo/exe.main.o: cxx ../../foo/main.cc\n"
                "\n"
                "build ./exe: link obj/foo/exe.main.o obj/foo/ss.a.o "
                "obj/foo/libst.a ./libsh.so || obj/foo/ss.stamp "
                "obj/foo/grp.stamp\n"
                "  ldflags =\n"
                "  libs =\n"
                "  frameworks =\n"
                "  output_extension = \n"
                "  output_dir = \n",
            Write(exe));
}

// Both types give the same file name and the same variables; only the rule differs, "solink"
// against "solink_module". The ".so" in "output_extension" is not set by the test but comes from
// the tool.
TEST_F(NinjaCBinaryTargetWriterTest, SharedLibraryAndLoadableModule) {
  struct Case {
    OutputType type;
    const char* expected_link;
  };
  const Case kCases[] = {
      {OutputType::SharedLibrary,
       "build ./libbar.so: solink obj/foo/libbar.a.o\n"},
      {OutputType::LoadableModule,
       "build ./libbar.so: solink_module obj/foo/libbar.a.o\n"},
  };
  for (const Case& c : kCases) {
    Target* target = Add("//foo/", "bar", c.type, {"//foo/a.cc"});
    target->config_values().ldflags() = {"-Wl,--as-needed"};
    Resolve(target);
    EXPECT_EQ(CxxVars("obj/foo", "libbar") +
                  "build obj/foo/libbar.a.o: cxx ../../foo/a.cc\n"
                  "\n" +
                  c.expected_link +
                  "  ldflags = -Wl,--as-needed\n"
                  "  libs =\n"
                  "  frameworks =\n"
                  "  output_extension = .so\n"
                  "  output_dir = \n",
              Write(target));
    // Nothing depends on this target, so dropping it leaves no dependency pointer dangling, and
    // the next round starts afresh with the same label.
    targets_.pop_back();
  }
}

TEST_F(NinjaCBinaryTargetWriterTest, StaticLibraries) {
  // Used twice below with opposite effect: the incomplete library only waits for "libother.a",
  // while the complete one archives its object file.
  Target* other =
      Add("//foo/", "other", OutputType::StaticLibrary, {"//foo/other.cc"});
  Resolve(other);
  Target* exe = Add("//foo/", "tool", OutputType::Executable, {"//foo/t.cc"});
  Resolve(exe);

  // An incomplete static library links nothing: its library dependencies
  // only order it.
  Target* plain =
      Add("//foo/", "plain", OutputType::StaticLibrary, {"//foo/p.cc"});
  // An archive statement has "arflags" in place of the "ldflags", "libs" and "frameworks" of a
  // link.
  plain->config_values().arflags() = {"-T"};
  AddDep(plain, other);
  Resolve(plain);
  EXPECT_EQ(CxxVars("obj/foo", "libplain") +
                "build obj/foo/libplain.p.o: cxx ../../foo/p.cc\n"
                "\n"
                "build obj/foo/libplain.a: alink obj/foo/libplain.p.o || "
                "obj/foo/libother.a\n"
                "  arflags = -T\n"
                "  output_extension = \n"
                "  output_dir = \n",
            Write(plain));

  // A complete one takes in the objects of an incomplete one and only
  // orders itself after an executable.
  Target* complete =
      Add("//foo/", "all", OutputType::StaticLibrary, {"//foo/c.cc"});
  // With this set, "obj/foo/libother.other.o" becomes an input of the archive in its own right, as
  // a linker would not look into an archive stored inside another. "libother.a" stays behind "||",
  // together with "./tool", which cannot be archived.
  complete->set_complete_static_lib(true);
  AddDep(complete, other);
  AddDep(complete, exe);
  Resolve(complete);
  EXPECT_EQ(CxxVars("obj/foo", "liball") +
                "build obj/foo/liball.c.o: cxx ../../foo/c.cc\n"
                "\n"
                "build obj/foo/liball.a: alink obj/foo/liball.c.o "
                "obj/foo/libother.other.o || obj/foo/libother.a ./tool\n"
                "  arflags =\n"
                "  output_extension = \n"
                "  output_dir = \n",
            Write(complete));
}

TEST_F(NinjaCBinaryTargetWriterTest, DependencyOutputsAreEscapedInLists) {
  // Libraries whose file names Ninja must escape, beside a plain one, as
  // the inputs of a link and as what a static library is ordered after.
  Target* spaced =
      Add("//foo/", "spaced", OutputType::StaticLibrary, {"//foo/s.cc"});
  // Becomes "obj/foo/libmy$ lib.a". A path in a build line is read by Ninja and not by the shell,
  // so it gets the dollar sign alone, without the backslash that the same space has in a flag
  // variable.
  spaced->set_output_name("my lib");
  Resolve(spaced);
  Target* coloned =
      Add("//foo/", "coloned", OutputType::StaticLibrary, {"//foo/c.cc"});
  // Both characters mean something to Ninja: a colon ends the list of outputs and a dollar sign
  // starts an escape. The name is therefore written "liba$:b$$c.a", with each of them preceded by
  // a dollar sign.
  coloned->set_output_name("a:b$c");
  Resolve(coloned);
  Target* plain =
      Add("//foo/", "plain", OutputType::StaticLibrary, {"//foo/p.cc"});
  Resolve(plain);

  Target* top = Add("//foo/", "top", OutputType::StaticLibrary, {"//foo/t.cc"});
  // The order given here, with the plain name between the two escaped ones, is the order expected
  // in each text below. It differs from the order in which the targets were made, so a list
  // following creation order would not match.
  for (const Target* dep : {spaced, plain, coloned}) AddDep(top, dep);
  Resolve(top);
  EXPECT_EQ(CxxVars("obj/foo", "libtop") +
                "build obj/foo/libtop.t.o: cxx ../../foo/t.cc\n"
                "\n"
                "build obj/foo/libtop.a: alink obj/foo/libtop.t.o || "
                "obj/foo/libmy$ lib.a obj/foo/libplain.a "
                "obj/foo/liba$:b$$c.a\n"
                "  arflags =\n"
                "  output_extension = \n"
                "  output_dir = \n",
            Write(top));

  // A source set's stamp is ordered after them too.
  Target* source_set =
      Add("//foo/", "ss", OutputType::SourceSet, {"//foo/ss.cc"});
  for (const Target* dep : {spaced, plain, coloned}) AddDep(source_set, dep);
  Resolve(source_set);
  EXPECT_NE(std::string::npos,
            Write(source_set)
                .find("build obj/foo/ss.stamp: stamp obj/foo/ss.ss.o || "
                      "obj/foo/libmy$ lib.a obj/foo/libplain.a "
                      "obj/foo/liba$:b$$c.a\n"))
      << Write(source_set);

  Target* exe = Add("//foo/", "exe", OutputType::Executable, {"//foo/m.cc"});
  // Only "top" is a direct dependency, yet the link names the other three libraries as well: "top"
  // is an incomplete static library that does not contain them, so whatever links it has to link
  // them too.
  AddDep(exe, top);
  Resolve(exe);
  EXPECT_EQ(CxxVars("obj/foo", "exe") +
                "build obj/foo/exe.m.o: cxx ../../foo/m.cc\n"
                "\n"
                "build ./exe: link obj/foo/exe.m.o obj/foo/libtop.a "
                "obj/foo/libmy$ lib.a obj/foo/libplain.a "
                "obj/foo/liba$:b$$c.a\n"
                "  ldflags =\n"
                "  libs =\n"
                "  frameworks =\n"
                "  output_extension = \n"
                "  output_dir = \n",
            Write(exe));
}

TEST_F(NinjaCBinaryTargetWriterTest, LibsLibDirsAndFrameworks) {
  LabelConfigPair config =
      configs_.MakeConfig("libs", [](ConfigValues* values) {
        // "z" is also among the target's own libraries. A repeat is dropped and the first place
        // kept, so the expected line starts with "-lz" and only "-lm" is added at its end.
        values->libs() = {LibFile("m"), LibFile("z")};
        values->lib_dirs() = {SourceDir("/usr/lib/")};
      });
  Target* exe = Add("//foo/", "exe", OutputType::Executable, {"//foo/main.cc"});
  ConfigValues& own = exe->config_values();
  own.ldflags() = {"-pie"};
  // Covers four ways a library is written: "z" becomes "-lz", a name ending in ".framework"
  // becomes "-framework Foo", a source file is given by its path, and a name with a space is
  // escaped for shell and Ninja. Only the one given by path is a file Ninja can watch, so it also
  // appears after "|" and a change to it relinks.
  own.libs() = {LibFile("z"), LibFile("Foo.framework"),
                LibFile(SourceFile("//lib/libx.a")), LibFile("my lib")};
  // Library directories go into "ldflags" ahead of framework directories, own ones before the
  // config's. The config's absolute "/usr/lib/" is kept absolute, while this one is made relative
  // to the build directory.
  own.lib_dirs() = {SourceDir("//lib/")};
  own.framework_dirs() = {SourceDir("//fw dir/")};
  own.frameworks() = {"Bar.framework"};
  exe->configs().PushBack(config);
  // Extension and directory are only passed on as variables, the extension with a dot in front and
  // the directory relative to the build directory, so "//out/Debug/bin/" gives "bin". The output
  // remains "./exe" because the fixture's link tool does not use them in its output pattern.
  exe->set_output_extension("bin");
  exe->set_output_dir(SourceDir("//out/Debug/bin/"));
  Resolve(exe);

  EXPECT_EQ(CxxVars("obj/foo", "exe") +
                "build obj/foo/exe.main.o: cxx ../../foo/main.cc\n"
                "\n"
                "build ./exe: link obj/foo/exe.main.o | ../../lib/libx.a\n"
                "  ldflags = -pie -L../../lib -L/usr/lib -F../../fw\\$ dir\n"
                "  libs = -lz -framework Foo ../../lib/libx.a -lmy\\$ lib -lm\n"
                "  frameworks = -framework Bar\n"
                "  output_extension = .bin\n"
                "  output_dir = bin\n",
            Write(exe));
}

// Each list a link or compile writes outside the compile flags is found
// wherever the config walk has it: on the target, on a config, or only on a
// sub-config of one, and in the walk's order.
TEST_F(NinjaCBinaryTargetWriterTest, ListsOfEveryStepOfTheConfigWalk) {
  // The compiler has to name {{framework_dirs}}, or the two cases for that list would find no
  // file-level line to check.
  Toolchain* toolchain = MakeToolchain([](Toolchain* t) {
    SetCompiler(t, Tool::kToolCxx,
                "cxx {{source}} {{framework_dirs}} -o {{output}}");
  });
  struct Case {
    const char* name;
    OutputType type;
    // Sets one list of the target's own values, of its config and of that
    // config's sub-config; any of them may be null.
    void (*own)(ConfigValues*);
    void (*config)(ConfigValues*);
    void (*sub)(ConfigValues*);
    // Two leading spaces mark a variable that belongs to the link or archive statement; the
    // "framework_dirs" texts have none because that variable is written at file level. The input
    // case looks for the end of the compile statement instead: a lone input stands after "|"
    // without a stamp.
    const char* expected;
  };
  const Case kCases[] = {
      {"ldflags_sub", OutputType::Executable, nullptr, nullptr,
       [](ConfigValues* v) { v->ldflags() = {"-Wl,-z"}; },
       "  ldflags = -Wl,-z\n"},
      {"ldflags_order", OutputType::SharedLibrary,
       [](ConfigValues* v) { v->ldflags() = {"-a"}; },
       [](ConfigValues* v) { v->ldflags() = {"-b"}; },
       [](ConfigValues* v) { v->ldflags() = {"-c"}; },
       "  ldflags = -a -b -c\n"},
      {"arflags_sub", OutputType::StaticLibrary, nullptr, nullptr,
       [](ConfigValues* v) { v->arflags() = {"-T"}; }, "  arflags = -T\n"},
      {"arflags_order", OutputType::StaticLibrary,
       [](ConfigValues* v) { v->arflags() = {"-a"}; }, nullptr,
       [](ConfigValues* v) { v->arflags() = {"-b"}; },
       "  arflags = -a -b\n"},
      {"framework_dirs_sub", OutputType::Executable, nullptr, nullptr,
       [](ConfigValues* v) { v->framework_dirs() = {SourceDir("//fw/")}; },
       "framework_dirs = -F../../fw\n"},
      {"framework_dirs_order", OutputType::SourceSet,
       [](ConfigValues* v) { v->framework_dirs() = {SourceDir("//a/")}; },
       [](ConfigValues* v) { v->framework_dirs() = {SourceDir("//b/")}; },
       nullptr, "framework_dirs = -F../../a -F../../b\n"},
      {"frameworks_sub", OutputType::Executable, nullptr, nullptr,
       [](ConfigValues* v) { v->frameworks() = {"Foo.framework"}; },
       "  frameworks = -framework Foo\n"},
      {"inputs_sub", OutputType::Executable, nullptr, nullptr,
       [](ConfigValues* v) { v->inputs() = {SourceFile("//in/data.txt")}; },
       ": cxx ../../foo/a.cc | ../../in/data.txt\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    // The sub-config is made first because the config made next keeps a pointer to it. A case
    // whose `config` is null still attaches that config, empty, so the value can be reached only
    // by walking down to its sub-config.
    LabelConfigPair sub = configs_.MakeConfig(name + "_sub", c.sub);
    LabelConfigPair config =
        configs_.MakeConfig(name, c.config, {sub.ptr});
    Target* target = Add("//foo/", name, c.type, {"//foo/a.cc"});
    if (c.own) c.own(&target->config_values());
    target->configs().PushBack(config);
    Resolve(target, toolchain);
    std::string text = Write(target);
    EXPECT_NE(std::string::npos, text.find(c.expected)) << text;
  }
}

// Both come from the build file and are pasted into the link command.
TEST_F(NinjaCBinaryTargetWriterTest, OutputExtensionAndDirAreShellWords) {
  Target* exe = Add("//foo/", "exe", OutputType::Executable, {"//foo/main.cc"});
  // Unescaped, the semicolon would end the link command in the shell and "c" would run as a
  // command of its own. It means nothing to Ninja, so the backslash is all it gets.
  exe->set_output_extension("b;c");
  // The trailing "b$" needs both layers: the shell's backslash gives "b\$", then Ninja's doubling
  // of the dollar sign gives "b\$$". The space goes the same way and ends up as "\$ ".
  exe->set_output_dir(SourceDir("//out/Debug/a b$/"));
  Resolve(exe);

  std::string text = Write(exe);
  EXPECT_NE(std::string::npos,
            text.find("  output_extension = .b\\;c\n"
                      "  output_dir = a\\$ b\\$$\n"))
      << text;
}

TEST_F(NinjaCBinaryTargetWriterTest, SolibsWhenDependOutputDiffers) {
  Toolchain* toolchain = MakeToolchain([](Toolchain* t) {
    auto solink = std::make_unique<CTool>(Tool::kToolSolink);
    TestWithScope::SetCommandForTool("ld -shared {{output}}", solink.get());
    solink->set_output_prefix("lib");
    // Both files are listed as outputs, so that Ninja knows which statement makes the ".TOC" file
    // that dependents name.
    solink->set_outputs(
        ParseTestList({"{{root_out_dir}}/{{target_output_name}}.so",
                       "{{root_out_dir}}/{{target_output_name}}.so.TOC"}));
    solink->set_link_output(
        ParseTestPattern("{{root_out_dir}}/{{target_output_name}}.so"));
    // Splits the library's two roles. A dependent link waits for "./libsh.so.TOC" after "|", so it
    // reruns when that file changes, and gets "./libsh.so" itself through the "solibs" variable
    // instead of among its inputs. Where both files are the same, the library is an ordinary input
    // and no "solibs" line is written.
    solink->set_depend_output(
        ParseTestPattern("{{root_out_dir}}/{{target_output_name}}.so.TOC"));
    t->SetTool(std::move(solink));
  });
  Target* shared =
      Add("//foo/", "sh", OutputType::SharedLibrary, {"//foo/sh.cc"});
  Resolve(shared, toolchain);
  Target* exe = Add("//foo/", "exe", OutputType::Executable, {"//foo/main.cc"});
  AddDep(exe, shared);
  Resolve(exe, toolchain);

  std::string text = Write(shared);
  EXPECT_NE(std::string::npos,
            text.find("build ./libsh.so ./libsh.so.TOC: solink "
                      "obj/foo/libsh.sh.o\n"))
      << text;
  EXPECT_EQ(CxxVars("obj/foo", "exe") +
                "build obj/foo/exe.main.o: cxx ../../foo/main.cc\n"
                "\n"
                "build ./exe: link obj/foo/exe.main.o | ./libsh.so.TOC\n"
                "  ldflags =\n"
                "  libs =\n"
                "  frameworks =\n"
                "  output_extension = \n"
                "  output_dir = \n"
                "  solibs = ./libsh.so\n",
            Write(exe));
}

TEST_F(NinjaCBinaryTargetWriterTest, DefAndObjectSources) {
  // The first ".def" file turns up twice in the link: as "/DEF:" in "ldflags" for the linker, and
  // after "|" so that a change to it relinks. The prebuilt object is linked from its place in the
  // source tree, with no statement to build it.
  Target* exe = Add("//foo/", "exe", OutputType::Executable,
                    {"//foo/main.cc", "//foo/exports.def", "//foo/prebuilt.o",
                     "//foo/second.def"});
  Resolve(exe);
  // Only the first module-definition file counts.
  EXPECT_EQ(CxxVars("obj/foo", "exe") +
                "build obj/foo/exe.main.o: cxx ../../foo/main.cc\n"
                "\n"
                "build ./exe: link obj/foo/exe.main.o ../../foo/prebuilt.o | "
                "../../foo/exports.def\n"
                "  ldflags = /DEF:../../foo/exports.def\n"
                "  libs =\n"
                "  frameworks =\n"
                "  output_extension = \n"
                "  output_dir = \n",
            Write(exe));
}

TEST_F(NinjaCBinaryTargetWriterTest, ConfigInputs) {
  // One input is used directly; with no objects it reaches the link.
  Target* headers =
      Add("//foo/", "headers", OutputType::Executable, {"//foo/only.h"});
  headers->config_values().inputs() = {SourceFile("//foo/data.txt")};
  Resolve(headers);
  EXPECT_EQ(
      "defines =\ninclude_dirs =\nroot_out_dir = .\n"
      "target_out_dir = obj/foo\ntarget_output_name = headers\n\n"
      "\n"
      "build ./headers: link | ../../foo/data.txt\n"
      "  ldflags =\n"
      "  libs =\n"
      "  frameworks =\n"
      "  output_extension = \n"
      "  output_dir = \n",
      Write(headers));

  // Several go behind a stamp, a repeat included, which every compile
  // waits for.
  LabelConfigPair config =
      configs_.MakeConfig("inputs", [](ConfigValues* values) {
        values->inputs() = {SourceFile("//foo/a.txt")};
      });
  Target* exe = Add("//foo/", "bar", OutputType::Executable,
                    {"//foo/a.cc", "//foo/b.cc"});
  // The walk yields "a.txt" and "b.txt" from the target and "a.txt" again from the config, and the
  // stamp lists the three as they come. The link does not name the stamp: it already depends on
  // objects that do.
  exe->config_values().inputs() = {SourceFile("//foo/a.txt"),
                                   SourceFile("//foo/b.txt")};
  exe->configs().PushBack(config);
  Resolve(exe);
  EXPECT_EQ(CxxVars("obj/foo", "bar") +
                "build obj/foo/bar.inputs.stamp: stamp ../../foo/a.txt "
                "../../foo/b.txt ../../foo/a.txt\n"
                "build obj/foo/bar.a.o: cxx ../../foo/a.cc | "
                "obj/foo/bar.inputs.stamp\n"
                "build obj/foo/bar.b.o: cxx ../../foo/b.cc | "
                "obj/foo/bar.inputs.stamp\n"
                "\n"
                "build ./bar: link obj/foo/bar.a.o obj/foo/bar.b.o\n"
                "  ldflags =\n"
                "  libs =\n"
                "  frameworks =\n"
                "  output_extension = \n"
                "  output_dir = \n",
            Write(exe));
}

TEST_F(NinjaCBinaryTargetWriterTest, OrderOnlyAfterHardDependencies) {
  // The action's output could be a header that the sources include, so every compile has to wait
  // for its stamp, not just the link. After "||" the stamp only sets the order; a newer stamp does
  // not by itself make the compiles run again.
  Target* action = Add("//foo/", "gen", OutputType::Action);
  action->action_values().script = SourceFile("//foo/gen.py");
  action->action_values().outputs = ParseTestList({"//out/Debug/gen/x.h"});
  Resolve(action);

  Target* exe = Add("//foo/", "bar", OutputType::Executable,
                    {"//foo/a.cc", "//foo/b.cc"});
  AddDep(exe, action);
  Resolve(exe);
  EXPECT_EQ(CxxVars("obj/foo", "bar") +
                "build obj/foo/bar.a.o: cxx ../../foo/a.cc || "
                "obj/foo/gen.stamp\n"
                "build obj/foo/bar.b.o: cxx ../../foo/b.cc || "
                "obj/foo/gen.stamp\n"
                "\n"
                "build ./bar: link obj/foo/bar.a.o obj/foo/bar.b.o || "
                "obj/foo/gen.stamp\n"
                "  ldflags =\n"
                "  libs =\n"
                "  frameworks =\n"
                "  output_extension = \n"
                "  output_dir = \n",
            Write(exe));
}

TEST_F(NinjaCBinaryTargetWriterTest, MsvcPrecompiledHeader) {
  Toolchain* toolchain = MakeToolchain([](Toolchain* t) {
    // Only the C++ and Objective-C compilers are of msvc type here, so only their two flag
    // variables get the "/Fp" and "/Yu" switches, placed ahead of the target's own "/O2". Each
    // language has its own .pch file, "bar_cc.pch" and "bar_m.pch".
    SetCompiler(t, Tool::kToolCxx, "cl {{source}} {{cflags_cc}} /Fo{{output}}",
                PchType::kMsvc);
    SetCompiler(t, Tool::kToolObjC, "cl {{source}} {{cflags_objc}}",
                PchType::kMsvc);
  });
  Target* target = Add("//foo/", "bar", OutputType::Executable,
                       {"//foo/a.cc", "//foo/b.cc", "//foo/c.m"});
  target->config_values().cflags_cc() = {"/O2"};
  target->config_values().set_precompiled_header("pch.h");
  // This file is not among the sources; its compile statement comes from the config value alone.
  // That statement extends the file-level flags with "/Yc" through "${cflags_cc}". Its object is
  // something each C++ compile depends on, and it is linked after the objects of the sources.
  target->config_values().set_precompiled_source(SourceFile("//foo/pch.cc"));
  Resolve(target, toolchain);

  // An Objective-C tool of msvc type precompiles nothing.
  EXPECT_EQ(
      "defines =\ninclude_dirs =\ncflags =\n"
      "cflags_cc = /Fpobj/foo/bar_cc.pch /Yupch.h /O2\n"
      "cflags_objc = /Fpobj/foo/bar_m.pch /Yupch.h\n"
      "root_out_dir = .\ntarget_out_dir = obj/foo\n"
      "target_output_name = bar\n\n"
      "build obj/foo/bar.pch.cc.o: cxx ../../foo/pch.cc\n"
      "  cflags_cc = ${cflags_cc} /Ycpch.h\n"
      "\n"
      "build obj/foo/bar.a.o: cxx ../../foo/a.cc | obj/foo/bar.pch.cc.o\n"
      "build obj/foo/bar.b.o: cxx ../../foo/b.cc | obj/foo/bar.pch.cc.o\n"
      "build obj/foo/bar.c.o: objc ../../foo/c.m\n"
      "\n"
      "build ./bar: link obj/foo/bar.a.o obj/foo/bar.b.o obj/foo/bar.c.o "
      "obj/foo/bar.pch.cc.o\n"
      "  ldflags =\n"
      "  libs =\n"
      "  frameworks =\n"
      "  output_extension = \n"
      "  output_dir = \n",
      Write(target));
}

TEST_F(NinjaCBinaryTargetWriterTest, GccPrecompiledHeader) {
  // Only the C compiler is given the gcc type, so "b.cc" compiles without the precompiled header
  // and does not wait for it.
  Toolchain* toolchain = MakeToolchain([](Toolchain* t) {
    SetCompiler(t, Tool::kToolCc, "gcc {{source}} {{cflags_c}} -o {{output}}",
                PchType::kGcc);
  });
  Target* target =
      Add("//foo/", "bar", OutputType::Executable, {"//foo/a.c", "//foo/b.cc"});
  target->config_values().cflags_c() = {"-std=c11"};
  // GCC looks for a file with ".gch" added to the name it is told to include, so "-include
  // obj/foo/bar.pch.h-c" picks up "bar.pch.h-c.gch". The statement that builds that file writes
  // its "cflags_c" out anew, with "-x c-header" and without the "-include", which would refer to
  // its own output.
  target->config_values().set_precompiled_header("foo/pch.h");
  target->config_values().set_precompiled_source(SourceFile("//foo/pch.h"));
  Resolve(target, toolchain);

  // The .gch file is an input of the C compiles only and never linked.
  EXPECT_EQ(
      "defines =\ninclude_dirs =\ncflags =\n"
      "cflags_c = -std=c11 -include obj/foo/bar.pch.h-c\n"
      "root_out_dir = .\ntarget_out_dir = obj/foo\n"
      "target_output_name = bar\n\n"
      "build obj/foo/bar.pch.h-c.gch: cc ../../foo/pch.h\n"
      "  cflags_c = -std=c11 -x c-header\n"
      "\n"
      "build obj/foo/bar.a.o: cc ../../foo/a.c | obj/foo/bar.pch.h-c.gch\n"
      "build obj/foo/bar.b.o: cxx ../../foo/b.cc\n"
      "\n"
      "build ./bar: link obj/foo/bar.a.o obj/foo/bar.b.o\n"
      "  ldflags =\n"
      "  libs =\n"
      "  frameworks =\n"
      "  output_extension = \n"
      "  output_dir = \n",
      Write(target));
}

TEST_F(NinjaCBinaryTargetWriterTest, SourcePlaceholdersOfTheRuleAreSet) {
  // The C compiler's rule names per-source placeholders in its command and
  // its description; the C++ compiler's names none and gets no variables.
  Toolchain* toolchain = MakeToolchain([](Toolchain* t) {
    // Placeholders in the description count as well as those in the command, so each C compile
    // gets two variables. They are set per statement because their values change with the source.
    auto cc = std::make_unique<CTool>(Tool::kToolCc);
    TestWithScope::SetCommandForTool(
        "gcc {{source}} -DNAME={{source_name_part}} -o {{output}}", cc.get());
    cc->set_description(ParseTestPattern("CC {{source_target_relative}}"));
    cc->set_precompiled_header_type(PchType::kGcc);
    cc->set_outputs(ParseTestList({kObject}));
    t->SetTool(std::move(cc));
  });
  // The space in "a b.c" is written in two ways: "a$ b" in the build line, which only Ninja reads,
  // and "a\$ b" in the variables, which are pasted into a shell command.
  // {{source_target_relative}} is relative to the target's directory "//foo/", hence "sub/a\$
  // b.c".
  Target* target = Add("//foo/", "bar", OutputType::SourceSet,
                       {"//foo/sub/a b.c", "//foo/b.cc"});
  target->config_values().set_precompiled_header("foo/pch.h");
  // The statement for the precompiled header uses the same rule, so it needs the per-source
  // variables too, with values taken from this file: "pch" and "pch.h". They come before its flag
  // variable.
  target->config_values().set_precompiled_source(SourceFile("//foo/pch.h"));
  Resolve(target, toolchain);

  EXPECT_EQ(
      "defines =\ninclude_dirs =\ncflags =\n"
      "root_out_dir = .\ntarget_out_dir = obj/foo\n"
      "target_output_name = bar\n\n"
      "build obj/foo/bar.pch.h-c.gch: cc ../../foo/pch.h\n"
      "  source_name_part = pch\n"
      "  source_target_relative = pch.h\n"
      "  cflags_c = -x c-header\n"
      "\n"
      "build obj/foo/sub/bar.a$ b.o: cc ../../foo/sub/a$ b.c | "
      "obj/foo/bar.pch.h-c.gch\n"
      "  source_name_part = a\\$ b\n"
      "  source_target_relative = sub/a\\$ b.c\n"
      "build obj/foo/bar.b.o: cxx ../../foo/b.cc\n"
      "\n"
      "build obj/foo/bar.stamp: stamp obj/foo/sub/bar.a$ b.o obj/foo/bar.b.o\n",
      Write(target));
}

TEST_F(NinjaCBinaryTargetWriterTest, MsvcPchObjectsOfSourceSetAreLinked) {
  Toolchain* toolchain = MakeToolchain([](Toolchain* t) {
    SetCompiler(t, Tool::kToolCxx, "cl {{source}} {{cflags_cc}}",
                PchType::kMsvc);
    SetCompiler(t, Tool::kToolObjC, "cl {{source}} {{cflags_objc}}",
                PchType::kMsvc);
  });
  Target* source_set =
      Add("//foo/", "ss", OutputType::SourceSet, {"//foo/a.cc", "//foo/c.m"});
  // Set on the source set only. The executable's own "m.cc" is compiled without a precompiled
  // header, so the one precompiled object in the link must come from the dependency.
  source_set->config_values().set_precompiled_header("pch.h");
  source_set->config_values().set_precompiled_source(
      SourceFile("//foo/pch.cc"));
  Resolve(source_set, toolchain);
  Target* exe = Add("//foo/", "exe", OutputType::Executable, {"//foo/m.cc"});
  AddDep(exe, source_set);
  Resolve(exe, toolchain);

  // The Objective-C tool builds no precompiled object, so none is linked.
  std::string text = Write(exe);
  EXPECT_NE(std::string::npos,
            text.find("build ./exe: link obj/foo/exe.m.o obj/foo/ss.a.o "
                      "obj/foo/ss.c.o obj/foo/ss.pch.cc.o || "
                      "obj/foo/ss.stamp\n"))
      << text;
}

TEST_F(NinjaCBinaryTargetWriterTest, OtherToolchainPrefixesRules) {
  // The "host/" given here shows up twice in the text: as the directory in front of every output,
  // and as "host_" in front of the rule names, which keeps the rules of two toolchains apart.
  // Source paths stay as they are.
  Settings host(setup_.build_settings(), "host/");
  Label host_label(SourceDir("//toolchain/"), "host");
  host.set_toolchain_label(host_label);
  host.set_default_toolchain_label(setup_.toolchain_label());
  Toolchain toolchain(&host, host_label, std::set<SourceFile>());
  TestWithScope::SetUpToolchain(&toolchain);
  toolchain.ToolchainSetupComplete();

  // Does the work of Add() for targets that belong to the `host` settings and carry its toolchain
  // in their label, which Add() has no way to ask for.
  auto make = [&](std::string_view name, OutputType type,
                  std::string_view source) {
    auto target = std::make_unique<Target>(
        &host,
        Label(SourceDir("//foo/"), name, host_label.dir(), host_label.name()),
        std::set<SourceFile>());
    target->set_output_type(type);
    target->visibility().SetPublic();
    SourceFile file{std::string(source)};
    target->sources().push_back(file);
    target->source_types_used().Set(file.kind());
    // Both targets get two inputs, enough to need a stamp. The expected text has only the stamp of
    // "exe"; the one of "ss" belongs to the text written for "ss".
    target->config_values().inputs() = {SourceFile("//foo/a.txt"),
                                        SourceFile("//foo/b.txt")};
    targets_.push_back(std::move(target));
    return targets_.back().get();
  };
  Target* source_set = make("ss", OutputType::SourceSet, "//foo/a.cc");
  Resolve(source_set, &toolchain);
  Target* exe = make("exe", OutputType::Executable, "//foo/main.cc");
  AddDep(exe, source_set);
  Resolve(exe, &toolchain);

  EXPECT_EQ(
      "defines =\ninclude_dirs =\ncflags =\nroot_out_dir = host\n"
      "target_out_dir = host/obj/foo\ntarget_output_name = exe\n\n"
      "build host/obj/foo/exe.inputs.stamp: host_stamp ../../foo/a.txt "
      "../../foo/b.txt\n"
      "build host/obj/foo/exe.main.o: host_cxx ../../foo/main.cc | "
      "host/obj/foo/exe.inputs.stamp\n"
      "\n"
      "build host/exe: host_link host/obj/foo/exe.main.o "
      "host/obj/foo/ss.a.o || host/obj/foo/ss.stamp\n"
      "  ldflags =\n"
      "  libs =\n"
      "  frameworks =\n"
      "  output_extension = \n"
      "  output_dir = \n",
      Write(exe));
}

TEST_F(NinjaCBinaryTargetWriterTest, RustLibraryIsNotLinkedByC) {
  Target* rlib =
      Add("//foo/", "crate", OutputType::RustLibrary, {"//foo/lib.rs"});
  rlib->rust_values().crate_root = SourceFile("//foo/lib.rs");
  rlib->rust_values().crate_name = "crate";
  Resolve(rlib);
  Target* exe = Add("//foo/", "exe", OutputType::Executable, {"//foo/main.cc"});
  AddDep(exe, rlib);
  Resolve(exe);

  std::string text = Write(exe);
  // The newline right after the object matters: it shows that the Rust library is neither an input
  // nor anything the link waits for.
  EXPECT_NE(std::string::npos,
            text.find("build ./exe: link obj/foo/exe.main.o\n"))
      << text;
}

TEST_F(NinjaCBinaryTargetWriterTest, DuplicateObjectFileFailsTheRun) {
  // The failed check is reported to the scheduler, so one has to exist while the target is
  // written. The other tests do without, as none of them is meant to fail.
  MainTaskLoop loop;
  Scheduler scheduler;
  Target* target = Add("//foo/", "bar", OutputType::Executable,
                       {"//foo/a.cc", "//foo/b.cc", "//foo/a.cc"});
  Resolve(target);

  std::string text = Write(target);
  // What was written before the check stays; no link statement follows.
  EXPECT_EQ(CxxVars("obj/foo", "bar") +
                "build obj/foo/bar.a.o: cxx ../../foo/a.cc\n"
                "build obj/foo/bar.b.o: cxx ../../foo/b.cc\n"
                "build obj/foo/bar.a.o: cxx ../../foo/a.cc\n"
                "\n",
            text);

  std::string printed;
  // Capturing can start after the write because the error is printed only when RunUntilDone ends
  // the failed run.
  SetConsoleOutputForTesting(ConsoleMode(), &printed);
  EXPECT_FALSE(scheduler.RunUntilDone());
  // `printed` is local to this test, so the console must stop pointing at it before it goes away.
  SetConsoleOutputForTesting(ConsoleMode(), nullptr);
  EXPECT_NE(std::string::npos, printed.find("Duplicate object file"))
      << printed;
  EXPECT_NE(std::string::npos,
            printed.find("The target //foo:bar\ngenerates two object files "
                         "with the same name:\n  obj/foo/bar.a.o\n"))
      << printed;
}

// Every final target linking a source set links the objects the source
// set's own statements build, for sources in other directories, generated
// ones, absolute paths and prebuilt objects too.
TEST_F(NinjaCBinaryTargetWriterTest, FinalTargetsLinkTheObjectsOfTheSourceSet) {
  // Covers where objects land: "//bar/b.cc" goes to "obj/bar/", a source in the build directory
  // keeps its whole path under "obj/", and "/abs/x.cc" goes below "obj/ABS_PATH/". The file name
  // keeps the source set's "ss" prefix whoever links it. "p.o" is used in place and "c.h" adds
  // nothing.
  Target* source_set =
      Add("//foo/", "ss", OutputType::SourceSet,
          {"//foo/a.cc", "//bar/b.cc", "//foo/c.h", "//out/Debug/gen/foo/g.cc",
           "//foo/d.c", "/abs/x.cc", "//foo/p.o", "//bar/e.cc"});
  Resolve(source_set);
  Target* exe = Add("//app/", "exe", OutputType::Executable, {"//app/m.cc"});
  AddDep(exe, source_set);
  Resolve(exe);
  // Has no sources of its own, so its inputs are exactly those taken from the source set.
  Target* shared = Add("//app/", "sh", OutputType::SharedLibrary);
  AddDep(shared, source_set);
  Resolve(shared);

  // One string serves all three checks, so the paths and order the source set uses for its stamp
  // and those its dependents link cannot drift apart unnoticed.
  const std::string objects =
      "obj/foo/ss.a.o obj/bar/ss.b.o obj/out/Debug/gen/foo/ss.g.o "
      "obj/foo/ss.d.o obj/ABS_PATH/abs/ss.x.o ../../foo/p.o obj/bar/ss.e.o";
  std::string own = Write(source_set);
  EXPECT_NE(std::string::npos,
            own.find("build obj/foo/ss.stamp: stamp " + objects + "\n"))
      << own;
  std::string exe_text = Write(exe);
  EXPECT_NE(std::string::npos,
            exe_text.find("build ./exe: link obj/app/exe.m.o " + objects +
                          " || obj/foo/ss.stamp\n"))
      << exe_text;
  std::string shared_text = Write(shared);
  EXPECT_NE(std::string::npos,
            shared_text.find("build ./libsh.so: solink " + objects +
                             " || obj/foo/ss.stamp\n"))
      << shared_text;
}

}  // namespace
