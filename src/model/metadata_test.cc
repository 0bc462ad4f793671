/*
 * Tests metadata collection from the inside out: first one target's WalkStep, then
 * RebaseMetadataValue on single values, then walks over small target graphs. The graph tests share
 * a fixture that makes and owns the targets; a test wires them by pushing onto their dependency
 * lists, edits their metadata and compares the collected values as text. Order matters in these
 * comparisons, since it shows that dependencies come before the target that needs them. A walk
 * appends to its result and remembers what it visited, so separate walks need fresh or cleared
 * containers.
 */
#include "model/metadata.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/token.h"
#include "lang/value.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

// There is no parse node behind these values, so a test that checks an error's position has to
// build its own node.
Value Str(const char* text) { return Value(nullptr, text); }

Value List(std::vector<Value> elements) {
  Value list(nullptr, ValueType::kList);
  list.list_value() = std::move(elements);
  return list;
}

// The texts of string values; other values as their text form.
std::vector<std::string> Texts(const std::vector<Value>& values) {
  std::vector<std::string> texts;
  for (const Value& value : values) {
    // Top-level strings stay unquoted, so expectations can be written as plain names.
    texts.push_back(value.type() == ValueType::kString ? value.string_value()
                                                       : value.ToText(true));
  }
  return texts;
}

using Strings = std::vector<std::string>;

TEST(MetadataTest, WalkStepCollectsDataAndWalkKeys) {
  TestWithScope setup;
  Metadata metadata;
  metadata.contents()["a"] = List({Str("a1"), Str("a2")});
  metadata.contents()["b"] = List({Str("b1")});
  // WalkStep hands walk keys on without resolving them, so the label needs no target behind it,
  // and the empty string is passed along like any other element.
  metadata.contents()["walk"] = List({Str("//foo:x"), Str("")});
  // Present but empty, which WalkStep must tell apart from a key that is absent.
  metadata.contents()["stop"] = List({});

  // `values` and `next` are the expected outputs; a lone "" in `next` means that all dependencies
  // are to be walked.
  struct Case {
    Strings data_keys;
    Strings walk_keys;
    Strings values;
    Strings next;
  } cases[] = {
      // Data keys in the given order; a missing key contributes nothing.
      {{"b", "missing", "a"}, {}, {"b1", "a1", "a2"}, {""}},
      // No walk key present: walk everything.
      {{"a"}, {"missing"}, {"a1", "a2"}, {""}},
      {{}, {"walk"}, {}, {"//foo:x", ""}},
      // A walk key with an empty list stops the walk here.
      {{}, {"stop"}, {}, {}},
      {{}, {"stop", "walk"}, {}, {"//foo:x", ""}},
  };
  for (const Case& c : cases) {
    // WalkStep appends to its outputs, so each case starts with fresh vectors.
    std::vector<Value> next;
    std::vector<Value> values;
    Err err;
    // The null SourceDir turns rebasing off, so the stored strings come back as written.
    ASSERT_TRUE(metadata.WalkStep(setup.build_settings(), c.data_keys,
                                  c.walk_keys, SourceDir(), &next, &values,
                                  &err))
        << err.message();
    EXPECT_EQ(c.values, Texts(values));
    EXPECT_EQ(c.next, Texts(next));
  }
}

TEST(MetadataTest, WalkStepOfEmptyMetadataWalksEverything) {
  TestWithScope setup;
  Metadata metadata;
  std::vector<Value> next;
  std::vector<Value> values;
  Err err;
  // The rebase directory and both keys are set, yet none of them is used: with no contents
  // WalkStep returns before looking at them.
  ASSERT_TRUE(metadata.WalkStep(setup.build_settings(), {"a"}, {"walk"},
                                SourceDir("//out/"), &next, &values, &err));
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(Strings({""}), Texts(next));
}

TEST(MetadataTest, WalkStepRejectsNonStringWalkKey) {
  TestWithScope setup;
  LiteralNode node(Token(Location(nullptr, 4, 9, 0), TokenType::INTEGER, "7"));
  Metadata metadata;
  // The valid label comes first, so the failure happens midway: `next` already holds "//foo:x"
  // when WalkStep returns false. Callers can't take the outputs as empty after an error.
  metadata.contents()["walk"] =
      List({Str("//foo:x"), Value(&node, static_cast<int64_t>(7))});
  std::vector<Value> next;
  std::vector<Value> values;
  Err err;
  EXPECT_FALSE(metadata.WalkStep(setup.build_settings(), {}, {"walk"},
                                 SourceDir(), &next, &values, &err));
  EXPECT_EQ("This is not a string.", err.message());
  EXPECT_EQ(4, err.location().line_number());
  EXPECT_EQ(9, err.location().column_number());
}

TEST(MetadataTest, Rebase) {
  TestWithScope setup;
  Metadata metadata;
  // Relative inputs start here: "a.txt" becomes //foo/a.txt, which seen from //out/ is
  // ../foo/a.txt. "//bar/b.txt" is already source-absolute and ignores this directory.
  metadata.set_source_dir(SourceDir("//foo/"));
  const SourceDir out("//out/");

  struct Case {
    Value input;
    std::string expected;  // ToText(true) of the result; empty: fails.
    std::string error;
  } cases[] = {
      {Str("a.txt"), "\"../foo/a.txt\"", ""},
      {Str("//bar/b.txt"), "\"../bar/b.txt\"", ""},
      {Str("/abs/c.txt"), "\"../../abs/c.txt\"", ""},
      {Value(nullptr, static_cast<int64_t>(3)), "3", ""},
      {Value(nullptr, true), "true", ""},
      {List({Str("a"), List({Str("sub/b")}), Value(nullptr, false)}),
       "[\"../foo/a\", [\"../foo/sub/b\"], false]", ""},
      {Str(""), "", "Empty file path."},
      {Str("dir/"), "", "File path ends in a slash."},
      {List({Str("ok"), Str("")}), "", "Empty file path."},
  };
  for (const Case& c : cases) {
    Value out_value;
    Err err;
    bool ok = RebaseMetadataValue(metadata, setup.build_settings(), out,
                                  c.input, &out_value, &err);
    // An empty `error` marks a case that must succeed. In the last case "ok" is rebased before the
    // empty string fails, and that one element fails the whole list.
    if (c.error.empty()) {
      ASSERT_TRUE(ok) << c.input.ToText(true) << ": " << err.message();
      EXPECT_EQ(c.expected, out_value.ToText(true));
    } else {
      EXPECT_FALSE(ok) << c.input.ToText(true);
      EXPECT_EQ(c.error, err.message());
    }
  }
}

TEST(MetadataTest, RebaseScope) {
  TestWithScope setup;
  Metadata metadata;
  metadata.set_source_dir(SourceDir("//foo/"));

  auto scope = std::make_unique<Scope>(setup.settings());
  scope->SetValue("file", Str("x.txt"), nullptr);
  scope->SetValue("files", List({Str("y.txt")}), nullptr);
  scope->SetValue("count", Value(nullptr, static_cast<int64_t>(2)), nullptr);
  // The value takes over the scope here, so `scope` must not be used below.
  Value input(nullptr, std::move(scope));

  Value out_value;
  Err err;
  // Members are rewritten in a copy of the input value. The check on `input` further down would
  // fail if that copy shared its scope with the original.
  ASSERT_TRUE(RebaseMetadataValue(metadata, setup.build_settings(),
                                  SourceDir("//out/"), input, &out_value, &err))
      << err.message();
  ASSERT_EQ(ValueType::kScope, out_value.type());
  const Scope* rebased = out_value.scope_value();
  EXPECT_EQ("../foo/x.txt", rebased->FindStoredValue("file")->string_value());
  EXPECT_EQ("[\"../foo/y.txt\"]",
            rebased->FindStoredValue("files")->ToText(true));
  EXPECT_EQ(2, rebased->FindStoredValue("count")->int_value());
  // The original is untouched.
  EXPECT_EQ("x.txt",
            input.scope_value()->FindStoredValue("file")->string_value());

  // A bad member fails the whole scope.
  auto bad = std::make_unique<Scope>(setup.settings());
  bad->SetValue("file", Str("dir/"), nullptr);
  Value bad_input(nullptr, std::move(bad));
  // `err` can be reused because the call above succeeded and left it clear.
  EXPECT_FALSE(RebaseMetadataValue(metadata, setup.build_settings(),
                                   SourceDir("//out/"), bad_input, &out_value,
                                   &err));
  EXPECT_EQ("File path ends in a slash.", err.message());
}

// A small graph of targets in the default toolchain of TestWithScope, each
// with metadata "name" = [<its name>] unless told otherwise.
class MetadataWalkTest : public testing::Test {
 protected:
  Target* Make(const char* name) {
    // Targets are held by pointer, so those handed out earlier stay valid when the vector grows.
    targets_.push_back(setup_.MakeTarget("//foo/", name, OutputType::Group));
    Target* target = targets_.back().get();
    target->metadata().set_source_dir(SourceDir("//foo/"));
    // This also keeps the metadata from being empty, a case that WalkStep treats separately.
    target->metadata().contents()["name"] = List({Str(name)});
    return target;
  }

  // Walks from `start` with data key "name" and walk key "walk".
  Strings Walk(const Target* start, bool deps_only = false,
               std::set<const Target*>* visited = nullptr, Err* err = nullptr) {
    // Used when the caller passes no set, so repeated walks in one test don't hide targets from
    // each other.
    std::set<const Target*> own_visited;
    Err own_err;
    std::vector<Value> result;
    bool ok = WalkTargetMetadata(
        start, {"name"}, {"walk"}, SourceDir(), deps_only, &result,
        visited ? visited : &own_visited, err ? err : &own_err);
    // Passing `err` declares that the walk must fail; leaving it out declares that it must
    // succeed.
    EXPECT_EQ(err == nullptr, ok) << (err ? "" : own_err.message());
    return Texts(result);
  }

  // Declared before the targets it makes, so it is destroyed after them.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Target>> targets_;
};

TEST_F(MetadataWalkTest, DiamondIsPostOrderAndVisitsOnce) {
  Target* a = Make("a");
  Target* b = Make("b");
  Target* c = Make("c");
  Target* d = Make("d");
  a->private_deps().push_back(TestDep(b));
  a->private_deps().push_back(TestDep(c));
  b->private_deps().push_back(TestDep(d));
  c->private_deps().push_back(TestDep(d));

  std::set<const Target*> visited;
  // From a the walk goes to b and on to d, which finishes first, then b. When c is entered, d is
  // already in `visited` and is skipped, so c follows, and a comes last.
  EXPECT_EQ(Strings({"d", "b", "c", "a"}), Walk(a, false, &visited));
  // The starting target is not recorded, only the dependencies reached from it.
  EXPECT_EQ(std::set<const Target*>({b, c, d}), visited);

  EXPECT_EQ(Strings({"d", "b", "c"}), Walk(a, true));
}

TEST_F(MetadataWalkTest, DependencyOrderIsPublicPrivateData) {
  Target* a = Make("a");
  Target* pub = Make("pub");
  Target* priv = Make("priv");
  Target* data = Make("data");
  // Added in the reverse of the expected order, so the result can only come from the order of the
  // dependency kinds.
  a->data_deps().push_back(TestDep(data));
  a->private_deps().push_back(TestDep(priv));
  a->public_deps().push_back(TestDep(pub));
  EXPECT_EQ(Strings({"pub", "priv", "data", "a"}), Walk(a));
}

TEST_F(MetadataWalkTest, EmptyMetadataIsWalkedThrough) {
  Target* a = Make("a");
  Target* b = Make("b");
  Target* c = Make("c");
  // Without contents b adds no value of its own but still lets the walk through to c.
  b->metadata().contents().clear();
  a->private_deps().push_back(TestDep(b));
  b->private_deps().push_back(TestDep(c));
  EXPECT_EQ(Strings({"c", "a"}), Walk(a));
}

TEST_F(MetadataWalkTest, WalkKeysChooseDependencies) {
  Target* a = Make("a");
  Target* b = Make("b");
  Target* c = Make("c");
  Target* d = Make("d");
  a->private_deps().push_back(TestDep(b));
  a->private_deps().push_back(TestDep(c));
  b->private_deps().push_back(TestDep(d));

  // An empty walk list stops the walk at b.
  b->metadata().contents()["walk"] = List({});
  // b's own value is still collected; only d, behind it, is left out.
  EXPECT_EQ(Strings({"b", "c", "a"}), Walk(a));

  // Only the named dependency, resolved relative to a's directory.
  a->metadata().contents()["walk"] = List({Str(":c")});
  EXPECT_EQ(Strings({"c", "a"}), Walk(a));

  // The named one first, then the rest; anything after "" is ignored, even
  // a name that is no dependency.
  a->metadata().contents()["walk"] =
      List({Str("//foo:c"), Str(""), Str(":nonexistent")});
  // c is walked by name, then "" brings in b and c, and c is skipped as visited. The walk then
  // jumps past the remaining keys, so ":nonexistent" is never resolved. d stays out because b
  // still has its empty walk list.
  EXPECT_EQ(Strings({"c", "b", "a"}), Walk(a));
}

TEST_F(MetadataWalkTest, WalkKeyErrors) {
  Target* a = Make("a");
  Target* b = Make("b");
  a->private_deps().push_back(TestDep(b));

  // A dependency in another toolchain, named without its toolchain, is
  // looked for in a's toolchain.
  Target* other = Make("other");
  auto other_label =
      Label(SourceDir("//foo/"), "other", SourceDir("//toolchain/"), "second");
  // Built by hand because the label in the pair must differ from the target's own: walk keys are
  // matched against the pair's label.
  LabelTargetPair other_dep(other_label);
  other_dep.ptr = other;
  a->private_deps().push_back(other_dep);

  const std::string kExpecting =
      " to be a dependency of //foo:a(//toolchain:default). Make sure it's "
      "included in the deps or data_deps, and that you've specified the "
      "appropriate toolchain.";
  struct Case {
    const char* key;
    std::string message;
  } cases[] = {
      {":missing",
       "I was expecting //foo:missing(//toolchain:default)" + kExpecting},
      {":other",
       "I was expecting //foo:other(//toolchain:default)" + kExpecting},
      {"//foo:b(//tc:x", "Failed to canonicalize //foo:b(//tc:x."},
  };
  for (const Case& c : cases) {
    // The last key lacks its closing parenthesis, so it fails as a label before any dependency is
    // compared.
    a->metadata().contents()["walk"] = List({Str(c.key)});
    Err err;
    Walk(a, false, nullptr, &err);
    EXPECT_EQ(c.message, err.message()) << c.key;
    EXPECT_TRUE(err.help_text().empty()) << c.key;
  }

  // Named with its toolchain it is found.
  a->metadata().contents()["walk"] = List({Str(":other(//toolchain:second)")});
  EXPECT_EQ(Strings({"other", "a"}), Walk(a));
}

TEST_F(MetadataWalkTest, ErrorInDependencyStopsTheWalk) {
  Target* a = Make("a");
  Target* b = Make("b");
  a->private_deps().push_back(TestDep(b));
  // a is entered without trouble; the failure comes from b's step and must end the whole walk.
  b->metadata().contents()["walk"] = List({Value(nullptr, true)});
  Err err;
  Walk(a, false, nullptr, &err);
  EXPECT_EQ("This is not a string.", err.message());
}

TEST_F(MetadataWalkTest, RebasesCollectedValues) {
  Target* a = Make("a");
  Target* b = Make("b");
  a->private_deps().push_back(TestDep(b));
  // Each target's values are rebased from its own directory, so x.txt must come out under bar and
  // y.txt under foo.
  b->metadata().set_source_dir(SourceDir("//bar/"));
  b->metadata().contents()["files"] = List({Str("x.txt")});
  a->metadata().contents()["files"] = List({Str("y.txt")});

  std::vector<Value> result;
  std::set<const Target*> visited;
  Err err;
  ASSERT_TRUE(a->WalkMetadata({"files"}, {}, SourceDir("//out/Debug/"), false,
                              &result, &visited, &err))
      << err.message();
  EXPECT_EQ(Strings({"../../bar/x.txt", "../../foo/y.txt"}), Texts(result));

  // Without a rebase directory the values are exact copies.
  result.clear();
  // With b still in the set, the second walk would skip it and lose x.txt.
  visited.clear();
  ASSERT_TRUE(a->WalkMetadata({"files"}, {}, SourceDir(), false, &result,
                              &visited, &err));
  EXPECT_EQ(Strings({"x.txt", "y.txt"}), Texts(result));
}

}  // namespace
