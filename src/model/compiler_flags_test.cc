/*
 * Builds small toolchains, configs and targets in memory and compares the flag text and the
 * precompiled-header file names made from them with exact strings. The single-item writers are
 * driven directly with escape options or a path writer, while the list and precompiled-header
 * functions get a target that has a toolchain and has been resolved. A toolchain is completed
 * after its tools are set, and a target is resolved after its values and toolchain are. Toolchains
 * and targets made through the fixture's helpers are kept by the fixture, so tests can hold plain
 * pointers to them.
 */
#include "model/compiler_flags.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lang/err.h"
#include "model/c_tool.h"
#include "model/config.h"
#include "model/config_test_util.h"
#include "model/general_tool.h"
#include "model/test_with_scope.h"
#include "model/toolchain.h"

namespace {

using PchType = CTool::PrecompiledHeaderType;

// Adds a compiler tool whose command uses every compiler flag placeholder.
void AddCompiler(Toolchain* toolchain, const char* name, PchType pch,
                 std::initializer_list<std::string_view> outputs) {
  auto tool = std::make_unique<CTool>(name);
  // The flag placeholders matter more than the command: WriteFlagVariable() writes nothing for a
  // type that no tool of the toolchain uses, so without {{cflags_cc}} here the precompiled-header
  // cases would compare against empty text.
  TestWithScope::SetCommandForTool(
      std::string(name) +
          " {{source}} {{cflags}} {{cflags_c}} {{cflags_cc}} {{defines}} "
          "{{include_dirs}} -o {{output}}",
      tool.get());
  tool->set_precompiled_header_type(pch);
  tool->set_outputs(ParseTestList(outputs));
  // The toolchain takes the tool over, so its command, header type and outputs have to be set
  // before this.
  toolchain->SetTool(std::move(tool));
}

// Adds the "stamp" tool that source sets need.
void AddStamp(Toolchain* toolchain) {
  auto tool = std::make_unique<GeneralTool>(Tool::kToolStamp);
  TestWithScope::SetCommandForTool("touch {{output}}", tool.get());
  toolchain->SetTool(std::move(tool));
}

// For //foo/pch.cc in //foo:bar this gives obj/foo/bar.pch.o. For C++ the msvc type puts the
// language before the extension, bar.pch.cc.o, and the gcc type replaces the extension,
// bar.pch.h-cc.gch.
constexpr std::string_view kObject =
    "{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o";

class NinjaTargetCommandUtilTest : public testing::Test {
 protected:
  // A default toolchain with "cc" and "cxx" of the given type, complete.
  Toolchain* MakeToolchain(PchType pch,
                           std::initializer_list<std::string_view> outputs = {
                               kObject}) {
    auto toolchain = std::make_unique<Toolchain>(
        setup_.settings(), setup_.toolchain_label(), std::set<SourceFile>());
    AddCompiler(toolchain.get(), Tool::kToolCc, pch, outputs);
    AddCompiler(toolchain.get(), Tool::kToolCxx, pch, outputs);
    AddStamp(toolchain.get());
    toolchain->ToolchainSetupComplete();
    toolchains_.push_back(std::move(toolchain));
    // Read from the vector because the local pointer is empty after the move. The address stays
    // valid when the vector grows, as just the owning pointers are moved.
    return toolchains_.back().get();
  }

  // Sets a config's own cflags, for TestConfigs::MakeConfig.
  static std::function<void(ConfigValues*)> Cflags(
      std::vector<std::string> cflags) {
    return [cflags = std::move(cflags)](ConfigValues* values) {
      values->cflags() = cflags;
    };
  }

  // Resolves `target` with `toolchain`.
  Target* Resolve(std::unique_ptr<Target> target, const Toolchain* toolchain) {
    // The toolchain has to be set before OnResolved(). EXPECT_TRUE is used since ASSERT_TRUE
    // cannot stand in a function that returns a value, so a target that fails here is still stored
    // and returned.
    Err err;
    EXPECT_TRUE(target->SetToolchain(toolchain, &err)) << err.message();
    EXPECT_TRUE(target->OnResolved(&err)) << err.message();
    targets_.push_back(std::move(target));
    return targets_.back().get();
  }

  // //foo:bar, a source set with precompiled header "pch.h" compiled from
  // //foo/pch.cc.
  Target* PchTarget(const Toolchain* toolchain) {
    auto target = setup_.MakeTarget("//foo/", "bar", OutputType::SourceSet);
    target->sources().push_back(SourceFile("//foo/a.cc"));
    target->config_values().cflags_c() = {"-std=c11"};
    target->config_values().cflags_cc() = {"-O2"};
    target->config_values().set_precompiled_header("pch.h");
    target->config_values().set_precompiled_source(SourceFile("//foo/pch.cc"));
    return Resolve(std::move(target), toolchain);
  }

  // Paths come out relative to the build directory, two levels below the source root, so //foo/
  // becomes ../../foo. A fresh writer is returned on each call, so a test can change the options
  // of one without touching another.
  BuildPathWriter NinjaCommandPathWriter() const {
    return BuildPathWriter(setup_.build_settings()->build_dir(), "/src",
                           EscapingMode::NinjaCommand);
  }

  // Destruction runs from the last member to the first: targets go before the configs and
  // toolchains they point to, and setup_, which those were made from, goes last. Keep this order
  // when adding members.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Toolchain>> toolchains_;
  TestConfigs configs_{&setup_};
  std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(NinjaTargetCommandUtilTest, DefineFlagWriterKeepsOneWord) {
  struct Case {
    const char* define;
    EscapingMode mode;
    bool json;
    const char* expected;
  };
  // NinjaCommand escapes for both the shell and Ninja: a blank gets a backslash and a $, a dollar
  // becomes a backslash and $$, while a colon needs just the Ninja part, $:. In the JSON cases a
  // quote gets one backslash under NinjaRawCommand, and a blank gets one under Space.
  const Case kCases[] = {
      {"FOO", EscapingMode::NinjaCommand, false, " -DFOO"},
      // The blank must not split -D from the value.
      {"NAME=a b", EscapingMode::NinjaCommand, false, " -DNAME=a\\$ b"},
      {"URL=x:y$z", EscapingMode::NinjaCommand, false, " -DURL=x$:y\\$$z"},
      {"S=\"x\"", EscapingMode::NinjaRawCommand, true, " -DS=\\\"x\\\""},
      {"A=b c", EscapingMode::Space, true, " -DA=b\\ c"},
  };
  for (const Case& c : kCases) {
    EscapeOptions options;
    options.mode = c.mode;
    std::ostringstream out;
    DefineFlagWriter(options, c.json).Write(c.define, out);
    EXPECT_EQ(c.expected, out.str()) << c.define;
  }
}

TEST_F(NinjaTargetCommandUtilTest, DirFlagWritersRebaseAndQuote) {
  BuildPathWriter posix = NinjaCommandPathWriter();
  BuildPathWriter windows = NinjaCommandPathWriter();
  EscapeOptions windows_options = windows.options();
  windows_options.platform = EscapePlatform::Windows;
  windows.set_options(windows_options);

  struct Case {
    const BuildPathWriter* writer;
    const char* dir;
    const char* include;
    const char* framework;
  };
  // The trailing slash is dropped; the build directory itself turns into a dot, and a system path
  // such as /usr/include/ stays absolute. In the Windows case the quotes hold the blank together,
  // so it gets the Ninja $ but no backslash.
  const Case kCases[] = {
      {&posix, "//foo/", " -I../../foo", " -F../../foo"},
      {&posix, "//out/Debug/", " -I.", " -F."},
      {&posix, "/usr/include/", " -I/usr/include", " -F/usr/include"},
      {&posix, "//my dir/", " -I../../my\\$ dir", " -F../../my\\$ dir"},
      // A quoted path keeps the switch inside the quotes.
      {&windows, "//my dir/", " \"-I../../my$ dir\"", " \"-F../../my$ dir\""},
  };
  for (const Case& c : kCases) {
    std::ostringstream include;
    IncludeDirFlagWriter(*c.writer).Write(SourceDir(c.dir), include);
    EXPECT_EQ(c.include, include.str()) << c.dir;
    std::ostringstream framework;
    FrameworkDirFlagWriter(*c.writer, "-F").Write(SourceDir(c.dir), framework);
    EXPECT_EQ(c.framework, framework.str()) << c.dir;
  }
}

TEST_F(NinjaTargetCommandUtilTest, FrameworkFlagWriterDropsExtension) {
  EscapeOptions command;
  command.mode = EscapingMode::NinjaCommand;
  std::ostringstream out;
  // The switch goes out as given: its trailing blank makes -framework and the name two words,
  // while the = form below makes one. The name is escaped, so the blank in "My Kit" gets a
  // backslash and a $.
  FrameworkFlagWriter writer(command, false, "-framework ");
  writer.Write("Foo.framework", out);
  writer.Write("My Kit.framework", out);
  FrameworkFlagWriter(command, false, "-weak_framework=")
      .Write("Bar.framework", out);
  EXPECT_EQ(" -framework Foo -framework My\\$ Kit -weak_framework=Bar",
            out.str());
}

TEST_F(NinjaTargetCommandUtilTest, ConfigValuesFollowTheConfigOrder) {
  const Toolchain* toolchain = MakeToolchain(PchType::kNone);
  const Config* plain =
      configs_.MakeConfig("plain", Cflags({"-plain", "-O2"})).ptr;
  const Config* sub = configs_.MakeConfig("sub", Cflags({"-sub"})).ptr;
  const Config* parent =
      configs_.MakeConfig("parent", Cflags({"-parent"}), {sub}).ptr;

  auto target = setup_.MakeTarget("//foo/", "bar", OutputType::SourceSet);
  target->config_values().cflags() = {"-own", "-x y"};
  for (const Config* config : {parent, plain}) {
    LabelConfigPair pair(config->label());
    pair.ptr = config;
    target->configs().PushBack(pair);
  }
  Target* resolved = Resolve(std::move(target), toolchain);

  EscapeOptions options;
  options.mode = EscapingMode::NinjaCommand;
  std::ostringstream out;
  WriteConfigValuesOfKind(resolved, &ConfigValues::cflags, options, out);
  // A config with sub-configs contributes its resolved values; repeats stay.
  EXPECT_EQ(" -own -x\\$ y -parent -sub -plain -O2", out.str());

  std::ostringstream empty;
  WriteConfigValuesOfKind(resolved, &ConfigValues::cflags_objc, options, empty);
  EXPECT_EQ("", empty.str());
}

TEST_F(NinjaTargetCommandUtilTest, CollectedTextsMatchTheFlagWriters) {
  // The values carry the name, so a mixed-up list or config shows in the text. //my dir/ and "-x
  // y" are the same in every config, so dropping duplicates would show too, and their blanks
  // exercise the escaping.
  auto fill = [](const char* name) {
    return [name = std::string(name)](ConfigValues* values) {
      values->defines() = {name + "=a b"};
      values->include_dirs() = {SourceDir("//" + name + "/"),
                                SourceDir("//my dir/")};
      values->asmflags() = {"-a" + name};
      values->cflags() = {"-c" + name, "-x y"};
      values->cflags_c() = {"-cc" + name};
      values->cflags_cc() = {"-cxx" + name};
      values->cflags_objc() = {"-m" + name};
      values->cflags_objcc() = {"-mm" + name};
    };
  };
  const Config* sub = configs_.MakeConfig("sub", fill("sub")).ptr;
  const Config* parent =
      configs_.MakeConfig("parent", fill("parent"), {sub}).ptr;
  auto target = setup_.MakeTarget("//foo/", "bar", OutputType::SourceSet);
  fill("own")(&target->config_values());
  // `sub` again on its own: the walk repeats its values.
  for (const Config* config : {parent, sub}) {
    LabelConfigPair pair(config->label());
    pair.ptr = config;
    target->configs().PushBack(pair);
  }
  Target* resolved = Resolve(std::move(target), setup_.toolchain());

  BuildPathWriter posix = NinjaCommandPathWriter();
  BuildPathWriter windows = NinjaCommandPathWriter();
  EscapeOptions windows_options = windows.options();
  windows_options.platform = EscapePlatform::Windows;
  windows.set_options(windows_options);
  // One level deeper than the build directory of the other two, so //own/ comes out as
  // ../../../own instead of ../../own.
  BuildPathWriter other_dir(SourceDir("//out/Other/Deeper/"), "/src",
                            EscapingMode::NinjaCommand);

  // The configs keep the texts of the first writer; the others must not
  // get them.
  for (const BuildPathWriter* writer : {&posix, &windows, &other_dir, &posix}) {
    // `posix` comes round again last, to show that its texts are still right after two writers
    // with other settings used the same configs.
    CompileFlagTexts texts;
    // Must be gone afterwards, as the call sets the lists rather than adding to them.
    texts.cflags = "left over";
    CollectCompileFlagTexts(resolved, *writer, &texts);

    std::ostringstream defines;
    WriteConfigValuesWith(resolved, &ConfigValues::defines,
                          DefineFlagWriter(writer->options(), false), defines);
    std::ostringstream include_dirs;
    WriteConfigValuesWith(resolved, &ConfigValues::include_dirs,
                          IncludeDirFlagWriter(*writer), include_dirs);
    EXPECT_EQ(defines.str(), texts.defines);
    EXPECT_EQ(include_dirs.str(), texts.include_dirs);
    // Pairs each plain string list with its collected text. The table points into `texts`, so it
    // is rebuilt for each writer; defines and include_dirs are compared above because they need
    // flag writers that add -D and -I.
    const std::pair<ConfigValuesGetter<std::string>, const std::string*>
        kLists[] = {
            {&ConfigValues::asmflags, &texts.asmflags},
            {&ConfigValues::cflags, &texts.cflags},
            {&ConfigValues::cflags_c, &texts.cflags_c},
            {&ConfigValues::cflags_cc, &texts.cflags_cc},
            {&ConfigValues::cflags_objc, &texts.cflags_objc},
            {&ConfigValues::cflags_objcc, &texts.cflags_objcc},
        };
    for (const auto& [getter, text] : kLists) {
      std::ostringstream out;
      WriteConfigValuesOfKind(resolved, getter, writer->options(), out);
      EXPECT_EQ(out.str(), *text);
    }
  }

  // Spelled out once, so that a change on both sides shows too: the
  // composite config gives its own values, then its sub-config's.
  CompileFlagTexts texts;
  // `sub` shows up twice, once below `parent` and once as a config of the target itself, which
  // gives the order own, parent, sub, sub in the three lists checked here.
  CollectCompileFlagTexts(resolved, other_dir, &texts);
  EXPECT_EQ(" -Down=a\\$ b -Dparent=a\\$ b -Dsub=a\\$ b -Dsub=a\\$ b",
            texts.defines);
  EXPECT_EQ(
      " -I../../../own -I../../../my\\$ dir -I../../../parent"
      " -I../../../my\\$ dir -I../../../sub -I../../../my\\$ dir"
      " -I../../../sub -I../../../my\\$ dir",
      texts.include_dirs);
  EXPECT_EQ(" -cown -x\\$ y -cparent -x\\$ y -csub -x\\$ y -csub -x\\$ y",
            texts.cflags);
}

TEST_F(NinjaTargetCommandUtilTest, FlagVariableOnlyWhenToolchainUsesIt) {
  // The fixture's compilers name {{cflags}} but not {{cflags_cc}}.
  auto target = setup_.MakeTarget("//foo/", "bar", OutputType::SourceSet);
  target->config_values().cflags() = {"-g"};
  target->config_values().cflags_cc() = {"-O2"};
  Target* resolved = Resolve(std::move(target), setup_.toolchain());
  BuildPathWriter path_writer = NinjaCommandPathWriter();
  EscapeOptions options;
  options.mode = EscapingMode::NinjaCommand;

  std::ostringstream unused;
  WriteFlagVariable(resolved, &CSubstitutionCFlagsCc, false, Tool::kToolCxx,
                    &ConfigValues::cflags_cc, options, path_writer, unused,
                    true);
  EXPECT_EQ("", unused.str());

  std::ostringstream named;
  WriteFlagVariable(resolved, &CSubstitutionCFlags, false, Tool::kToolCxx,
                    &ConfigValues::cflags, options, path_writer, named, true);
  // The name ends in = without a blank; the one before -g belongs to the item. Without the name
  // the newline goes too, as `bare` shows.
  EXPECT_EQ("cflags = -g\n", named.str());

  std::ostringstream bare;
  WriteFlagVariable(resolved, &CSubstitutionCFlags, false, Tool::kToolCxx,
                    &ConfigValues::cflags, options, path_writer, bare, false);
  EXPECT_EQ(" -g", bare.str());
}

TEST_F(NinjaTargetCommandUtilTest, FlagVariablePrecompiledHeaderSwitches) {
  struct Case {
    PchType pch;
    bool uses_pch;
    const char* tool;
    ConfigValuesGetter<std::string> getter;
    const char* expected;
  };
  // The msvc switches come before the values and the gcc one after them. /Fp names a file per
  // language, bar_c.pch or bar_cc.pch, and /Yu repeats the header as the target gives it. The gcc
  // -include path has no .gch, since GCC looks for that file beside the header by itself.
  const Case kCases[] = {
      {PchType::kMsvc, true, Tool::kToolCxx, &ConfigValues::cflags_cc,
       " /Fpobj/foo/bar_cc.pch /Yupch.h -O2"},
      {PchType::kMsvc, true, Tool::kToolCc, &ConfigValues::cflags_c,
       " /Fpobj/foo/bar_c.pch /Yupch.h -std=c11"},
      {PchType::kGcc, true, Tool::kToolCc, &ConfigValues::cflags_c,
       " -std=c11 -include obj/foo/bar.pch.h-c"},
      {PchType::kGcc, true, Tool::kToolCxx, &ConfigValues::cflags_cc,
       " -O2 -include obj/foo/bar.pch.h-cc"},
      {PchType::kMsvc, false, Tool::kToolCxx, &ConfigValues::cflags_cc, " -O2"},
      {PchType::kNone, true, Tool::kToolCxx, &ConfigValues::cflags_cc, " -O2"},
  };
  for (const Case& c : kCases) {
    Target* target = PchTarget(MakeToolchain(c.pch));
    std::ostringstream out;
    EscapeOptions options;
    options.mode = EscapingMode::NinjaCommand;
    // The type is cflags_cc even for the C cases: it decides whether anything is written and under
    // which name, and no name is asked for. The language comes from the tool name and the list
    // from the getter.
    WriteFlagVariable(target, &CSubstitutionCFlagsCc, c.uses_pch, c.tool,
                      c.getter, options, NinjaCommandPathWriter(), out, false);
    EXPECT_EQ(c.expected, out.str())
        << c.tool << " " << static_cast<int>(c.pch);
  }
}

TEST_F(NinjaTargetCommandUtilTest, MsvcPchFileInOtherToolchain) {
  // The fixture's helpers use the default toolchain's settings, so this test builds its own. The
  // host/ passed here turns up in front of obj/ in both expected paths.
  Settings host(setup_.build_settings(), "host/");
  Label host_label(SourceDir("//toolchain/"), "host");
  host.set_toolchain_label(host_label);
  host.set_default_toolchain_label(setup_.toolchain_label());
  Toolchain toolchain(&host, host_label, std::set<SourceFile>());
  AddCompiler(&toolchain, Tool::kToolCxx, PchType::kMsvc, {kObject});
  AddStamp(&toolchain);
  toolchain.ToolchainSetupComplete();

  Target target(
      &host,
      Label(SourceDir("//foo/"), "bar", host_label.dir(), host_label.name()),
      std::set<SourceFile>());
  target.set_output_type(OutputType::SourceSet);
  target.visibility().SetPublic();
  target.config_values().set_precompiled_header("pch.h");
  target.config_values().set_precompiled_source(SourceFile("//foo/pch.cc"));
  Err err;
  ASSERT_TRUE(target.SetToolchain(&toolchain, &err));
  ASSERT_TRUE(target.OnResolved(&err));

  std::ostringstream out;
  EscapeOptions options;
  options.mode = EscapingMode::NinjaCommand;
  WriteFlagVariable(&target, &CSubstitutionCFlagsCc, true, Tool::kToolCxx,
                    &ConfigValues::cflags_cc, options, NinjaCommandPathWriter(),
                    out, true);
  // The target has no cflags_cc of its own, yet the line is written, because the
  // precompiled-header switches are part of it.
  EXPECT_EQ("cflags_cc = /Fphost/obj/foo/bar_cc.pch /Yupch.h\n", out.str());

  std::vector<OutputFile> outputs;
  PchOutputFilesForTool(&target, Tool::kToolCxx, &outputs);
  ASSERT_EQ(1u, outputs.size());
  EXPECT_EQ("host/obj/foo/bar.pch.cc.o", outputs[0].value());
}

TEST_F(NinjaTargetCommandUtilTest, PchOutputFiles) {
  struct Case {
    PchType pch;
    const char* tool;
    std::vector<std::string_view> outputs;
    const char* expected;  // Empty for no file.
  };
  // The tool's output is expanded for //foo/pch.cc, then its extension is changed: x.obj becomes
  // x.c.obj for msvc, one.o becomes one.h-c.gch for gcc. With no header type the extension is cut
  // and nothing takes its place, so bar.pch.o gives bar.pch.
  const Case kCases[] = {
      {PchType::kMsvc, Tool::kToolCxx, {kObject}, "obj/foo/bar.pch.cc.o"},
      {PchType::kMsvc,
       Tool::kToolCc,
       {"{{source_out_dir}}/x.obj"},
       "obj/foo/x.c.obj"},
      {PchType::kGcc, Tool::kToolCc, {kObject}, "obj/foo/bar.pch.h-c.gch"},
      {PchType::kGcc, Tool::kToolCxx, {kObject}, "obj/foo/bar.pch.h-cc.gch"},
      {PchType::kNone, Tool::kToolCxx, {kObject}, "obj/foo/bar.pch"},
      // Only the first output counts.
      {PchType::kGcc,
       Tool::kToolCc,
       {"{{source_out_dir}}/one.o", "{{source_out_dir}}/two.o"},
       "obj/foo/one.h-c.gch"},
      // No dot after the last slash: used unchanged.
      {PchType::kGcc,
       Tool::kToolCc,
       {"{{source_out_dir}}.d/pch"},
       "obj/foo.d/pch"},
      // The toolchain has no "objc" tool.
      {PchType::kGcc, Tool::kToolObjC, {kObject}, ""},
  };
  for (const Case& c : kCases) {
    auto toolchain = std::make_unique<Toolchain>(
        setup_.settings(), setup_.toolchain_label(), std::set<SourceFile>());
    // The two tools share one header type and one output list, so the language part of the
    // expected name comes from the tool name alone.
    for (const char* name : {Tool::kToolCc, Tool::kToolCxx}) {
      auto tool = std::make_unique<CTool>(name);
      tool->set_precompiled_header_type(c.pch);
      Value value(nullptr, ValueType::kList);
      for (std::string_view output : c.outputs)
        value.list_value().push_back(Value(nullptr, std::string(output)));
      SubstitutionList outputs;
      Err err;
      ASSERT_TRUE(outputs.Parse(value, &err));
      tool->set_outputs(std::move(outputs));
      toolchain->SetTool(std::move(tool));
    }
    AddStamp(toolchain.get());
    toolchain->ToolchainSetupComplete();
    Target* target = PchTarget(toolchain.get());
    toolchains_.push_back(std::move(toolchain));

    std::vector<OutputFile> files;
    PchOutputFilesForTool(target, c.tool, &files);
    if (std::string_view(c.expected).empty()) {
      EXPECT_TRUE(files.empty()) << c.tool;
    } else {
      ASSERT_EQ(1u, files.size()) << c.expected;
      EXPECT_EQ(c.expected, files[0].value());
    }
  }
}

TEST_F(NinjaTargetCommandUtilTest, NoPchFileWithoutPrecompiledSource) {
  const Toolchain* toolchain = MakeToolchain(PchType::kGcc);
  auto target = setup_.MakeTarget("//foo/", "bar", OutputType::SourceSet);
  // A header without a source to compile it from. The toolchain is of gcc type and uses_pch is set
  // below, yet neither a .gch file nor an -include switch comes out, just the flag itself.
  target->config_values().set_precompiled_header("pch.h");
  target->config_values().cflags_c() = {"-g"};
  Target* resolved = Resolve(std::move(target), toolchain);

  std::vector<OutputFile> files;
  PchOutputFilesForTool(resolved, Tool::kToolCc, &files);
  EXPECT_TRUE(files.empty());

  std::ostringstream out;
  EscapeOptions options;
  options.mode = EscapingMode::NinjaCommand;
  WriteFlagVariable(resolved, &CSubstitutionCFlagsC, true, Tool::kToolCc,
                    &ConfigValues::cflags_c, options, NinjaCommandPathWriter(),
                    out, false);
  EXPECT_EQ(" -g", out.str());
}

}  // namespace
