#include "model/visibility.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "lang/scope.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/item.h"
#include "model/settings.h"

namespace {

Label L(const char* dir, const char* name) {
  return Label(SourceDir(dir), name);
}

Value StringList(const std::vector<std::string>& texts) {
  Value list(nullptr, ValueType::kList);
  for (const std::string& text : texts)
    list.list_value().push_back(Value(nullptr, text));
  return list;
}

// An item defined in a scope of the directory "//a/".
class VisibilityTest : public testing::Test {
 protected:
  VisibilityTest()
      : settings_(&build_settings_, ""),
        scope_(&settings_),
        item_(&settings_, L("//a/", "item"), {}) {
    scope_.SetSourceDir(SourceDir("//a/"));
  }

  // Sets the item's visibility from a "visibility" variable of `value`.
  bool SetFrom(Value value, Err* err) {
    scope_.SetValue("visibility", std::move(value), nullptr);
    return Visibility::Set(&item_, &scope_, err);
  }

  BuildSettings build_settings_;
  Settings settings_;
  Scope scope_;
  Item item_;
};

TEST_F(VisibilityTest, PublicWithoutVariable) {
  // A new item sees nothing until its creator sets the visibility.
  EXPECT_FALSE(item_.visibility().CanSeeMe(L("//a/", "x")));

  Err err;
  ASSERT_TRUE(Visibility::Set(&item_, &scope_, &err));
  const Visibility& visibility = item_.visibility();
  EXPECT_TRUE(visibility.CanSeeMe(L("//a/", "x")));
  EXPECT_TRUE(visibility.CanSeeMe(L("/usr/", "x")));
  EXPECT_TRUE(visibility.CanSeeMe(
      Label(SourceDir("//z/"), "x", SourceDir("//tc/"), "tc")));
  EXPECT_EQ("[\n  *\n]\n", visibility.Describe(0));

  GenericValue value = visibility.AsValue();
  ASSERT_TRUE(value.is_list());
  ASSERT_EQ(1u, value.GetList().size());
  EXPECT_EQ("*", value.GetList()[0].GetString());
}

TEST_F(VisibilityTest, SetFromList) {
  struct Case {
    std::vector<std::string> patterns;
    std::vector<Label> visible;
    std::vector<Label> invisible;
  } cases[] = {
      {{}, {}, {L("//a/", "x")}},
      {{":*"}, {L("//a/", "x")}, {L("//a/b/", "x"), L("//b/", "x")}},
      {{"//a/*"}, {L("//a/", "x"), L("//a/b/", "x")}, {L("//ab/", "x")}},
      {{"*"}, {L("//a/", "x"), L("/usr/", "y")}, {}},
      {{"//b:x", "//c/*"},
       {L("//b/", "x"), L("//c/d/", "e")},
       {L("//b/", "y")}},
  };
  for (const Case& c : cases) {
    Err err;
    ASSERT_TRUE(SetFrom(StringList(c.patterns), &err)) << err.message();
    EXPECT_EQ(c.patterns.size(), item_.visibility().patterns().size());
    for (const Label& label : c.visible)
      EXPECT_TRUE(item_.visibility().CanSeeMe(label))
          << label.GetUserVisibleName(false);
    for (const Label& label : c.invisible)
      EXPECT_FALSE(item_.visibility().CanSeeMe(label))
          << label.GetUserVisibleName(false);
  }
  // The variable was read, so it raises no "Assignment had no effect.".
  Err unused;
  EXPECT_TRUE(scope_.ReportUnusedValue(&unused));
}

// CanSeeMe() answers lists with a pattern matching everything without
// trying the patterns; it must say what trying them says, including after a
// list replaces another one.
TEST_F(VisibilityTest, CanSeeMeAgreesWithThePatterns) {
  const Label tc(SourceDir("//tc/"), "tc");
  const Label labels[] = {
      L("//a/", "x"),
      L("//b/", "x"),
      L("//a/b/", "y"),
      L("/usr/", "x"),
      L("//", "x"),
      Label(SourceDir("//a/"), "x", tc.dir(), tc.name()),
      Label(SourceDir("//z/"), "x", SourceDir("//other/"), "tc"),
  };
  const std::vector<std::string> lists[] = {
      {"*"},
      {"//b:x", "*"},
      {"*(//tc:tc)"},
      {"//*"},
      {"//*", "//b:x"},
      {"//a/*"},
      {":*"},
      {"//b:x"},
      {},
      {"*", "//*(//tc:tc)"},
  };
  auto agree = [&](const std::string& what) {
    const Visibility& visibility = item_.visibility();
    for (const Label& label : labels) {
      bool expected = false;
      for (const LabelPattern& pattern : visibility.patterns())
        expected = expected || pattern.Matches(label);
      EXPECT_EQ(expected, visibility.CanSeeMe(label))
          << what << " and " << label.GetUserVisibleName(true);
    }
  };
  for (const std::vector<std::string>& list : lists) {
    // Each list after a public one and after a narrow one.
    for (const char* before : {"*", "//b:x"}) {
      Err err;
      ASSERT_TRUE(SetFrom(StringList({before}), &err));
      ASSERT_TRUE(SetFrom(StringList(list), &err)) << err.message();
      std::string what = std::string(before) + " then [";
      for (const std::string& text : list) what += " " + text;
      agree(what + " ]");
    }
  }

  // A list that fails to parse after a public one keeps what it parsed.
  item_.visibility().SetPublic();
  agree("SetPublic");
  Err err;
  EXPECT_FALSE(SetFrom(StringList({"//b:*", "//a*"}), &err));
  agree("a failed list");
  EXPECT_FALSE(item_.visibility().CanSeeMe(L("//c/", "x")));
}

TEST_F(VisibilityTest, Describe) {
  Err err;
  ASSERT_TRUE(SetFrom(StringList({}), &err));
  EXPECT_EQ("[] (no visibility)\n", item_.visibility().Describe(4));
  EXPECT_EQ(0u, item_.visibility().AsValue().GetList().size());

  ASSERT_TRUE(SetFrom(StringList({"//foo/*", ":bar"}), &err));
  EXPECT_EQ("[\n  //foo/*\n  //a:bar\n]\n", item_.visibility().Describe(0));
  EXPECT_EQ("  [\n    //foo/*\n    //a:bar\n  ]\n",
            item_.visibility().Describe(2));
  GenericValue value = item_.visibility().AsValue();
  ASSERT_EQ(2u, value.GetList().size());
  EXPECT_EQ("//foo/*", value.GetList()[0].GetString());
  EXPECT_EQ("//a:bar", value.GetList()[1].GetString());
}

TEST_F(VisibilityTest, Errors) {
  Err err;
  EXPECT_FALSE(SetFrom(Value(nullptr, "//a/*"), &err));
  EXPECT_EQ("This is not a list.", err.message());
  EXPECT_TRUE(item_.visibility().patterns().empty());

  err = Err();
  EXPECT_FALSE(SetFrom(StringList({"//b:*", "//a*", "//c:*"}), &err));
  EXPECT_EQ("'*' must match full directories in a label pattern.",
            err.message());
  // What was parsed so far, then the default pattern of the bad entry.
  ASSERT_EQ(2u, item_.visibility().patterns().size());
  EXPECT_EQ("//b:*", item_.visibility().patterns()[0].Describe());
  EXPECT_TRUE(item_.visibility().patterns()[1].dir().is_null());
}

TEST_F(VisibilityTest, ReadsContainingScopeAndItsDirectory) {
  // The variable may come from a containing scope; patterns resolve against
  // the nearest directory up the chain.
  scope_.SetValue("visibility", StringList({":*"}), nullptr);
  Scope inner(&scope_);
  Err err;
  ASSERT_TRUE(Visibility::Set(&item_, &inner, &err));
  EXPECT_TRUE(item_.visibility().CanSeeMe(L("//a/", "x")));
  EXPECT_FALSE(item_.visibility().CanSeeMe(L("//", "x")));
}

}  // namespace
