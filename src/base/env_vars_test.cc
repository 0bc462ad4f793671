/*
 * Exercises lookups, the second spelling and changes against the real process environment.
 * Variables are created through the fixture, which remembers their names and removes them after
 * each test so that later tests do not find them.
 */
#include "base/env_vars.h"

#include <stdlib.h>

#include <string>

#include "gtest/gtest.h"

namespace {

// Sets the given variables for one test and removes them afterwards.
class EnvVarsTest : public testing::Test {
 protected:
  // A failed assertion here leaves only this helper, not the calling test, and the name is then
  // not remembered.
  void Put(const char* name, const char* value) {
    ASSERT_EQ(0, setenv(name, value, 1));
    names_.push_back(name);
  }
  // Unsetting a name that the test has already removed is harmless.
  void TearDown() override {
    for (const std::string& name : names_) unsetenv(name.c_str());
  }

 private:
  std::vector<std::string> names_;
};

}  // namespace

TEST_F(EnvVarsTest, GetTriesOnlyTheOtherCaseOfTheFirstLetter) {
  Put("QB_TEST_EDITOR", "upper");
  Put("qb_test_shell", "lower");
  Put("QB_TEST_MIXED", "mixed");
  Put("_QB_TEST_X", "underscore");
  Put("1QB_TEST_X", "digit");

  struct Case {
    const char* name;
    bool found;
    const char* value;
  } cases[] = {
      {"QB_TEST_EDITOR", true, "upper"},
      // Lower-case first letter: the whole name upper-cased.
      {"qb_test_editor", true, "upper"},
      {"qB_tEsT_eDiToR", true, "upper"},
      // Upper-case first letter: the whole name lower-cased.
      {"QB_TEST_SHELL", true, "lower"},
      {"Qb_Test_Shell", true, "lower"},
      // 'Qb_test_mixed' tries 'qb_test_mixed' only, never 'QB_TEST_MIXED'.
      {"Qb_test_mixed", false, ""},
      // No letter first: no second spelling.
      {"_qb_test_x", false, ""},
      {"1qb_test_x", false, ""},
      {"", false, ""},
  };
  EnvVars env;
  for (const Case& c : cases) {
    // A marker value, to show that a failed lookup does not write to the output string.
    std::string value = "untouched";
    EXPECT_EQ(c.found, env.Get(c.name, &value)) << c.name;
    EXPECT_EQ(c.found ? c.value : "untouched", value) << c.name;
    EXPECT_EQ(c.found, env.Get(c.name, nullptr)) << c.name;
    EXPECT_EQ(c.found, env.Has(c.name)) << c.name;
  }
}

// With both spellings present, each lookup must return its own value, so the second spelling is
// tried only after a miss.
TEST_F(EnvVarsTest, ExactSpellingWins) {
  Put("qb_test_both", "lower");
  Put("QB_TEST_BOTH", "upper");
  EnvVars env;
  std::string value;
  EXPECT_TRUE(env.Get("qb_test_both", &value));
  EXPECT_EQ("lower", value);
  EXPECT_TRUE(env.Get("QB_TEST_BOTH", &value));
  EXPECT_EQ("upper", value);
}

TEST_F(EnvVarsTest, SetAndUnset) {
  Put("QB_TEST_SET", "old");  // Registered for clean-up.
  EnvVars env;
  EXPECT_TRUE(env.Set("QB_TEST_SET", "new"));
  std::string value;
  EXPECT_TRUE(env.Get("QB_TEST_SET", &value));
  EXPECT_EQ("new", value);
  // An empty value still counts as set, unlike a removed variable.
  EXPECT_TRUE(env.Set("QB_TEST_SET", ""));
  EXPECT_TRUE(env.Get("QB_TEST_SET", &value));
  EXPECT_EQ("", value);

  EXPECT_TRUE(env.Unset("QB_TEST_SET"));
  EXPECT_FALSE(env.Has("QB_TEST_SET"));
  EXPECT_FALSE(env.Has("qb_test_set"));

  // setenv rejects an empty name and a name containing '='.
  EXPECT_FALSE(env.Set("", "x"));
  EXPECT_FALSE(env.Set("A=B", "x"));
}
