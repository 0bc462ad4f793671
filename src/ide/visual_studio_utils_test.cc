/*
 * Pins the Visual Studio helpers with tables of inputs and expected texts, where each loop traces
 * its input to identify a failing row. The GUID rows hold exact values because a GUID is the
 * identity of an entry in the generated files: a change in what is hashed would give existing
 * entries new identities.
 */
#include "ide/visual_studio_utils.h"

#include <string>

#include "gtest/gtest.h"

namespace {

// Seed and text are hashed as one string, so "a/b" with the filter seed is the digest of
// "filtera/b".
TEST(VisualStudioUtilsTest, MakeVisualStudioGuid) {
  const struct {
    const char* text;
    const char* seed;
    const char* expected;
  } cases[] = {
      // The MD5 of the empty text.
      {"", "", "{D41D8CD9-8F00-B204-E980-0998ECF8427E}"},
      {"/src/a/a.vcxproj", kGuidSeedProject,
       "{BD55A8D6-1536-C25D-40D5-DF5CA325E2A0}"},
      {"/src/a", kGuidSeedFolder, "{9E4DA0CD-365A-33AF-F7F5-EB12871AE32C}"},
      {"a/b", kGuidSeedFilter, "{F1B5AAF3-6D9D-E440-2AF6-C0E77C4D31BC}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, MakeVisualStudioGuid(c.text, c.seed));
  }
  // The seed goes first, so moving text between seed and text changes it.
  EXPECT_NE(MakeVisualStudioGuid("a/b", "filter"),
            MakeVisualStudioGuid("a/b", "folder"));
}

// An empty result has two causes: "a" has no separator, while in "/src" nothing stands before it.
// Callers cannot tell the two apart.
TEST(VisualStudioUtilsTest, ParentPathOf) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"", ""},      {"a", ""},         {"/", ""},
      {"a/", ""},    {"a/b", "a"},      {"a/b/c.cc", "a/b"},
      {"a\\b", "a"}, {"a/b\\c", "a/b"}, {"/src/a/", "/src"},
      {"/src", ""},  {"../x.cc", ".."}, {"C:\\a", "C:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.expected, ParentPathOf(c.path));
  }
}

// A "\" is accepted as the end of the path, but only "/" separates components, so "C:\a\" loses
// its last character and is otherwise returned whole.
TEST(VisualStudioUtilsTest, LastPathComponent) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"", ""},         {"/", ""},  {"/src", "src"},      {"/src/a", "a"},
      {"/src/a/", "a"}, {"a", "a"}, {"C:\\a\\", "C:\\a"}, {"/x/C:\\a", "C:\\a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.expected, LastPathComponent(c.path));
  }
}

// Both functions give the same text in all these rows. The apostrophe needs no escape because the
// values stand between double quotes.
TEST(VisualStudioUtilsTest, Escaping) {
  const struct {
    std::string text;
    std::string attribute;
    std::string define;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d"},
      {"say \"hi\"", "say &quot;hi&quot;", "say &quot;hi&quot;"},
      {"it's", "it's", "it's"},
      {"t\tl\nc\r", "t&#9;l&#10;c&#13;", "t&#9;l&#10;c&#13;"},
      {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
      // Bytes no XML document can hold must not make the file unreadable.
      {"bad\xFF", "bad\xEF\xBF\xBD", "bad\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.attribute, EscapeXmlAttribute(c.text));
    EXPECT_EQ(c.define, EscapeXmlDefine(c.text));
  }
}

// Parentheses stay as they are: once the "$", "@" or "%" before them is escaped, MSBuild sees no
// reference.
TEST(VisualStudioUtilsTest, EscapeMsBuild) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"plain_TEXT-1.0/x\\y", "plain_TEXT-1.0/x\\y"},
      {"LUA_PATH=\"./?.lua;./lua modules/?.lua\"",
       "LUA_PATH=\"./?.lua%3B./lua modules/?.lua\""},
      // An escape already in the text stays text: MSBuild unescapes once.
      {"100%", "100%25"},
      {"a%3Bb", "a%253Bb"},
      {"$(OutDir)@(Items)%(Meta)", "%24(OutDir)%40(Items)%25(Meta)"},
      // Quotes, "*" and "?" mean nothing in a value and stay as they are.
      {"it's *.?", "it's *.?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, EscapeMsBuild(c.text));
  }
}

}  // namespace
