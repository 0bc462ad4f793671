#include "model/ninja_text_check.h"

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

constexpr char kLineBreak[] = "A line break can't be written to a Ninja file.";
constexpr char kNul[] = "A NUL byte can't be written to a Ninja file.";
constexpr char kPipe[] = "A path can't hold a \"|\".";

TEST(NinjaTextCheckTest, Text) {
  struct Case {
    std::string text;
    NinjaTextUse use;
    const char* error;  // Null when the text passes.
  } cases[] = {
      {"", NinjaTextUse::Path, nullptr},
      {"-DX=\"a b\" $ : ; \t \\", NinjaTextUse::Command, nullptr},
      {"obj/a b$c:d.o", NinjaTextUse::Path, nullptr},
      // A "|" only matters where Ninja reads a path.
      {"a|b", NinjaTextUse::Command, nullptr},
      {"a|b.cc", NinjaTextUse::Path, kPipe},
      {"|", NinjaTextUse::Path, kPipe},
      {"x\ny", NinjaTextUse::Command, kLineBreak},
      {"x\ry", NinjaTextUse::Command, kLineBreak},
      {"x\r\n", NinjaTextUse::Path, kLineBreak},
      {std::string("a\0b", 3), NinjaTextUse::Command, kNul},
      // Of several faults the line break is named.
      {"a|b\n", NinjaTextUse::Path, kLineBreak},
  };
  for (const Case& c : cases) {
    Err err;
    bool ok = CheckNinjaText(c.text, c.use, nullptr, &err);
    EXPECT_EQ(c.error == nullptr, ok) << c.text;
    EXPECT_EQ(c.error == nullptr, !err.has_error()) << c.text;
    if (c.error) {
      EXPECT_EQ(c.error, err.message()) << c.text;
    }
  }
}

// The error must point at the offending element, not at the whole list.
TEST(NinjaTextCheckTest, ValueNamesTheOffendingString) {
  // Value i was written on line i + 1.
  std::vector<std::unique_ptr<LiteralNode>> nodes;
  for (int line = 1; line <= 3; line++) {
    nodes.push_back(std::make_unique<LiteralNode>(
        Token(Location(nullptr, line, 1, 0), TokenType::STRING, "\"x\"")));
  }
  auto node = [&](int i) { return nodes[static_cast<size_t>(i)].get(); };
  Value list(node(0), ValueType::kList);
  list.list_value().push_back(Value(node(1), "fine"));
  list.list_value().push_back(Value(node(2), "a|b"));

  Err err;
  EXPECT_TRUE(CheckNinjaValue(list, NinjaTextUse::Command, &err));
  EXPECT_FALSE(err.has_error());
  EXPECT_FALSE(CheckNinjaValue(list, NinjaTextUse::Path, &err));
  EXPECT_EQ(kPipe, err.message());
  EXPECT_EQ(3, err.location().line_number());

  // Other types pass: their readers refuse them with their own errors.
  Value number(node(0), int64_t{1});
  Err none;
  EXPECT_TRUE(CheckNinjaValue(number, NinjaTextUse::Path, &none));
  Value text(node(1), "x\ny");
  EXPECT_FALSE(CheckNinjaValue(text, NinjaTextUse::Path, &none));
  EXPECT_EQ(kLineBreak, none.message());
  EXPECT_EQ(2, none.location().line_number());
}

}  // namespace
