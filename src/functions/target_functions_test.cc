/*
 * Tests the target functions from the outside, by running small build files and inspecting the
 * targets or the error they leave behind. RunFile parses and evaluates a text in a fresh scope,
 * stores declared items in items_ and turns a failure into one string with its position. Each call
 * replaces the previous results, so checks on items_ or err_ must follow the run they belong to.
 * The tests cover the declared types, argument errors, nesting, forbidden contexts, target_name,
 * defaults and templates.
 */
#include "functions/target_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

// Runs build text as the file //foo/BUILD.qb of the default toolchain (build
// directory //out/Debug/) with the built-in functions installed, and keeps
// the items it defines.
class TargetFunctionsTest : public EvaluationTest {
 protected:
  TargetFunctionsTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
  }

  // "" on success, else "<line>:<column>: <message>" of the error, which
  // stays in err_. `mode` is set on the file's scope.
  std::string RunFile(std::string_view source, uint32_t mode = 0) {
    // Items and error are reset so that several runs in one test don't see each other's results,
    // which the loops over cases depend on.
    items_.clear();
    err_ = Err();
    const BlockNode* file = ParseFileText(source);
    // A text that doesn't parse must not look like a success, so it yields a marker instead of an
    // empty string. No position is given, since evaluation never started.
    if (!file) return "<parse error>";
    // The scope ends with this call, while the items and the error outlive it in the fixture's
    // members.
    Scope scope(setup_.settings());
    scope.SetSourceDir(SourceDir("//foo/"));
    scope.SetItemCollector(&items_);
    // The flag has to be set before Evaluate, because the functions check it while the file runs.
    // Zero leaves the scope in its normal mode.
    if (mode) scope.SetModeFlag(static_cast<Scope::ModeFlags>(mode));
    file->Evaluate(&scope, &err_);
    if (!err_.has_error()) return std::string();
    return std::to_string(err_.location().line_number()) + ":" +
           std::to_string(err_.location().column_number()) + ": " +
           err_.message();
  }

  // The target at `index` of the last run; null when there is none.
  const Target* target(size_t index = 0) const {
    // An index past the end gives null, so tests assert target() before reading through it.
    return index < items_.size() ? items_[index]->AsTarget() : nullptr;
  }

  // Declared first and therefore destroyed last: the targets in items_ were built with the
  // settings this object owns.
  TestWithScope setup_;
  ItemVector items_;
  Err err_;
};

// Each block holds just enough for its type to succeed. Outputs lie under //out/Debug/ because the
// generator rejects paths outside the build directory, and several binary types accept an empty
// block.
TEST_F(TargetFunctionsTest, EveryTypeDeclaresATarget) {
  struct {
    const char* source;
    OutputType type;
  } cases[] = {
      {"action(\"t\") {\n  script = \"s.py\"\n"
       "  outputs = [ \"//out/Debug/a\" ]\n}",
       OutputType::Action},
      {"action_foreach(\"t\") {\n  script = \"s.py\"\n"
       "  sources = [ \"a.txt\" ]\n"
       "  outputs = [ \"//out/Debug/{{source_name_part}}\" ]\n}",
       OutputType::ActionForeach},
      {"copy(\"t\") {\n  sources = [ \"a.txt\" ]\n"
       "  outputs = [ \"//out/Debug/a.txt\" ]\n}",
       OutputType::Copy},
      {"executable(\"t\") {\n  sources = [ \"main.cc\" ]\n}",
       OutputType::Executable},
      {"generated_file(\"t\") {\n  outputs = [ \"//out/Debug/a.txt\" ]\n"
       "  contents = \"x\"\n}",
       OutputType::GeneratedFile},
      {"group(\"t\") {}", OutputType::Group},
      {"loadable_module(\"t\") {}", OutputType::LoadableModule},
      {"rust_library(\"t\") {\n  sources = [ \"lib.rs\" ]\n}",
       OutputType::RustLibrary},
      {"rust_proc_macro(\"t\") {\n  sources = [ \"lib.rs\" ]\n}",
       OutputType::RustProcMacro},
      {"shared_library(\"t\") {}", OutputType::SharedLibrary},
      {"source_set(\"t\") {}", OutputType::SourceSet},
      {"static_library(\"t\") {}", OutputType::StaticLibrary},
      {"target(\"executable\", \"t\") {}", OutputType::Executable},
      {"target(\"copy\", \"t\") {\n  sources = [ \"a.txt\" ]\n"
       "  outputs = [ \"//out/Debug/a.txt\" ]\n}",
       OutputType::Copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // An ASSERT ends the whole test at the first bad case, and the trace names its source text.
    // Comparing with "" also prints the error message on failure.
    ASSERT_EQ("", RunFile(c.source));
    ASSERT_EQ(1u, items_.size());
    ASSERT_TRUE(target());
    EXPECT_EQ(c.type, target()->output_type());
    EXPECT_EQ("//foo:t(//toolchain:default)",
              target()->label().GetUserVisibleName(true));
  }
}

// The positions tell which node is blamed: the call for a wrong argument count, the argument for a
// wrong type. In executable(1) the text "executable(" fills 11 columns, so the argument is at
// 1:12.
TEST_F(TargetFunctionsTest, Errors) {
  struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"executable(\"a\")", "1:1: This function call requires a block."},
      {"executable() {}", "1:1: Incorrect arguments."},
      {"executable(\"a\", \"b\") {}", "1:1: Incorrect arguments."},
      {"executable(1) {}", "1:12: This is not a string."},
      {"target(\"executable\") {}", "1:1: Expected two arguments."},
      {"target(\"a\", \"b\", \"c\") {}", "1:1: Expected two arguments."},
      {"target(1, \"b\") {}", "1:8: This is not a string."},
      {"target(\"executable\", 2) {}", "1:22: This is not a string."},
      // An error in the block ends the declaration before any reading.
      {"group(\"a\") {\n  deps = [ \":x\" ] + 1\n}",
       "2:10: Incompatible types for binary operator."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.error, RunFile(c.source));
    // In these cases the failure comes before the target is handed to the collector, so nothing
    // may be left in items_.
    EXPECT_TRUE(items_.empty());
  }
  // Run again because err_ holds only the latest error, and the loop ended on a different case.
  EXPECT_NE("", RunFile("target(\"executable\") {}"));
  EXPECT_EQ("Try \"qb help target\".", err_.help_text());

  // A variable that no reader took fails the declaration after the target
  // was made.
  EXPECT_EQ("2:13: Assignment had no effect.",
            RunFile("group(\"a\") {\n  sources = [ \"a.cc\" ]\n}"));
}

TEST_F(TargetFunctionsTest, TargetsDoNotNest) {
  EXPECT_EQ("2:3: Can't nest these things.",
            RunFile("executable(\"outer\") {\n  executable(\"inner\") {}\n}"));
  EXPECT_EQ("You are trying to nest a target inside a target.",
            err_.help_text());
  ASSERT_EQ(1u, err_.sub_errs().size());
  EXPECT_EQ("The enclosing block.", err_.sub_errs()[0].message());
  EXPECT_EQ(1, err_.sub_errs()[0].location().line_number());

  // The mark goes with the block.
  EXPECT_EQ("", RunFile("executable(\"a\") {}\nexecutable(\"b\") {}"));
  EXPECT_EQ(2u, items_.size());

  // copy() places no mark, so it may sit in another target's block.
  EXPECT_EQ("", RunFile("group(\"g\") {\n  copy(\"c\") {\n"
                        "    sources = [ \"a\" ]\n"
                        "    outputs = [ \"//out/Debug/a\" ]\n  }\n}"));
  // The copy is collected first, as the group's generator runs only after its block has finished.
  EXPECT_EQ(2u, items_.size());
}

// Three calls for three paths: group() goes through the shared body, copy() has a runner of its
// own, and target() picks its type when called.
TEST_F(TargetFunctionsTest, NotFromImportsOrTheBuildConfig) {
  for (const char* source :
       {"group(\"a\") {}", "copy(\"a\") {}", "target(\"group\", \"a\") {}"}) {
    SCOPED_TRACE(source);
    EXPECT_EQ("1:1: Not valid from an import.",
              RunFile(source, Scope::kProcessingImportFlag));
    EXPECT_EQ("1:1: Not valid from the build config.",
              RunFile(source, Scope::kProcessingBuildConfigFlag));
    EXPECT_TRUE(items_.empty());
  }
}

// With the name "g" the expression gives ":g_dep", which resolves against //foo/ to //foo:g_dep.
// This works only if target_name is set before the block runs.
TEST_F(TargetFunctionsTest, TargetName) {
  ASSERT_EQ("", RunFile("group(\"g\") {\n  deps = [ \":\" + target_name + "
                        "\"_dep\" ]\n}"));
  ASSERT_TRUE(target());
  EXPECT_EQ("//foo:g_dep",
            target()->private_deps()[0].label.GetUserVisibleName(false));

  // copy() sets no target_name of its own.
  EXPECT_EQ("2:15: Undefined identifier",
            RunFile("copy(\"c\") {\n  sources = [ target_name ]\n"
                    "  outputs = [ \"//out/Debug/a\" ]\n}"));
  // A target_name from the enclosing file is still visible inside copy(), so the source becomes
  // //foo/outer.txt and not a name built from "c".
  ASSERT_EQ("", RunFile("target_name = \"outer.txt\"\ncopy(\"c\") {\n"
                        "  sources = [ target_name ]\n"
                        "  outputs = [ \"//out/Debug/a\" ]\n}"));
  ASSERT_TRUE(target());
  EXPECT_EQ("//foo/outer.txt", target()->sources()[0].value());
}

TEST_F(TargetFunctionsTest, TargetDefaults) {
  // Defaults of "executable" reach executable() and target("executable").
  for (const char* call :
       {"executable(\"e\") {}", "target(\"executable\", \"e\") {}"}) {
    SCOPED_TRACE(call);
    ASSERT_EQ("", RunFile(std::string("set_defaults(\"executable\") {\n"
                                      "  testonly = true\n}\n") +
                          call));
    ASSERT_TRUE(target());
    EXPECT_TRUE(target()->testonly());
  }

  // Defaults of "copy" reach target("copy") but not copy().
  const char kCopyDefaults[] =
      "set_defaults(\"copy\") {\n  sources = [ \"a.txt\" ]\n}\n";
  // Succeeds only because the default supplies `sources`; the block itself sets nothing but
  // `outputs`.
  EXPECT_EQ("", RunFile(std::string(kCopyDefaults) +
                        "target(\"copy\", \"c\") {\n"
                        "  outputs = [ \"//out/Debug/a\" ]\n}"));
  EXPECT_EQ("4:1: Empty sources for copy command.",
            RunFile(std::string(kCopyDefaults) +
                    "copy(\"c\") {\n  outputs = [ \"//out/Debug/a\" ]\n}"));

  // A default the target does not read is reported like its own variable.
  EXPECT_EQ("2:13: Assignment had no effect.",
            RunFile("set_defaults(\"group\") {\n  sources = [ \"a.cc\" ]\n}\n"
                    "group(\"g\") {}"));
}

// target() finds the template before considering built-in types. Inside it target_name is "t" and
// `invoker` gives access to the caller's block, so the group gets the label //foo:t and the
// caller's deps. The inner group() also shows that invoking a template doesn't count as being
// inside a target.
TEST_F(TargetFunctionsTest, TargetInvokesAVisibleTemplate) {
  ASSERT_EQ("", RunFile("template(\"my_group\") {\n"
                        "  group(target_name) {\n"
                        "    deps = invoker.deps\n"
                        "  }\n"
                        "}\n"
                        "target(\"my_group\", \"t\") {\n"
                        "  deps = [ \":x\" ]\n"
                        "}"));
  ASSERT_TRUE(target());
  EXPECT_EQ(OutputType::Group, target()->output_type());
  EXPECT_EQ("//foo:t", target()->label().GetUserVisibleName(false));
  EXPECT_EQ("//foo:x",
            target()->private_deps()[0].label.GetUserVisibleName(false));
}

}  // namespace
