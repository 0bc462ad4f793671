/*
 * Checks how C tools are read from a block, which mistakes are refused and which placeholders a
 * tool accepts. The fixture runs a block's source in a fresh scope, creates a tool from it and
 * turns the result into a short string, so that a table of cases can compare both the message and
 * its place. The last two tests need no block: they construct CTool directly, one to complete it
 * by hand and one to query its placeholder rules. Tests with the fixture share its error, scope
 * and tool, which the next creation replaces.
 */
#include "model/c_tool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/toolchain.h"

namespace {

// Runs a tool block's text and reads a tool from it, as the tool() function
// does inside the definition of the toolchain "//tc:gcc".
class CToolTest : public EvaluationTest {
 protected:
  // The build directory is set in the body, after the settings and the toolchain have been
  // constructed with pointers to their parents.
  CToolTest()
      : settings_(&build_settings_, ""),
        toolchain_(&settings_, Label(SourceDir("//tc/"), "gcc"), {}) {
    build_settings_.set_root_path("/src");
    build_settings_.set_build_dir(SourceDir("//out/"));
    // Stands for the tool() call that defines the tool. It is parsed apart from the block's
    // source, so the two have different files and Create() can tell their locations apart.
    call_ = ParseExpressionText("tool(\"x\")");
  }

  // Runs `source` in a new block and creates the tool `name` from it.
  // Returns "" on success, else the message and where it is placed: "call"
  // or "line <n>" of `source`.
  std::string Create(std::string_view name, std::string_view source) {
    // A new scope for each call keeps the variables of one case from reaching the next. Pointers
    // taken from block_ or tool_ before the call must not be used after it.
    block_ = std::make_unique<Scope>(&settings_);
    block_->SetSourceDir(SourceDir("//tc/"));
    std::string run_error = Run(source, block_.get());
    // A block that does not even run is marked with a prefix, so it cannot pass for an error of
    // the tool itself.
    if (!run_error.empty()) return "<run error> " + run_error;
    // Clears the error of an earlier call, which would otherwise make a successful creation look
    // failed.
    err_ = Err();
    tool_ = Tool::CreateTool(call_, name, block_.get(), &toolchain_, &err_);
    // Both signals of failure have to agree: a null tool comes with an error, and a tool without
    // one.
    EXPECT_EQ(tool_ == nullptr, err_.has_error());
    if (!err_.has_error()) return "";
    const Location& location = err_.location();
    std::string place = "nowhere";
    if (location.file() == call_->Range().begin().file())
      place = "call";
    else if (location.file())
      place = "line " + std::to_string(location.line_number());
    return err_.message() + " @ " + place;
  }

  // Null when the last creation failed, so tests assert success before they read through it. The
  // pointer belongs to tool_ and lasts until the next Create().
  const CTool* c_tool() const { return tool_ ? tool_->AsC() : nullptr; }

  // The order of these three matters: members are initialized in the order of declaration, and
  // each one is given the address of the one before.
  BuildSettings build_settings_;
  Settings settings_;
  Toolchain toolchain_;
  std::unique_ptr<Scope> block_;
  const ParseNode* call_ = nullptr;
  std::unique_ptr<Tool> tool_;
  Err err_;
};

constexpr char kSolinkOutputs[] =
    "outputs = [\"{{output_dir}}/lib{{target_output_name}}.so\", "
    "\"{{output_dir}}/lib{{target_output_name}}.so.TOC\"]\n";

// Runs good and bad blocks through the same path. Each rule is tried from both sides where that
// tells something: {{output_dir}} is fine in the outputs of alink but not of cc, and
// runtime_outputs = ["b"] passes for link where ["c"] does not.
TEST_F(CToolTest, ReadingErrors) {
  struct Case {
    const char* name;
    std::string source;
    // An empty string means that the tool must be created; otherwise it is the message followed by
    // " @ " and the place.
    const char* expected;
    // Null leaves the help text unchecked, while an empty string requires that there is none.
    const char* help;
  };
  // Held as a std::string because two string literals or character arrays cannot be joined with +.
  const std::string so = kSolinkOutputs;
  // A case with two mistakes would show only the one found first, so the bad blocks are otherwise
  // complete. The linkers and alink, for example, get an outputs list even where the command is
  // what is tested, since they cannot do without it.
  const Case kCases[] = {
      // Outputs: never "{{output}}", "{{output_dir}}" only when linking.
      {"cc",
       "command = \"cc\"\noutputs = "
       "[\"{{source_out_dir}}/{{target_output_name}}.{{source_name_part}}.o\"]",
       "", ""},
      {"cc", "command = \"cc\"\noutputs = [\"{{output}}.o\"]",
       "Pattern not valid here. @ line 2",
       "You used the pattern {{output}} which is not valid\nfor this "
       "variable."},
      {"cc", "command = \"cc\"\noutputs = [\"{{output_dir}}/a.o\"]",
       "Pattern not valid here. @ line 2", nullptr},
      {"alink", "command = \"ar\"\noutputs = [\"{{output_dir}}/a.a\"]", "", ""},
      {"link", "command = \"ld\"\noutputs = [\"{{label}}{{output}}\"]",
       "Pattern not valid here. @ line 2", nullptr},
      {"cc", "command = \"cc\"\noutputs = []",
       "\"outputs\" must be specified for this tool. @ call", ""},
      {"cc", "command = \"cc\"\noutputs = [1]",
       "This is not a string. @ line 2", nullptr},
      // A compiler may lack outputs; a linker may not.
      {"cc", "command = \"cc\"", "", ""},
      {"link", "command = \"ld\"",
       "\"outputs\" must be specified for this tool. @ call", ""},
      {"solink", "command = \"ld\"",
       "\"outputs\" must be specified for this tool. @ call", ""},
      {"solink_module", "command = \"ld\"",
       "\"outputs\" must be specified for this tool. @ call", ""},
      {"alink", "command = \"ar\"",
       "\"outputs\" must be specified for this tool. @ call", ""},
      {"link", "outputs = [\"a\"]",
       "\"command\" must be specified for this tool. @ call", ""},
      // Placeholders of the command by group.
      {"cc", "command = \"cc {{ldflags}}\"", "Pattern not valid here. @ line 1",
       "You used the pattern {{ldflags}} which is not valid\nfor this "
       "variable."},
      {"cc",
       "command = \"cc {{asmflags}} {{cflags}} {{cflags_c}} {{cflags_cc}} "
       "{{cflags_objc}} {{cflags_objcc}} {{defines}} {{framework_dirs}} "
       "{{include_dirs}} {{source}} -o {{output}}\"",
       "", ""},
      {"link",
       "command = \"ld {{ldflags}} {{solibs}} {{libs}} {{frameworks}} "
       "{{inputs}} {{inputs_newline}} -o {{output}}\"\noutputs = [\"a\"]",
       "", ""},
      {"link", "command = \"ld {{source}}\"\noutputs = [\"a\"]",
       "Pattern not valid here. @ line 1", nullptr},
      {"alink", "command = \"ar {{ldflags}}\"\noutputs = [\"a\"]",
       "Pattern not valid here. @ line 1", nullptr},
      {"alink", "command = \"ar {{arflags}} {{inputs}}\"\noutputs = [\"a\"]",
       "", ""},
      // A default output directory that names itself would never end.
      {"link",
       "command = \"ld\"\noutputs = [\"a\"]\n"
       "default_output_dir = \"{{output_dir}}/bin\"",
       "Pattern not valid here. @ line 3",
       "You used the pattern {{output_dir}} which is not valid\nfor this "
       "variable."},
      {"link",
       "command = \"ld\"\noutputs = [\"a\"]\n"
       "default_output_dir = \"{{root_out_dir}}/bin\"",
       "", ""},
      // depsformat and precompiled_header_type.
      {"cc", "command = \"cc\"\ndepsformat = \"clang\"",
       "Deps format must be \"gcc\" or \"msvc\". @ line 2", ""},
      {"cc", "command = \"cc\"\nprecompiled_header_type = \"GCC\"",
       "Invalid precompiled_header_type @ line 2",
       "Must either be empty, \"gcc\", or \"msvc\"."},
      // link_output and depend_output.
      {"solink",
       "command = \"ld\"\n" + so +
           "link_output = \"{{output_dir}}/lib{{target_output_name}}.so\"\n"
           "depend_output = "
           "\"{{output_dir}}/lib{{target_output_name}}.so.TOC\"",
       "", ""},
      {"solink",
       "command = \"ld\"\n" + so +
           "link_output = \"{{output_dir}}/{{target_output_name}}.so\"\n"
           "depend_output = "
           "\"{{output_dir}}/lib{{target_output_name}}.so.TOC\"",
       "This tool's link_output is bad. @ call",
       "It must match one of the outputs."},
      {"solink_module",
       "command = \"ld\"\n" + so +
           "link_output = \"{{output_dir}}/lib{{target_output_name}}.so\"\n"
           "depend_output = \"{{output_dir}}/x.TOC\"",
       "This tool's depend_output is bad. @ call",
       "It must match one of the outputs."},
      {"link", "command = \"ld\"\noutputs = [\"a\"]\nlink_output = \"a\"",
       "This tool specifies a link_output. @ call",
       "This is only valid for solink and solink_module tools."},
      {"alink", "command = \"ar\"\noutputs = [\"a\"]\ndepend_output = \"a\"",
       "This tool specifies a depend_output. @ call",
       "This is only valid for solink and solink_module tools."},
      {"solink",
       "command = \"ld\"\n" + so +
           "link_output = \"{{output_dir}}/lib{{target_output_name}}.so\"",
       "Both link_output and depend_output should either be specified or they "
       "should both be empty. @ call",
       ""},
      // runtime_outputs.
      {"link",
       "command = \"ld\"\noutputs = [\"a\", \"b\"]\nruntime_outputs = [\"b\"]",
       "", ""},
      {"link",
       "command = \"ld\"\noutputs = [\"a\", \"b\"]\nruntime_outputs = [\"c\"]",
       "This tool's runtime_outputs is bad. @ call",
       "It must be a subset of the outputs. The bad one is:\n  c"},
      {"alink",
       "command = \"ar\"\noutputs = [\"a\"]\nruntime_outputs = [\"a\"]",
       "This tool specifies runtime_outputs. @ call",
       "This is only valid for linker tools (alink doesn't count)."},
      {"cc", "command = \"cc\"\noutputs = [\"a\"]\nruntime_outputs = [\"a\"]",
       "This tool specifies runtime_outputs. @ call",
       "This is only valid for linker tools (alink doesn't count)."},
  };
  for (const Case& c : kCases) {
    // The source is part of the trace because many cases share a tool name, and the name alone
    // would not show which one failed.
    SCOPED_TRACE(std::string(c.name) + ": " + c.source);
    EXPECT_EQ(c.expected, Create(c.name, c.source));
    if (c.help) {
      // Reads the error that Create() has just left in err_, so it has to follow the call above.
      // After a success err_ is empty, which matches the "" of the good cases.
      EXPECT_EQ(c.help, err_.help_text());
    }
  }
}

// Covers the defaults, then explicit values that replace them, then a variable that C tools do not
// read.
TEST_F(CToolTest, ReadValues) {
  ASSERT_EQ("", Create("cc", "command = \"cc\""));
  ASSERT_NE(nullptr, c_tool());
  EXPECT_EQ(nullptr, tool_->AsGeneral());
  EXPECT_EQ(nullptr, tool_->AsRust());
  // The block sets only the command, so what follows are the defaults of the fields and of the
  // constructor.
  EXPECT_EQ(CTool::DepsFormat::kGcc, c_tool()->depsformat());
  EXPECT_EQ(CTool::PrecompiledHeaderType::kNone,
            c_tool()->precompiled_header_type());
  EXPECT_EQ("-framework ", c_tool()->framework_switch());
  EXPECT_EQ("-F", c_tool()->framework_dir_switch());
  EXPECT_EQ("-l", c_tool()->lib_switch());
  EXPECT_EQ("-L", c_tool()->lib_dir_switch());
  EXPECT_EQ("", c_tool()->linker_arg());

  // The values differ from the defaults, except for the empty precompiled_header_type, which must
  // be accepted and still mean kNone. The empty lib_switch shows that an empty value replaces "-l"
  // and is not taken as missing.
  ASSERT_EQ("", Create("cc",
                       "command = \"cc\"\n"
                       "depsformat = \"msvc\"\n"
                       "precompiled_header_type = \"\"\n"
                       "framework_switch = \"/F\"\n"
                       "framework_dir_switch = \"/FD\"\n"
                       "lib_switch = \"\"\n"
                       "lib_dir_switch = \"/LIBPATH:\"\n"));
  EXPECT_EQ(CTool::DepsFormat::kMsvc, c_tool()->depsformat());
  EXPECT_EQ(CTool::PrecompiledHeaderType::kNone,
            c_tool()->precompiled_header_type());
  EXPECT_EQ("/F", c_tool()->framework_switch());
  EXPECT_EQ("/FD", c_tool()->framework_dir_switch());
  EXPECT_EQ("", c_tool()->lib_switch());
  EXPECT_EQ("/LIBPATH:", c_tool()->lib_dir_switch());
  Err unused;
  // Shows that reading the tool has used up all the variables of the block; one that InitTool()
  // failed to look up would be reported here.
  EXPECT_TRUE(block_->ReportUnusedValue(&unused));

  ASSERT_EQ("", Create("cxx",
                       "command = \"c++\"\nprecompiled_header_type = \"gcc\""));
  EXPECT_EQ(CTool::PrecompiledHeaderType::kGcc,
            c_tool()->precompiled_header_type());
  ASSERT_EQ(
      "",
      Create("cxx", "command = \"c++\"\nprecompiled_header_type = \"msvc\""));
  EXPECT_EQ(CTool::PrecompiledHeaderType::kMsvc,
            c_tool()->precompiled_header_type());

  // C tools keep their linker_arg; it is not one of their variables.
  ASSERT_EQ("", Create("link",
                       "command = \"ld\"\noutputs = [\"a\"]\n"
                       "linker_arg = \"-Wl,\""));
  EXPECT_EQ("", c_tool()->linker_arg());
  // The ignored linker_arg is left over as an unused value, so a user who sets it on a C tool can
  // be told.
  EXPECT_FALSE(block_->ReportUnusedValue(&unused));
}

// Reads a complete solink block, in which link_output and depend_output each repeat one of the two
// outputs exactly, and checks that each pattern lands in its own field.
TEST_F(CToolTest, SharedLibraryOutputs) {
  ASSERT_EQ("",
            Create("solink", std::string("command = \"ld -o {{output}}\"\n") +
                                 kSolinkOutputs +
                                 "link_output = "
                                 "\"{{output_dir}}/lib{{target_output_name}}"
                                 ".so\"\n"
                                 "depend_output = "
                                 "\"{{output_dir}}/lib{{target_output_name}}"
                                 ".so.TOC\"\n"));
  EXPECT_EQ("{{output_dir}}/lib{{target_output_name}}.so",
            c_tool()->link_output().ToText());
  EXPECT_EQ("{{output_dir}}/lib{{target_output_name}}.so.TOC",
            c_tool()->depend_output().ToText());
  ASSERT_EQ(2u, tool_->outputs().list().size());
}

// Builds the tool by hand, without InitTool(), so the patterns are not checked against any outputs
// and can each carry a different placeholder.
TEST(CToolCompleteTest, RequiredTypesIncludeLinkAndDependOutput) {
  Err err;
  CTool tool(Tool::kToolSolink);
  SubstitutionPattern command, link_output, depend_output;
  ASSERT_TRUE(command.Parse("ld {{ldflags}}", nullptr, &err));
  ASSERT_TRUE(link_output.Parse("{{root_out_dir}}/x.so", nullptr, &err));
  ASSERT_TRUE(depend_output.Parse("{{label_name}}.TOC", nullptr, &err));
  // The patterns must be set before SetComplete(), since the setters for the link and depend
  // patterns stop the program on a completed tool.
  tool.set_command(command);
  tool.set_link_output(link_output);
  tool.set_depend_output(depend_output);
  tool.SetComplete();
  // One placeholder comes from each pattern: {{ldflags}} from the command, {{root_out_dir}} from
  // link_output and {{label_name}} from depend_output. If SetComplete() skipped a pattern, its
  // placeholder would be absent.
  SubstitutionTypes expected = {&CSubstitutionLdFlags, &SubstitutionLabelName,
                                &SubstitutionRootOutDir};
  EXPECT_EQ(expected, tool.required_types());
}

// Asks ValidateSubstitution() directly, which depends on the tool's name alone, so the tools need
// no command or outputs.
TEST(CToolSubstitutionTest, AllowedPlaceholders) {
  CTool cc(Tool::kToolCc);
  CTool rc(Tool::kToolRc);
  CTool alink(Tool::kToolAlink);
  CTool link(Tool::kToolLink);
  CTool solink(Tool::kToolSolink);
  struct Case {
    const Tool* tool;
    const SubstitutionType* type;
    bool allowed;
  };
  // The refused rows matter as much as the allowed ones. {{ldflags}} is valid for link but not for
  // alink or cc, {{arflags}} for alink but not for link, and the placeholders of Rust and of
  // bundles are refused for a linker.
  const Case kCases[] = {
      {&cc, &SubstitutionOutput, true},
      {&cc, &SubstitutionTargetGenDir, true},
      {&cc, &SubstitutionSourceTargetRelative, true},
      {&cc, &CSubstitutionCFlagsObjCc, true},
      {&cc, &CSubstitutionIncludeDirs, true},
      {&cc, &CSubstitutionLdFlags, false},
      {&cc, &CSubstitutionInputs, false},
      {&cc, &SubstitutionOutputDir, false},
      {&rc, &CSubstitutionDefines, true},
      {&alink, &CSubstitutionArFlags, true},
      {&alink, &CSubstitutionInputsNewline, true},
      {&alink, &SubstitutionOutputExtension, true},
      {&alink, &CSubstitutionLdFlags, false},
      {&alink, &CSubstitutionLibs, false},
      {&alink, &SubstitutionSource, false},
      {&link, &CSubstitutionLdFlags, true},
      {&link, &CSubstitutionSolibs, true},
      {&link, &CSubstitutionFrameworks, true},
      {&link, &CSubstitutionArFlags, false},
      {&link, &CSubstitutionCFlags, false},
      {&solink, &CSubstitutionLibs, true},
      {&solink, &RustSubstitutionCrateName, false},
      {&solink, &SubstitutionBundleRootDir, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.tool->name()) + " " + c.type->name);
    EXPECT_EQ(c.allowed, c.tool->ValidateSubstitution(c.type));
  }
}

}  // namespace
