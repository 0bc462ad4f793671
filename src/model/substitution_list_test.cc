/*
 * Checks how a list of pattern strings is parsed, both when all goes well and when an element or
 * the value itself is wrong. The fixture builds values whose origins lie on known lines, so a test
 * can tell from an error's line which element caused it. The values point at nodes the fixture
 * owns, and those nodes at its file.
 */
#include "model/substitution_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/token.h"
#include "lang/value.h"

namespace {

class SubstitutionListTest : public testing::Test {
 protected:
  SubstitutionListTest() : file_("//BUILD.qb") {
    for (int i = 0; i < 4; i++) {
      nodes_.push_back(std::make_unique<LiteralNode>(
          Token(Location(&file_, i + 1, 1, 0), TokenType::STRING, "\"x\"")));
    }
  }

  // A string value whose origin is on line `line`.
  Value Str(const char* text, int line) {
    return Value(nodes_[line - 1].get(), std::string(text));
  }

  Value List(std::vector<Value> elements) {
    Value list(nodes_[3].get(), ValueType::kList);
    list.list_value() = std::move(elements);
    return list;
  }

  // Declared before the nodes, whose locations point to it, so it is destroyed after them.
  InputFile file_;
  std::vector<std::unique_ptr<LiteralNode>> nodes_;
};

TEST_F(SubstitutionListTest, Parse) {
  SubstitutionList list;
  Err err;
  ASSERT_TRUE(
      list.Parse(List({Str("{{label}}/{{source}}.o", 1), Str("plain", 2),
                       Str("{{cflags}}{{source}}", 3)}),
                 &err));
  ASSERT_EQ(3u, list.list().size());
  EXPECT_EQ("{{label}}/{{source}}.o", list.list()[0].ToText());
  EXPECT_EQ(nodes_[0].get(), list.list()[0].origin());
  EXPECT_EQ(nodes_[1].get(), list.list()[1].origin());
  // Sorted by rank, not by first use: the C placeholder comes before the general ones, and
  // {{source}}, used twice, appears once.
  EXPECT_EQ((SubstitutionTypes{&CSubstitutionCFlags, &SubstitutionLabel,
                               &SubstitutionSource}),
            list.required_types());

  // The same object is parsed again, so anything left from the first parse would show.
  ASSERT_TRUE(list.Parse(List({}), &err));
  EXPECT_TRUE(list.list().empty());
  EXPECT_TRUE(list.required_types().empty());
  EXPECT_FALSE(err.has_error());
}

TEST_F(SubstitutionListTest, Errors) {
  struct Case {
    Value value;
    const char* message;
    int line;
    // The list keeps one slot per element; those before the failure are
    // parsed.
    size_t size;
    const char* first;
  } cases[] = {
      {Str("{{source}}", 2), "This is not a list.", 2, 0, ""},
      {List({Str("a", 1), Value(nodes_[1].get(), int64_t{5})}),
       "This is not a string.", 2, 2, "a"},
      {List({Str("{{source}}", 1), Str("x", 2), Str("{{nope}}", 3)}),
       "Unknown substitution pattern", 3, 3, "{{source}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SubstitutionList list;
    Err err;
    EXPECT_FALSE(list.Parse(c.value, &err));
    ASSERT_TRUE(err.has_error());
    EXPECT_EQ(c.message, err.message());
    EXPECT_EQ(c.line, err.location().line_number());
    ASSERT_EQ(c.size, list.list().size());
    if (c.size > 0) {
      EXPECT_EQ(c.first, list.list()[0].ToText());
      // In each case with elements the last one is the one that fails, so its slot has no ranges.
      EXPECT_TRUE(list.list().back().empty());
    }
  }
}

}  // namespace
