/*
 * Checks the built-in function table and the helpers its runners share. Table tests read
 * BuiltinFunctionTable directly, while behavior tests run build text through the fixture's RunFile
 * and compare the complete error text, where an empty string means success. The guard and mode
 * tests build short scope chains by hand, put a mark or flag on an upper scope and query from a
 * lower one. Statement order matters in several tests, because scopes keep their values and marks
 * between runs within a test.
 */
#include "functions/function_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/item.h"
#include "model/test_with_scope.h"

namespace {

// Names the calling convention of a table entry, derived from which runner pointer is set, so that
// the expected table can state it in one word.
enum class Kind {
  kSelfEvaluatingArgs,
  kGenericBlock,
  kExecutedBlock,
  kNoBlock,
  // In the table, with no runner yet.
  kPending,
};

// Tests the pointers in a fixed order and reports the first one set. An entry with two runners
// would still yield a single kind, which is why EntriesInOrder also checks RunnerCount.
Kind KindOf(const BuiltinFunctionInfo& info) {
  if (info.self_evaluating_args_runner) return Kind::kSelfEvaluatingArgs;
  if (info.generic_block_runner) return Kind::kGenericBlock;
  if (info.executed_block_runner) return Kind::kExecutedBlock;
  if (info.no_block_runner) return Kind::kNoBlock;
  return Kind::kPending;
}

// Each comparison yields a bool that adds as 0 or 1, so an entry with only no_block_runner set
// gives 0 + 0 + 0 + 1 = 1, and a pending entry gives 0.
int RunnerCount(const BuiltinFunctionInfo& info) {
  return (info.self_evaluating_args_runner != nullptr) +
         (info.generic_block_runner != nullptr) +
         (info.executed_block_runner != nullptr) +
         (info.no_block_runner != nullptr);
}

// Runs build text in a build file's scope with the built-in functions
// installed and print() output captured.
class FunctionTableTest : public EvaluationTest {
 protected:
  // The dispatcher has to be in place before any text is run, since the calls in that text are
  // resolved through it. The callback appends, so output from several runs in one test
  // accumulates.
  FunctionTableTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    setup_.build_settings()->set_print_callback(
        [this](const std::string& text) { printed_ += text; });
  }

  // Repeated calls within a test use the same scope, so what one run leaves there is visible to
  // the next. The result is the described error, or an empty string when the text ran without one.
  std::string RunFile(std::string_view source) {
    return Run(source, setup_.scope());
  }

  // gtest constructs a new fixture for every test, so values, marks and collectors placed in this
  // scope do not carry over to another test.
  TestWithScope setup_;
  std::string printed_;
};

}  // namespace

// Walks the expected list and the map side by side, so the list must follow the map's byte order.
// '_' sorts before lowercase letters, which puts "get_target_outputs" ahead of "getenv". A new
// built-in function needs its row at the sorted position, not at the end.
TEST(BuiltinFunctionTable, EntriesInOrder) {
  constexpr Kind S = Kind::kSelfEvaluatingArgs;
  constexpr Kind G = Kind::kGenericBlock;
  constexpr Kind E = Kind::kExecutedBlock;
  constexpr Kind N = Kind::kNoBlock;
  struct Entry {
    const char* name;
    Kind kind;
    bool is_target;
    const char* help_short;
  };
  const Entry kExpected[] = {
      {"action", G, true,
       "action: Declare a target that runs a script a single time."},
      {"action_foreach", G, true,
       "action_foreach: Declare a target that runs a script over a set of "
       "files."},
      {"assert", N, false,
       "assert: Assert an expression is true at generation time."},
      {"bundle_data", G, true,
       "bundle_data: [iOS/macOS] Declare a target without output."},
      {"config", E, false, "config: Defines a configuration object."},
      {"copy", E, true, "copy: Declare a target that copies files."},
      {"create_bundle", G, true,
       "create_bundle: [iOS/macOS] Build an iOS or macOS bundle."},
      {"declare_args", G, false, "declare_args: Declare build arguments."},
      {"defined", S, false,
       "defined: Returns whether an identifier is defined."},
      {"exec_script", N, false,
       "exec_script: Synchronously run a script and return the output."},
      {"executable", G, true, "executable: Declare an executable target."},
      {"filter_exclude", N, false,
       "filter_exclude: Remove values that match a set of patterns."},
      {"filter_include", N, false,
       "filter_include: Remove values that do not match a set of patterns."},
      {"foreach", S, false, "foreach: Iterate over a list."},
      {"forward_variables_from", S, false,
       "forward_variables_from: Copies variables from a different scope."},
      {"generated_file", G, true,
       "generated_file: Declare a generated_file target."},
      {"get_label_info", N, false,
       "get_label_info: Get an attribute from a target's label."},
      {"get_path_info", N, false,
       "get_path_info: Extract parts of a file or directory name."},
      {"get_target_outputs", N, false,
       "get_target_outputs: [file list] Get the list of outputs from a "
       "target."},
      {"getenv", N, false, "getenv: Get an environment variable."},
      {"group", G, true, "group: Declare a named group of targets."},
      {"import", N, false, "import: Import a file into the current scope."},
      {"loadable_module", G, true,
       "loadable_module: Declare a loadable module target."},
      {"not_needed", S, false,
       "not_needed: Mark variables from scope as not needed."},
      {"pool", E, false, "pool: Defines a pool object."},
      {"print", N, false, "print: Prints to the console."},
      {"process_file_template", N, false,
       "process_file_template: Do template expansion over a list of files."},
      {"read_file", N, false, "read_file: Read a file into a variable."},
      {"rebase_path", N, false,
       "rebase_path: Rebase a file or directory to another location."},
      {"rust_library", G, true, "rust_library: Declare a Rust library target."},
      {"rust_proc_macro", G, true,
       "rust_proc_macro: Declare a Rust procedural macro target."},
      {"set_default_toolchain", N, false,
       "set_default_toolchain: Sets the default toolchain name."},
      {"set_defaults", G, false,
       "set_defaults: Set default values for a target type."},
      {"set_sources_assignment_filter", N, false,
       "set_sources_assignment_filter: Set a pattern to filter source "
       "files."},
      {"shared_library", G, true,
       "shared_library: Declare a shared library target."},
      {"source_set", G, true, "source_set: Declare a source set target."},
      {"split_list", S, false,
       "split_list: Splits a list into N different sub-lists."},
      {"static_library", G, true,
       "static_library: Declare a static library target."},
      {"string_join", N, false,
       "string_join: Concatenates a list of strings with a separator."},
      {"string_replace", N, false,
       "string_replace: Replaces substring in the given string."},
      {"string_split", N, false,
       "string_split: Split string into a list of strings."},
      {"target", G, true,
       "target: Declare an target with the given programmatic type."},
      {"template", G, false, "template: Define a template rule."},
      {"tool", G, false, "tool: Specify arguments to a toolchain tool."},
      {"toolchain", G, false, "toolchain: Defines a toolchain."},
      {"write_file", N, false, "write_file: Write a file to disk."},
  };

  const BuiltinFunctionTable::Map& table = BuiltinFunctionTable::Get();
  // Stops the test on a size mismatch, because the loop advances the map iterator once per
  // expected row and would otherwise step past the end.
  ASSERT_EQ(std::size(kExpected), table.size());
  auto it = table.begin();
  for (const Entry& expected : kExpected) {
    SCOPED_TRACE(expected.name);
    // The map key is a string_view, so this compares characters and not pointers.
    EXPECT_EQ(expected.name, it->first);
    EXPECT_EQ(expected.kind, KindOf(it->second));
    // The limit is "at most one" because a pending entry has no runner. Together with the kind
    // check above, a row naming a real kind is held to exactly one.
    EXPECT_LE(RunnerCount(it->second), 1);
    EXPECT_EQ(expected.is_target, it->second.is_target);
    // Must be fatal: the text comparison that follows needs a real string to report on.
    ASSERT_TRUE(it->second.help_short);
    EXPECT_STREQ(expected.help_short, it->second.help_short);
    // Compares addresses, which shows that Find returns the entry stored in the table and not a
    // copy of it.
    EXPECT_EQ(&it->second, BuiltinFunctionTable::Find(expected.name));
    ++it;
  }
  // Lookup is exact: neither different case nor a longer name that starts with a known one may
  // match.
  EXPECT_FALSE(BuiltinFunctionTable::Find("Assert"));
  EXPECT_FALSE(BuiltinFunctionTable::Find("assert_"));
}

// Pins which error wins when a block is missing or unwelcome. Taking unevaluated arguments does
// not settle the block question by itself: defined() refuses a block while foreach() accepts one.
// The expected texts include the underlines, so columns count too: in config(undefined) the caret
// follows seven spaces, the width of "config(".
TEST_F(FunctionTableTest, BlockRulesOfTheRunnerKinds) {
  const char kUnexpectedBlockHelp[] =
      "This function call doesn't take a {} block following it, and you\n"
      "can't have a {} block that's not connected to something like an if\n"
      "statement or a target declaration.\n";
  const char kBlockRequiredHelp[] =
      "The block's \"{\" must be on the same line as the function call's "
      "\")\".\n";
  struct {
    const char* source;
    // A std::string rather than a char pointer, so that rows can append the shared help text with
    // +.
    std::string expected;
  } cases[] = {
      // Unknown names fail before their arguments are looked at.
      {"nope(undefined)", "Unknown function.\nnope(undefined)\n^---\n"},
      // No block allowed; the name is underlined as well.
      {"read_file(\"a\", \"b\") {\n}",
       "Unexpected '{'.\nread_file(\"a\", \"b\") {\n---------           ^\n" +
           std::string(kUnexpectedBlockHelp)},
      {"getenv(\"HOME\") {\n}",
       "Unexpected '{'.\ngetenv(\"HOME\") {\n------         ^\n" +
           std::string(kUnexpectedBlockHelp)},
      {"x = defined(y) {\n}",
       "Unexpected '{'.\nx = defined(y) {\n    -------    ^\n" +
           std::string(kUnexpectedBlockHelp)},
      {"foreach(i, []) {\n}", ""},
      // A block is required; argument errors come first.
      {"set_defaults(\"x\")",
       "This function call requires a block.\nset_defaults(\"x\")\n"
       "^-----------\n" +
           std::string(kBlockRequiredHelp)},
      {"executable(\"x\")",
       "This function call requires a block.\nexecutable(\"x\")\n"
       "^---------\n" +
           std::string(kBlockRequiredHelp)},
      {"config(\"x\")",
       "This function call requires a block.\nconfig(\"x\")\n"
       "^-----\n" +
           std::string(kBlockRequiredHelp)},
      {"config(undefined)",
       "Undefined identifier\nconfig(undefined)\n       ^--------\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

// For a function of the executed-block kind the block runs first, then the runner reads its
// variables, and leftovers are reported afterwards. Here "depth" is consumed by pool() while
// "extra" is not, so only "extra" is named in the error.
TEST_F(FunctionTableTest, ExecutedBlockScopeMustBeUsed) {
  ItemVector items;
  setup_.scope()->SetItemCollector(&items);
  EXPECT_EQ(
      "Assignment had no effect.\n  extra = 2\n          ^\n"
      "You set the variable \"extra\" here and it was unused before it "
      "went\nout of scope.\n",
      RunFile("pool(\"p\") {\n  depth = 1\n  extra = 2\n}\n"));
  // The block ran in a scope of its own.
  EXPECT_FALSE(setup_.scope()->FindOwnValue("depth"));
  // An error in the block stops the call before the runner.
  EXPECT_EQ("Assertion failed.\n  assert(false)\n  ^-----\n",
            RunFile("pool(\"q\") {\n  assert(false)\n}\n"));
}

// Covers both the lifetime of a mark and the direction of the search, which goes from a scope up
// through its containing scopes.
TEST_F(FunctionTableTest, NonNestableBlockMarksItsScopeWhileItLives) {
  const BlockNode* file = ParseFileText("outer()\ninner()\n");
  ASSERT_TRUE(file);
  const FunctionNode* outer = file->statements()[0]->AsFunction();
  const FunctionNode* inner = file->statements()[1]->AsFunction();

  // Chain of three: reader is below child, and child is below parent. The guards hold plain
  // pointers to these scopes, and since they are declared later they are destroyed first, so each
  // mark is removed while its scope still exists.
  Scope parent(setup_.scope());
  Scope child(&parent);
  // The cast to a const pointer picks the constructor for a read-only link, whereas child is
  // linked to parent through a mutable one.
  Scope reader(static_cast<const Scope*>(&child));
  {
    // Lives only until the closing brace of this block, which is what lets the guards further down
    // enter again.
    NonNestableBlock outer_guard(&parent, outer, "toolchain");
    Err err;
    ASSERT_TRUE(outer_guard.Enter(&err));

    // Seen from below, through mutable and read-only links alike.
    for (Scope* scope : {&child, &reader}) {
      NonNestableBlock inner_guard(scope, inner, "config");
      Err nested;
      EXPECT_FALSE(inner_guard.Enter(&nested));
      EXPECT_EQ(
          "Can't nest these things.\ninner()\n^----\n"
          "You are trying to nest a config inside a toolchain.\n"
          "See: The enclosing block.\nouter()\n^----\n",
          DescribeError(nested));
    }
  }
  // The mark went with the guard; a failed guard removed nothing.
  NonNestableBlock again(&child, inner, "config");
  Err err;
  EXPECT_TRUE(again.Enter(&err));
  // Succeeds although child, one level below, is marked at this moment: a mark blocks the scopes
  // beneath it, not those above.
  NonNestableBlock above(&parent, outer, "target");
  EXPECT_TRUE(above.Enter(&err));
  // Fails because reader lies under marked scopes, although it carries no mark itself.
  NonNestableBlock below(&reader, outer, "target");
  EXPECT_FALSE(below.Enter(&err));
}

// Blocks are told apart by the scope that carries the mark, not by the pointer stored in it: first
// and second get the same pointer below, yet count as separate blocks.
TEST_F(FunctionTableTest, DeclareArgsReadsOfTheSameBlockFail) {
  const char kMessage[] =
      "Reading a variable defined in the same declare_args() call.\n\n"
      "If you need to set the value of one arg based on another, put\n"
      "them in two separate declare_args() calls, one after the other.\n";
  // Only the address is used here, as a non-null property value for the scopes below.
  int mark = 0;
  Scope first(setup_.scope());
  first.SetOpaqueProperty(&kDeclareArgsPropertyKey, &mark);
  EXPECT_EQ(std::string(kMessage) + "\nb = a\n    ^\n",
            Run("a = 1\nb = a\n", &first));
  // A nested scope of the same block counts as the same block.
  Scope nested(&first);
  // Depends on the run above, which left "a" stored in first; nested finds it there by looking up
  // the chain.
  EXPECT_EQ(std::string(kMessage) + "\nc = a\n    ^\n",
            Run("c = a\n", &nested));

  // What an earlier block left in the file's scope may be read.
  setup_.scope()->SetValue("earlier", Value(nullptr, int64_t{1}), nullptr);
  // Stands for a later declare_args() block: it is marked as well, but "earlier" is found in the
  // file's scope outside it.
  Scope second(setup_.scope());
  second.SetOpaqueProperty(&kDeclareArgsPropertyKey, &mark);
  EXPECT_EQ("", Run("f = earlier\n", &second));

  // Outside any declare_args block everything may be read; the null found
  // scope of a provided value passes too.
  Err err;
  EXPECT_TRUE(
      EnsureNotReadingFromSameDeclareArgs(nullptr, &first, nullptr, &err));
  EXPECT_TRUE(EnsureNotReadingFromSameDeclareArgs(nullptr, setup_.scope(),
                                                  &first, &err));
  EXPECT_TRUE(
      EnsureNotReadingFromSameDeclareArgs(nullptr, &second, &first, &err));
  // Checked before the last call, because that one is expected to fail and fills the same err.
  EXPECT_FALSE(err.has_error());
  EXPECT_FALSE(
      EnsureNotReadingFromSameDeclareArgs(nullptr, &nested, &first, &err));
}

// Sets a flag on the outermost scope only and asks from the innermost, across one mutable and one
// read-only link. Each check runs without a flag, with its own flag and with the other one.
TEST_F(FunctionTableTest, ImportAndBuildConfigModesAreSeenUpTheChain) {
  struct {
    Scope::ModeFlags flag;
    bool (*check)(const ParseNode*, const Scope*, Err*);
    const char* message;
  } cases[] = {
      {Scope::kProcessingImportFlag, &EnsureNotProcessingImport,
       "Not valid from an import."},
      {Scope::kProcessingBuildConfigFlag, &EnsureNotProcessingBuildConfig,
       "Not valid from the build config."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Built from the settings instead of the fixture's scope, so the chain ends here and the flags
    // set below are the only ones in it.
    Scope file(setup_.settings());
    Scope block(&file);
    Scope closure(static_cast<const Scope*>(&block));
    Err err;
    EXPECT_TRUE(c.check(nullptr, &closure, &err));
    file.SetModeFlag(c.flag);
    EXPECT_FALSE(c.check(nullptr, &closure, &err));
    // Only the title is compared, since the null node passed in gives no source position to
    // describe.
    EXPECT_EQ(c.message, err.message());
    // The other mode is no obstacle.
    file.ClearModeFlag(c.flag);
    file.SetModeFlag(c.flag == Scope::kProcessingImportFlag
                         ? Scope::kProcessingBuildConfigFlag
                         : Scope::kProcessingImportFlag);
    // A fresh Err is needed, as the one above already holds the expected failure.
    Err other;
    EXPECT_TRUE(c.check(nullptr, &closure, &other));
  }
}

// Runs the nesting guard through real group() calls. The inner call fails while the outer one is
// still executing its block, so the error names the inner call first and refers to the outer one.
TEST_F(FunctionTableTest, TargetsDoNotNest) {
  ItemVector items;
  setup_.scope()->SetItemCollector(&items);
  EXPECT_EQ(
      "Can't nest these things.\n  group(\"inner\") {\n  ^---------------\n"
      "You are trying to nest a target inside a target.\n"
      "See: The enclosing block.\ngroup(\"outer\") {\n^---------------\n",
      RunFile("group(\"outer\") {\n  group(\"inner\") {\n  }\n}\n"));
  // The mark went with the outer call.
  EXPECT_EQ("", RunFile("group(\"later\") {\n}\n"));
  // Only "later" completed; the failed outer and inner calls left nothing in the collector.
  ASSERT_EQ(1u, items.size());
}
