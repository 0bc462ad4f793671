/*
 * Runs create_bundle calls as build text and checks either the bundle record they leave on the
 * target or the error they fail with. A test hands its source to RunFile, which gives back an
 * empty string on success and the error's line, column and message otherwise. After a success
 * target() leads to the record; after a failure err_ holds the help text and items_ must be empty.
 * The loops run many sources on one fixture, so they rely on each run starting without the items
 * of the one before.
 */
#include "functions/create_bundle_target_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "functions/target_generator_test_util.h"
#include "lang/scope.h"
#include "model/bundle_data.h"
#include "model/label.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

// RunFile, target(), err_, items_ and setup_ are all inherited; the class only gives these tests a
// suite name of their own.
class CreateBundleTargetGeneratorTest : public TargetGeneratorTest {};

// Writes a space after each pattern, the last one included, so expected texts end in a space: "-i"
// and "{{bundle_root_dir}}" give "-i {{bundle_root_dir}} ". An empty list gives an empty string.
std::string Texts(const SubstitutionList& list) {
  std::string out;
  for (const SubstitutionPattern& pattern : list.list())
    out += pattern.ToText() + " ";
  return out;
}

// Sets all the bundle variables in one block that must run without an error, then follows each
// into the record. The inputs mix spellings on purpose: directories with and without a final
// slash, and files named both relative to the build file and from the source root.
TEST_F(CreateBundleTargetGeneratorTest, ReadsEveryVariable) {
  ASSERT_EQ("", RunFile(R"qb(create_bundle("App") {
  bundle_root_dir = "//out/Debug/App.app"
  bundle_contents_dir = "$bundle_root_dir/Contents"
  bundle_resources_dir = "$bundle_contents_dir/Resources/"
  bundle_executable_dir = "$bundle_contents_dir/MacOS"
  xcode_extra_attributes = {
    ZED = "z"
    CODE_SIGN_IDENTITY = ""
  }
  product_type = "com.apple.product-type.application"
  partial_info_plist = "//out/Debug/gen/partial.plist"
  xcode_test_application_name = "Host"
  code_signing_script = "sign.py"
  code_signing_sources = [ "entitlements.plist" ]
  code_signing_outputs = [ "//out/Debug/App.app/_CodeSignature/CodeResources" ]
  code_signing_args = [ "-i", "{{bundle_root_dir}}" ]
  bundle_deps_filter = [ "//third_party/*", ":skip" ]
  deps = [ ":res" ]
})qb"));
  // The record belongs to the target, so a missing target has to end the test before anything is
  // read through the pointer.
  const Target* t = target();
  ASSERT_TRUE(t);
  EXPECT_EQ(OutputType::CreateBundle, t->output_type());
  const BundleData& b = t->bundle_data();
  // Directories are stored with exactly one final slash however they were written:
  // "//out/Debug/App.app" gains one, while "$bundle_contents_dir/Resources/" keeps the one it has.
  EXPECT_EQ("//out/Debug/App.app/", b.root_dir().value());
  EXPECT_EQ("//out/Debug/App.app/Contents/", b.contents_dir().value());
  EXPECT_EQ("//out/Debug/App.app/Contents/Resources/",
            b.resources_dir().value());
  EXPECT_EQ("//out/Debug/App.app/Contents/MacOS/", b.executable_dir().value());
  // The map sorts by key, so CODE_SIGN_IDENTITY comes first although ZED was written first. An
  // attribute set to an empty string is kept as an entry, not dropped.
  EXPECT_EQ((std::map<std::string, std::string>{{"CODE_SIGN_IDENTITY", ""},
                                                {"ZED", "z"}}),
            b.xcode_extra_attributes());
  EXPECT_EQ("com.apple.product-type.application", b.product_type());
  EXPECT_EQ("//out/Debug/gen/partial.plist", b.partial_info_plist().value());
  EXPECT_EQ("Host", b.xcode_test_application_name());
  // Relative file names are resolved against the build file's directory, //foo/ in this fixture,
  // so "sign.py" becomes "//foo/sign.py". The signing sources follow the same rule.
  EXPECT_EQ("//foo/sign.py", b.code_signing_script().value());
  ASSERT_EQ(1u, b.code_signing_sources().size());
  EXPECT_EQ("//foo/entitlements.plist", b.code_signing_sources()[0].value());
  EXPECT_EQ("//out/Debug/App.app/_CodeSignature/CodeResources ",
            Texts(b.code_signing_outputs()));
  // Arguments keep their placeholders: {{bundle_root_dir}} is recorded as a pattern and is not
  // replaced by the root directory at this point.
  EXPECT_EQ("-i {{bundle_root_dir}} ", Texts(b.code_signing_args()));
  ASSERT_EQ(2u, b.bundle_deps_filter().size());
  EXPECT_TRUE(b.bundle_deps_filter()[0].Matches(
      setup_.MakeLabel("//third_party/x/", "y")));
  // ":skip" has no directory of its own and takes the build file's, so it matches skip in //foo/
  // but not res in the same directory.
  EXPECT_TRUE(
      b.bundle_deps_filter()[1].Matches(setup_.MakeLabel("//foo/", "skip")));
  EXPECT_FALSE(
      b.bundle_deps_filter()[1].Matches(setup_.MakeLabel("//foo/", "res")));
  // The ordinary deps variable is read along with the bundle ones, and ":res", which neither
  // filter pattern matches, is still there.
  EXPECT_EQ(1u, t->private_deps().size());
}

// An empty block is valid, so none of the variables is required. Unset paths stay null instead of
// getting a default, and the rule that a signing script needs outputs does not apply while no
// script is set.
TEST_F(CreateBundleTargetGeneratorTest, DefaultsWhenNothingIsSet) {
  ASSERT_EQ("", RunFile("create_bundle(\"App\") {}"));
  const Target* t = target();
  ASSERT_TRUE(t);
  const BundleData& b = t->bundle_data();
  EXPECT_TRUE(b.root_dir().is_null());
  EXPECT_TRUE(b.contents_dir().is_null());
  EXPECT_TRUE(b.resources_dir().is_null());
  EXPECT_TRUE(b.executable_dir().is_null());
  EXPECT_TRUE(b.xcode_extra_attributes().empty());
  EXPECT_TRUE(b.partial_info_plist().is_null());
  EXPECT_TRUE(b.code_signing_script().is_null());
  EXPECT_TRUE(b.code_signing_outputs().list().empty());
  EXPECT_TRUE(b.bundle_deps_filter().empty());
}

// Each case sets the root (unless null) and a contents directory.
TEST_F(CreateBundleTargetGeneratorTest, BundleDirectories) {
  struct {
    const char* root;
    // Paths are normalized before they are compared with the root. In
    // "//out/Debug/App.app/./x//../Contents//" the "." and the doubled slashes go and ".." cancels
    // x, leaving "//out/Debug/App.app/Contents/", which is below the root.
    const char* contents;
    // The stored contents directory, or the error.
    const char* result;
  } cases[] = {
      {"//out/Debug/App.app", "//out/Debug/App.app/Contents",
       "//out/Debug/App.app/Contents/"},
      // The root itself is below the root.
      {"//out/Debug/App.app/", "//out/Debug/App.app", "//out/Debug/App.app/"},
      {"//out/Debug/App.app", "//out/Debug/App.app/./x//../Contents//",
       "//out/Debug/App.app/Contents/"},
      {"//out/Debug/App.app", "//out/Debug/Other/",
       "3:25: Path is not in bundle root dir."},
      // A common prefix of the names is not enough.
      {"//out/Debug/App.app", "//out/Debug/App.application",
       "3:25: Path is not in bundle root dir."},
      // Its text begins with the root's, but ".." leaves the root.
      {"//out/Debug/App.app", "//out/Debug/App.app/../Other",
       "3:25: Path is not in bundle root dir."},
      {"//out/Debug/App.app", "//out/Debug/App.app/../../../src",
       "3:25: File is not inside output directory."},
      {"//out/Debug/App.app", "//src/App.app/Contents",
       "3:25: File is not inside output directory."},
      {"//out/Debug/App.app", "Contents",
       "3:25: File is not inside output directory."},
      // Without a root only the build directory counts.
      {nullptr, "//out/Debug/anywhere", "//out/Debug/anywhere/"},
      {nullptr, "//src/x", "2:25: File is not inside output directory."},
      {nullptr, "", "2:25: File is not inside output directory."},
      // The root itself must be in the build directory, ".." resolved.
      {"//src/App.app", "//src/App.app/Contents",
       "2:21: File is not inside output directory."},
      {"//out/Debug/../../x", "//out/Debug/../../x/Contents",
       "2:21: File is not inside output directory."},
      {"//out/../../Debug/x", "//out/Debug/x/Contents",
       "2:21: File is not inside output directory."},
  };
  for (const auto& c : cases) {
    // A null root leaves out the whole assignment, which is not the same as setting an empty
    // string: an empty directory is refused, an absent one is not.
    std::string source = "create_bundle(\"App\") {\n";
    if (c.root)
      source += std::string("  bundle_root_dir = \"") + c.root + "\"\n";
    source += std::string("  bundle_contents_dir = \"") + c.contents + "\"\n}";
    SCOPED_TRACE(source);
    std::string error = RunFile(source);
    // A stored directory starts with a slash and an error with its line number, so the first
    // character tells which outcome the case expects.
    if (c.result[0] == '/') {
      ASSERT_EQ("", error);
      ASSERT_TRUE(target());
      EXPECT_EQ(c.result, target()->bundle_data().contents_dir().value());
    } else {
      EXPECT_EQ(c.result, error);
      // A refused directory must leave no item at all, not a target with part of its record filled
      // in.
      EXPECT_TRUE(items_.empty());
    }
  }
}

// Runs the same escape from the root through the three directories below it, so that a check
// missing for one of them shows up under its name.
TEST_F(CreateBundleTargetGeneratorTest, EveryDirectoryIsCheckedAgainstTheRoot) {
  const char* names[] = {"bundle_contents_dir", "bundle_resources_dir",
                         "bundle_executable_dir"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The name starts in column 3 and " = " follows it, so the value is in column size + 6: 25 for
    // the 19 characters of bundle_contents_dir, 26 for bundle_resources_dir and 27 for
    // bundle_executable_dir.
    EXPECT_EQ(
        "3:" + std::to_string(std::string_view(name).size() + 6) +
            ": Path is not in bundle root dir.",
        RunFile(std::string("create_bundle(\"App\") {\n"
                            "  bundle_root_dir = \"//out/Debug/A/\"\n  ") +
                name + " = \"//out/Debug/A/../B\"\n}"));
    // The help quotes the directory as it was understood, not as written: "//out/Debug/A/../B" is
    // shown as "//out/Debug/B/". err_ belongs to the latest run, so this check has to follow its
    // RunFile directly.
    EXPECT_EQ(
        "The given file should be in the bundle root directory or below.\n"
        "Normally you would do \"$bundle_root_dir/foo\". I interpreted this\n"
        "as \"//out/Debug/B/\".",
        err_.help_text());
  }

  // Resources and executable directories need only lie below the root, not
  // below the contents directory.
  ASSERT_EQ("", RunFile(R"qb(create_bundle("App") {
  bundle_root_dir = "//out/Debug/A"
  bundle_contents_dir = "//out/Debug/A/Contents"
  bundle_resources_dir = "//out/Debug/A"
  bundle_executable_dir = "//out/Debug/A/Bin"
})qb"));
  ASSERT_TRUE(target());
  EXPECT_EQ("//out/Debug/A/", target()->bundle_data().resources_dir().value());
  EXPECT_EQ("//out/Debug/A/Bin/",
            target()->bundle_data().executable_dir().value());
}

// Each case is one block that must fail. A wrong value is reported where it stands, and inside a
// list at the element: "//src/b" as second output is in column 45, not at the opening bracket.
// Faults of the combination, such as signing sources without a script, are reported at the call
// itself, 1:1.
TEST_F(CreateBundleTargetGeneratorTest, Errors) {
  struct {
    const char* block;  // The body of create_bundle("App") { ... }.
    const char* error;
    // Null leaves the help text unchecked, while an empty string demands that there is none.
    const char* help;
  } cases[] = {
      {"bundle_root_dir = 1", "2:21: This is not a string.", nullptr},
      {"bundle_executable_dir = [ \"//out/Debug/x\" ]",
       "2:27: This is not a string.", nullptr},
      {"xcode_extra_attributes = 1", "2:28: This is not a scope.", nullptr},
      {"xcode_extra_attributes = {\n    A = \"a\"\n    B = 1\n  }",
       "4:9: This is not a string.", nullptr},
      {"product_type = 1", "2:18: This is not a string.", nullptr},
      {"partial_info_plist = 1", "2:24: This is not a string.", nullptr},
      {"partial_info_plist = \"\"", "2:24: Empty file path.", nullptr},
      {"partial_info_plist = \"//src/Info.plist\"",
       "2:24: File is not inside output directory.", nullptr},
      {"partial_info_plist = \"//out/Debug/../Info.plist\"",
       "2:24: File is not inside output directory.", nullptr},
      {"xcode_test_application_name = []", "2:33: This is not a string.",
       nullptr},
      {"code_signing_script = 1", "2:25: This is not a string.", nullptr},
      {"code_signing_script = \"dir/\"", "2:25: File path ends in a slash.",
       nullptr},
      {"code_signing_sources = [ \"a\" ]", "1:1: No code signing script.",
       "You must define code_signing_script if you use "
       "code_signing_sources."},
      {"code_signing_outputs = [ \"//out/Debug/a\" ]",
       "1:1: No code signing script.",
       "You must define code_signing_script if you use "
       "code_signing_outputs."},
      {"code_signing_args = [ \"-v\" ]", "1:1: No code signing script.",
       "You must define code_signing_script if you use code_signing_args."},
      {"code_signing_script = \"s.py\"\n  code_signing_sources = \"a\"",
       "3:26: This is not a list.", nullptr},
      {"code_signing_script = \"s.py\"\n  code_signing_outputs = \"a\"",
       "3:26: This is not a list.", nullptr},
      {"code_signing_script = \"s.py\"\n  code_signing_outputs = []",
       "1:1: Code signing script has no output.",
       "If you have no outputs, the build system can not tell when your\n"
       "code signing script needs to be run."},
      {"code_signing_script = \"s.py\"\n"
       "  code_signing_outputs = [ \"//out/Debug/a\", \"//src/b\" ]",
       "3:45: File is not inside output directory.", nullptr},
      {"code_signing_script = \"s.py\"\n"
       "  code_signing_outputs = [ \"{{bundle_root_dir}}/x\" ]",
       "3:28: File is not inside output directory.", nullptr},
      {"code_signing_script = \"s.py\"\n  code_signing_outputs = [ \"\" ]",
       "3:28: This has an empty value in it.", ""},
      {"code_signing_script = \"s.py\"\n"
       "  code_signing_outputs = [ \"{{nope}}\" ]",
       "3:28: Unknown substitution pattern", nullptr},
      {"code_signing_script = \"s.py\"\n  code_signing_args = \"-v\"",
       "3:23: This is not a list.", nullptr},
      {"bundle_deps_filter = \"//a/*\"", "2:24: This is not a list.", nullptr},
      {"bundle_deps_filter = [ \"//a:*\", \"//a*\" ]",
       "2:35: '*' must match full directories in a label pattern.", nullptr},
      {"bundle_deps_filter = [ \"\" ]",
       "2:26: Label pattern must not be empty.", nullptr},
      // The first failing variable in reading order is the one reported.
      {"code_signing_args = 1\n  product_type = 1",
       "3:18: This is not a string.", nullptr},
  };
  for (const auto& c : cases) {
    // The first line of the block is indented here, later lines bring their own spaces.
    // "product_type = 1" therefore has its value in column 18: two spaces, 12 characters of name,
    // three for " = ", then the value.
    std::string source =
        std::string("create_bundle(\"App\") {\n  ") + c.block + "\n}";
    SCOPED_TRACE(source);
    EXPECT_EQ(c.error, RunFile(source));
    if (c.help) {
      EXPECT_EQ(c.help, err_.help_text());
    }
    EXPECT_TRUE(items_.empty());
  }
}

// A variable that is set in the block but read by nobody is an error, which makes it a test for
// what the generator ignores. Both names have seven letters, so both values are in column 13.
TEST_F(CreateBundleTargetGeneratorTest, ReadsNoSourcesOrOutputs) {
  EXPECT_EQ("2:13: Assignment had no effect.",
            RunFile("create_bundle(\"App\") {\n  sources = [ \"a\" ]\n}"));
  EXPECT_EQ("2:13: Assignment had no effect.",
            RunFile("create_bundle(\"App\") {\n"
                    "  outputs = [ \"//out/Debug/a\" ]\n}"));
}

// The outer variable holds A = 1, which would fail with "This is not a string." if it were read.
// An error-free run with no attributes shows that the enclosing scope is not consulted.
TEST_F(CreateBundleTargetGeneratorTest,
       XcodeExtraAttributesComeOnlyFromTheTargetsOwnBlock) {
  ASSERT_EQ("", RunFile("xcode_extra_attributes = {\n  A = 1\n}\n"
                        "create_bundle(\"App\") {}"));
  ASSERT_TRUE(target());
  EXPECT_TRUE(target()->bundle_data().xcode_extra_attributes().empty());
}

}  // namespace
