/*
 * Tests the three path and label functions through the expression language: each case is a call
 * written as source text, which is parsed, evaluated in a scope and turned back into text for
 * comparison. Values and errors come out as plain strings, so one table form serves both the
 * success and the failure tests. The fixture holds two scopes over the same build settings and
 * source directory that differ in their toolchain, and a flag passed down from the test picks one.
 * Adding a case means adding a row; the fixture has to be complete before the first call is
 * evaluated.
 */
#include "functions/functions_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/install.h"
#include "lang/evaluation_test_util.h"
#include "lang/scope.h"
#include "model/settings.h"
#include "model/test_with_scope.h"

namespace {

// Evaluates calls in the file //foo/BUILD.qb below the source root /src,
// with the build directory //out/Debug/, in the default toolchain
// //toolchain:default or in the toolchain //toolchain:other.
class FunctionsPathsTest : public EvaluationTest {
 protected:
  // The members are built in their declaration order, so setup_ already exists when its build
  // settings and settings are handed to the others. The text "other/" is the piece that shows up
  // after //out/Debug/ in the results expected from the other toolchain.
  FunctionsPathsTest()
      : other_settings_(setup_.build_settings(), "other/"),
        default_scope_(setup_.settings()),
        other_scope_(&other_settings_) {
    // Calls reach their functions by name from parsed text, so the built-in dispatcher has to be
    // in place before Call() evaluates anything.
    SetFunctionDispatcher(GetBuiltinFunctionDispatcher());
    // This label is what a label without a toolchain takes on in other_scope_: there ":x" becomes
    // //foo:x(//toolchain:other). Its name matches the "other/" directory above, and the tests
    // expect the same directory whether the toolchain comes from the scope or is spelled out in
    // the label.
    other_settings_.set_toolchain_label(
        Label(SourceDir("//toolchain/"), "other"));
    // Both settings agree on which toolchain is the default. The cases that write
    // (//toolchain:default) in other_scope_ rely on this to get //out/Debug/gen/foo, without
    // "other/".
    other_settings_.set_default_toolchain_label(setup_.toolchain_label());
    // Relative inputs resolve against this directory: "bar.txt" means //foo/bar.txt and ":x" means
    // //foo:x. Both scopes use the same one, so a difference between their results comes from the
    // toolchain.
    default_scope_.SetSourceDir(SourceDir("//foo/"));
    other_scope_.SetSourceDir(SourceDir("//foo/"));
  }

  // The call's value in text form (strings quoted), or its error as
  // DescribeError() renders it.
  std::string Call(std::string_view call, bool in_other_toolchain = false) {
    const ParseNode* node = ParseExpressionText(call);
    // A mistyped case yields this marker, which matches no expected text, so it fails as an
    // ordinary mismatch instead of dereferencing null.
    if (!node) return "<parse error>";
    Err err;
    Value value = node->Evaluate(
        in_other_toolchain ? &other_scope_ : &default_scope_, &err);
    // The error has to be looked at first: on failure the functions return none, and its text
    // would hide the message the error cases compare.
    if (err.has_error()) return Describe(err);
    // Quoting keeps results apart that would otherwise look alike: an empty string appears as two
    // quote characters, and a string spelling [] differs from an empty list.
    return value.ToText(true);
  }

  // One table row. Both texts carry two layers of quoting, one for C++ and one for the expression
  // language or its printed form.
  struct Case {
    const char* call;
    const char* expected;
  };

  // The array decays to a pointer here, so its length has to travel separately; callers take it
  // from std::size.
  void CheckCases(const Case* cases, size_t count,
                  bool in_other_toolchain = false) {
    for (size_t i = 0; i < count; ++i) {
      // The rows share a single EXPECT_EQ line, so without this trace a failure would not say
      // directly which call it belongs to.
      SCOPED_TRACE(cases[i].call);
      // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. Call() returns a
      // std::string, which makes this a comparison of contents and not of pointers.
      EXPECT_EQ(cases[i].expected, Call(cases[i].call, in_other_toolchain));
    }
  }

  // Has to stay the first member: the settings and scopes below are built from it and are
  // destroyed before it.
  TestWithScope setup_;
  Settings other_settings_;
  Scope default_scope_;
  Scope other_scope_;
};

// The input's own trailing slash decides the result's, not whether the path must be a directory:
// "bar/.." collapses to //foo and gives /src/foo, while "./" names the same place and gives
// /src/foo/.
TEST_F(FunctionsPathsTest, RebasePathToSystemPaths) {
  const Case cases[] = {
      {"rebase_path(\"bar.txt\")", "\"/src/foo/bar.txt\""},
      // Without a trailing slash a name is a file; with one, a directory.
      {"rebase_path(\"bar\")", "\"/src/foo/bar\""},
      {"rebase_path(\"bar/\")", "\"/src/foo/bar/\""},
      {"rebase_path(\".\")", "\"/src/foo\""},
      {"rebase_path(\"./\")", "\"/src/foo/\""},
      {"rebase_path(\"bar/..\")", "\"/src/foo\""},
      {"rebase_path(\"//\")", "\"/src/\""},
      {"rebase_path(\"//a/b.cc\")", "\"/src/a/b.cc\""},
      // An empty new base also means system paths.
      {"rebase_path(\"bar\", \"\")", "\"/src/foo/bar\""},
      {"rebase_path(\"b.cc\", \"\", \"//x/\")", "\"/src/x/b.cc\""},
      // System paths stay as they are, normalised.
      {"rebase_path(\"/usr/include/\")", "\"/usr/include/\""},
      {"rebase_path(\"/usr/../lib/x.so\")", "\"/lib/x.so\""},
      {"rebase_path(\"/src/foo/x.cc\")", "\"/src/foo/x.cc\""},
      // The file system root keeps its only slash.
      {"rebase_path(\"/.\")", "\"/\""},
  };
  CheckCases(cases, std::size(cases));
}

// From //out/Debug/ to //foo/bar.txt the result climbs two levels and then descends:
// ../../foo/bar.txt. For /usr/lib/x.so the base counts as /src/out/Debug, three levels deep, hence
// three climbs. The base is a directory with or without its slash, so //foo and //foo/ act alike.
TEST_F(FunctionsPathsTest, RebasePathToNewBase) {
  const Case cases[] = {
      {"rebase_path(\"bar.txt\", \"//out/Debug/\")", "\"../../foo/bar.txt\""},
      {"rebase_path(\"bar.txt\", \".\")", "\"bar.txt\""},
      {"rebase_path(\"//foo/x.cc\", \"//foo\")", "\"x.cc\""},
      {"rebase_path(\"//a/b/\", \"//\")", "\"a/b/\""},
      {"rebase_path(\"//a/b\", \"//\")", "\"a/b\""},
      // The new base itself.
      {"rebase_path(\".\", \".\")", "\".\""},
      {"rebase_path(\"./\", \".\")", "\"./\""},
      {"rebase_path(\"..\", \"//\")", "\".\""},
      {"rebase_path(\"//foo/bar\", \"//foo/bar/\")", "\".\""},
      {"rebase_path(\"//foo/bar/\", \"//foo/bar\")", "\"./\""},
      // current_base takes the place of the file's directory.
      {"rebase_path(\"x.cc\", \"//\", \"//bar/\")", "\"bar/x.cc\""},
      {"rebase_path(\"x.cc\", \"//\", \"sub\")", "\"foo/sub/x.cc\""},
      // Paths outside the source tree are compared in the file system.
      {"rebase_path(\"/usr/lib/x.so\", \"//out/Debug/\")",
       "\"../../../usr/lib/x.so\""},
      {"rebase_path(\"//a.txt\", \"/src/out/\")", "\"../a.txt\""},
      // A list keeps its order.
      {"rebase_path([\"a\", \"b/\", \"//c.cc\"], \"//\")",
       "[\"foo/a\", \"foo/b/\", \"c.cc\"]"},
      {"rebase_path([], \"//\")", "[]"},
  };
  CheckCases(cases, std::size(cases));
}

// The error text holds the message, the source line, a marker under the blamed token and sometimes
// a help line, so spacing matters. Rows with several mistakes pin the order of checks: for (1, 2)
// the blame falls on the 2. An empty new_base is accepted, but an empty current_base is an error.
TEST_F(FunctionsPathsTest, RebasePathErrors) {
  const Case cases[] = {
      {"rebase_path()",
       "Wrong # of arguments for rebase_path.\nrebase_path()\n^----------\n"},
      {"rebase_path(\"a\", \"b\", \"c\", \"d\")",
       "Wrong # of arguments for rebase_path.\n"
       "rebase_path(\"a\", \"b\", \"c\", \"d\")\n^----------\n"},
      {"rebase_path(1)",
       "rebase_path requires a list or a string.\nrebase_path(1)\n"
       "^----------\n"},
      // The bases are checked before the input.
      {"rebase_path(1, 2)",
       "This is not a string.\nrebase_path(1, 2)\n               ^\n"
       "Instead I see a integer = 2\n"},
      {"rebase_path(1, \".\", 3)",
       "This is not a string.\nrebase_path(1, \".\", 3)\n"
       "                    ^\nInstead I see a integer = 3\n"},
      {"rebase_path(\"a\", \"\", \"\")",
       "Empty directory path.\nrebase_path(\"a\", \"\", \"\")\n"
       "                     ^-\n"
       "You can't use empty strings as directories.\n"},
      {"rebase_path(\"\", \".\")",
       "Empty directory path.\nrebase_path(\"\", \".\")\n"
       "            ^-\nYou can't use empty strings as directories.\n"},
      {"rebase_path(\"\")",
       "Empty directory path.\nrebase_path(\"\")\n            ^-\n"
       "You can't use empty strings as directories.\n"},
      // A list fails at its first bad element.
      {"rebase_path([\"a\", 1, []], \"//\")",
       "This is not a string.\nrebase_path([\"a\", 1, []], \"//\")\n"
       "                  ^\nInstead I see a integer = 1\n"},
  };
  CheckCases(cases, std::size(cases));
}

TEST_F(FunctionsPathsTest, GetPathInfoParts) {
  const Case cases[] = {
      {"get_path_info(\"foo/bar.txt\", \"file\")", "\"bar.txt\""},
      {"get_path_info(\"foo/\", \"file\")", "\"\""},
      {"get_path_info(\"bar\", \"file\")", "\"bar\""},
      {"get_path_info(\"a\\\\b.c\", \"file\")", "\"b.c\""},

      {"get_path_info(\"foo/bar.txt\", \"name\")", "\"bar\""},
      {"get_path_info(\"foo/a.b.c\", \"name\")", "\"a.b\""},
      {"get_path_info(\"foo/.hidden\", \"name\")", "\"\""},
      {"get_path_info(\"d.x/file\", \"name\")", "\"file\""},

      {"get_path_info(\"foo/bar.txt\", \"extension\")", "\"txt\""},
      {"get_path_info(\"foo/a.b.c\", \"extension\")", "\"c\""},
      {"get_path_info(\"foo/bar\", \"extension\")", "\"\""},
      {"get_path_info(\"d.x/file\", \"extension\")", "\"\""},

      {"get_path_info(\"foo/bar.txt\", \"dir\")", "\"foo\""},
      {"get_path_info(\"//foo/bar\", \"dir\")", "\"//foo\""},
      {"get_path_info(\"foo/\", \"dir\")", "\"foo\""},
      {"get_path_info(\"foo\", \"dir\")", "\".\""},
      {"get_path_info(\"/foo\", \"dir\")", "\"/.\""},
      {"get_path_info(\"//foo\", \"dir\")", "\"//.\""},

      {"get_path_info(\"foo/bar.txt\", \"abspath\")", "\"//foo/foo/bar.txt\""},
      {"get_path_info(\"bar/\", \"abspath\")", "\"//foo/bar/\""},
      {"get_path_info(\"../x\", \"abspath\")", "\"//x\""},
      {"get_path_info(\"/src/foo/y\", \"abspath\")", "\"//foo/y\""},
      {"get_path_info(\"/usr/x\", \"abspath\")", "\"/usr/x\""},

      {"get_path_info(\"//foo/bar/baz.txt\", \"gen_dir\")",
       "\"//out/Debug/gen/foo/bar\""},
      {"get_path_info(\"x.txt\", \"gen_dir\")", "\"//out/Debug/gen/foo\""},
      {"get_path_info(\"/usr/x.h\", \"gen_dir\")",
       "\"//out/Debug/gen/ABS_PATH/usr\""},
      {"get_path_info(\"//foo/bar/baz.txt\", \"out_dir\")",
       "\"//out/Debug/obj/foo/bar\""},
      // A trailing slash names the directory itself.
      {"get_path_info(\"sub/\", \"out_dir\")", "\"//out/Debug/obj/foo/sub\""},
      {"get_path_info(\"sub\", \"out_dir\")", "\"//out/Debug/obj/foo\""},

      {"get_path_info([\"a.cc\", \"b/c.h\"], \"name\")", "[\"a\", \"c\"]"},
      {"get_path_info([], \"name\")", "[]"},
  };
  CheckCases(cases, std::size(cases));
}

TEST_F(FunctionsPathsTest, GetPathInfoInAnotherToolchain) {
  const Case cases[] = {
      {"get_path_info(\"//foo/bar/baz.txt\", \"gen_dir\")",
       "\"//out/Debug/other/gen/foo/bar\""},
      {"get_path_info(\"x.txt\", \"out_dir\")",
       "\"//out/Debug/other/obj/foo\""},
      // Nothing else depends on the toolchain.
      {"get_path_info(\"x.txt\", \"abspath\")", "\"//foo/x.txt\""},
  };
  // The last argument selects other_scope_; with the default scope the first two rows would lack
  // "other/".
  CheckCases(cases, std::size(cases), true);
}

// A lone non-string input and a non-string list element give different messages, so both have a
// row.
TEST_F(FunctionsPathsTest, GetPathInfoErrors) {
  const Case cases[] = {
      {"get_path_info(\"a\")",
       "Expecting two arguments to get_path_info.\nget_path_info(\"a\")\n"
       "^----------------\n"},
      {"get_path_info(\"a\", \"bogus\")",
       "Unknown value for 'what'.\nget_path_info(\"a\", \"bogus\")\n"
       "                   ^------\n"},
      // The what is checked before the input.
      {"get_path_info(1, \"bogus\")",
       "Unknown value for 'what'.\nget_path_info(1, \"bogus\")\n"
       "                 ^------\n"},
      {"get_path_info(\"a\", 2)",
       "This is not a string.\nget_path_info(\"a\", 2)\n"
       "                   ^\nInstead I see a integer = 2\n"},
      {"get_path_info(1, \"file\")",
       "Path must be a string or a list of strings.\n"
       "get_path_info(1, \"file\")\n              ^\n"},
      {"get_path_info([\"a\", 2], \"file\")",
       "This is not a string.\nget_path_info([\"a\", 2], \"file\")\n"
       "                    ^\nInstead I see a integer = 2\n"},
      {"get_path_info([\"a\", \"\"], \"name\")",
       "Calling get_path_info on an empty string.\n"
       "get_path_info([\"a\", \"\"], \"name\")\n"
       "                    ^-\n"},
  };
  CheckCases(cases, std::size(cases));

  // Emptiness is an error for each part asked for, even though "file" may itself return an empty
  // string, as it does for "foo/".
  for (const char* what :
       {"file", "name", "extension", "dir", "abspath", "gen_dir", "out_dir"}) {
    SCOPED_TRACE(what);
    std::string call = "get_path_info(\"\", \"" + std::string(what) + "\")";
    // The marker sits after 14 spaces because "get_path_info(" has 14 characters, and it is two
    // wide to cover the empty quotes. The input comes before the varying argument, so one expected
    // layout fits each pass.
    EXPECT_EQ("Calling get_path_info on an empty string.\n" + call +
                  "\n              ^-\n",
              Call(call));
  }
}

// Omitted parts of a label are filled in: //a/b is named after its last directory, b, and a
// missing toolchain is the scope's. The target directories follow the label's directory and
// toolchain, the root ones its toolchain alone.
TEST_F(FunctionsPathsTest, GetLabelInfoInTheDefaultToolchain) {
  const Case cases[] = {
      {"get_label_info(\":x\", \"name\")", "\"x\""},
      {"get_label_info(\"//a/b\", \"name\")", "\"b\""},
      {"get_label_info(\"//a/b:c\", \"dir\")", "\"//a/b\""},
      {"get_label_info(\"//:r\", \"dir\")", "\"//.\""},
      {"get_label_info(\"sub:x\", \"dir\")", "\"//foo/sub\""},
      {"get_label_info(\"//a/b:c\", \"target_gen_dir\")",
       "\"//out/Debug/gen/a/b\""},
      {"get_label_info(\"//a/b:c\", \"target_out_dir\")",
       "\"//out/Debug/obj/a/b\""},
      {"get_label_info(\"//a/b:c(//toolchain:other)\", \"target_out_dir\")",
       "\"//out/Debug/other/obj/a/b\""},
      {"get_label_info(\":x\", \"root_gen_dir\")", "\"//out/Debug/gen\""},
      {"get_label_info(\":x\", \"root_out_dir\")", "\"//out/Debug\""},
      {"get_label_info(\":x(//toolchain:other)\", \"root_gen_dir\")",
       "\"//out/Debug/other/gen\""},
      {"get_label_info(\":x(//toolchain:other)\", \"root_out_dir\")",
       "\"//out/Debug/other\""},
      {"get_label_info(\":x\", \"toolchain\")", "\"//toolchain:default\""},
      {"get_label_info(\"//a:b(//tc:t)\", \"toolchain\")", "\"//tc:t\""},
      {"get_label_info(\":x\", \"label_no_toolchain\")", "\"//foo:x\""},
      {"get_label_info(\"//:x(//tc:t)\", \"label_no_toolchain\")", "\"//:x\""},
      {"get_label_info(\":x\", \"label_with_toolchain\")",
       "\"//foo:x(//toolchain:default)\""},
      {"get_label_info(\"//a:b(//tc:t)\", \"label_with_toolchain\")",
       "\"//a:b(//tc:t)\""},
  };
  CheckCases(cases, std::size(cases));
}

// The label's toolchain decides, not the calling scope's. The last two rows would contain "other/"
// if the scope's settings were used directly.
TEST_F(FunctionsPathsTest, GetLabelInfoInAnotherToolchain) {
  const Case cases[] = {
      {"get_label_info(\":x\", \"name\")", "\"x\""},
      {"get_label_info(\":x\", \"dir\")", "\"//foo\""},
      {"get_label_info(\":x\", \"target_gen_dir\")",
       "\"//out/Debug/other/gen/foo\""},
      {"get_label_info(\":x\", \"target_out_dir\")",
       "\"//out/Debug/other/obj/foo\""},
      {"get_label_info(\":x\", \"root_gen_dir\")", "\"//out/Debug/other/gen\""},
      {"get_label_info(\":x\", \"root_out_dir\")", "\"//out/Debug/other\""},
      {"get_label_info(\":x\", \"toolchain\")", "\"//toolchain:other\""},
      {"get_label_info(\":x\", \"label_no_toolchain\")", "\"//foo:x\""},
      {"get_label_info(\":x\", \"label_with_toolchain\")",
       "\"//foo:x(//toolchain:other)\""},
      // A label in the default toolchain gets no toolchain directory.
      {"get_label_info(\":x(//toolchain:default)\", \"target_gen_dir\")",
       "\"//out/Debug/gen/foo\""},
      {"get_label_info(\":x(//toolchain:default)\", \"root_out_dir\")",
       "\"//out/Debug\""},
  };
  CheckCases(cases, std::size(cases), true);
}

// The order of checks is the reverse of get_path_info: with both arguments wrong, the label is
// blamed here and the what there.
TEST_F(FunctionsPathsTest, GetLabelInfoErrors) {
  const Case cases[] = {
      {"get_label_info(\":x\")",
       "Expected two arguments.\nget_label_info(\":x\")\n"
       "^------------------\n"},
      // The label is checked before the what.
      {"get_label_info(1, \"bogus\")",
       "Dependency is not a string.\nget_label_info(1, \"bogus\")\n"
       "               ^\n"},
      {"get_label_info(\"\", \"name\")",
       "Dependency string is empty.\nget_label_info(\"\", \"name\")\n"
       "               ^-\n"},
      {"get_label_info(\":x\", 1)",
       "This is not a string.\nget_label_info(\":x\", 1)\n"
       "                     ^\nInstead I see a integer = 1\n"},
      {"get_label_info(\":x\", \"bogus\")",
       "Unknown value for \"what\" parameter.\n"
       "get_label_info(\":x\", \"bogus\")\n                     ^------\n"},
  };
  CheckCases(cases, std::size(cases));
}

}  // namespace
