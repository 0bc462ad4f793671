/*
 * Checks how scopes look up, mark, merge and copy variables, target defaults, filters, templates
 * and run-time context. Most tests build a short chain of scopes on the stack, with each
 * containing scope declared before the one that links to it, so destruction runs from the
 * innermost outwards. Tests whose cases differ in a few inputs walk a local table and build fresh
 * scopes per row, so no row sees what another stored. Where an error's position matters, a fixture
 * supplies parse nodes, and values carry raw pointers to them as origins, so the nodes are
 * declared ahead of the scopes.
 */
#include "lang/scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/pattern.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "lang/template.h"
#include "lang/value.h"

// The model layer defines the real item kinds; the collector only needs a
// complete type to own.
class Item {
 public:
  virtual ~Item() = default;
};

namespace {

// The constructors of Scope that take one argument all take a pointer, so a bare nullptr would be
// ambiguous. The typed constant picks the one that makes a scope without a containing scope.
const Settings* const kNoSettings = nullptr;

// The null first argument leaves the value without an origin. Tests that need one pass a node to
// SetValue(), which sets it on the stored value.
Value Int(int64_t i) { return Value(nullptr, i); }

// Answers one name with a fixed value and counts the questions.
class FixedProvider : public ScopeValueProvider {
 public:
  // The base class registers the provider with `scope` before name_ and value_ are set, so no
  // lookup may run until construction is done. A provider must also be declared after its scope,
  // so that it is destroyed first and can remove itself.
  FixedProvider(Scope* scope, std::string_view name, Value value)
      : ScopeValueProvider(scope), name_(name), value_(std::move(value)) {}

  // Counts before comparing names, so a question about some other name counts too. A count of 0
  // therefore proves that the provider was not reached at all, not merely that it did not know the
  // name.
  const Value* ProvideValue(std::string_view name) override {
    asked_++;
    return name == name_ ? &value_ : nullptr;
  }
  int asked() const { return asked_; }

 private:
  // A view, not a copy: the text passed in must outlive the provider, as string literals do.
  std::string_view name_;
  Value value_;
  int asked_ = 0;
};

// Looks at the scope's own record and does not follow links, so pass the scope that stores the
// value. A missing record fails the test through the expectation, even where the caller expects
// false, and the null check then avoids following a null pointer.
bool IsUsed(const Scope& scope, std::string_view name) {
  const Scope::Record* record = scope.FindOwnValue(name);
  EXPECT_TRUE(record) << name;
  return record && record->used;
}

// Parse nodes placed in a fake file, for errors that point at them.
class ScopeNodesTest : public testing::Test {
 protected:
  ScopeNodesTest() : file_("//BUILD.qb") {}

  // The location keeps the address of file_, so tokens and the nodes made from them must not
  // outlive the fixture. Line and column are what tell positions apart, as the last argument is 0
  // throughout.
  Token MakeToken(int line, int column, TokenType type, std::string_view text) {
    return Token(Location(&file_, line, column, 0), type, text);
  }
  // The token type is INTEGER whatever the text is. That is enough where a node serves as a
  // position, as with the text "merge".
  std::unique_ptr<LiteralNode> Literal(int line, int column,
                                       std::string_view text) {
    return std::make_unique<LiteralNode>(
        MakeToken(line, column, TokenType::INTEGER, text));
  }
  // "<name> <op> <value>" on `line`, starting in column 1.
  std::unique_ptr<BinaryNode> Assignment(int line, std::string_view name,
                                         TokenType op_type, std::string_view op,
                                         std::string_view value) {
    auto node = std::make_unique<BinaryNode>();
    node->set_left(std::make_unique<IdentifierNode>(
        MakeToken(line, 1, TokenType::IDENTIFIER, name)));
    // Columns count from 1 with one space on each side of the operator. For "y = 2" the operator
    // is at 2 + 1 = 3 and the value at 3 + 1 + 1 = 5; for "z += 3" the operator is again at 3 and
    // the value at 3 + 1 + 2 = 6.
    int op_column = 2 + static_cast<int>(name.size());
    node->set_op(MakeToken(line, op_column, op_type, op));
    node->set_right(
        Literal(line, op_column + 1 + static_cast<int>(op.size()), value));
    return node;
  }
  // Sets the function token but no arguments or block, since the tests use the node just for the
  // line where a template was defined.
  std::unique_ptr<FunctionNode> TemplateCall(int line) {
    auto node = std::make_unique<FunctionNode>();
    node->set_function(MakeToken(line, 1, TokenType::IDENTIFIER, "template"));
    return node;
  }

  InputFile file_;
};

TEST(ScopeTest, LookupMarksOnlyThroughMutableLinks) {
  Scope outer(kNoSettings);
  outer.SetValue("a", Int(1), nullptr);
  Scope middle(&outer);
  middle.SetValue("b", Int(2), nullptr);

  // Through mutable links the read is marked where the value lives.
  Scope inner(&middle);
  // Reused by the lookups below. A failed lookup has to reset it to null, which the later checks
  // can tell because it still holds a scope from the lookup before.
  const Scope* found = nullptr;
  const Value* value = inner.LookupValue("a", true, &found);
  ASSERT_TRUE(value);
  EXPECT_EQ(1, value->int_value());
  EXPECT_EQ(&outer, found);
  EXPECT_TRUE(IsUsed(outer, "a"));
  EXPECT_FALSE(IsUsed(middle, "b"));

  // Without the flag nothing is marked.
  EXPECT_TRUE(inner.LookupValue("b", false, &found));
  EXPECT_EQ(&middle, found);
  EXPECT_FALSE(IsUsed(middle, "b"));

  // Through a read-only link neither the linked scope nor the ones above it
  // are marked, and their providers are not asked.
  outer.MarkUsed("a", false);
  FixedProvider middle_provider(&middle, "p", Int(7));
  // Without the cast, `&middle` would select the constructor for a mutable link, and the reads
  // below would mark values and ask the provider.
  Scope reader(static_cast<const Scope*>(&middle));
  EXPECT_TRUE(reader.LookupValue("b", true, &found));
  EXPECT_EQ(&middle, found);
  // The link from `middle` to `outer` is mutable, but it is reached through a read-only one, so
  // "a" has to stay unmarked all the same.
  EXPECT_TRUE(reader.LookupValue("a", true, &found));
  EXPECT_EQ(&outer, found);
  EXPECT_FALSE(reader.LookupValue("p", true, &found));
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ(0, middle_provider.asked());
  EXPECT_FALSE(IsUsed(middle, "b"));
  EXPECT_FALSE(IsUsed(outer, "a"));

  // On the mutable path the same provider is asked.
  Scope child(&middle);
  value = child.LookupValue("p", true, &found);
  ASSERT_TRUE(value);
  EXPECT_EQ(7, value->int_value());
  // Exactly 1, because the lookups through `reader` added nothing to the count.
  EXPECT_EQ(1, middle_provider.asked());

  // This lookup also passes through `middle` and asks its provider, so it has to come after the
  // count is checked.
  EXPECT_FALSE(inner.LookupValue("missing", true, &found));
  EXPECT_EQ(nullptr, found);
}

TEST(ScopeTest, ProviderHidesStoredValueUntilDestroyed) {
  Scope scope(kNoSettings);
  scope.SetValue("x", Int(1), nullptr);
  // Starts as a non-null pointer, so that the null expected for a provided value shows that the
  // lookup wrote it.
  const Scope* found = &scope;
  {
    // The block bounds the provider's life: its destructor takes it out of the scope, and the
    // stored value becomes visible again.
    FixedProvider provider(&scope, "x", Int(2));
    const Value* value = scope.LookupValue("x", true, &found);
    ASSERT_TRUE(value);
    EXPECT_EQ(2, value->int_value());
    EXPECT_EQ(nullptr, found);
    // The lookup asked for marking, but the provider answered first, so the hidden record is left
    // alone.
    EXPECT_FALSE(IsUsed(scope, "x"));
    // Providers are not stored values.
    EXPECT_EQ(1, scope.FindStoredValue("x")->int_value());
  }
  // Looked up anew, because the pointer from the block referred to a value inside the provider and
  // died with it.
  const Value* value = scope.LookupValue("x", true, &found);
  ASSERT_TRUE(value);
  EXPECT_EQ(1, value->int_value());
  EXPECT_EQ(&scope, found);
}

TEST_F(ScopeNodesTest, SetValueKeepsUsedFlagAndSetsOrigin) {
  auto first = Literal(1, 5, "1");
  auto second = Literal(2, 5, "2");
  Scope scope(kNoSettings);
  Value* stored = scope.SetValue("x", Int(1), first.get());
  // Int() gives no origin, so a match here means that SetValue() set it.
  EXPECT_EQ(first.get(), stored->origin());
  EXPECT_FALSE(IsUsed(scope, "x"));
  scope.MarkUsed("x");
  // Overwriting replaces both value and origin but not the flag: a variable that was read once
  // still counts as used after a second assignment.
  stored = scope.SetValue("x", Int(2), second.get());
  EXPECT_EQ(second.get(), stored->origin());
  EXPECT_EQ(2, stored->int_value());
  EXPECT_TRUE(IsUsed(scope, "x"));
  scope.MarkUsed("x", false);
  EXPECT_FALSE(IsUsed(scope, "x"));
  scope.RemoveValue("x");
  EXPECT_FALSE(scope.FindOwnValue("x"));
}

TEST(ScopeTest, FindStoredNameGivesTheStoredKey) {
  // An array with a known address, so that the test can tell whose characters a returned view
  // points at.
  static const char kText[] = "name";
  Scope outer(kNoSettings);
  outer.SetValue(std::string_view(kText), Int(1), nullptr);
  Scope inner(&outer);
  FixedProvider provider(&inner, "provided", Int(1));
  std::string temporary = "name";
  std::string_view stored = inner.FindStoredName(temporary);
  EXPECT_EQ("name", stored);
  // Compares addresses, since `temporary` holds the same characters. A view of `temporary` would
  // pass the comparison above, yet would dangle as a key once the string is gone.
  EXPECT_EQ(kText, stored.data());
  // The provider knows this name, but no record holds it, so there is no stored key to return.
  EXPECT_TRUE(inner.FindStoredName("provided").empty());
}

TEST(ScopeTest, PrivateValuesAndMarkingAll) {
  Scope scope(kNoSettings);
  // "_x" and the empty name are private. "x_" is not, since just a leading underscore counts,
  // which leaves 3 of the 5 values.
  for (std::string_view name : {"_x", "", "x_", "a", "b"})
    scope.SetValue(name, Int(1), nullptr);
  scope.DropPrivateValues();
  EXPECT_FALSE(scope.FindOwnValue("_x"));
  EXPECT_FALSE(scope.FindOwnValue(""));
  EXPECT_EQ(3u, scope.own_value_count());

  // "a" is skipped and keeps the unmarked state it was stored with; the call with an empty set
  // further down then marks it as well.
  scope.MarkValuesUsedExcept({"a"});
  EXPECT_FALSE(IsUsed(scope, "a"));
  EXPECT_TRUE(IsUsed(scope, "b"));
  EXPECT_TRUE(IsUsed(scope, "x_"));
  scope.MarkValuesUsedExcept({});
  EXPECT_TRUE(IsUsed(scope, "a"));

  // The map orders its keys byte by byte, so the names come out as "a", "b", "x_" although "x_"
  // was stored first.
  Scope::KeyValueMap own = scope.GetOwnValues();
  std::vector<std::string_view> names;
  for (const auto& [name, value] : own) names.push_back(name);
  EXPECT_EQ((std::vector<std::string_view>{"a", "b", "x_"}), names);
}

TEST_F(ScopeNodesTest, ReportUnusedValue) {
  auto literal = Literal(4, 5, "1");
  auto assign = Assignment(5, "y", TokenType::ASSIGN, "=", "2");
  auto append = Assignment(6, "z", TokenType::PLUS_ASSIGN, "+=", "3");
  struct Case {
    const ParseNode* origin;
    int line;
    int column;
    LocationRange range;
  } cases[] = {
      // The origin of a value stored by "=": its right-hand side.
      {literal.get(), 4, 5, literal->Range()},
      // An "=" node as origin points at its left side.
      {assign.get(), 5, 1, assign->left()->Range()},
      // Any other operator node is underlined whole.
      {append.get(), 6, 1, append->Range()},
  };
  for (const Case& c : cases) {
    Scope scope(kNoSettings);
    scope.SetValue("used", Int(0), nullptr);
    scope.MarkUsed("used");
    // With its one value marked there is nothing to report, so a null Err is acceptable here.
    EXPECT_TRUE(scope.ReportUnusedValue(nullptr));
    scope.SetValue("x", Int(1), c.origin);
    Err err;
    EXPECT_FALSE(scope.ReportUnusedValue(&err));
    EXPECT_EQ("Assignment had no effect.", err.message());
    // The name comes from the stored record and the position from the origin: the operator nodes
    // in the table assign to "y" and "z", yet the text says "x".
    EXPECT_EQ(
        "You set the variable \"x\" here and it was unused before it went\n"
        "out of scope.",
        err.help_text());
    EXPECT_EQ(c.line, err.location().line_number());
    EXPECT_EQ(c.column, err.location().column_number());
    ASSERT_EQ(1u, err.ranges().size());
    EXPECT_EQ(c.range.begin(), err.ranges()[0].begin());
    EXPECT_EQ(c.range.end(), err.ranges()[0].end());
  }

  // No origin, no location; of several, the first name is reported.
  Scope scope(kNoSettings);
  // Stored with "m" first, so that reporting "k" shows the choice follows name order and not
  // insertion order.
  scope.SetValue("m", Int(1), nullptr);
  scope.SetValue("k", Int(1), nullptr);
  Err err;
  EXPECT_FALSE(scope.ReportUnusedValue(&err));
  EXPECT_TRUE(err.location().IsNull());
  EXPECT_NE(std::string::npos, err.help_text().find("\"k\""));
}

TEST_F(ScopeNodesTest, MergeValues) {
  auto node = Literal(1, 1, "merge");
  auto source_origin = Literal(2, 3, "1");
  auto dest_origin = Literal(3, 3, "2");
  struct Case {
    int64_t existing;
    bool clobber;
    bool ok;
    int64_t result;
  } cases[] = {
      {1, false, true, 1},   // Equal values never collide.
      {2, false, false, 2},  // Different ones do.
      {2, true, true, 1},    // Unless clobbering.
  };
  for (const Case& c : cases) {
    Scope source(kNoSettings);
    source.SetValue("x", Int(1), source_origin.get());
    // The flag travels with the value: mark_destination_used stays false here, so a used record in
    // `dest` must have got its flag from `source`.
    source.MarkUsed("x");
    // The existing value sits in the parent, because a collision is judged by what the destination
    // can see, not just by what it stores itself.
    Scope dest_parent(kNoSettings);
    dest_parent.SetValue("x", Int(c.existing), dest_origin.get());
    Scope dest(&dest_parent);

    Scope::MergeOptions options;
    options.clobber_existing = c.clobber;
    Err err;
    EXPECT_EQ(c.ok,
              source.MergeInto(&dest, options, node.get(), "import", &err));
    // Reads without marking, so that the flag checked below is the one the merge left. In the
    // clobbering row the result is 1 because the copy in `dest` hides the parent's 2, which is not
    // overwritten.
    const Value* seen = dest.LookupValue("x", false);
    ASSERT_TRUE(seen);
    EXPECT_EQ(c.result, seen->int_value());
    if (c.ok) {
      // Stored in the destination itself, with the used flag it had.
      ASSERT_TRUE(dest.FindOwnValue("x"));
      EXPECT_TRUE(IsUsed(dest, "x"));
      EXPECT_FALSE(err.has_error());
      continue;
    }
    EXPECT_FALSE(dest.FindOwnValue("x"));
    EXPECT_EQ("Value collision.", err.message());
    EXPECT_EQ("This import contains \"x\"", err.help_text());
    EXPECT_EQ(1, err.location().line_number());
    ASSERT_EQ(2u, err.sub_errs().size());
    EXPECT_EQ("defined here.", err.sub_errs()[0].message());
    EXPECT_EQ("Which would clobber the one in your current scope",
              err.sub_errs()[0].help_text());
    EXPECT_EQ(2, err.sub_errs()[0].location().line_number());
    EXPECT_EQ("defined here.", err.sub_errs()[1].message());
    EXPECT_EQ(
        "Executing import should not conflict with anything in the current\n"
        "scope unless the values are identical.",
        err.sub_errs()[1].help_text());
    EXPECT_EQ(3, err.sub_errs()[1].location().line_number());
  }
}

TEST(ScopeTest, MergeOptionsFilterWhatIsCopied) {
  TemplateRef public_template = Template::Create(nullptr, nullptr);
  TemplateRef private_template = Template::Create(nullptr, nullptr);
  Scope source(kNoSettings);
  source.SetValue("a", Int(1), nullptr);
  source.SetValue("_y", Int(1), nullptr);
  source.SetValue("skip", Int(1), nullptr);
  source.DefineTemplate("t", public_template.get());
  source.DefineTemplate("_t", private_template.get());
  source.DefineTemplate("skip", public_template.get());
  source.CreateTargetDefaults("_private_type");
  source.CreateTargetDefaults("skip");
  source.AddBuildDependencyFile(SourceFile(std::string("//a.qbi")));

  Scope dest(kNoSettings);
  Scope::MergeOptions options;
  options.skip_private = true;
  options.mark_destination_used = true;
  // The one name "skip" is used for a value, a template and a target type, so a single exclusion
  // covers all three kinds.
  options.excluded_names = {"skip"};
  Err err;
  ASSERT_TRUE(source.MergeInto(&dest, options, nullptr, "x", &err));
  // "a" was not marked in `source`, so the flag can only come from mark_destination_used.
  EXPECT_TRUE(IsUsed(dest, "a"));
  EXPECT_FALSE(dest.FindOwnValue("_y"));
  EXPECT_FALSE(dest.FindOwnValue("skip"));
  EXPECT_EQ(public_template.get(), dest.GetTemplate("t"));
  EXPECT_FALSE(dest.GetTemplate("_t"));
  EXPECT_FALSE(dest.GetTemplate("skip"));
  // Privacy does not apply to target types; exclusion does.
  EXPECT_TRUE(dest.GetTargetDefaults("_private_type"));
  EXPECT_FALSE(dest.GetTargetDefaults("skip"));
  // Neither the privacy option nor the exclusion holds back the dependency file.
  EXPECT_EQ(1u, dest.build_dependency_files().size());
}

TEST(ScopeTest, MergeTargetDefaults) {
  struct Case {
    int64_t existing;
    bool ok;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    Scope source(kNoSettings);
    source.CreateTargetDefaults("executable")->SetValue("x", Int(1), nullptr);
    Scope dest_parent(kNoSettings);
    // Kept to compare identity below. With equal contents the merge succeeds without copying, and
    // with different ones it fails before copying, so in both rows `dest` goes on seeing this very
    // object.
    Scope* existing = dest_parent.CreateTargetDefaults("executable");
    existing->SetValue("x", Int(c.existing), nullptr);
    Scope dest(&dest_parent);
    Err err;
    EXPECT_EQ(c.ok, source.MergeInto(&dest, Scope::MergeOptions(), nullptr,
                                     "import", &err));
    // Identical defaults are not copied.
    EXPECT_EQ(existing, dest.GetTargetDefaults("executable"));
    if (!c.ok) {
      EXPECT_EQ("Target defaults collision.", err.message());
      EXPECT_EQ(
          "This import contains target defaults for\n\"executable\" which "
          "would clobber one for the\nsame target type in your current "
          "scope. It's unfortunate that I'm too stupid\nto tell you the "
          "location of where the target defaults were set. Usually\nthis "
          "happens in the BUILDCONFIG.qb file or in a related .qbi file.\n",
          err.help_text());
    }
  }

  // A fresh copy, replacing what the destination had.
  Scope source(kNoSettings);
  source.CreateTargetDefaults("executable")->SetValue("x", Int(1), nullptr);
  Scope dest(kNoSettings);
  dest.CreateTargetDefaults("executable")->SetValue("y", Int(1), nullptr);
  Scope::MergeOptions clobber;
  clobber.clobber_existing = true;
  Err err;
  ASSERT_TRUE(source.MergeInto(&dest, clobber, nullptr, "import", &err));
  const Scope* copied = dest.GetTargetDefaults("executable");
  ASSERT_TRUE(copied);
  // Each scope owns its defaults, so the copy has to be an object of its own that does not depend
  // on the source's lifetime.
  EXPECT_NE(source.GetTargetDefaults("executable"), copied);
  EXPECT_TRUE(copied->FindOwnValue("x"));
  // Clobbering replaces the whole defaults scope instead of adding to it, so the old "y" is gone.
  EXPECT_FALSE(copied->FindOwnValue("y"));
}

TEST(ScopeTest, MergeSourcesAssignmentFilter) {
  Scope source(kNoSettings);
  auto filter = std::make_unique<WildcardPatternList>();
  Value patterns(nullptr, ValueType::kList);
  patterns.list_value().push_back(Value(nullptr, "*.cc"));
  Err err;
  filter->FillFromValue(patterns, &err);
  ASSERT_FALSE(err.has_error());
  source.SetSourcesAssignmentFilter(std::move(filter));

  // Any filter the destination sees collides, even an empty one.
  Scope dest_parent(kNoSettings);
  dest_parent.SetSourcesAssignmentFilter(
      std::make_unique<WildcardPatternList>());
  Scope dest(&dest_parent);
  EXPECT_FALSE(
      source.MergeInto(&dest, Scope::MergeOptions(), nullptr, "import", &err));
  EXPECT_EQ("Assignment filter collision.", err.message());
  EXPECT_EQ(
      "The import contains a sources_assignment_filter which\nwould clobber "
      "the one in your current scope.",
      err.help_text());

  // The copy is deep: it outlives the source's filter.
  Scope other(kNoSettings);
  // A fresh Err, because `err` already holds the collision from the merge above.
  Err ok;
  ASSERT_TRUE(
      source.MergeInto(&other, Scope::MergeOptions(), nullptr, "import", &ok));
  // Passing null destroys the source's filter, so the matches below must come from patterns that
  // `other` owns.
  source.SetSourcesAssignmentFilter(nullptr);
  EXPECT_FALSE(source.GetSourcesAssignmentFilter());
  const WildcardPatternList* copied = other.GetSourcesAssignmentFilter();
  ASSERT_TRUE(copied);
  // One name that matches "*.cc" and one that does not show that the pattern itself was copied,
  // and not just an empty list.
  EXPECT_TRUE(copied->AnyMatches(Value(nullptr, "a.cc")));
  EXPECT_FALSE(copied->AnyMatches(Value(nullptr, "a.h")));
}

TEST_F(ScopeNodesTest, Templates) {
  auto first_call = TemplateCall(2);
  auto second_call = TemplateCall(9);
  TemplateRef first = Template::Create(nullptr, first_call.get());
  TemplateRef second = Template::Create(nullptr, second_call.get());

  Scope outer(kNoSettings);
  EXPECT_TRUE(outer.DefineTemplate("t", first.get()));
  Scope inner(&outer);
  // Hiding a template of a containing scope is refused just like a redefinition, and `inner` stays
  // without an entry of its own.
  EXPECT_FALSE(inner.DefineTemplate("t", second.get()));
  EXPECT_EQ(first.get(), inner.GetTemplate("t"));
  Scope unrelated(kNoSettings);
  EXPECT_TRUE(unrelated.DefineTemplate("t", second.get()));

  // The same template object merged again is no collision.
  Scope same(kNoSettings);
  // Holds the same object that `inner` already sees as "t". Templates are compared by identity, so
  // this merge goes through where a different object under the same name does not.
  same.DefineTemplate("t", first.get());
  Err err;
  EXPECT_TRUE(
      same.MergeInto(&inner, Scope::MergeOptions(), nullptr, "import", &err));

  EXPECT_FALSE(unrelated.MergeInto(&inner, Scope::MergeOptions(), nullptr,
                                   "import", &err));
  EXPECT_EQ("Template collision.", err.message());
  EXPECT_EQ("This import contains a template \"t\"", err.help_text());
  ASSERT_EQ(2u, err.sub_errs().size());
  EXPECT_EQ("Which would clobber the one in your current scope",
            err.sub_errs()[0].help_text());
  EXPECT_EQ(9, err.sub_errs()[0].location().line_number());
  EXPECT_EQ(
      "Executing import should not conflict with anything in the current\n"
      "scope.",
      err.sub_errs()[1].help_text());
  EXPECT_EQ(2, err.sub_errs()[1].location().line_number());
}

// Merging copies values, target defaults, the filter, templates and build
// dependency files in that order, and a collision stops it where it is: what
// came before is copied, nothing after.
TEST(ScopeTest, MergeStopsAtTheFirstCollision) {
  // The order of the enumerators mirrors the order of the merge steps, so `c.collides > kX` below
  // reads as "step X finished before the stop". For kFilter, values and defaults pass the test
  // while the filter, templates and files do not. kFiles has no row, since adding files to a set
  // cannot collide, and kNone ranks last so that every step counts as done. A new merge step needs
  // its enumerator in the matching place.
  enum Part { kValues, kDefaults, kFilter, kTemplates, kFiles, kNone };
  struct Case {
    Part collides;
    const char* message;
  } cases[] = {
      {kValues, "Value collision."},
      {kDefaults, "Target defaults collision."},
      {kFilter, "Assignment filter collision."},
      {kTemplates, "Template collision."},
      {kNone, nullptr},
  };
  TemplateRef source_template = Template::Create(nullptr, nullptr);
  TemplateRef other_template = Template::Create(nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collides);
    Scope source(kNoSettings);
    // Inserted against name order: the first by name is the one reported.
    source.SetValue("z", Int(1), nullptr);
    source.SetValue("b", Int(1), nullptr);
    source.SetValue("a", Int(1), nullptr);
    source.CreateTargetDefaults("executable")->SetValue("x", Int(1), nullptr);
    source.SetSourcesAssignmentFilter(std::make_unique<WildcardPatternList>());
    source.DefineTemplate("t", source_template.get());
    source.AddBuildDependencyFile(SourceFile(std::string("//a.qbi")));

    Scope dest_parent(kNoSettings);
    // Both "b" and "z" differ from the source, but "a" is absent. In name order "a" is copied, "b"
    // collides and "z" is not reached.
    if (c.collides == kValues) {
      dest_parent.SetValue("z", Int(2), nullptr);
      dest_parent.SetValue("b", Int(2), nullptr);
    }
    const Scope* parent_defaults = nullptr;
    if (c.collides == kDefaults) {
      Scope* defaults = dest_parent.CreateTargetDefaults("executable");
      defaults->SetValue("x", Int(2), nullptr);
      parent_defaults = defaults;
    }
    if (c.collides == kFilter) {
      dest_parent.SetSourcesAssignmentFilter(
          std::make_unique<WildcardPatternList>());
    }
    // Null except in the kFilter row. It is kept to tell an inherited filter from a copied one.
    const WildcardPatternList* parent_filter =
        dest_parent.GetSourcesAssignmentFilter();
    if (c.collides == kTemplates)
      dest_parent.DefineTemplate("t", other_template.get());
    Scope dest(&dest_parent);

    Err err;
    // A row without a message is one where the merge is expected to succeed.
    EXPECT_EQ(c.message == nullptr, source.MergeInto(&dest, Scope::MergeOptions(),
                                                     nullptr, "import", &err));
    if (c.message) {
      EXPECT_EQ(c.message, err.message());
    } else {
      EXPECT_FALSE(err.has_error());
    }
    if (c.collides == kValues) {
      EXPECT_EQ("This import contains \"b\"", err.help_text());
    }

    // Values before "b" by name are copied even when "b" collides.
    EXPECT_TRUE(dest.FindOwnValue("a"));
    EXPECT_EQ(c.collides > kValues, dest.FindOwnValue("z") != nullptr);
    const Scope* defaults = dest.GetTargetDefaults("executable");
    // Seeing some defaults is not proof of a copy, since in the kDefaults row the parent's are
    // visible, hence the second comparison.
    EXPECT_EQ(c.collides > kDefaults, defaults && defaults != parent_defaults);
    const WildcardPatternList* filter = dest.GetSourcesAssignmentFilter();
    EXPECT_EQ(c.collides > kFilter, filter && filter != parent_filter);
    // Works for rows that stop early too: `dest` then sees either no template or the parent's, and
    // neither is the source's.
    EXPECT_EQ(c.collides > kTemplates,
              dest.GetTemplate("t") == source_template.get());
    EXPECT_EQ(c.collides > kFiles ? 1u : 0u,
              dest.build_dependency_files().size());
  }
}

TEST(ScopeTest, TemplateLivesWhileAnyScopeHoldsIt) {
  auto closure = std::make_unique<Scope>(kNoSettings);
  closure->SetValue("captured", Int(5), nullptr);
  const Template* templ = nullptr;
  auto holder = std::make_unique<Scope>(kNoSettings);
  {
    // Creating the template hands it the closure scope. `ref` goes away at the end of the block,
    // while `templ` stays behind as a plain pointer that keeps nothing alive.
    TemplateRef ref = Template::Create(std::move(closure), nullptr);
    templ = ref.get();
    holder->DefineTemplate("t", templ);
  }
  // Only the scope holds it now; a copy shares it.
  std::unique_ptr<Scope> copy = holder->CopyAsClosure();
  // Drops the first scope's reference, leaving the copy's as the last one. Reading the captured
  // value below relies on it.
  holder.reset();
  ASSERT_EQ(templ, copy->GetTemplate("t"));
  EXPECT_EQ(5, templ->closure()->FindStoredValue("captured")->int_value());

  // Replacing the entry drops the reference.
  TemplateRef other = Template::Create(nullptr, nullptr);
  Scope::MergeOptions clobber;
  clobber.clobber_existing = true;
  Scope replacement(kNoSettings);
  replacement.DefineTemplate("t", other.get());
  Err err;
  // The entry being replaced held the last reference to the first template, so `templ` must not be
  // followed after this merge.
  ASSERT_TRUE(replacement.MergeInto(copy.get(), clobber, nullptr, "x", &err));
  EXPECT_EQ(other.get(), copy->GetTemplate("t"));
}

TEST(ScopeTest, CopyAsClosureFlattensTheMutableChain) {
  TemplateRef templ = Template::Create(nullptr, nullptr);
  Scope base(kNoSettings);
  base.SetValue("from_base", Int(0), nullptr);
  // The cast makes this link read-only, which is where the flattening has to stop: `inner` and
  // `top` are folded into the copy, while `base` stays a separate scope that the copy links to.
  Scope top(static_cast<const Scope*>(&base));
  top.SetValue("a", Int(1), nullptr);
  top.SetValue("b", Int(2), nullptr);
  top.MarkUsed("a");
  top.DefineTemplate("t", templ.get());
  top.SetSourceDir(SourceDir("//dir/"));
  top.SetModeFlag(Scope::kProcessingImportFlag);
  // The address serves as the key and its content does not matter. Being static, it stays valid
  // for as long as a scope may hold it.
  static const int kKey = 0;
  int property = 1;
  top.SetOpaqueProperty(&kKey, &property);
  FixedProvider provider(&top, "p", Int(1));
  Scope inner(&top);
  // Hides the 2 stored in `top`. The closure takes the nearest definition, so its "b" is 3.
  inner.SetValue("b", Int(3), nullptr);

  std::unique_ptr<Scope> closure = inner.CopyAsClosure();
  EXPECT_EQ(nullptr, closure->mutable_containing());
  EXPECT_EQ(&base, closure->const_containing());
  EXPECT_EQ(1, closure->FindOwnValue("a")->value.int_value());
  EXPECT_TRUE(closure->FindOwnValue("a")->used);
  EXPECT_EQ(3, closure->FindOwnValue("b")->value.int_value());
  EXPECT_FALSE(closure->FindOwnValue("b")->used);
  EXPECT_FALSE(closure->FindOwnValue("from_base"));
  EXPECT_EQ(templ.get(), closure->GetTemplate("t"));
  // Run-time context is not part of a closure.
  EXPECT_TRUE(closure->GetSourceDir().is_null());
  // These lookups go on into `base`, which has no flag, property or provider of its own, so a hit
  // could only come from something copied out of `top`.
  EXPECT_FALSE(closure->HasModeFlag(Scope::kProcessingImportFlag));
  EXPECT_FALSE(closure->GetProperty(&kKey, nullptr));
  EXPECT_FALSE(closure->LookupValue("p", true));

  // Without any link the copy stands alone.
  std::unique_ptr<Scope> plain = base.CopyAsClosure();
  EXPECT_EQ(nullptr, plain->containing());
  EXPECT_TRUE(plain->FindOwnValue("from_base"));
}

TEST(ScopeTest, ContextIsFoundUpTheChain) {
  static const int kKey = 0;
  // Equal in content to kKey but a different object, so it is a different key.
  static const int kOtherKey = 0;
  int property = 1;
  // Declared ahead of the scopes because they keep a plain pointer to it and do not own it.
  ItemVector items;
  Scope base(kNoSettings);
  base.SetOpaqueProperty(&kKey, &property);
  base.SetSourceDir(SourceDir("//base/"));
  base.SetModeFlag(Scope::kProcessingBuildConfigFlag);
  base.SetItemCollector(&items);
  base.CreateTargetDefaults("group");
  Scope file(static_cast<const Scope*>(&base));
  Scope block(&file);

  const Scope* found = nullptr;
  EXPECT_EQ(&property, block.GetProperty(&kKey, &found));
  EXPECT_EQ(&base, found);
  // `found` still holds `base` from the hit above, so the null shows that a miss resets it.
  EXPECT_FALSE(block.GetProperty(&kOtherKey, &found));
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ("//base/", block.GetSourceDir().value());
  EXPECT_TRUE(block.HasModeFlag(Scope::kProcessingBuildConfigFlag));
  EXPECT_FALSE(block.HasModeFlag(Scope::kProcessingImportFlag));
  EXPECT_EQ(base.GetTargetDefaults("group"), block.GetTargetDefaults("group"));
  // The collector is not reached through a read-only link.
  EXPECT_EQ(nullptr, block.GetItemCollector());

  // From `block` to `file` the link is mutable, so this collector is reached, and the directory
  // set next hides the one from `base`.
  file.SetItemCollector(&items);
  file.SetSourceDir(SourceDir("//file/"));
  EXPECT_EQ(&items, block.GetItemCollector());
  EXPECT_EQ("//file/", block.GetSourceDir().value());

  // A null pointer removes the property; clearing a flag unsets it.
  base.SetOpaqueProperty(&kKey, nullptr);
  // `block` was made before the removal and still notices it, because lookups walk the chain each
  // time instead of keeping copies.
  EXPECT_FALSE(block.GetProperty(&kKey, nullptr));
  base.ClearModeFlag(Scope::kProcessingBuildConfigFlag);
  EXPECT_FALSE(block.HasModeFlag(Scope::kProcessingBuildConfigFlag));

  // Settings and build dependency files come from the parent.
  base.AddBuildDependencyFile(SourceFile(std::string("//x.qbi")));
  base.AddBuildDependencyFile(SourceFile(std::string("//x.qbi")));
  // Created after the files were added, because the set returned is the child's own and is taken
  // from the parent on construction. The path added twice appears once.
  Scope child(static_cast<const Scope*>(&base));
  EXPECT_EQ(1u, child.build_dependency_files().size());
  EXPECT_EQ(base.settings(), child.settings());

  // Detaching cuts the chain.
  block.DetachFromContaining();
  // `file` and `base` still have their directories, but `block` no longer reaches them and had
  // none of its own.
  EXPECT_EQ(nullptr, block.containing());
  EXPECT_TRUE(block.GetSourceDir().is_null());
}

}  // namespace
