/*
 * Runs small build texts through both functions and compares the complete error text, the printed
 * output and the used marks of variables. RunFile builds a new file scope with NewFile and
 * evaluates the text in it; an empty result means success. The scope stays in place afterwards, so
 * FileValue and IsUsed look at the latest run until the next RunFile replaces it. Printed text is
 * gathered in one string for the whole test and is not reset between runs.
 */
#include "functions/functions_forwarding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/test_with_scope.h"
#include "run/per_file_values.h"

namespace {

// Runs build text in fresh build-file scopes (directory //foo/, with the
// per-file variables) with the built-in functions installed and print()
// output captured.
class ForwardingTest : public EvaluationTest {
 protected:
  ForwardingTest() {
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    setup_.build_settings()->set_print_callback(
        [this](const std::string& text) { printed_ += text; });
  }

  // A new file scope; the previous one goes.
  Scope* NewFile() {
    // The provider was made with a pointer to the old scope, so it has to go before the assignment
    // below destroys that scope.
    provider_.reset();
    file_ = std::make_unique<Scope>(setup_.settings());
    file_->SetSourceDir(SourceDir("//foo/"));
    provider_ = std::make_unique<PerFileValueProvider>(file_.get(), true);
    return file_.get();
  }

  // Runs `source` in a new file scope.
  std::string RunFile(std::string_view source) {
    return Run(source, NewFile());
  }

  std::string FileValue(std::string_view name) {
    return ValueOf(name, file_.get());
  }

  // Whether the variable `name` of the scope held by the file's variable
  // `holder` (or of the file itself when `holder` is empty) is marked used.
  bool IsUsed(std::string_view holder, std::string_view name) {
    // Reads the record directly, since LookupValue(name, true) would set the very mark being asked
    // for.
    const Scope* scope = file_.get();
    if (!holder.empty())
      scope = file_->FindOwnValue(holder)->value.scope_value();
    const Scope::Record* record = scope->FindOwnValue(name);
    EXPECT_TRUE(record) << name;
    return record && record->used;
  }

  // Members are destroyed in reverse order: the provider before the scope it points to, and the
  // scope before the setup whose settings it uses.
  TestWithScope setup_;
  std::string printed_;
  std::unique_ptr<Scope> file_;
  std::unique_ptr<PerFileValueProvider> provider_;
};

// `expected` is the whole error text, source excerpt and caret line included. It is a std::string
// because some cases join their text from pieces.
struct Case {
  const char* source;
  std::string expected;
};

}  // namespace

// The invocation calls not_needed for "skipped" because an excluded name is not marked by the
// forwarding, and would be reported as unused otherwise.
TEST_F(ForwardingTest, ListCopiesWhatTheSourceSeesAndMarksIt) {
  // "later" lives in the file, which contains the invoker; the template's
  // closure was taken before it was set. Names found nowhere are skipped.
  EXPECT_EQ(
      "",
      RunFile(
          "template(\"t\") {\n"
          "  forward_variables_from(invoker, [\"a\", \"later\", "
          "\"missing\", \"skipped\"], [\"skipped\"])\n"
          "  print(target_name, a, later, defined(missing), "
          "defined(skipped))\n"
          "}\n"
          "later = 3\n"
          "t(\"x\") {\n  a = 2\n  skipped = 4\n  not_needed([\"skipped\"])\n"
          "}\n"));
  // The 2 comes from the invoker and the 3 from the file around it; "missing" exists nowhere and
  // "skipped" was excluded, hence the two false.
  EXPECT_EQ("x 2 3 false false\n", printed_);

  // Only the names forwarded count as read.
  EXPECT_EQ(
      "Assignment had no effect.\n  b = 2\n      ^\n"
      "You set the variable \"b\" here and it was unused before it went\n"
      "out of scope.\n",
      RunFile("template(\"t\") {\n"
              "  forward_variables_from(invoker, [\"a\"])\n"
              "  print(target_name, a)\n"
              "}\n"
              "t(\"x\") {\n  a = 1\n  b = 2\n}\n"));
}

TEST_F(ForwardingTest, StarCopiesTheSourceItselfAndOverwrites) {
  EXPECT_EQ("",
            RunFile("a = 5\n"
                    "s = {\n  a = 1\n  b = [2]\n  _private = 3\n  c = 4\n}\n"
                    "forward_variables_from(s, \"*\", [\"c\"])\n"));
  EXPECT_EQ("1", FileValue("a"));
  EXPECT_EQ("[2]", FileValue("b"));
  EXPECT_EQ("<undefined>", FileValue("_private"));
  EXPECT_EQ("<undefined>", FileValue("c"));
  // Every variable of the source counts as read; the copies start unread.
  EXPECT_TRUE(IsUsed("s", "c"));
  EXPECT_TRUE(IsUsed("s", "_private"));
  EXPECT_FALSE(IsUsed("", "b"));

  // What only a scope containing the source holds stays behind, and the
  // invoker's values are all read.
  EXPECT_EQ("",
            RunFile("template(\"t\") {\n"
                    "  forward_variables_from(invoker, \"*\")\n"
                    "  print(target_name, a, defined(later))\n"
                    "}\n"
                    "later = 3\n"
                    "t(\"x\") {\n  a = 1\n  unread = 2\n  not_needed(\"*\")\n"
                    "}\n"));
  // The first run prints nothing, so this one line is all that was gathered. The last word is
  // false because `later` belongs to the file and not to the invoker.
  EXPECT_EQ("x 1 false\n", printed_);
}

TEST_F(ForwardingTest, StarFromAScopeHoldingItsOwnName) {
  // The copy replaces the variable that holds the source.
  EXPECT_EQ("", RunFile("s = {\n  s = 1\n  t = [2]\n}\n"
                        "forward_variables_from(s, \"*\")\n"));
  // The integer has taken the place of the scope it came from. That works only because the values
  // were staged before `s` was replaced.
  EXPECT_EQ("1", FileValue("s"));
  EXPECT_EQ("[2]", FileValue("t"));
}

TEST_F(ForwardingTest, SourceIsSearchedOnlyWhereTheCallerMayWrite) {
  // A scope reached through a read-only link is out of reach.
  Scope base(setup_.settings());
  auto shared = std::make_unique<Scope>(setup_.settings());
  shared->SetValue("a", Value(nullptr, int64_t{1}), nullptr);
  base.SetValue("shared", Value(nullptr, std::move(shared)), nullptr);
  // The const pointer makes the link to `base` read-only, so the walk in GetSubject along
  // mutable_containing() ends at `file` and never sees `shared`.
  Scope file(static_cast<const Scope*>(&base));
  EXPECT_EQ(
      "Undefined identifier.\nforward_variables_from(shared, \"*\")\n"
      "                       ^-----\n",
      Run("forward_variables_from(shared, \"*\")\n", &file));
  // An expression is evaluated instead.
  EXPECT_EQ("", Run("forward_variables_from({\n  b = 2\n}, [\"b\"])\n", &file));
  // The scope literal is no identifier, so it is evaluated into storage of the call itself, and
  // its 2 is copied before that storage goes.
  EXPECT_EQ("2", ValueOf("b", &file));
}

TEST_F(ForwardingTest, ForwardErrors) {
  const char kNotCopyList[] =
      "Expecting either the string \"*\" or a list of strings.\n";
  // The cases follow the checks of the function: argument count, source, exclusion list, names,
  // then the copying itself. The first one passes an undefined `a` and still reports the count,
  // because that is checked before anything is evaluated. For a wrong type the caret sits where
  // the value was written, as under the 1 of x = 1.
  const Case cases[] = {
      {"forward_variables_from(a)",
       "Wrong number of arguments.\nforward_variables_from(a)\n"
       "^-----------------------\nExpecting two or three arguments.\n"},
      {"forward_variables_from(nope, \"*\")",
       "Undefined identifier.\nforward_variables_from(nope, \"*\")\n"
       "                       ^---\n"},
      {"x = 1\nforward_variables_from(x, \"*\")",
       "This is not a scope.\nx = 1\n    ^\nInstead I see a integer = 1\n"},
      {"s = {\n}\nforward_variables_from(s, \"*\", \"a\")",
       "Not a valid list of variables to exclude.\n"
       "forward_variables_from(s, \"*\", \"a\")\n"
       "                               ^--\nExpecting a list of strings.\n"},
      {"s = {\n}\nforward_variables_from(s, \"*\", [1])",
       "This is not a string.\nforward_variables_from(s, \"*\", [1])\n"
       "                                ^\nInstead I see a integer = 1\n"},
      {"s = {\n}\nforward_variables_from(s, \"a\")",
       std::string("Not a valid list of variables to copy.\n"
                   "forward_variables_from(s, \"a\")\n"
                   "                          ^--\n") +
           kNotCopyList},
      {"s = {\n}\nforward_variables_from(s, [1])",
       "This is not a string.\nforward_variables_from(s, [1])\n"
       "                           ^\nInstead I see a integer = 1\n"},
      {"a = 5\ns = {\n  a = 1\n}\nforward_variables_from(s, [\"a\"])",
       "Clobbering existing value.\nforward_variables_from(s, [\"a\"])\n"
       "                           ^--\n"
       "The current scope already defines a value \"a\".\n"
       "forward_variables_from() won't clobber existing values. If you want "
       "to\nmerge lists, you'll need to do this explicitly.\n"
       "See: value being clobbered.\na = 5\n    ^\n"},
      {"template(\"t\") {\n  print(target_name)\n"
       "  forward_variables_from(invoker, [\"target_out_dir\"])\n}\n"
       "t(\"x\") {\n}",
       "This value can't be forwarded.\n"
       "  forward_variables_from(invoker, [\"target_out_dir\"])\n"
       "                                   ^---------------\n"
       "The variable \"target_out_dir\" is a built-in.\n"
       "See: whence it was called.\nt(\"x\") {\n^-------\n"},
  };
  for (const Case& c : cases) {
    // All cases share one expectation, so the trace is what tells which text failed.
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}

// An unread variable of the file itself does not fail the run, unlike one in a template
// invocation, which lets these checks look at marks that stay unset.
TEST_F(ForwardingTest, NotNeededMarksTheChosenVariables) {
  EXPECT_EQ("", RunFile("a = 1\nb = 2\nc = 3\nnot_needed(\"*\", [\"b\"])\n"));
  EXPECT_TRUE(IsUsed("", "a"));
  EXPECT_FALSE(IsUsed("", "b"));
  EXPECT_TRUE(IsUsed("", "c"));

  EXPECT_EQ("", RunFile("a = 1\nb = 2\nnot_needed([\"b\", \"nope\"])\n"));
  EXPECT_FALSE(IsUsed("", "a"));
  EXPECT_TRUE(IsUsed("", "b"));

  // With a scope the exclusion list is evaluated in that scope.
  EXPECT_EQ("", RunFile("s = {\n  names = [\"x\"]\n  x = 1\n  y = 2\n}\n"
                        "not_needed(s, \"*\", names)\n"));
  // `names` exists only inside `s`, so x can be spared only if the list was evaluated there.
  EXPECT_FALSE(IsUsed("s", "x"));
  EXPECT_TRUE(IsUsed("s", "y"));
  // Marked by being named as the first argument, not by the star.
  EXPECT_TRUE(IsUsed("", "s"));

  EXPECT_EQ("", RunFile("s = {\n  x = 1\n  y = 2\n}\n"
                        "not_needed(s, [\"y\"])\n"));
  EXPECT_FALSE(IsUsed("s", "x"));
  EXPECT_TRUE(IsUsed("s", "y"));

  // An invoker's values left unread are no error once not needed.
  EXPECT_EQ("", RunFile("template(\"t\") {\n  not_needed(invoker, \"*\")\n"
                        "  print(target_name)\n}\n"
                        "t(\"x\") {\n  a = 1\n}\n"));
  // The star covers a = 1 and the exclusion leaves b = 2 unread, so just b is reported.
  EXPECT_EQ(
      "Assignment had no effect.\n  b = 2\n      ^\n"
      "You set the variable \"b\" here and it was unused before it went\n"
      "out of scope.\n",
      RunFile("template(\"t\") {\n  not_needed(invoker, \"*\", [\"b\"])\n"
              "  print(target_name)\n}\n"
              "t(\"x\") {\n  a = 1\n  b = 2\n}\n"));
}

TEST_F(ForwardingTest, NotNeededErrors) {
  const char kNotList[] =
      "Expecting either the string \"*\" or a list of strings.\n";
  // An integer passes as first argument, is no scope, and is then neither the star nor a list, so
  // it reaches the last error of the function.
  const std::string not_a_list =
      std::string(
          "Not a valid list of variables.\nnot_needed(1)\n"
          "           ^\n") +
      kNotList;
  // Three arguments pass the first count check; "*", [], [] fails at the second one, since a third
  // place exists only after a scope.
  const Case cases[] = {
      {"not_needed()",
       "Wrong number of arguments.\nnot_needed()\n^---------\n"
       "Expecting one, two or three arguments.\n"},
      {"s = {\n}\nnot_needed(s)",
       "Wrong number of arguments.\nnot_needed(s)\n^-----------\n"
       "The first argument is a scope, expecting two or three arguments.\n"},
      {"not_needed(\"*\", [], [])",
       "Wrong number of arguments.\nnot_needed(\"*\", [], [])\n"
       "^---------------------\n"
       "The first argument is not a scope, expecting one or two arguments.\n"},
      {"not_needed(nope)",
       "Undefined identifier.\nnot_needed(nope)\n           ^---\n"},
      {"not_needed([\"a\"], [\"b\"])",
       "Not supported with a variable list.\nnot_needed([\"a\"], [\"b\"])\n"
       "                  ^---\n"
       "Exclusion list can only be used with the string \"*\".\n"},
      {"not_needed(\"*\", \"b\")",
       "Not a valid list of variables to exclude.\nnot_needed(\"*\", \"b\")\n"
       "                ^--\nExpecting a list of strings.\n"},
      {"not_needed(1)", not_a_list},
      {"not_needed([1])",
       "This is not a string.\nnot_needed([1])\n            ^\n"
       "Instead I see a integer = 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, RunFile(c.source));
  }
}
