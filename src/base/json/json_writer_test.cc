/*
 * Builds GenericValue trees by hand and compares the exact text JsonWriter gives for them, compact
 * and pretty-printed. Trees that can be written in full go through a helper that also requires
 * success. The binary and append tests call the writer directly, since they depend on its result
 * or on what the string held before.
 */
#include "base/json/json_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr JsonWriter::Options kCompact = {};
constexpr JsonWriter::Options kPretty = {.pretty_print = true};

// Fails the running test when the writer reports false, so it does not suit trees with binary
// values left in.
std::string Write(const GenericValue& value, JsonWriter::Options options) {
  std::string out;
  EXPECT_TRUE(JsonWriter::Write(value, options, &out));
  return out;
}

GenericValue SmallTree() {
  // {a: 1, b: [true, null]}
  GenericValue root(GenericValueType::kDictionary);
  // b goes in before a, so the expected text, with a first, shows that the order does not follow
  // insertion.
  root.SetDictEntry("b", GenericValue(GenericValueType::kList));
  GenericValue* b = nullptr;
  root.FindByPath("b", &b);
  b->GetList().emplace_back(true);
  b->GetList().emplace_back();
  root.SetDictEntry("a", GenericValue(1));
  return root;
}

TEST(JsonWriterTest, CompactHasNoBlanksOrNewlines) {
  EXPECT_EQ("{\"a\":1,\"b\":[true,null]}", Write(SmallTree(), kCompact));
  EXPECT_EQ("{}", Write(GenericValue(GenericValueType::kDictionary), kCompact));
  EXPECT_EQ("[]", Write(GenericValue(GenericValueType::kList), kCompact));
}

TEST(JsonWriterTest, Scalars) {
  struct Case {
    GenericValue value;
    const char* json;
  };
  // The last row goes through the string escape: the < and the tab are replaced, the slash stays.
  const Case kCases[] = {
      {GenericValue(), "null"},
      {GenericValue(true), "true"},
      {GenericValue(false), "false"},
      {GenericValue(0), "0"},
      {GenericValue(-5), "-5"},
      {GenericValue(std::numeric_limits<int32_t>::max()), "2147483647"},
      {GenericValue(std::numeric_limits<int32_t>::min()), "-2147483648"},
      {GenericValue("a<b/\t"), "\"a\\u003Cb/\\t\""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.json, Write(c.value, kCompact));
    EXPECT_EQ(std::string(c.json) + "\n", Write(c.value, kPretty));
  }
}

TEST(JsonWriterTest, PrettyLayout) {
  GenericValue root(GenericValueType::kDictionary);
  root.SetDictEntry("a", GenericValue(1));
  GenericValue* b =
      root.SetDictEntry("b", GenericValue(GenericValueType::kList));
  b->AppendStringItem("x");
  b->AppendStringItem("y");
  EXPECT_EQ("{\n   \"a\": 1,\n   \"b\": [ \"x\", \"y\" ]\n}\n",
            Write(root, kPretty));

  // Empty containers keep the layout around their missing contents: two line breaks in a
  // dictionary, two blanks in a list.
  EXPECT_EQ("{\n\n}\n",
            Write(GenericValue(GenericValueType::kDictionary), kPretty));
  EXPECT_EQ("[  ]\n", Write(GenericValue(GenericValueType::kList), kPretty));
}

TEST(JsonWriterTest, PrettyNesting) {
  // Nested dictionaries close at their own depth.
  GenericValue root(GenericValueType::kDictionary);
  GenericValue* a =
      root.SetDictEntry("a", GenericValue(GenericValueType::kDictionary));
  GenericValue* b =
      a->SetDictEntry("b", GenericValue(GenericValueType::kDictionary));
  b->SetDictEntry("c", GenericValue(1));
  a->SetDictEntry("e", GenericValue(GenericValueType::kDictionary));
  // Three blanks per level put c, three dictionaries deep, behind nine. The empty dictionary under
  // e has a bare line, then its closing brace at depth 2, behind six.
  EXPECT_EQ(
      "{\n"
      "   \"a\": {\n"
      "      \"b\": {\n"
      "         \"c\": 1\n"
      "      },\n"
      "      \"e\": {\n"
      "\n"
      "      }\n"
      "   }\n"
      "}\n",
      Write(root, kPretty));

  // Dictionaries in a list stay at the list's depth.
  GenericValue list(GenericValueType::kList);
  GenericValue first(GenericValueType::kDictionary);
  first.SetDictEntry("a", GenericValue(1));
  GenericValue second(GenericValueType::kDictionary);
  second.SetDictEntry("b", GenericValue(2));
  list.GetList().push_back(first);
  list.GetList().push_back(second);
  EXPECT_EQ("[ {\n   \"a\": 1\n}, {\n   \"b\": 2\n} ]\n", Write(list, kPretty));

  GenericValue holder(GenericValueType::kDictionary);
  holder.SetDictEntry("l", list);
  // The list is written at depth 1, as the value of l, and passes that depth on, so the keys of
  // its dictionaries stand behind six blanks and their braces close behind three.
  EXPECT_EQ(
      "{\n   \"l\": [ {\n      \"a\": 1\n   }, {\n      \"b\": 2\n   } ]\n}\n",
      Write(holder, kPretty));
}

TEST(JsonWriterTest, KeysAreEscaped) {
  GenericValue root(GenericValueType::kDictionary);
  // The byte FF is not valid UTF-8, so it becomes U+FFFD, which is EF BF BD in the output.
  root.SetDictEntry("<\"\n\xff", GenericValue(1));
  EXPECT_EQ("{\"\\u003C\\\"\\n\xef\xbf\xbd\":1}", Write(root, kCompact));
}

TEST(JsonWriterTest, BinaryValues) {
  GenericValue root(GenericValueType::kDictionary);
  root.SetDictEntry("a", GenericValue(GenericValueType::kBinary));
  root.SetDictEntry("b", GenericValue(1));
  GenericValue* list =
      root.SetDictEntry("c", GenericValue(GenericValueType::kList));
  // Binary values stand at both ends, so a comma put after a skipped first element or before a
  // skipped last one would show.
  list->GetList().emplace_back(GenericValueType::kBinary);
  list->GetList().emplace_back(2);
  list->GetList().emplace_back(GenericValueType::kBinary);

  // Omitted: skipped with their keys, and no stray separators.
  JsonWriter::Options omit = {.omit_binary_values = true};
  std::string out;
  EXPECT_TRUE(JsonWriter::Write(root, omit, &out));
  EXPECT_EQ("{\"b\":1,\"c\":[2]}", out);
  omit.pretty_print = true;
  EXPECT_TRUE(JsonWriter::Write(root, omit, &out));
  EXPECT_EQ("{\n   \"b\": 1,\n   \"c\": [ 2 ]\n}\n", out);

  // Not omitted: the result is false, the rest is still written.
  EXPECT_FALSE(JsonWriter::Write(root, kCompact, &out));
  EXPECT_EQ("{\"a\":,\"b\":1,\"c\":[,2,]}", out);
  EXPECT_FALSE(JsonWriter::Write(root, kPretty, &out));
  // In the list, the last comma is followed by its own blank, then nothing for the value, then the
  // blank before the bracket.
  EXPECT_EQ("{\n   \"a\": ,\n   \"b\": 1,\n   \"c\": [ , 2,  ]\n}\n", out);
}

TEST(JsonWriterTest, WriteReplacesAndWriteValueAppends) {
  std::string out = "old";
  EXPECT_TRUE(JsonWriter::Write(GenericValue(7), kCompact, &out));
  EXPECT_EQ("7", out);

  GenericValue dict(GenericValueType::kDictionary);
  dict.SetDictEntry("k", GenericValue(1));
  out = "x";
  JsonWriter writer(kPretty, &out);
  EXPECT_TRUE(writer.WriteValue(dict, 1));
  // The opening brace gets no indentation. The key stands at depth 2, the closing brace at depth
  // 1, and no newline follows.
  EXPECT_EQ("x{\n      \"k\": 1\n   }", out);
}

}  // namespace
