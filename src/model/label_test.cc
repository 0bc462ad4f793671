/*
 * Checks how label strings are resolved, and how labels compare, hash, sort and print. Most tests
 * resolve a text against the directory `kBase` and the toolchain `kGcc`, then compare the printed
 * label, toolchain included, so that one string covers all four parts. Directory handling is
 * checked a second time against SourceDir::ResolvePathString, which must give the same result.
 * Error tests use OriginHolder to give values a line number that the reported error has to carry.
 */
#include "model/label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/token.h"
#include "lang/value.h"

namespace {

const SourceDir kBase("//base/");
// The current toolchain, which fills in when the input names none. Inputs that do name one use
// other labels, such as "//tc2:clang", so the two cases can be told apart.
const Label kGcc(SourceDir("//tc/"), "gcc");

// A string value whose origin sits on line `line`, so tests can tell where an
// error was placed.
class OriginHolder {
 public:
  // The value is handed a raw pointer to the node. Holding nodes by unique_ptr keeps their
  // addresses fixed when the vector grows, but the holder must outlive any use of the value's
  // origin.
  Value StringAt(int line, const std::string& text) {
    nodes_.push_back(std::make_unique<LiteralNode>(
        Token(Location(nullptr, line, 1, 0), TokenType::STRING, "\"x\"")));
    return Value(nodes_.back().get(), text);
  }

 private:
  std::vector<std::unique_ptr<LiteralNode>> nodes_;
};

// Has no origin and an empty source root, so it suits inputs that succeed and stay inside the
// source tree.
Label ResolveText(const std::string& text, Err* err) {
  return Label::Resolve(kBase, "", kGcc, Value(nullptr, text), err);
}

// Parts left out are filled in: "util" takes its name from the last directory component, giving
// "//base/util:util", and ":x" takes the current directory. Empty parentheses count as no
// toolchain, so "//a:b()" gets `kGcc`.
TEST(LabelTest, Resolve) {
  struct Case {
    const char* input;
    const char* expected;  // With toolchain.
  } cases[] = {
      {":x", "//base:x(//tc:gcc)"},
      {"util", "//base/util:util(//tc:gcc)"},
      {"//a/b", "//a/b:b(//tc:gcc)"},
      {"//a/b:c(//tc2:clang)", "//a/b:c(//tc2:clang)"},
      {"//a:b()", "//a:b(//tc:gcc)"},
      {"//a:b", "//a:b(//tc:gcc)"},
      {"//a(//tc2)", "//a:a(//tc2:tc2)"},
      {"//:x", "//:x(//tc:gcc)"},
      {"../other:y", "//other:y(//tc:gcc)"},
      // The name is taken as written.
      {"//a:b:c", "//a:b:c(//tc:gcc)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Err err;
    Label label = ResolveText(c.input, &err);
    ASSERT_FALSE(err.has_error()) << err.message();
    EXPECT_EQ(c.expected, label.GetUserVisibleName(true));
  }
}

// Source-absolute directories in their plain form skip normalisation, so
// every form that normalising would change must still come out as the
// general directory resolver makes it.
TEST(LabelTest, ResolveAgreesWithDirectoryResolver) {
  // A single component of 300 characters, used with and without a trailing slash. It becomes the
  // name as well, so both parts are long.
  const std::string kLong = "//" + std::string(300, 'd');
  struct Case {
    std::string input;
    const char* source_root;
    // One field serves both outcomes: a row that fails or succeeds unexpectedly compares a label
    // with a message and is caught.
    std::string expected;  // With toolchain, or the error message.
  } cases[] = {
      {"//a/b", "", "//a/b:b(//tc:gcc)"},
      {"//a/b/", "", "//a/b:b(//tc:gcc)"},
      {"//a/b/:c", "", "//a/b:c(//tc:gcc)"},
      {"//a//b", "", "//a/b:b(//tc:gcc)"},
      {"///a", "", "//a:a(//tc:gcc)"},
      {"//a/./b", "", "//a/b:b(//tc:gcc)"},
      {"//a/.", "", "//a:a(//tc:gcc)"},
      {"//a/../b:c", "", "//b:c(//tc:gcc)"},
      {"//a/b/..", "", "//a:a(//tc:gcc)"},
      {"//a/.b", "", "//a/.b:.b(//tc:gcc)"},
      {"//a/..b:c", "", "//a/..b:c(//tc:gcc)"},
      {"//a/b.", "", "//a/b.:b.(//tc:gcc)"},
      {"//a\\b", "", "//a/b:b(//tc:gcc)"},
      {"//a/b\\", "", "//a/b:b(//tc:gcc)"},
      {"//a/b(//tc2:clang)", "", "//a/b:b(//tc2:clang)"},
      {"//a/b:c(//t/./x:y)", "", "//a/b:c(//t/x:y)"},
      {"//a:b(//tc/)", "", "//a:b(//tc:tc)"},
      {"//a:b(//tc:gcc)", "", "//a:b(//tc:gcc)"},
      // Climbing out of the source tree leaves it for the file system.
      {"//..:x", "/home/me/src", "/home/me:x(//tc:gcc)"},
      {"//..:x", "", "//:x(//tc:gcc)"},
      {"//a/../..:x", "/home/me/src", "/home/me:x(//tc:gcc)"},
      {"util/x", "/home/me/src", "//base/util/x:x(//tc:gcc)"},
      {"../up", "/home/me/src", "//up:up(//tc:gcc)"},
      {"/home/me/src/q", "/home/me/src", "//q:q(//tc:gcc)"},
      {kLong, "", kLong + ":" + std::string(300, 'd') + "(//tc:gcc)"},
      {kLong + "/", "", kLong + ":" + std::string(300, 'd') + "(//tc:gcc)"},
      {"//", "", "This dependency name is empty"},
      {"//.", "", "This dependency name is empty"},
      {"//a/..", "", "This dependency name is empty"},
      {"//./:x", "", "//:x(//tc:gcc)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Err err;
    Label label =
        Label::Resolve(kBase, c.source_root, kGcc, Value(nullptr, c.input), &err);
    // Error rows stop here because there is no label to compare; "//a/..", for example, resolves
    // to the root and leaves no component to take a name from.
    if (err.has_error()) {
      EXPECT_EQ(c.expected, err.message());
      continue;
    }
    EXPECT_EQ(c.expected, label.GetUserVisibleName(true));
    // Equality includes the stored hash, so rebuilding the label from its parts also checks that
    // Resolve computed the same hash as the constructor.
    EXPECT_EQ(label, Label(label.dir(), label.name(), label.toolchain_dir(),
                           label.toolchain_name()));

    // Keep the directory part only, by cutting at the first colon or parenthesis:
    // "//a/b(//tc2:clang)" gives "//a/b".
    std::string location = c.input.substr(0, c.input.find_first_of(":("));
    std::string resolved;
    Err dir_err;
    // The general resolver gets the same current directory and source root as Resolve did, so a
    // difference below can come only from how Resolve treats the directory.
    SourceDir::ResolvePathString(&resolved, kBase.value(),
                                 Value(nullptr, location), location, &dir_err,
                                 c.source_root);
    ASSERT_FALSE(dir_err.has_error());
    EXPECT_EQ(SourceDir(resolved), label.dir());
  }
}

// A path outside the source root keeps its system form, while one inside loses the root:
// "/home/me/src/x/y" becomes "//x/y". The name is then derived as for other labels.
TEST(LabelTest, ResolveSystemAbsolute) {
  Err err;
  Label label = Label::Resolve(kBase, "/home/me/src", kGcc,
                               Value(nullptr, "/usr/lib/foo:bar"), &err);
  ASSERT_FALSE(err.has_error()) << err.message();
  EXPECT_EQ("/usr/lib/foo/", label.dir().value());
  EXPECT_EQ("bar", label.name());

  // A system path inside the source root takes its "//" form.
  label = Label::Resolve(kBase, "/home/me/src", kGcc,
                         Value(nullptr, "/home/me/src/x/y"), &err);
  ASSERT_FALSE(err.has_error()) << err.message();
  EXPECT_EQ("//x/y:y(//tc:gcc)", label.GetUserVisibleName(true));
}

// The position of the closing parenthesis matters: "(//tc2:x)x" has one, but not at the end, and
// fails like "//a:b(//t", which has none. A toolchain alone, as in "(//tc)", does not name a
// dependency.
TEST(LabelTest, ResolveErrors) {
  const std::string kToolchainHelp =
      "Your toolchain definition (inside the parens) seems to itself have a\n"
      "toolchain. Don't do this.";
  const std::string kBadToolchainHelp =
      "Toolchain name must end in a \")\" at the end of the label.";
  struct Case {
    const char* input;
    const char* message;
    std::string help;
  } cases[] = {
      {"", "Dependency string is empty.", ""},
      {"//a:b(//t(x))", "Toolchain has a toolchain.", kToolchainHelp},
      {"//a:b(//t", "Bad toolchain name.", kBadToolchainHelp},
      {"(//tc2:x)x", "Bad toolchain name.", kBadToolchainHelp},
      {":", "This doesn't specify a dependency.", ""},
      {"(//tc)", "This doesn't specify a dependency.", ""},
      {"//", "This dependency name is empty", ""},
      {"/", "This dependency name is empty", ""},
      // The parent of "//base/" is the root, which has no last component.
      {"..", "This dependency name is empty", ""},
      // Errors in the toolchain part are reported the same way.
      {"//a:b(//)", "This dependency name is empty", ""},
  };
  // Declared outside the loop because the integer case after it takes an origin from the same
  // holder.
  OriginHolder origins;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Err err;
    Label label =
        Label::Resolve(kBase, "", kGcc, origins.StringAt(7, c.input), &err);
    ASSERT_TRUE(err.has_error());
    // Callers get the null label together with the error, not a partly filled one.
    EXPECT_TRUE(label.is_null());
    EXPECT_EQ(c.message, err.message());
    EXPECT_EQ(c.help, err.help_text());
    EXPECT_EQ(7, err.location().line_number());
  }

  Err err;
  Label label = Label::Resolve(
      kBase, "", kGcc,
      Value(origins.StringAt(3, "").origin(), static_cast<int64_t>(1)), &err);
  EXPECT_TRUE(label.is_null());
  EXPECT_EQ("Dependency is not a string.", err.message());
  EXPECT_EQ("", err.help_text());
  EXPECT_EQ(3, err.location().line_number());
}

// Labels with equal parts must be equal and hash alike however they were made, or a lookup in a
// hash table would miss a label that was stored from another route.
TEST(LabelTest, ResolvedEqualsConstructed) {
  Err err;
  Label resolved = ResolveText("//a/b:c(//tc2:clang)", &err);
  ASSERT_FALSE(err.has_error());
  Label made(SourceDir("//a/b/"), "c", SourceDir("//tc2/"), "clang");
  EXPECT_EQ(made, resolved);
  EXPECT_EQ(made.hash(), resolved.hash());
  EXPECT_EQ(std::hash<Label>()(made), std::hash<Label>()(resolved));

  // The toolchain label is a label of its own with the matching hash.
  Label toolchain = resolved.GetToolchainLabel();
  // The toolchain's directory and name move into the main parts and its own toolchain is null, so
  // the hash has to be computed anew and not taken from the label it came from.
  EXPECT_EQ(Label(SourceDir("//tc2/"), "clang"), toolchain);
  EXPECT_EQ(Label(SourceDir("//tc2/"), "clang").hash(), toolchain.hash());

  // The default constructor must produce the same hash as a label built from empty parts, since
  // equality compares hashes first.
  EXPECT_EQ(Label().hash(), Label(SourceDir(), "").hash());
  // Same directory and name but no toolchain: the toolchain is part of the identity.
  EXPECT_NE(made, Label(SourceDir("//a/b/"), "c"));
}

// Asking for the toolchain of a label without one prints empty parentheses, "//base:base()", while
// the null label prints nothing at all. The roots "//" and "/" keep their slashes before the
// colon.
TEST(LabelTest, GetUserVisibleName) {
  const Label with_tc(SourceDir("//base/"), "base", SourceDir("//tc/"), "gcc");
  const Label without_tc(SourceDir("//base/"), "base");
  EXPECT_EQ("//base:base", with_tc.GetUserVisibleName(false));
  EXPECT_EQ("//base:base(//tc:gcc)", with_tc.GetUserVisibleName(true));
  EXPECT_EQ("//base:base()", without_tc.GetUserVisibleName(true));
  EXPECT_EQ("//:all", Label(SourceDir("//"), "all").GetUserVisibleName(false));
  EXPECT_EQ("/:x", Label(SourceDir("/"), "x").GetUserVisibleName(false));
  EXPECT_EQ("", Label().GetUserVisibleName(true));
  EXPECT_TRUE(Label().is_null());
}

// The parts are weighed in order, so "//a:c" sorts before "//a/b:a" although its name is greater:
// the directory "//a/" is a prefix of "//a/b/" and decides first. A null toolchain has empty text
// and sorts before "//t1/".
TEST(LabelTest, Ordering) {
  // Each label sorts before the next one.
  const Label ordered[] = {
      Label(SourceDir("//a/"), "b"),
      Label(SourceDir("//a/"), "b", SourceDir("//t1/"), "z"),
      Label(SourceDir("//a/"), "b", SourceDir("//t2/"), "a"),
      Label(SourceDir("//a/"), "b", SourceDir("//t2/"), "b"),
      Label(SourceDir("//a/"), "c"),
      Label(SourceDir("//a/b/"), "a"),
      // Bytes compare unsigned, so a high byte sorts last.
      Label(SourceDir("//a/\xc3/"), "a"),
  };
  // Comparing each label with all seven, itself included, checks both directions of every pair and
  // that no label is less than itself.
  for (size_t i = 0; i < std::size(ordered); i++) {
    for (size_t j = 0; j < std::size(ordered); j++) {
      EXPECT_EQ(i < j, ordered[i] < ordered[j]) << i << " vs " << j;
    }
  }
}

}  // namespace
