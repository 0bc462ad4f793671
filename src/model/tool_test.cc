/*
 * Runs short tool blocks as build code, creates tools from them and checks the fields that result,
 * or the error and the place it points to. Create() does the whole trip: it executes the text in a
 * new scope, passes that scope to Tool::CreateTool() and folds the outcome into one string, "" for
 * success. The scope, tool and error stay in the fixture, so a test can look closer at them until
 * its next Create() replaces them. Completion is a separate step that a test must ask for itself.
 * The last two tests need no scope and build tools and patterns directly.
 */
#include "model/tool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/c_tool.h"
#include "model/general_tool.h"
#include "model/label.h"
#include "model/rust_tool.h"
#include "model/settings.h"
#include "model/toolchain.h"

namespace {

// Runs a tool block's text in a scope of the directory "//build/toolchain/"
// and reads a tool from it, as the tool() function does inside the
// definition of the toolchain "//build/toolchain:gcc".
class ToolTest : public EvaluationTest {
 protected:
  // Each member is constructed with the address of the one before it, settings_ from
  // build_settings_ and toolchain_ from settings_. Members are initialised in the order they are
  // declared, so the declarations below must keep that order.
  ToolTest()
      : settings_(&build_settings_, ""),
        toolchain_(&settings_, Label(SourceDir("//build/toolchain/"), "gcc"),
                   {}) {
    // The directories are set before a test body runs, so they are in place by the time the first
    // Create() makes a scope.
    build_settings_.set_root_path("/src");
    build_settings_.set_build_dir(SourceDir("//out/"));
    // The node passed as the tool() call. Its argument "x" does not choose the tool, because
    // Create() passes the name separately. It is parsed apart from the block's text, which is how
    // an error at the call can be told from one inside the block.
    call_ = ParseExpressionText("tool(\"x\")");
  }

  // Runs `source` in a new block and creates the tool `name` from it.
  // Returns "" on success, else the message and where it is placed: "call",
  // "line <n>" of `source`, or "nowhere".
  std::string Create(std::string_view name, std::string_view source) {
    // A new scope for each call keeps variables of an earlier block from being read again or being
    // reported as unused.
    block_ = std::make_unique<Scope>(&settings_);
    // The same directory as in the toolchain's label; CommonVariables expects ":link_pool" to come
    // out under "//build/toolchain".
    block_->SetSourceDir(SourceDir("//build/toolchain/"));
    std::string run_error = Run(source, block_.get());
    // The prefix keeps a block that fails to run from matching the message of a tool error. On
    // this path tool_ and err_ still hold the results of the previous call.
    if (!run_error.empty()) return "<run error> " + run_error;
    // One test may call Create() many times, so the error of the last case has to be cleared or a
    // following success would look like a failure.
    err_ = Err();
    tool_ = Tool::CreateTool(call_, name, block_.get(), &toolchain_, &err_);
    // Checks on each creation that a null tool and a set error go together, so the table cases
    // test this rule as well as their messages.
    EXPECT_EQ(tool_ == nullptr, err_.has_error());
    if (!err_.has_error()) return "";
    const Location& location = err_.location();
    std::string place = "nowhere";
    // The file decides the place: the call's own file gives "call", another file gives the line in
    // the block's text, and a location without a file leaves "nowhere".
    if (location.file() == call_->Range().begin().file())
      place = "call";
    else if (location.file())
      place = "line " + std::to_string(location.line_number());
    return err_.message() + " @ " + place;
  }

  // Declared in order of dependence, since the later ones are constructed with pointers to the
  // earlier ones.
  BuildSettings build_settings_;
  Settings settings_;
  Toolchain toolchain_;
  // Kept after the tool is created so that tests can ask it which variables were left unread.
  std::unique_ptr<Scope> block_;
  const ParseNode* call_ = nullptr;
  std::unique_ptr<Tool> tool_;
  Err err_;
};

// Each case is one block and the exact string Create() should return. Valid blocks sit beside
// invalid ones to pin the border: "cp {{source}} {{output}}" is accepted for "copy" and refused
// for "stamp", and an empty default_output_extension passes where "so" without a dot fails.
TEST_F(ToolTest, ReadingErrors) {
  struct Case {
    const char* name;
    const char* source;
    const char* expected;
  };
  const Case kCases[] = {
      {"cc_", "command = \"x\"", "Unknown tool type. @ call"},
      {"", "command = \"x\"", "Unknown tool type. @ call"},
      {"stamp", "command = \"touch {{output}}\"", ""},
      {"copy", "command = \"cp {{source}} {{output}}\"", ""},
      {"stamp", "command = \"cp {{source}} {{output}}\"",
       "Pattern not valid here. @ line 1"},
      {"stamp", "command = \"x\"\ndescription = \"{{nope}}\"",
       "Unknown substitution pattern @ line 2"},
      {"stamp", "command = 5", "This is not a string. @ line 1"},
      {"stamp", "command = \"x\"\ncommand_launcher = [\"a\"]",
       "This is not a string. @ line 2"},
      {"stamp", "command = \"x\"\nrestat = \"yes\"",
       "This is not a boolean. @ line 2"},
      {"stamp", "command = \"x\"\ndefault_output_extension = \"\"", ""},
      {"stamp", "command = \"x\"\ndefault_output_extension = \"so\"",
       "default_output_extension must begin with a '.' @ line 2"},
      {"copy", "command = \"x\"\nruntime_outputs = [\"{{crate_name}}\"]",
       "Pattern not valid here. @ line 2"},
      {"copy", "command = \"x\"\nruntime_outputs = \"{{source}}\"",
       "This is not a list. @ line 2"},
      {"stamp", "command = \"x\"\npool = 5",
       "Dependency is not a string. @ line 2"},
      {"stamp", "command = \"x\"\npool = \"\"",
       "Dependency string is empty. @ line 2"},
      // A compile_xcassets tool has its own placeholders but not Rust's.
      {"compile_xcassets",
       "command = \"x {{inputs}} {{bundle_product_type}} "
       "{{bundle_partial_info_plist}}\"",
       ""},
      {"compile_xcassets", "command = \"x {{crate_name}}\"",
       "Pattern not valid here. @ line 1"},
      // Every tool but action needs a command for its rule.
      {"stamp", "description = \"STAMP\"",
       "\"command\" must be specified for this tool. @ call"},
      {"copy", "command = \"\"",
       "\"command\" must be specified for this tool. @ call"},
      {"action", "description = \"ACTION\"", ""},
      // Rust tools: their placeholders, and "outputs" always required.
      {"rust_bin",
       "command = \"rustc {{rustflags}} {{source}}\"\n"
       "outputs = [\"{{output_dir}}/{{crate_name}}{{output_extension}}\", "
       "\"{{output}}.d\"]",
       ""},
      {"rust_rlib", "command = \"rustc {{ldflags}}\"\noutputs = [\"x\"]",
       "Pattern not valid here. @ line 1"},
      {"rust_rlib", "command = \"rustc\"\noutputs = [\"{{cflags}}\"]",
       "Pattern not valid here. @ line 2"},
      {"rust_rlib", "command = \"rustc\"\noutputs = []",
       "\"outputs\" must be specified for this tool. @ call"},
      {"rust_rlib", "command = \"rustc\"",
       "\"outputs\" must be specified for this tool. @ call"},
      {"rust_macro", "command = \"rustc\"\noutputs = \"x\"",
       "This is not a list. @ line 2"},
  };
  for (const Case& c : kCases) {
    // Adds the tool name and block text to a failure message, since the cases share one assertion
    // line.
    SCOPED_TRACE(std::string(c.name) + ": " + c.source);
    EXPECT_EQ(c.expected, Create(c.name, c.source));
  }
}

// The message alone does not say which placeholder was refused; the help text does. It can be read
// here because Create() leaves the error in err_.
TEST_F(ToolTest, PatternNotValidNamesThePlaceholder) {
  EXPECT_EQ("Pattern not valid here. @ line 1",
            Create("stamp", "command = \"cp {{source}} {{output}}\""));
  EXPECT_EQ(
      "You used the pattern {{source}} which is not valid\nfor this "
      "variable.",
      err_.help_text());
}

TEST_F(ToolTest, KindsAndDefaults) {
  ASSERT_EQ("", Create("stamp", "command = \"touch {{output}}\""));
  // Both sides are character pointers, so this compares addresses and not text. It passes only if
  // creation turned the given text "stamp" into the constant itself, which later lookups by
  // pointer depend on.
  EXPECT_EQ(Tool::kToolStamp, tool_->name());
  EXPECT_EQ(call_, tool_->defined_from());
  EXPECT_NE(nullptr, tool_->AsGeneral());
  EXPECT_EQ(nullptr, tool_->AsC());
  EXPECT_EQ(nullptr, tool_->AsRust());
  EXPECT_EQ("", tool_->lib_switch());
  EXPECT_FALSE(tool_->restat());
  EXPECT_TRUE(tool_->pool().label.is_null());

  // Outputs are given only because a Rust tool cannot be created without them. The block sets no
  // switches, so the values below are the defaults of the kind, unlike the empty lib_switch of the
  // stamp tool above.
  ASSERT_EQ("", Create("rust_dylib", "command = \"rustc\"\noutputs = [\"x\"]"));
  const RustTool* rust = tool_->AsRust();
  ASSERT_NE(nullptr, rust);
  EXPECT_EQ(nullptr, tool_->AsGeneral());
  EXPECT_EQ("-lframework=", rust->framework_switch());
  EXPECT_EQ("", rust->framework_dir_switch());
  EXPECT_EQ("-l", rust->lib_switch());
  EXPECT_EQ("-Lnative=", rust->lib_dir_switch());
  EXPECT_EQ("-Clink-arg=", rust->linker_arg());
}

// Sets a different value in each variable, so a value stored in the wrong field would show up.
TEST_F(ToolTest, CommonVariables) {
  ASSERT_EQ("", Create("copy",
                       "command = \"cp {{source}} {{output}}\"\n"
                       "command_launcher = \"ccache\"\n"
                       "default_output_extension = \".so\"\n"
                       "depfile = \"{{output}}.d\"\n"
                       "description = \"COPY {{output}}\"\n"
                       "output_prefix = \"lib\"\n"
                       "restat = true\n"
                       "rspfile = \"{{output}}.rsp\"\n"
                       "rspfile_content = \"{{source}}\"\n"
                       "pool = \":link_pool\"\n"));
  EXPECT_EQ("cp {{source}} {{output}}", tool_->command().ToText());
  EXPECT_EQ("ccache", tool_->command_launcher());
  EXPECT_EQ(".so", tool_->default_output_extension());
  EXPECT_EQ("{{output}}.d", tool_->depfile().ToText());
  EXPECT_EQ("COPY {{output}}", tool_->description().ToText());
  EXPECT_EQ("lib", tool_->output_prefix());
  EXPECT_TRUE(tool_->restat());
  EXPECT_EQ("{{output}}.rsp", tool_->rspfile().ToText());
  EXPECT_EQ("{{source}}", tool_->rspfile_content().ToText());
  // The relative ":link_pool" gains the directory "//build/toolchain", and the part in parentheses
  // shows that the pool's label belongs to the toolchain being defined.
  EXPECT_EQ("//build/toolchain:link_pool(//build/toolchain:gcc)",
            tool_->pool().label.GetUserVisibleName(true));
  EXPECT_EQ(call_, tool_->pool().origin);
  // Reading the block yields only the label; the pointer stays null until the builder resolves it.
  EXPECT_EQ(nullptr, tool_->pool().ptr);
  // Everything set was read.
  Err unused;
  // True means that no variable of the block was left unread, so this fails if a variable above is
  // no longer read or no longer marked used.
  EXPECT_TRUE(block_->ReportUnusedValue(&unused));
}

// A stamp tool does not read "outputs", yet setting it is no error of CreateTool(). The mistake
// appears only when the scope is asked for unused values, and the tool's list stays empty.
TEST_F(ToolTest, UnreadVariablesStayUnused) {
  ASSERT_EQ("", Create("stamp",
                       "command = \"touch {{output}}\"\n"
                       "outputs = [\"x\"]\n"));
  Err unused;
  EXPECT_FALSE(block_->ReportUnusedValue(&unused));
  EXPECT_EQ("Assignment had no effect.", unused.message());
  EXPECT_TRUE(tool_->outputs().list().empty());
}

TEST_F(ToolTest, RequiredTypes) {
  ASSERT_EQ("", Create("stamp",
                       "command = \"touch {{output}}\"\n"
                       "description = \"STAMP {{output}}\"\n"));
  // Create() stops before completion, which Toolchain::SetTool() normally does, so the test calls
  // it to have the placeholders gathered.
  tool_->SetComplete();
  EXPECT_TRUE(tool_->complete());
  // "{{output}}" occurs in both the command and the description but is listed once, and the
  // literal text "touch " adds no entry.
  ASSERT_EQ(1u, tool_->required_types().size());
  EXPECT_EQ(&SubstitutionOutput, tool_->required_types()[0]);

  // Outputs count, runtime outputs and the default directory do not; the
  // types are in the fixed order, C and Rust types before general ones.
  ASSERT_EQ("", Create("rust_bin",
                       "command = \"rustc {{rustflags}} -o {{output}}\"\n"
                       "outputs = [\"{{target_out_dir}}/{{crate_name}}\"]\n"
                       "default_output_dir = \"{{root_out_dir}}\"\n"
                       "runtime_outputs = [\"{{label}}\"]\n"));
  tool_->SetComplete();
  // The command uses the flags first and the crate name comes only from outputs, yet the crate
  // name leads: the order is fixed and does not follow the text. "{{root_out_dir}}" and
  // "{{label}}" are missing because their variables are not gathered.
  SubstitutionTypes expected = {&RustSubstitutionCrateName,
                                &RustSubstitutionRustFlags, &SubstitutionOutput,
                                &SubstitutionTargetOutDir};
  EXPECT_EQ(expected, tool_->required_types());
}

// Asks the tools directly, without running a block. Which placeholders a general tool accepts
// depends on its name, so several are built.
TEST(ToolSubstitutionTest, AllowedPlaceholders) {
  GeneralTool action(Tool::kToolAction);
  GeneralTool stamp(Tool::kToolStamp);
  GeneralTool copy(Tool::kToolCopy);
  GeneralTool copy_bundle(Tool::kToolCopyBundleData);
  GeneralTool xcassets(Tool::kToolCompileXCAssets);
  RustTool rust(Tool::kToolRustStaticlib);
  struct Case {
    const Tool* tool;
    const SubstitutionType* type;
    bool allowed;
  };
  // Accepted and refused types are paired to show where each set ends. For example, copy takes the
  // source but not its name part, and compile_xcassets takes the inputs but not the single source.
  const Case kCases[] = {
      {&action, &SubstitutionLiteral, true},
      {&action, &SubstitutionOutput, true},
      {&action, &SubstitutionTargetOutputName, true},
      {&action, &SubstitutionSource, false},
      {&action, &SubstitutionOutputDir, false},
      {&stamp, &SubstitutionRootGenDir, true},
      {&stamp, &SubstitutionSource, false},
      {&copy, &SubstitutionSource, true},
      {&copy, &SubstitutionSourceNamePart, false},
      {&copy_bundle, &SubstitutionSource, true},
      {&copy_bundle, &CSubstitutionInputs, false},
      {&xcassets, &CSubstitutionInputs, true},
      {&xcassets, &SubstitutionBundleProductType, true},
      {&xcassets, &SubstitutionBundlePartialInfoPlist, true},
      {&xcassets, &SubstitutionSource, false},
      {&xcassets, &RustSubstitutionCrateName, false},
      {&rust, &SubstitutionOutput, true},
      {&rust, &SubstitutionLabelName, true},
      {&rust, &SubstitutionSourceTargetRelative, true},
      {&rust, &SubstitutionOutputDir, true},
      {&rust, &SubstitutionOutputExtension, true},
      {&rust, &RustSubstitutionCrateType, true},
      {&rust, &RustSubstitutionExterns, true},
      {&rust, &CSubstitutionLdFlags, false},
      {&rust, &SubstitutionBundleRootDir, false},
      {&rust, &SubstitutionResponseFileName, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.tool->name()) + " " + c.type->name);
    EXPECT_EQ(c.allowed, c.tool->ValidateSubstitution(c.type));
  }
  // The free function is checked with two types that the table does not cover.
  EXPECT_TRUE(IsValidRustSubstitution(&RustSubstitutionRustEnv));
  EXPECT_FALSE(IsValidRustSubstitution(&CSubstitutionCFlags));
}

TEST(ToolSubstitutionTest, PatternListContains) {
  Err err;
  SubstitutionPattern a, b, c;
  // The three patterns differ in one part each: b has a longer literal than a, while c has the
  // same literal after another directory placeholder.
  ASSERT_TRUE(a.Parse("{{output_dir}}/lib.so", nullptr, &err));
  ASSERT_TRUE(b.Parse("{{output_dir}}/lib.so.TOC", nullptr, &err));
  ASSERT_TRUE(c.Parse("{{root_out_dir}}/lib.so", nullptr, &err));
  std::vector<SubstitutionPattern> list = {a, b};
  EXPECT_TRUE(PatternListContains(list, a));
  EXPECT_TRUE(PatternListContains(list, b));
  // The literal "/lib.so" matches the one in a, so only the comparison of placeholder types can
  // tell them apart.
  EXPECT_FALSE(PatternListContains(list, c));
  EXPECT_FALSE(PatternListContains({}, a));
}

}  // namespace
