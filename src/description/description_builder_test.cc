/*
 * Checks how build-language values and file lists become generic values. Nested results are
 * compared as JSON text, which covers types, order and nesting at once, while the integer cases
 * read the number directly.
 */
#include "description/description_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/json/json_writer.h"
#include "lang/scope.h"
#include "lang/value.h"
#include "model/test_with_scope.h"

namespace {

std::string Json(const GenericValue& value) {
  std::string text;
  EXPECT_TRUE(JsonWriter::Write(value, {}, &text));
  return text;
}

TEST(ValueToGenericValueTest, IntegersKeepTheirLow32Bits) {
  struct Case {
    int64_t in;
    int32_t out;
  };
  // 2147483648 has only bit 31 set, the sign bit of 32, so it turns into INT32_MIN. 4294967296 has
  // only bit 32 set, which is cut off. The low bits of -2147483649 are 0x7fffffff, so it turns
  // positive.
  const Case kCases[] = {
      {0, 0},
      {-1, -1},
      {2147483647, 2147483647},
      {2147483648LL, INT32_MIN},
      {4294967296LL, 0},
      {4294967297LL, 1},
      {-2147483649LL, 2147483647},
  };
  for (const Case& c : kCases) {
    GenericValue out = ValueToGenericValue(Value(nullptr, c.in));
    // Stops here on a wrong type, because GetInt() below is meant for integers.
    ASSERT_EQ(GenericValueType::kInteger, out.type()) << c.in;
    EXPECT_EQ(c.out, out.GetInt()) << c.in;
  }
}

TEST(ValueToGenericValueTest, EachKindOfValue) {
  Value list(nullptr, ValueType::kList);
  list.list_value().push_back(Value(nullptr, true));
  list.list_value().push_back(Value(nullptr, "s"));
  // A value of no type keeps its place in the list as null.
  list.list_value().push_back(Value());
  EXPECT_EQ("[true,\"s\",null]", Json(ValueToGenericValue(list)));
  EXPECT_EQ("null", Json(ValueToGenericValue(Value())));
  EXPECT_EQ("{}", Json(ValueToGenericValue(Value(nullptr, ValueType::kScope))));
}

TEST(ValueToGenericValueTest, ScopeGivesItsOwnVariablesOnly) {
  TestWithScope setup;
  // Set in the enclosing scope, so it is visible from `inner` but must not show up in the result.
  setup.scope()->SetValue("outer", Value(nullptr, "no"), nullptr);
  auto inner = std::make_unique<Scope>(setup.scope());
  // The leading underscore does not keep a variable out.
  inner->SetValue("_private", Value(nullptr, int64_t{1}), nullptr);
  Value nested(nullptr, ValueType::kList);
  nested.list_value().push_back(Value(nullptr, "x"));
  inner->SetValue("b", nested, nullptr);
  Value scope(nullptr, std::move(inner));
  EXPECT_EQ("{\"_private\":1,\"b\":[\"x\"]}", Json(ValueToGenericValue(scope)));
}

TEST(RenderFileListTest, EmptyPathsBecomeNull) {
  EXPECT_EQ("[\"//a.cc\",null,\"/abs/b.h\"]",
            Json(RenderFileList({SourceFile("//a.cc"), SourceFile(),
                                 SourceFile("/abs/b.h")})));
  EXPECT_EQ("[]", Json(RenderFileList({})));
}

}  // namespace
