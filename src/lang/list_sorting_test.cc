/*
 * Checks how list items are split into groups and how they are ordered, using lists parsed from
 * source text. Each test builds a Source, takes its list, runs the function and compares ranges or
 * the joined sort keys. A list comes either from an assignment in a whole file or from a single
 * expression. The label splitting test works on bare keys and needs no parsing.
 */
#include "lang/list_sorting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parse_tree.h"
#include "lang/parser.h"
#include "lang/tokenizer.h"

namespace {

// A parsed source text that outlives the nodes pointing into it.
class Source {
 public:
  // The text has to be set before tokenizing, since the tokens point into file_.
  explicit Source(const std::string& text) : file_("//test/BUILD.qb") {
    file_.SetContents(text);
    tokens_ = Tokenizer::ReadTokens(&file_, &err_);
  }

  // The list of "x = [ ... ]", with its comments attached.
  const ListNode* AssignedList() {
    // The tree is kept in root_, so the returned list is good until the next call or the end of
    // this Source.
    root_ = Parser::ParseFile(tokens_, &err_);
    EXPECT_FALSE(err_.has_error()) << err_.message();
    // EXPECT does not leave the function, so a missing tree or an empty file becomes null for the
    // caller's ASSERT.
    if (!root_ || root_->statements().empty()) return nullptr;
    return root_->statements()[0]->AsBinary()->right()->AsList();
  }

  // The text parsed as one list literal, owned here and free to reorder.
  ListNode* OwnedList() {
    expression_ = Parser::ParseSingleExpression(tokens_, &err_);
    EXPECT_FALSE(err_.has_error()) << err_.message();
    if (!expression_ || !expression_->AsList()) return nullptr;
    // The AsList() check above makes this downcast valid.
    return static_cast<ListNode*>(expression_.get());
  }

 private:
  // Declared first and so destroyed last: the tokens and nodes below point into it.
  InputFile file_;
  std::vector<Token> tokens_;
  Err err_;
  std::unique_ptr<BlockNode> root_;
  std::unique_ptr<ParseNode> expression_;
};

// Joins the sort keys with blanks. Strings show their quotes, and an accessor shows only its base,
// so x.y appears as x.
std::string ItemTexts(const ListNode& list) {
  std::string out;
  for (const auto& item : list.contents()) {
    if (!out.empty()) out += " ";
    out += std::string(GetItemSortKey(*item));
  }
  return out;
}

// Indexes count block comments too. In "block comment between", a is 0, the comment 1, b and c are
// 2 and 3, which gives {0, 1} and {2, 4}.
TEST(ListSorting, SplitSortRanges) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<SortRange> ranges;
  } cases[] = {
      {"empty", "x = []\n", {}},
      {"one item", "x = [ a ]\n", {{0, 1}}},
      {"block comment between",
       "x = [\n  a,\n  # Block.\n\n  b,\n  c,\n]\n",
       {{0, 1}, {2, 4}}},
      {"blank line without comment does not split",
       "x = [\n  a,\n\n  b,\n]\n",
       {{0, 2}}},
      {"commented item without blank line does not split",
       "x = [\n  a,\n  # About b.\n  b,\n]\n",
       {{0, 2}}},
      {"blank line before a commented item splits",
       "x = [\n  a,\n\n  # About b.\n  # More.\n  b,\n  c,\n]\n",
       {{0, 1}, {1, 3}}},
      {"block comments first and in a row",
       "x = [\n  # One.\n\n  # Two.\n\n  a,\n  b,\n]\n",
       {{2, 4}}},
      {"block comment last", "x = [\n  a,\n  b,\n  # End.\n\n]\n", {{0, 2}}},
      {"commented item right after a block comment keeps its place",
       "x = [\n  a,\n  # Block.\n\n  # About b.\n  b,\n  c,\n]\n",
       {{0, 1}, {3, 4}}},
  };
  for (const Case& c : cases) {
    Source source(c.input);
    const ListNode* list = source.AssignedList();
    ASSERT_TRUE(list) << c.name;
    EXPECT_EQ(c.ranges, SplitSortRanges(*list)) << c.name;
  }
}

// "a.cc" comes before "a.cc.in" because its closing quote is a lower byte than the '.' it is
// compared with.
TEST(ListSorting, SortItemsByText) {
  struct Case {
    const char* input;
    const char* sorted;
  } cases[] = {
      {"[ \"b.cc\", \"a.cc\" ]", "\"a.cc\" \"b.cc\""},
      {"[ \"a.cc.in\", \"a.cc\" ]", "\"a.cc\" \"a.cc.in\""},
      // Raw texts: the opening quote sorts strings before names.
      {"[ b, \"z\", a ]", "\"z\" a b"},
      // The closing quote takes part: a blank is below it.
      {"[ \"a\", \"a b\" ]", "\"a b\" \"a\""},
      {"[ x.y, a[0], m ]", "a m x"},
      // Bytes compare unsigned, so UTF-8 sorts after ASCII.
      {"[ \"\xc3\xa9\", \"z\" ]", "\"z\" \"\xc3\xa9\""},
  };
  for (const Case& c : cases) {
    Source source(c.input);
    ListNode* list = source.OwnedList();
    ASSERT_TRUE(list) << c.input;
    SortItemsByText(list->contents_mutable().begin(),
                    list->contents_mutable().end());
    EXPECT_EQ(c.sorted, ItemTexts(*list)) << c.input;
  }
}

// A label without a ':' has an empty second part, so "//a/b" precedes "//a/b:c". The identifier x
// is no string and comes last.
TEST(ListSorting, SortItemsAsLabels) {
  struct Case {
    const char* input;
    const char* sorted;
  } cases[] = {
      {"[ \"//a:a\", x, \"foo:bar\", \":b\" ]",
       "\":b\" \"foo:bar\" \"//a:a\" x"},
      {"[ \"//a/b:d\", \"//a/b\", \"//a/b:c\" ]",
       "\"//a/b\" \"//a/b:c\" \"//a/b:d\""},
      // The parts before ':' decide first, and "//a" is a prefix of "//a/b".
      {"[ \"//a/b:a\", \"//a:z\" ]", "\"//a:z\" \"//a/b:a\""},
      {"[ \":z\", \":a\", \"b\", \"a\" ]", "\":a\" \":z\" \"a\" \"b\""},
  };
  for (const Case& c : cases) {
    Source source(c.input);
    ListNode* list = source.OwnedList();
    ASSERT_TRUE(list) << c.input;
    SortItemsAsLabels(list->contents_mutable().begin(),
                      list->contents_mutable().end());
    EXPECT_EQ(c.sorted, ItemTexts(*list)) << c.input;
  }
}

TEST(ListSorting, SortsOnlyTheGivenRangeAndKeepsComments) {
  Source source(
      "x = [\n  \"d\",\n  # About c.\n  \"c\",\n  \"b\",\n  \"a\",\n]\n");
  const ListNode* parsed = source.AssignedList();
  ASSERT_TRUE(parsed);
  // The formatter reorders a tree that it parsed for itself.
  auto& items = const_cast<ListNode*>(parsed)->contents_mutable();
  // Starting at index 1 leaves "d" in front although it would sort last.
  SortItemsByText(items.begin() + 1, items.end());
  EXPECT_EQ("\"d\" \"a\" \"b\" \"c\"", ItemTexts(*parsed));
  // "c" moved from index 1 to 3, and its comment belongs to the node, so it is found there.
  const NodeComments* comments = items[3]->comments();
  ASSERT_TRUE(comments);
  ASSERT_EQ(1u, comments->before().size());
  EXPECT_EQ("# About c.", comments->before()[0].value());
}

// Only the first ':' divides, and only inside quotes, so x:y stays whole. A lone quote counts as
// quoted, its one character being both front and back, and gives two empty parts.
TEST(ListSorting, SplitLabelText) {
  struct Case {
    const char* key;
    const char* first;
    const char* second;
  } cases[] = {
      {"\"//a:b\"", "//a", "b"}, {"\"a:b:c\"", "a", "b:c"},
      {"\"//a\"", "//a", ""},    {"\":b\"", "", "b"},
      {"\"\"", "", ""},          {"\"", "", ""},
      {"x:y", "x:y", ""},        {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string_view first, second;
    SplitLabelText(c.key, &first, &second);
    EXPECT_EQ(c.first, first) << c.key;
    EXPECT_EQ(c.second, second) << c.key;
  }
}

}  // namespace
