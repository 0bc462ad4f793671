/*
 * Exercises the value tree through its public interface, from construction and key order to path
 * lookup, removal, merging, copying and moving. Small builder helpers assemble trees from
 * literals, and a text rendering turns a whole tree into one string, so a single comparison checks
 * structure, order and contents together. Several cases also hold raw pointers into a tree to show
 * which changes leave them valid. The last case covers misuse, which must end the process.
 */
#include "base/values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The elements of an initializer_list are const, so each value is copied in. Going through
// SetDictEntry means entries may be listed in any order, and a repeated key keeps its last value.
GenericValue Dict(
    std::initializer_list<std::pair<const char*, GenericValue>> entries) {
  GenericValue dict(GenericValueType::kDictionary);
  for (const auto& [key, value] : entries) dict.SetDictEntry(key, value);
  return dict;
}

// Elements are copied for the same reason, and keep the order in which they are listed.
GenericValue List(std::initializer_list<GenericValue> elements) {
  GenericValue list(GenericValueType::kList);
  for (const GenericValue& element : elements)
    list.GetList().push_back(element);
  return list;
}

// A compact text form of a tree, enough to compare trees in assertions.
std::string Describe(const GenericValue& value) {
  switch (value.type()) {
    case GenericValueType::kNone:
      return "null";
    case GenericValueType::kBoolean:
      return value.GetBool() ? "true" : "false";
    case GenericValueType::kInteger:
      return std::to_string(value.GetInt());
    case GenericValueType::kString:
      return "'" + value.GetString() + "'";
    case GenericValueType::kBinary:
      // Only the byte count is shown, so two binary values of equal size look the same.
      return "bin" + std::to_string(value.GetBinary().size());
    case GenericValueType::kDictionary: {
      std::string out = "{";
      for (const auto& [key, entry] : value.GetDict()) {
        // A size above 1 means something follows the opening brace. This holds even after an empty
        // key, since its colon is already written: {:'inner',b:5}.
        if (out.size() > 1) out += ",";
        out += key + ":" + Describe(*entry);
      }
      return out + "}";
    }
    case GenericValueType::kList: {
      std::string out = "[";
      for (const GenericValue& element : value.GetList()) {
        if (out.size() > 1) out += ",";
        out += Describe(element);
      }
      return out + "]";
    }
  }
  // Reached only if the type matches none of the cases.
  return "?";
}

// Returns the keys in stored order without sorting them, so a test can see the dictionary's own
// order.
std::vector<std::string> Keys(const GenericValue& dict) {
  std::vector<std::string> keys;
  for (const auto& entry : dict.GetDict()) keys.push_back(entry.first);
  return keys;
}

TEST(GenericValueTest, ConstructionGivesTypeAndPayload) {
  EXPECT_EQ(GenericValueType::kNone, GenericValue().type());
  EXPECT_TRUE(GenericValue(true).GetBool());
  EXPECT_EQ(-7, GenericValue(-7).GetInt());
  // A literal must not decay to the boolean constructor.
  EXPECT_EQ("text", GenericValue("text").GetString());
  // The explicit length keeps the embedded zero byte; the const char* constructor would stop after
  // "a".
  EXPECT_EQ(std::string("a\0b", 3),
            GenericValue(std::string_view("a\0b", 3)).GetString());

  const GenericValueType kTypes[] = {
      GenericValueType::kNone,    GenericValueType::kBoolean,
      GenericValueType::kInteger, GenericValueType::kString,
      GenericValueType::kBinary,  GenericValueType::kDictionary,
      GenericValueType::kList};
  // type() is the variant's index, so this loop fails if the order of the payload alternatives and
  // the enum numbers drift apart.
  for (GenericValueType type : kTypes) {
    GenericValue value(type);
    EXPECT_EQ(type, value.type());
    EXPECT_EQ(type == GenericValueType::kDictionary, value.is_dict());
    EXPECT_EQ(type == GenericValueType::kList, value.is_list());
  }
  EXPECT_EQ("{}", Describe(GenericValue(GenericValueType::kDictionary)));
  EXPECT_EQ("[]", Describe(GenericValue(GenericValueType::kList)));
  EXPECT_EQ(0, GenericValue(GenericValueType::kInteger).GetInt());
}

TEST(GenericValueTest, KeysSortBytewiseWhateverTheInsertionOrder) {
  std::vector<std::string> keys = {"b", "a", "B", "ab", "\xc3\xa9", "~"};
  // next_permutation returns false after the last order in sorted sequence, so starting sorted
  // makes the loop cover all 720 orders of the six keys.
  std::sort(keys.begin(), keys.end());
  // Bytes compare as unsigned: "B" is 0x42, "a" 0x61, "~" 0x7e, and the last key starts with 0xc3.
  // A signed comparison would put that one first. "ab" follows "a" because a prefix sorts before
  // the longer key.
  const std::vector<std::string> kExpected = {"B", "a", "ab",
                                              "b", "~", "\xc3\xa9"};
  do {
    GenericValue dict(GenericValueType::kDictionary);
    for (const std::string& key : keys) dict.SetDictEntry(key, GenericValue(1));
    ASSERT_EQ(kExpected, Keys(dict));
  } while (std::next_permutation(keys.begin(), keys.end()));
}

TEST(GenericValueTest, SetDictEntryReplacesInPlace) {
  GenericValue dict = Dict(
      {{"a", GenericValue(1)}, {"b", GenericValue(2)}, {"c", GenericValue(3)}});
  GenericValue* c = nullptr;
  // Taken before any change, so that the check at the end covers both the replacement of "b" and
  // the growth.
  ASSERT_TRUE(dict.FindByPath("c", &c));
  GenericValue* b = dict.SetDictEntry("b", GenericValue("two"));
  EXPECT_EQ("{a:1,b:'two',c:3}", Describe(dict));
  GenericValue* found = nullptr;
  ASSERT_TRUE(dict.FindByPath("b", &found));
  EXPECT_EQ(b, found);

  // Values are allocated one by one: growth of the entry vector leaves
  // pointers to them valid.
  for (int i = 0; i < 100; ++i)
    dict.SetDictEntry("k" + std::to_string(i), GenericValue(i));
  EXPECT_EQ(3, c->GetInt());
}

TEST(GenericValueTest, EmplaceKeepsExistingValue) {
  GenericValue::DictStorage dict;
  auto first = std::make_unique<GenericValue>(1);
  auto [it, inserted] = dict.Emplace("k", std::move(first));
  EXPECT_TRUE(inserted);
  // The dictionary has taken the value over, which leaves the caller's pointer null.
  EXPECT_EQ(nullptr, first);
  EXPECT_EQ("k", it->first);

  auto second = std::make_unique<GenericValue>(2);
  auto [again, inserted_again] = dict.Emplace("k", std::move(second));
  EXPECT_FALSE(inserted_again);
  ASSERT_NE(nullptr, second);  // The offered value stays with the caller.
  EXPECT_EQ(2, second->GetInt());
  EXPECT_EQ(1, again->second->GetInt());
  EXPECT_EQ(1u, dict.size());

  auto range = dict.EqualRange("k");
  EXPECT_EQ(1, range.second - range.first);
  // "j" would sort before "k", so the empty range lies at the start of the dictionary rather than
  // at its end.
  range = dict.EqualRange("j");
  EXPECT_EQ(range.first, range.second);
}

TEST(GenericValueTest, FindByPath) {
  // The key "" occurs at the top and inside "a" with different values, so the cases can tell which
  // level an empty path part was looked up in.
  GenericValue root = Dict({
      {"list", List({GenericValue(1)})},
      {"str", GenericValue("s")},
      {"empty", GenericValue(GenericValueType::kDictionary)},
      {"a", Dict({{"b", GenericValue(5)}, {"", GenericValue("inner")}})},
      {"", GenericValue("outer")},
  });
  struct Case {
    const char* path;
    const char* found;  // Null when the lookup must fail.
  };
  // The failures differ in where they stop: "missing.b" at an absent first key, "list.b", "str.b"
  // and "a.b.c" at a value that is no dictionary, "empty.b" and "a.c" at the last key. ".b" finds
  // the outer "" but cannot descend into a string.
  const Case kCases[] = {
      {"missing.b", nullptr}, {"list.b", nullptr},     {"str.b", nullptr},
      {"empty.b", nullptr},   {"a.c", nullptr},        {"a.b.c", nullptr},
      {"a.b", "5"},           {"a", "{:'inner',b:5}"}, {"a.", "'inner'"},
      {"", "'outer'"},        {".b", nullptr},
  };
  for (const Case& c : kCases) {
    const GenericValue* out = nullptr;
    bool found =
        static_cast<const GenericValue&>(root).FindByPath(c.path, &out);
    if (c.found) {
      ASSERT_TRUE(found) << c.path;
      EXPECT_EQ(c.found, Describe(*out)) << c.path;
    } else {
      EXPECT_FALSE(found) << c.path;
      // A failed lookup must leave the out pointer as it was.
      EXPECT_EQ(nullptr, out) << c.path;
    }
  }

  // The mutable form points into the tree.
  GenericValue* b = nullptr;
  // Assigning through `b` changes the stored value itself, which the description of "a" then
  // shows.
  ASSERT_TRUE(root.FindByPath("a.b", &b));
  *b = GenericValue(6);
  EXPECT_EQ("{:'inner',b:6}",
            Describe(*root.GetDict().EqualRange("a").first->second));
}

TEST(GenericValueTest, RemoveByPath) {
  GenericValue root =
      Dict({{"a", Dict({{"b", Dict({{"c", GenericValue(1)}})}})},
            {"x", GenericValue(2)},
            {"y", GenericValue(3)}});

  std::unique_ptr<GenericValue> out;
  EXPECT_TRUE(root.RemoveByPath("a.b.c", &out));
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(1, out->GetInt());
  // The emptied dictionary stays.
  EXPECT_EQ("{a:{b:{}},x:2,y:3}", Describe(root));

  // These fail in different ways: "a.b.c" and "nope" lack the final key, "a.nope.c" and "a.b.c.d"
  // lack the dictionary that should hold it, and "x.z" has the integer 2 in its place. `out` still
  // holds the 1 from the first removal.
  const char* kMissing[] = {"a.b.c", "nope", "a.nope.c", "x.z", "a.b.c.d"};
  for (const char* path : kMissing) {
    EXPECT_FALSE(root.RemoveByPath(path, &out)) << path;
    ASSERT_NE(nullptr, out) << path;  // Untouched.
    EXPECT_EQ(1, out->GetInt()) << path;
  }
  EXPECT_EQ("{a:{b:{}},x:2,y:3}", Describe(root));

  // Without an out holder the value is destroyed; later entries move down.
  EXPECT_TRUE(root.RemoveByPath("x", nullptr));
  EXPECT_EQ("{a:{b:{}},y:3}", Describe(root));
  // `out` is reused: the integer it held is destroyed and the whole subtree under "a" takes its
  // place.
  EXPECT_TRUE(root.RemoveByPath("a", &out));
  EXPECT_EQ("{b:{}}", Describe(*out));
  EXPECT_EQ("{y:3}", Describe(root));
}

TEST(GenericValueTest, MergeDict) {
  struct Case {
    GenericValue receiver;
    GenericValue other;
    const char* merged;
  };
  // In order: two dictionaries under one key are joined, a plain value replaces a dictionary, a
  // dictionary replaces a plain value, lists are replaced rather than joined while other keys
  // stay, and joining reaches a third level.
  const Case kCases[] = {
      {Dict({{"x", Dict({{"z", GenericValue(2)}})}}),
       Dict({{"x", Dict({{"y", GenericValue(1)}})}}), "{x:{y:1,z:2}}"},
      {Dict({{"x", Dict({{"z", GenericValue(2)}})}}),
       Dict({{"x", GenericValue(3)}}), "{x:3}"},
      {Dict({{"x", GenericValue(3)}}),
       Dict({{"x", Dict({{"y", GenericValue(1)}})}}), "{x:{y:1}}"},
      {Dict({{"keep", GenericValue(1)}, {"l", List({GenericValue(1)})}}),
       Dict({{"l", List({GenericValue(2)})}, {"new", GenericValue("n")}}),
       "{keep:1,l:[2],new:'n'}"},
      {Dict({{"a", Dict({{"b", Dict({{"c", GenericValue(1)}})}})}}),
       Dict({{"a", Dict({{"b", Dict({{"d", GenericValue(2)}})}})}}),
       "{a:{b:{c:1,d:2}}}"},
  };
  for (const Case& c : kCases) {
    // The table is const and MergeDict changes its receiver, so each case works on a copy.
    GenericValue receiver = c.receiver;
    std::string other_before = Describe(c.other);
    receiver.MergeDict(&c.other);
    EXPECT_EQ(c.merged, Describe(receiver));
    EXPECT_EQ(other_before, Describe(c.other));
  }

  // What was merged in is a copy.
  GenericValue receiver(GenericValueType::kDictionary);
  GenericValue other = Dict({{"d", Dict({{"e", GenericValue(1)}})}});
  receiver.MergeDict(&other);
  // Replacing "d" destroys the subtree that was merged from, so the receiver would show it if it
  // shared anything.
  other.SetDictEntry("d", GenericValue(0));
  EXPECT_EQ("{d:{e:1}}", Describe(receiver));
}

TEST(GenericValueTest, CopyIsDeepAndMoveEmptiesTheSource) {
  GenericValue source = Dict({{"d", Dict({{"e", GenericValue("v")}})},
                              {"l", List({GenericValue(1)})}});
  GenericValue copy = source;
  GenericValue* e = nullptr;
  ASSERT_TRUE(copy.FindByPath("d.e", &e));
  // Changing and removing parts of the copy must not show in the source, at either level of the
  // tree.
  e->GetString() = "changed";
  copy.RemoveByPath("l", nullptr);
  EXPECT_EQ("{d:{e:'v'},l:[1]}", Describe(source));
  EXPECT_EQ("{d:{e:'changed'}}", Describe(copy));

  copy = source;
  EXPECT_EQ(Describe(source), Describe(copy));

  GenericValue moved = std::move(source);
  EXPECT_EQ("{d:{e:'v'},l:[1]}", Describe(moved));
  // A moved-from value keeps its type, so GetDict() on it does not abort and returns an empty
  // dictionary.
  EXPECT_EQ(GenericValueType::kDictionary, source.type());
  EXPECT_TRUE(source.GetDict().empty());

  GenericValue list = List({GenericValue("x")});
  // The target starts as a none value: assignment takes over the type along with the payload.
  GenericValue target;
  target = std::move(list);
  EXPECT_EQ("['x']", Describe(target));
  EXPECT_TRUE(list.is_list());
  EXPECT_TRUE(list.GetList().empty());

  GenericValue str("abc");
  GenericValue str_moved(std::move(str));
  EXPECT_EQ(GenericValueType::kString, str.type());
  EXPECT_EQ("", str.GetString());

  // Assigning a value its own subtree keeps the subtree alive long enough.
  GenericValue nested = Dict({{"inner", Dict({{"k", GenericValue(1)}})}});
  GenericValue* inner = nullptr;
  ASSERT_TRUE(nested.FindByPath("inner", &inner));
  // The assignment destroys the value `inner` points to, so the pointer is set anew before each
  // later use.
  nested = *inner;
  EXPECT_EQ("{k:1}", Describe(nested));
  ASSERT_TRUE(nested.FindByPath("k", &inner));
  GenericValue outer = Dict({{"inner", Dict({{"k", GenericValue(2)}})}});
  ASSERT_TRUE(outer.FindByPath("inner", &inner));
  // The move form has to take the payload out of `inner` before the old entries of `outer`, which
  // own it, are destroyed.
  outer = std::move(*inner);
  EXPECT_EQ("{k:2}", Describe(outer));
}

TEST(GenericValueTest, AppendStringItem) {
  GenericValue list(GenericValueType::kList);
  list.AppendStringItem("a");
  // Embedded zero bytes must survive, as the list stores the full length of the view.
  list.AppendStringItem(std::string_view("b\0c", 3));
  ASSERT_EQ(2u, list.GetList().size());
  EXPECT_EQ("a", list.GetList()[0].GetString());
  EXPECT_EQ(std::string("b\0c", 3), list.GetList()[1].GetString());
}

// EXPECT_DEATH runs its statement in a child process and matches stderr against a regular
// expression, hence the escaped parentheses and dots. The first two calls fail their own CHECK,
// which prints the condition; the last two fail inside the typed accessors.
TEST(GenericValueDeathTest, MisuseAborts) {
  GenericValue list(GenericValueType::kList);
  EXPECT_DEATH(list.SetDictEntry("k", GenericValue(1)),
               "Check failed: is_dict\\(\\)\\. ");
  GenericValue dict(GenericValueType::kDictionary);
  EXPECT_DEATH(dict.MergeDict(&list),
               "Check failed: dictionary->is_dict\\(\\)\\. ");
  EXPECT_DEATH(dict.AppendStringItem("x"), "Not a list");
  EXPECT_DEATH(GenericValue(1).GetString(), "Not a string");
}

}  // namespace
