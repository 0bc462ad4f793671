/*
 * Runs small build files through the built-ins and checks the paths they return, the targets they
 * feed and the exact error text. RunFile() starts a new scope and an empty item list for each run,
 * so cases that define targets of the same name do not disturb each other, and FileValue() then
 * reads a variable of that run. The collected items are what get_target_outputs() searches, so a
 * definition has to stand in front of the query that uses it.
 */
#include "functions/functions_target_outputs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

// Actions defined at the top of most files below.
constexpr char kActions[] =
    "action(\"a\") {\n"
    "  script = \"s.py\"\n"
    "  outputs = [ \"//out/Debug/a.h\", \"//out/Debug/gen/a.cc\" ]\n"
    "}\n"
    "action_foreach(\"f\") {\n"
    "  script = \"s.py\"\n"
    "  sources = [ \"x.idl\", \"//y/y.idl\" ]\n"
    "  outputs = [ \"//out/Debug/{{source_name_part}}.cc\",\n"
    "              \"//out/Debug/{{source_name_part}}.h\" ]\n"
    "}\n";

// Runs build text as the file //foo/BUILD.qb of the default toolchain
// (source root /src, build directory //out/Debug/) with the built-in
// functions installed, collecting the items it defines.
class FunctionsTargetOutputsTest : public EvaluationTest {
 protected:
  FunctionsTargetOutputsTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
  }

  // Runs `source` as a new run of the file. "" on success, else the error
  // as DescribeError() renders it.
  std::string RunFile(std::string_view source) {
    items_.clear();
    scope_ = std::make_unique<Scope>(setup_.settings());
    scope_->SetSourceDir(SourceDir("//foo/"));
    // The scope gets only a pointer, so items defined by the run land in `items_`, where tests can
    // look at them afterwards. Without this call a query fails with "No targets defined in this
    // context."
    scope_->SetItemCollector(&items_);
    return Run(source, scope_.get());
  }

  // The text form of the last run's variable `name`.
  std::string FileValue(std::string_view name) {
    // RunFile() has to come first, since it makes the scope that is read here.
    return ValueOf(name, scope_.get());
  }

  // Members are destroyed in reverse order, so the scope goes before the items and settings it
  // points to. Moving `scope_` up would break that.
  TestWithScope setup_;
  ItemVector items_;
  std::unique_ptr<Scope> scope_;
};

// For targets with source patterns the order counts too: "f" has sources x.idl and //y/y.idl and a
// .cc and a .h pattern, so the result is x.cc, x.h, y.cc, y.h.
TEST_F(FunctionsTargetOutputsTest, OutputsOfEachQueryableType) {
  struct {
    const char* definition;
    const char* label;
    const char* expected;
  } cases[] = {
      {"", ":a", "[\"//out/Debug/a.h\", \"//out/Debug/gen/a.cc\"]"},
      // Both outputs of the first source come first.
      {"", ":f",
       "[\"//out/Debug/x.cc\", \"//out/Debug/x.h\", \"//out/Debug/y.cc\", "
       "\"//out/Debug/y.h\"]"},
      {"copy(\"t\") {\n"
       "  sources = [ \"p.txt\", \"q.txt\" ]\n"
       "  outputs = [ \"//out/Debug/{{source_file_part}}\" ]\n"
       "}\n",
       ":t", "[\"//out/Debug/p.txt\", \"//out/Debug/q.txt\"]"},
      {"generated_file(\"t\") {\n"
       "  outputs = [ \"//out/Debug/g.txt\" ]\n"
       "  contents = \"x\"\n"
       "}\n",
       ":t", "[\"//out/Debug/g.txt\"]"},
      {"create_bundle(\"t\") {\n"
       "  bundle_root_dir = \"//out/Debug/App.app\"\n"
       "  partial_info_plist = \"//out/Debug/App_partial.plist\"\n"
       "}\n",
       "//foo:t",
       "[\"//out/Debug/App_partial.plist\", \"//out/Debug/App.app\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ("", RunFile(std::string(kActions) + c.definition +
                          "r = get_target_outputs(\"" + c.label + "\")\n"));
    EXPECT_EQ(c.expected, FileValue("r"));
  }
}

TEST_F(FunctionsTargetOutputsTest, TypesWithoutOutputsYetFail) {
  // Each definition uses the name "t", so that one query and one expected position fit them all.
  const char* kDefinitions[] = {
      "group(\"t\") {}",
      "source_set(\"t\") {}",
      "executable(\"t\") {}",
      "static_library(\"t\") {}",
      "shared_library(\"t\") {}",
      "loadable_module(\"t\") {}",
      "rust_library(\"t\") {\n  sources = [ \"lib.rs\" ]\n}",
      "rust_proc_macro(\"t\") {\n  sources = [ \"lib.rs\" ]\n}",
      ("bundle_data(\"t\") {\n  sources = [ \"a.png\" ]\n"
       "  outputs = [ \"{{bundle_resources_dir}}/{{source_file_part}}\" ]\n}"),
  };
  for (const char* definition : kDefinitions) {
    SCOPED_TRACE(definition);
    EXPECT_EQ(
        "This target is a binary target which can't be queried for its "
        "outputs\nduring the build. It will work for action, action_foreach, "
        "generated_file,\nand copy targets.\n"
        "r = get_target_outputs(\":t\")\n"
        "                       ^---\n",
        RunFile(std::string(definition) +
                "\nr = get_target_outputs(\":t\")\n"));
  }
}

// The query sees the state at the moment it runs: "later" fails although it is defined on the next
// line. A label of another file or of another toolchain fails in the same way, whereas a config or
// a pool is found and refused for its kind.
TEST_F(FunctionsTargetOutputsTest, OnlyItemsDefinedEarlierInThisFile) {
  // Follows the label in the error. The label is shown without its toolchain, so the case of
  // :a(//toolchain:other) expects //foo:a.
  const char kNotFoundHelp[] =
      "\nwas not found. get_target_outputs() can only be used for "
      "targets\npreviously defined in the current file.\n";
  // Holds std::string and not pointers, because some texts are put together at run time and a
  // pointer into such a temporary would dangle.
  struct {
    std::string source;
    std::string expected;
  } cases[] = {
      {"r = get_target_outputs(\":later\")\n"
       "group(\"later\") {}\n",
       "Target not found in this context.\n"
       "r = get_target_outputs(\":later\")\n"
       "    ^--------------------------\n//foo:later" +
           std::string(kNotFoundHelp)},
      // Another file, and the same target in another toolchain.
      {"r = get_target_outputs(\"//bar:a\")",
       "Target not found in this context.\n"
       "r = get_target_outputs(\"//bar:a\")\n"
       "    ^---------------------------\n//bar:a" +
           std::string(kNotFoundHelp)},
      {std::string(kActions) +
           "r = get_target_outputs(\":a(//toolchain:other)\")",
       "Target not found in this context.\n"
       "r = get_target_outputs(\":a(//toolchain:other)\")\n"
       "    ^-----------------------------------------\n//foo:a" +
           std::string(kNotFoundHelp)},
      {"config(\"c\") {}\nr = get_target_outputs(\":c\")",
       "Label does not refer to a target.\n"
       "r = get_target_outputs(\":c\")\n"
       "    ^----------------------\n//foo:c\nrefers to a config\n"},
      {"pool(\"p\") {\n  depth = 1\n}\nr = get_target_outputs(\":p\")",
       "Label does not refer to a target.\n"
       "r = get_target_outputs(\":p\")\n"
       "    ^----------------------\n//foo:p\nrefers to a pool\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

// Chains two queries. The template reads the outputs of "a" as sources of the target it makes, and
// "b" then reads the outputs of that target by the name it was invoked with. Both calls run inside
// target blocks, so the collector and the directory have to be reachable from nested scopes.
TEST_F(FunctionsTargetOutputsTest, FoundFromTargetBlocksAndTemplates) {
  ASSERT_EQ("",
            RunFile(std::string(kActions) +
                    "template(\"wrap\") {\n"
                    "  action_foreach(target_name) {\n"
                    "    script = \"s.py\"\n"
                    "    sources = get_target_outputs(invoker.from)\n"
                    "    outputs = [ \"//out/Debug/{{source_file_part}}.o\" ]\n"
                    "  }\n"
                    "}\n"
                    "wrap(\"w\") {\n"
                    "  from = \":a\"\n"
                    "}\n"
                    "action(\"b\") {\n"
                    "  script = \"s.py\"\n"
                    "  sources = get_target_outputs(\":w\")\n"
                    "  outputs = [ \"//out/Debug/b.txt\" ]\n"
                    "}\n"));
  // The items are "a", "f", "w" and "b", in the order of definition. The template itself adds
  // none; only the target it makes is collected.
  ASSERT_EQ(4u, items_.size());
  const Target* wrapped = items_[2]->AsTarget();
  const Target* b = items_[3]->AsTarget();
  ASSERT_TRUE(wrapped && b);
  ASSERT_EQ(2u, wrapped->sources().size());
  EXPECT_EQ("//out/Debug/a.h", wrapped->sources()[0].value());
  EXPECT_EQ("//out/Debug/gen/a.cc", wrapped->sources()[1].value());
  ASSERT_EQ(2u, b->sources().size());
  // {{source_file_part}} keeps the extension and drops the directory, so gen/a.cc becomes a.cc.o
  // and stands beside a.h.o.
  EXPECT_EQ("//out/Debug/a.h.o", b->sources()[0].value());
  EXPECT_EQ("//out/Debug/a.cc.o", b->sources()[1].value());
}

TEST_F(FunctionsTargetOutputsTest, ArgumentAndContextErrors) {
  struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"r = get_target_outputs()",
       "Expected one argument.\nr = get_target_outputs()\n"
       "    ^-----------------\n"},
      {"r = get_target_outputs(\":a\", \":b\")",
       "Expected one argument.\nr = get_target_outputs(\":a\", \":b\")\n"
       "    ^----------------------------\n"},
      {"r = get_target_outputs(1)",
       "Dependency is not a string.\nr = get_target_outputs(1)\n"
       "                       ^\n"},
      {"r = get_target_outputs(\"\")",
       "Dependency string is empty.\nr = get_target_outputs(\"\")\n"
       "                       ^-\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }

  // A scope without a collector, such as the build config's.
  Scope no_items(setup_.settings());
  // Same directory as in RunFile(), so the lack of a collector is the only difference. The scope
  // is handed to Run() directly because RunFile() would set a collector.
  no_items.SetSourceDir(SourceDir("//foo/"));
  EXPECT_EQ(
      "No targets defined in this context.\nr = get_target_outputs(\":a\")\n"
      "    ^----------------------\n",
      Run("r = get_target_outputs(\":a\")", &no_items));
}

// Relative names are resolved against //foo/, and the template is expanded as text: the result
// need not lie in the build directory, as a.cc and fixed show. A template without placeholders
// still gives one string per source, so two sources give "fixed" twice, and no sources give an
// empty list.
TEST_F(FunctionsTargetOutputsTest, ProcessFileTemplateExpandsPerSource) {
  struct {
    const char* call;
    const char* expected;
  } cases[] = {
      {"process_file_template([\"a.idl\", \"//b/c.idl\"],\n"
       "    \"//out/Debug/gen/{{source_name_part}}.cc\")",
       "[\"//out/Debug/gen/a.cc\", \"//out/Debug/gen/c.cc\"]"},
      // Grouped by source.
      {"process_file_template([\"a.idl\", \"b.idl\"],\n"
       "    [\"{{source_name_part}}.cc\", \"{{source_name_part}}.h\"])",
       "[\"a.cc\", \"a.h\", \"b.cc\", \"b.h\"]"},
      {"process_file_template([\"a.idl\", \"b.idl\"], \"fixed\")",
       "[\"fixed\", \"fixed\"]"},
      {"process_file_template([], \"{{source}}\")", "[]"},
      // Every source placeholder, in the absolute form.
      {"process_file_template([\"sub/a.txt\"], [\"{{source}}\",\n"
       "    \"{{source_file_part}}\", \"{{source_dir}}\",\n"
       "    \"{{source_root_relative_dir}}\", \"{{source_gen_dir}}\",\n"
       "    \"{{source_out_dir}}\"])",
       "[\"//foo/sub/a.txt\", \"a.txt\", \"//foo/sub\", \"foo/sub\", "
       "\"//out/Debug/gen/foo/sub\", \"//out/Debug/obj/foo/sub\"]"},
      {"process_file_template([\"/usr/a.h\"], \"{{source}}\")",
       "[\"/usr/a.h\"]"},
      // Placeholders that need a target have nothing to expand to.
      {"process_file_template([\"a.txt\"], \"x{{target_out_dir}}y\")",
       "[\"xy\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_EQ("", RunFile(std::string("r = ") + c.call));
    EXPECT_EQ(c.expected, FileValue("r"));
  }
}

// The cases follow the order of the checks: argument count, source list, kind of the template
// argument, parsing of its patterns, and last the refused placeholder.
TEST_F(FunctionsTargetOutputsTest, ProcessFileTemplateErrors) {
  // The position tells where an error was found. A bad item in the template list is marked by
  // itself, as the 1 in ["x", 1], but the refused placeholder is marked at the whole argument,
  // even when it stands in the second pattern. In the last case the argument begins on the second
  // line, so only that line is shown.
  struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"r = process_file_template([])",
       "Expected two arguments\nr = process_file_template([])\n"
       "    ^--------------------\n"},
      {"r = process_file_template(\"a\", \"x\")",
       "This is not a list.\nr = process_file_template(\"a\", \"x\")\n"
       "                          ^--\nInstead I see a string = \"a\"\n"},
      {"r = process_file_template([\"a/\"], \"x\")",
       "File path ends in a slash.\nr = process_file_template([\"a/\"], "
       "\"x\")\n                           ^---\nYou specified the path\n"
       "  a/\nand it ends in a slash, indicating you think it's a "
       "directory.\nBut here you're supposed to be listing a file.\n"},
      {"r = process_file_template([\"a\"], 1)",
       "Not a string or a list.\nr = process_file_template([\"a\"], 1)\n"
       "                                 ^\n"},
      {"r = process_file_template([\"a\"], [\"x\", 1])",
       "This is not a string.\n"
       "r = process_file_template([\"a\"], [\"x\", 1])\n"
       "                                       ^\n"
       "Instead I see a integer = 1\n"},
      {"r = process_file_template([\"a\"], \"{{bogus}}\")",
       "Unknown substitution pattern\n"
       "r = process_file_template([\"a\"], \"{{bogus}}\")\n"
       "                                 ^----------\n"
       "Found a {{ at offset 0 and did not find a known substitution "
       "following it.\n"},
      {"r = process_file_template([\"a\"], \"{{source_target_relative}}\")",
       "Not a valid substitution type for the function.\n"
       "r = process_file_template([\"a\"], \"{{source_target_relative}}\")\n"
       "                                 ^---------------------------\n"},
      {"r = process_file_template([\"a\"],\n"
       "    [\"{{source}}\", \"{{source_target_relative}}\"])",
       "Not a valid substitution type for the function.\n"
       "    [\"{{source}}\", \"{{source_target_relative}}\"])\n"
       "    ^------------------------------------------\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

}  // namespace
