/*
 * Runs snippets of build language through the real built-in dispatcher and checks what config(),
 * pool(), toolchain(), tool() and set_default_toolchain() leave behind: collected items, filled
 * labels, or an error's message and place. The fixture swaps the function dispatcher for the
 * length of a test and owns the scopes, the items and the last error. A test evaluates text with
 * RunFile() or RunIn() and then looks at items() or last_err(). The error is reset by the next run
 * that parses, while items pile up until they are cleared. The last test drives a whole run over
 * files on disk instead.
 */
#include "functions/item_functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "functions/install.h"
#include "lang/err.h"
#include "lang/evaluation_test_util.h"
#include "lang/function_dispatch.h"
#include "lang/scope.h"
#include "lang/source_dir.h"
#include "model/c_tool.h"
#include "model/config.h"
#include "model/general_tool.h"
#include "model/item.h"
#include "model/label.h"
#include "model/pool.h"
#include "model/rust_tool.h"
#include "model/settings.h"
#include "model/test_with_scope.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "run/builder.h"
#include "run/loader.h"
#include "run/run_test_util.h"

namespace {

// The source text from the error's location to the end of its line.
std::string TextAtError(const Err& err) {
  // An error without a file gives an empty string. Otherwise the text is cut at the first newline;
  // when there is none, find() returns npos and substr() takes all the rest. For `config(1) {}`
  // with the error at the argument the result is `1) {}`, which pins the column without counting
  // it.
  if (!err.location().file()) return std::string();
  std::string_view contents = err.location().file()->contents();
  std::string_view rest = contents.substr(err.location().byte());
  return std::string(rest.substr(0, rest.find('\n')));
}

// One failing snippet. `at` is compared with TextAtError(), so it starts at the token the error
// points to and includes what follows on that line, closing braces too.
struct ErrorCase {
  const char* source;
  const char* message;
  // The text from the error's location on, up to the end of its line.
  const char* at;
};

// Runs build text with the real built-in functions in build-file scopes of
// the default toolchain "//toolchain:default"; the items they define are
// collected in items().
class ItemFunctionsTest : public EvaluationTest {
 protected:
  // SetFunctionDispatcher() hands back the dispatcher it replaces. It is kept in `previous_`, and
  // the destructor puts it back so that later tests in the same process do not run with this one.
  ItemFunctionsTest()
      : previous_(SetFunctionDispatcher(GetBuiltinFunctionDispatcher())) {}
  ~ItemFunctionsTest() override { SetFunctionDispatcher(previous_); }

  // Runs `source` as the build file of `dir` in a fresh scope of `settings`
  // (the default toolchain's when null). Returns "" or the error's message;
  // the whole error is kept in last_err().
  std::string RunFile(std::string_view source, std::string_view dir = "//",
                      const Settings* settings = nullptr) {
    Scope* scope = NewScope(settings ? settings : setup_.settings());
    scope->SetSourceDir(SourceDir(dir));
    // The item functions refuse a scope without a collector (see ItemsNeedACollector), so each
    // file scope gets the fixture's. The runs share this one vector, so items of successive files
    // add up.
    scope->SetItemCollector(&items_);
    return RunIn(source, scope);
  }

  // Runs `source` in `scope`, as RunFile() does.
  std::string RunIn(std::string_view source, Scope* scope) {
    const BlockNode* file = ParseFileText(source);
    // This text equals neither "" nor a message expected in these tests, so a snippet that does
    // not parse fails its test. `last_err_` still holds the previous run's error then.
    if (!file) return "<parse error>";
    // Each evaluation starts with an empty error, so a test can run several snippets in a row and
    // see the outcome of the last one alone.
    last_err_ = Err();
    file->Evaluate(scope, &last_err_);
    return last_err_.has_error() ? last_err_.message() : std::string();
  }

  // Runs each failing case in a fresh file scope of "//" and expects no
  // item left behind.
  template <size_t N>
  void ExpectErrors(const ErrorCase (&cases)[N]) {
    for (const ErrorCase& c : cases) {
      // Cleared for each case, so that an item left by one snippet is not counted against the
      // next.
      items_.clear();
      EXPECT_EQ(c.message, RunFile(c.source)) << c.source;
      EXPECT_EQ(c.at, TextAtError(last_err_)) << c.source;
      EXPECT_TRUE(items_.empty()) << c.source;
    }
  }

  // The scope is owned by `scopes_` and lives as long as the fixture. The raw pointer stays valid
  // when the vector grows, since growth moves the unique_ptrs and not the scopes they point to.
  Scope* NewScope(const Settings* settings) {
    scopes_.push_back(std::make_unique<Scope>(settings));
    return scopes_.back().get();
  }

  // The only item defined so far, as `T`; null (failing the test) when
  // there is not exactly one of that kind.
  template <typename T>
  T* SingleItem(T* (Item::*cast)()) {
    // ASSERT macros need a function returning void, so the count is expected first and then tested
    // again, which keeps items_[0] from being read on an empty vector. `cast` is a member pointer
    // such as &Item::AsConfig; for an item of another kind it yields null, which fails the test.
    EXPECT_EQ(1u, items_.size());
    if (items_.size() != 1) return nullptr;
    T* item = (items_[0].get()->*cast)();
    EXPECT_TRUE(item);
    return item;
  }

  const Err& last_err() const { return last_err_; }
  ItemVector& items() { return items_; }
  TestWithScope& setup() { return setup_; }

 private:
  // Declared first and so destroyed last: the scopes below are built on its settings.
  TestWithScope setup_;
  FunctionDispatcher* previous_;
  std::vector<std::unique_ptr<Scope>> scopes_;
  ItemVector items_;
  Err last_err_;
};

// config ---------------------------------------------------------------

TEST_F(ItemFunctionsTest, ConfigIsFilledAndCollected) {
  ASSERT_EQ("", RunFile(R"(
    config("cfg") {
      cflags = [ "-Wall" ]
      include_dirs = [ "inc" ]
      configs = [ ":other", "//bar:x" ]
      visibility = [ ":*" ]
    }
  )",
                        "//foo/"));
  Config* config = SingleItem(&Item::AsConfig);
  ASSERT_TRUE(config);
  EXPECT_EQ(setup().MakeLabel("//foo/", "cfg"), config->label());
  EXPECT_EQ(setup().settings(), config->settings());
  EXPECT_TRUE(config->defined_from());
  EXPECT_EQ(std::vector<std::string>({"-Wall"}), config->own_values().cflags());
  ASSERT_EQ(1u, config->own_values().include_dirs().size());
  // A relative name is resolved against the scope's source directory: `inc` in //foo/ becomes
  // //foo/inc/, with the closing slash of a directory.
  EXPECT_EQ("//foo/inc/", config->own_values().include_dirs()[0].value());
  ASSERT_EQ(2u, config->configs().size());
  // `:other` takes the directory of the file, `//bar:x` brings its own. Both get the toolchain of
  // the running scope, which MakeLabel() adds to the expected labels.
  EXPECT_EQ(setup().MakeLabel("//foo/", "other"), config->configs()[0].label);
  EXPECT_EQ(setup().MakeLabel("//bar/", "x"), config->configs()[1].label);
  // The pattern `:*` covers the labels of //foo/ only, so //foo:a may use the config and //bar:a
  // may not.
  EXPECT_TRUE(config->visibility().CanSeeMe(setup().MakeLabel("//foo/", "a")));
  EXPECT_FALSE(config->visibility().CanSeeMe(setup().MakeLabel("//bar/", "a")));
}

TEST_F(ItemFunctionsTest, ConfigWithoutVisibilityIsPublic) {
  ASSERT_EQ("", RunFile("config(\"cfg\") {}"));
  Config* config = SingleItem(&Item::AsConfig);
  ASSERT_TRUE(config);
  // An unset visibility lets other directories in, here the unrelated //z/.
  EXPECT_TRUE(config->visibility().CanSeeMe(setup().MakeLabel("//z/", "z")));
  EXPECT_TRUE(config->configs().empty());
  EXPECT_TRUE(config->own_values().cflags().empty());
}

TEST_F(ItemFunctionsTest, ConfigErrors) {
  // The snippets fail at different stages: argument count, argument type, missing block, value
  // types, value contents. The place differs too: a wrong count points to the call, a wrong type
  // to the value itself. In the duplicate case `at` begins at the last list element, so the second
  // `:b` is reported and not the first.
  const ErrorCase kCases[] = {
      {"config() {}", "Incorrect arguments.", "config() {}"},
      {"config(\"a\", \"b\") {}", "Incorrect arguments.",
       "config(\"a\", \"b\") {}"},
      {"config(1) {}", "This is not a string.", "1) {}"},
      {"config(\"a\")", "This function call requires a block.",
       "config(\"a\")"},
      {"config(\"a\") { cflags = 1 }", "This is not a list.", "1 }"},
      {"config(\"a\") { visibility = 1 }", "This is not a list.", "1 }"},
      {"config(\"a\") { configs = [ \":b\", \":b\" ] }",
       "Duplicate item in list", "\":b\" ] }"},
      {"config(\"a\") { frameworks = [ \"F\" ] }",
       "This frameworks value is wrong.", "[ \"F\" ] }"},
      // The block runs first: its own errors come before the guards'.
      {"config(1) { x = y }", "Undefined identifier", "y }"},
  };
  ExpectErrors(kCases);
}

TEST_F(ItemFunctionsTest, UnusedBlockValuesFailConfigAndPool) {
  // The dispatcher checks after the runner, so the call fails while the item
  // is already collected; the failed file fails the whole run.
  const ErrorCase kCases[] = {
      {"config(\"a\") { unused = 1 }", "Assignment had no effect.", "1 }"},
      {"pool(\"p\") { depth = 1  other = 2 }", "Assignment had no effect.",
       "2 }"},
  };
  // ExpectErrors() would not do here, as it also demands an empty item list.
  for (const ErrorCase& c : kCases) {
    EXPECT_EQ(c.message, RunFile(c.source)) << c.source;
    EXPECT_EQ(c.at, TextAtError(last_err())) << c.source;
  }
}

TEST_F(ItemFunctionsTest, ConfigIsRefusedInsideOtherGuardedBlocks) {
  // The toolchain's guard is active while its block runs, so the call inside fails. That error
  // ends the toolchain call as well, which is why not even the toolchain is collected.
  EXPECT_EQ("Can't nest these things.",
            RunFile("toolchain(\"t\") { config(\"c\") {} }"));
  EXPECT_EQ("You are trying to nest a config inside a toolchain.",
            last_err().help_text());
  // The sub-error carries the place of the outer block, so the user sees both ends of the nesting.
  ASSERT_EQ(1u, last_err().sub_errs().size());
  EXPECT_EQ("The enclosing block.", last_err().sub_errs()[0].message());
  EXPECT_TRUE(items().empty());

  EXPECT_EQ("Can't nest these things.",
            RunFile("toolchain(\"t\") { pool(\"p\") { depth = 1 } }"));
  EXPECT_EQ("You are trying to nest a pool inside a toolchain.",
            last_err().help_text());
  EXPECT_TRUE(items().empty());
}

TEST_F(ItemFunctionsTest, ItemsNeedACollector) {
  // As in the build config, whose scope has no item collector.
  Scope* no_collector = NewScope(setup().settings());
  no_collector->SetSourceDir(SourceDir("//"));
  EXPECT_EQ("Can't define a config in this context.",
            RunIn("config(\"c\") {}", no_collector));
  EXPECT_EQ("config(\"c\") {}", TextAtError(last_err()));
  EXPECT_EQ("Can't define a pool in this context.",
            RunIn("pool(\"p\") { depth = 1 }", no_collector));
  EXPECT_EQ("Can't define a toolchain in this context.",
            RunIn("toolchain(\"t\") {}", no_collector));
}

TEST_F(ItemFunctionsTest, ItemsAreRefusedInImports) {
  const char* kSources[] = {
      "config(\"c\") {}",
      "pool(\"p\") { depth = 1 }",
      "toolchain(\"t\") {}",
  };
  for (const char* source : kSources) {
    Scope* import_scope = NewScope(setup().settings());
    import_scope->SetSourceDir(SourceDir("//"));
    // With a collector set, the refusal can come from the import flag alone and not from a missing
    // collector.
    import_scope->SetItemCollector(&items());
    import_scope->SetModeFlag(Scope::kProcessingImportFlag);
    EXPECT_EQ("Not valid from an import.", RunIn(source, import_scope))
        << source;
    EXPECT_TRUE(items().empty()) << source;
  }
}

// pool -----------------------------------------------------------------

TEST_F(ItemFunctionsTest, PoolIsFilledAndCollected) {
  // Zero is the lowest depth accepted; PoolErrors has -1 refused.
  ASSERT_EQ("", RunFile("pool(\"link\") { depth = 0 }", "//build/"));
  Pool* pool = SingleItem(&Item::AsPool);
  ASSERT_TRUE(pool);
  EXPECT_EQ(setup().MakeLabel("//build/", "link"), pool->label());
  EXPECT_EQ(0, pool->depth());
  EXPECT_TRUE(pool->defined_from());

  // SingleItem() demands exactly one item, so the first pool has to go before the second file
  // runs.
  items().clear();
  ASSERT_EQ("", RunFile("pool(\"p\") { depth = 12 }", "//build/"));
  pool = SingleItem(&Item::AsPool);
  ASSERT_TRUE(pool);
  EXPECT_EQ(12, pool->depth());
}

TEST_F(ItemFunctionsTest, PoolErrors) {
  // A missing depth is reported at the call, as there is no value to point to; a bad depth is
  // reported at the value. The string "1" is not converted to a number.
  const ErrorCase kCases[] = {
      {"pool(\"p\") {}", "Can't define a pool without depth.",
       "pool(\"p\") {}"},
      {"pool(\"p\") { depth = -1 }", "depth must be positive or 0.", "-1 }"},
      {"pool(\"p\") { depth = \"1\" }", "This is not a integer.", "\"1\" }"},
      {"pool() { depth = 1 }", "Incorrect arguments.", "pool() { depth = 1 }"},
  };
  ExpectErrors(kCases);
}

TEST_F(ItemFunctionsTest, ConsolePool) {
  // Accepted only in the root directory of the default toolchain, with
  // depth 1.
  ASSERT_EQ("", RunFile("pool(\"console\") { depth = 1 }", "//"));
  ASSERT_EQ(1u, items().size());
  items().clear();

  const ErrorCase kCases[] = {
      {"pool(\"console\") { depth = 2 }", "\"console\" pool must have depth 1.",
       "2 }"},
  };
  ExpectErrors(kCases);

  // The depth is right and the toolchain is the default one, so the directory alone decides here.
  EXPECT_EQ("\"console\" pool must be defined in the root //.",
            RunFile("pool(\"console\") { depth = 1 }", "//foo/"));
  EXPECT_EQ("pool(\"console\") { depth = 1 }", TextAtError(last_err()));
  EXPECT_TRUE(items().empty());

  // Settings of a second toolchain. Its label, //toolchain:other, differs from the default
  // toolchain label set below, and that difference is what makes it a non-default one.
  Settings other(setup().build_settings(), "other/");
  other.set_toolchain_label(Label(SourceDir("//toolchain/"), "other"));
  other.set_default_toolchain_label(setup().toolchain_label());
  EXPECT_EQ("\"console\" pool must be defined only in the default toolchain.",
            RunFile("pool(\"console\") { depth = 1 }", "//", &other));
  EXPECT_EQ("pool(\"console\") { depth = 1 }", TextAtError(last_err()));
  EXPECT_TRUE(items().empty());

  // The toolchain check comes before the directory and depth checks.
  EXPECT_EQ("\"console\" pool must be defined only in the default toolchain.",
            RunFile("pool(\"console\") { depth = 3 }", "//foo/", &other));

  // Any other name in another toolchain is fine.
  ASSERT_EQ("", RunFile("pool(\"p\") { depth = 1 }", "//foo/", &other));
  Pool* pool = SingleItem(&Item::AsPool);
  ASSERT_TRUE(pool);
  // The label carries the toolchain of the settings the file ran in, so the same pool() call
  // evaluated in two toolchains gives two different labels.
  EXPECT_EQ(Label(SourceDir("//foo/"), "p", SourceDir("//toolchain/"), "other"),
            pool->label());
}

TEST_F(ItemFunctionsTest, ConsolePoolFollowsTheRootTargetDirectory) {
  // The required directory is that of the root target label and not a fixed one. Once the label
  // lies in //src/, the pool is refused in // and accepted in //src/.
  setup().build_settings()->set_root_target_label(
      Label(SourceDir("//src/"), "root"));
  EXPECT_EQ("\"console\" pool must be defined in the root //.",
            RunFile("pool(\"console\") { depth = 1 }", "//"));
  ASSERT_EQ("", RunFile("pool(\"console\") { depth = 1 }", "//src/"));
  EXPECT_EQ(1u, items().size());
}

// toolchain and tool ---------------------------------------------------

TEST_F(ItemFunctionsTest, ToolchainWithEveryToolKind) {
  // One tool of each family (C, general, Rust) next to the variables the toolchain reads itself.
  // The empty result also shows that each assignment was read, since an unread one is an error.
  ASSERT_EQ("", RunFile(R"(
    toolchain("gcc") {
      tool("cc") {
        command = "gcc -c {{source}} -o {{output}}"
        outputs = [ "{{source_out_dir}}/{{source_name_part}}.o" ]
        depsformat = "gcc"
      }
      tool("stamp") {
        command = "touch {{output}}"
      }
      tool("rust_bin") {
        command = "rustc {{source}} -o {{output}}"
        outputs = [ "{{target_out_dir}}/{{crate_name}}" ]
      }
      deps = [ ":prepare" ]
      toolchain_args = {
        current_cpu = "x64"
      }
      propagates_configs = true
    }
  )",
                        "//tc/"));
  Toolchain* toolchain = SingleItem(&Item::AsToolchain);
  ASSERT_TRUE(toolchain);
  // A toolchain's label has no toolchain part.
  EXPECT_EQ(Label(SourceDir("//tc/"), "gcc"), toolchain->label());
  EXPECT_TRUE(toolchain->defined_from());
  EXPECT_TRUE(
      toolchain->visibility().CanSeeMe(setup().MakeLabel("//any/", "x")));
  EXPECT_TRUE(toolchain->setup_complete());
  EXPECT_TRUE(toolchain->propagates_configs());

  const Tool* cc = toolchain->GetTool(Tool::kToolCc);
  ASSERT_TRUE(cc);
  // The AsC(), AsGeneral() and AsRust() casts tell which family a tool name was turned into.
  ASSERT_TRUE(cc->AsC());
  EXPECT_TRUE(cc->defined_from());
  EXPECT_EQ("gcc -c {{source}} -o {{output}}", cc->command().ToText());
  const Tool* stamp = toolchain->GetTool(Tool::kToolStamp);
  ASSERT_TRUE(stamp);
  EXPECT_TRUE(stamp->AsGeneral());
  const Tool* rust = toolchain->GetTool(Tool::kToolRustBin);
  ASSERT_TRUE(rust);
  EXPECT_TRUE(rust->AsRust());
  // A tool that the block did not define is null, so callers have to test for it.
  EXPECT_FALSE(toolchain->GetTool(Tool::kToolLink));

  ASSERT_EQ(1u, toolchain->deps().size());
  EXPECT_EQ(setup().MakeLabel("//tc/", "prepare"), toolchain->deps()[0].label);

  // Only what the args scope sets itself.
  ASSERT_EQ(1u, toolchain->args().size());
  EXPECT_EQ("current_cpu", toolchain->args().begin()->first);
  // ToText(true) writes a string value with its quotes, hence the escaped ones in the expected
  // text.
  EXPECT_EQ("\"x64\"", toolchain->args().begin()->second.ToText(true));
}

TEST_F(ItemFunctionsTest, ToolchainDefaults) {
  ASSERT_EQ("", RunFile("toolchain(\"empty\") {}"));
  Toolchain* toolchain = SingleItem(&Item::AsToolchain);
  ASSERT_TRUE(toolchain);
  EXPECT_FALSE(toolchain->propagates_configs());
  EXPECT_TRUE(toolchain->deps().empty());
  EXPECT_TRUE(toolchain->args().empty());
  // A toolchain without tools, deps or args is still complete once its block has run.
  EXPECT_TRUE(toolchain->setup_complete());
  EXPECT_TRUE(toolchain->GetTools().empty());
}

TEST_F(ItemFunctionsTest, ToolchainArgsIgnoreEnclosingValues) {
  // `outer` can be read while the inner scope is evaluated but does not become part of it: args()
  // has one entry, current_cpu, holding the value "seen" and not a reference to `outer`.
  ASSERT_EQ("", RunFile(R"(
    outer = "seen"
    toolchain("t") {
      toolchain_args = {
        current_cpu = outer
      }
    }
  )"));
  Toolchain* toolchain = SingleItem(&Item::AsToolchain);
  ASSERT_TRUE(toolchain);
  ASSERT_EQ(1u, toolchain->args().size());
  EXPECT_EQ("\"seen\"", toolchain->args().at("current_cpu").ToText(true));
}

TEST_F(ItemFunctionsTest, ToolchainErrors) {
  // An error inside tool() fails the enclosing toolchain() too, so no item is collected in these
  // cases. The unused `x = 1` leaves nothing behind either, in contrast to config() and pool(),
  // whose item is already collected when the unused value is found.
  const ErrorCase kCases[] = {
      {"toolchain() {}", "Incorrect arguments.", "toolchain() {}"},
      {"toolchain(\"a\", \"b\") {}", "Incorrect arguments.",
       "toolchain(\"a\", \"b\") {}"},
      {"toolchain(1) {}", "This is not a string.", "1) {}"},
      {"toolchain(\"a\")", "This function call requires a block.",
       "toolchain(\"a\")"},
      {"toolchain(\"a\") { x = 1 }", "Assignment had no effect.", "1 }"},
      {"toolchain(\"a\") { x = y }", "Undefined identifier", "y }"},
      {"toolchain(\"a\") { deps = \":x\" }", "This is not a list.", "\":x\" }"},
      {"toolchain(\"a\") { toolchain_args = 1 }", "This is not a scope.",
       "1 }"},
      {"toolchain(\"a\") { propagates_configs = 1 }", "This is not a boolean.",
       "1 }"},
      {"toolchain(\"a\") { toolchain(\"b\") {} }", "Can't nest these things.",
       "toolchain(\"b\") {} }"},
      {"toolchain(\"a\") { tool(\"bogus\") { command = \"x\" } }",
       "Unknown tool type.", "tool(\"bogus\") { command = \"x\" } }"},
      {"toolchain(\"a\") { tool(\"cc\") { command = \"x\"  depsformat = "
       "\"y\" } }",
       "Deps format must be \"gcc\" or \"msvc\".", "\"y\" } }"},
      {"toolchain(\"a\") { tool(1) { command = \"x\" } }",
       "This is not a string.", "1) { command = \"x\" } }"},
      // Reported after the tool was stored; the toolchain fails with it.
      {"toolchain(\"a\") { tool(\"stamp\") { command = \"x\"  extra = 1 } }",
       "Assignment had no effect.", "1 } }"},
  };
  ExpectErrors(kCases);
}

TEST_F(ItemFunctionsTest, ToolchainIsRefusedInTheBuildConfig) {
  Scope* config_scope = NewScope(setup().settings());
  config_scope->SetSourceDir(SourceDir("//build/"));
  // A collector is set and the import flag is not, so the build config flag alone causes the
  // refusal.
  config_scope->SetItemCollector(&items());
  config_scope->SetModeFlag(Scope::kProcessingBuildConfigFlag);
  EXPECT_EQ("Not valid from the build config.",
            RunIn("toolchain(\"t\") {}", config_scope));
  EXPECT_TRUE(items().empty());
}

TEST_F(ItemFunctionsTest, ToolOutsideAToolchain) {
  EXPECT_EQ("tool() called outside of toolchain().",
            RunFile("tool(\"cc\") { command = \"x\" }"));
  EXPECT_EQ(
      "The tool() function can only be used inside a toolchain() "
      "definition.",
      last_err().help_text());
  // At the function name.
  EXPECT_EQ("tool(\"cc\") { command = \"x\" }", TextAtError(last_err()));
  ASSERT_EQ(1u, last_err().ranges().size());
  // The range spans four columns, the length of the word `tool`, and not the whole call.
  EXPECT_EQ(4, last_err().ranges()[0].end().column_number() -
                   last_err().ranges()[0].begin().column_number());

  // The property is gone once the toolchain's block has run.
  EXPECT_EQ(
      "tool() called outside of toolchain().",
      RunFile("toolchain(\"t\") {}\ntool(\"stamp\") { command = \"x\" }"));
}

TEST_F(ItemFunctionsTest, SecondToolOfANameReplacesTheFirst) {
  // Defining a name twice is no error. GetTools() keeps one entry per name, and its command is the
  // one from the later block.
  ASSERT_EQ("", RunFile(R"(
    toolchain("t") {
      tool("stamp") {
        command = "touch {{output}}"
      }
      tool("stamp") {
        command = "stamp {{output}}"
      }
    }
  )"));
  Toolchain* toolchain = SingleItem(&Item::AsToolchain);
  ASSERT_TRUE(toolchain);
  ASSERT_EQ(1u, toolchain->GetTools().size());
  EXPECT_EQ("stamp {{output}}",
            toolchain->GetTool(Tool::kToolStamp)->command().ToText());
}

TEST_F(ItemFunctionsTest, ToolBlockSeesTheToolchainBlock) {
  // The tool's block reads `prefix` from the block around it, and that read counts as a use.
  // Without it the toolchain would fail with an assignment that had no effect, as `x = 1` does in
  // ToolchainErrors.
  ASSERT_EQ("", RunFile(R"(
    toolchain("t") {
      prefix = "touch"
      tool("stamp") {
        command = "$prefix {{output}}"
      }
    }
  )"));
  Toolchain* toolchain = SingleItem(&Item::AsToolchain);
  ASSERT_TRUE(toolchain);
  EXPECT_EQ("touch {{output}}",
            toolchain->GetTool(Tool::kToolStamp)->command().ToText());
}

// set_default_toolchain ------------------------------------------------

class SetDefaultToolchainTest : public ItemFunctionsTest {
 protected:
  // A scope of the build config's run in a toolchain that is not known
  // yet, as the loader's first run has it.
  SetDefaultToolchainTest()
      : config_settings_(setup().build_settings(), ""),
        config_scope_storage_(&config_settings_),
        config_scope_(&config_scope_storage_) {
    // Only the directory and the mode flag are set here. Each test decides for itself whether a
    // label is offered under kDefaultToolchainPropertyKey.
    config_scope_->SetSourceDir(SourceDir("//build/"));
    config_scope_->SetModeFlag(Scope::kProcessingBuildConfigFlag);
  }

  // The scope is built on the address of these settings, so they must be declared before it and
  // outlive it.
  Settings config_settings_;
  Scope config_scope_storage_;
  Scope* config_scope_;
};

TEST_F(SetDefaultToolchainTest, OnlyFromTheBuildConfig) {
  // RunFile() makes a build-file scope without the build config flag, so even a well-formed call
  // is refused.
  EXPECT_EQ("Must be called from build config.",
            RunFile("set_default_toolchain(\"//tc:gcc\")"));
  EXPECT_EQ(
      "set_default_toolchain can only be called from the build "
      "configuration file.",
      last_err().help_text());
  EXPECT_EQ("set_default_toolchain(\"//tc:gcc\")", TextAtError(last_err()));
}

TEST_F(SetDefaultToolchainTest, IgnoredWithoutTheLoadersLabel) {
  // Another toolchain's run of the build config: not even the arguments
  // are looked at.
  EXPECT_EQ("", RunIn("set_default_toolchain()", config_scope_));
  EXPECT_EQ("", RunIn("set_default_toolchain(1, 2)", config_scope_));
}

TEST_F(SetDefaultToolchainTest, FillsTheLoadersLabel) {
  // The property holds the address of this label and the function writes through it, so the label
  // has to stay alive while snippets run in the scope.
  Label label;
  config_scope_->SetOpaqueProperty(&kDefaultToolchainPropertyKey, &label);
  ASSERT_EQ("", RunIn("set_default_toolchain(\"//tc:gcc\")", config_scope_));
  EXPECT_EQ(Label(SourceDir("//tc/"), "gcc"), label);

  // Relative to the build config's directory; a later call wins.
  ASSERT_EQ("", RunIn(R"(
    set_default_toolchain("//tc:first")
    set_default_toolchain(":second")
  )",
                      config_scope_));
  EXPECT_EQ(Label(SourceDir("//build/"), "second"), label);

  // A child scope of the build config is still the build config.
  ASSERT_EQ("", RunIn("if (true) { set_default_toolchain(\"//x:y\") }",
                      config_scope_));
  // Both the mode flag and the label's property are found from the nested block, so a conditional
  // call works like one at the top level.
  EXPECT_EQ(Label(SourceDir("//x/"), "y"), label);
}

TEST_F(SetDefaultToolchainTest, ErrorsLeaveTheLabel) {
  // The label starts with a value that no snippet names, so a failing call that wrote to it would
  // show.
  Label label(SourceDir("//tc/"), "kept");
  config_scope_->SetOpaqueProperty(&kDefaultToolchainPropertyKey, &label);
  const ErrorCase kCases[] = {
      {"set_default_toolchain()", "Incorrect arguments.",
       "set_default_toolchain()"},
      {"set_default_toolchain(1)", "This is not a string.", "1)"},
      {"set_default_toolchain(\"\")", "Dependency string is empty.", "\"\")"},
      {"set_default_toolchain(\"//a\") {}", "Unexpected '{'.", "{}"},
  };
  for (const ErrorCase& c : kCases) {
    EXPECT_EQ(c.message, RunIn(c.source, config_scope_)) << c.source;
    EXPECT_EQ(c.at, TextAtError(last_err())) << c.source;
    EXPECT_EQ(Label(SourceDir("//tc/"), "kept"), label) << c.source;
  }
}

// A whole run: the build config names the default toolchain, whose
// definition, a config and a pool reach the builder through the loader.
TEST(ItemFunctionsRunTest, ItemsReachTheBuilder) {
  // There is no fixture here, so the dispatcher is set by hand and put back at the end.
  FunctionDispatcher* previous =
      SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
  TempSourceTree tree;
  ASSERT_TRUE(tree.ok());
  // The label tells where the definition is found: //tc:gcc is defined in //tc/BUILD.qb, written
  // next.
  ASSERT_TRUE(tree.WriteFile("//build/config.qb",
                             "set_default_toolchain(\"//tc:gcc\")\n"));
  ASSERT_TRUE(tree.WriteFile("//tc/BUILD.qb", R"(
toolchain("gcc") {
  tool("stamp") {
    command = "touch {{output}}"
  }
  toolchain_args = {
    is_test = true
  }
}
)"));
  ASSERT_TRUE(tree.WriteFile("//BUILD.qb", R"(
config("warnings") {
  cflags = [ "-Wall" ]
}
pool("console") {
  depth = 1
}
# Targets need their toolchain, which brings in its definition.
group("all") {
}
)"));
  {
    // The run has a block of its own so that it is destroyed before the dispatcher is put back,
    // and before the source tree it reads.
    TestRun run(tree.root());
    // The console pool is accepted only in the root target's directory, so the root has to be //
    // for the pool() in //BUILD.qb to pass.
    run.build_settings().set_root_target_label(Label(SourceDir("//"), ""));
    ASSERT_TRUE(run.Run());

    Label toolchain_label(SourceDir("//tc/"), "gcc");
    EXPECT_EQ(toolchain_label, run.loader().GetDefaultToolchain());
    const Toolchain* toolchain = run.builder().GetToolchain(toolchain_label);
    ASSERT_TRUE(toolchain);
    EXPECT_TRUE(toolchain->GetTool(Tool::kToolStamp));
    EXPECT_EQ(1u, toolchain->args().size());

    // Configs and pools carry a toolchain in their labels, here the one the build config chose,
    // while the toolchain's own label above has none. A lookup without that part would ask for a
    // different label.
    Label config_label(SourceDir("//"), "warnings", SourceDir("//tc/"), "gcc");
    const BuilderRecord* config = run.builder().GetRecord(config_label);
    ASSERT_TRUE(config);
    Label pool_label(SourceDir("//"), "console", SourceDir("//tc/"), "gcc");
    EXPECT_TRUE(run.builder().GetRecord(pool_label));
  }
  SetFunctionDispatcher(previous);
}

}  // namespace
