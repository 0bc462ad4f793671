/*
 * Checks how a config merges the values of its sub-configs and how it keeps the JSON texts made
 * from them. The fixture builds configs by hand and owns them. A test of merging links sub-configs
 * with AddSubConfig(), resolves them before the configs that include them, then reads the results.
 * That order matters because OnResolved() copies the sub-configs' values at that moment and does
 * not look at them again.
 */
#include "model/config.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/err.h"
#include "model/label.h"

namespace {

class ConfigTest : public testing::Test {
 protected:
  // A config "//c:<name>" with the given cflags, not resolved yet: the tests
  // resolve it themselves once its sub-configs are in.
  Config* MakeUnresolvedConfig(const std::string& name,
                               std::vector<std::string> cflags) {
    configs_.push_back(std::make_unique<Config>(
        nullptr, Label(SourceDir("//c/"), name), std::set<SourceFile>()));
    configs_.back()->own_values().cflags() = std::move(cflags);
    return configs_.back().get();
  }

  // Adds `sub` to `config`'s sub-configs, already resolved as the builder
  // leaves it.
  static void AddSubConfig(Config* config, const Config* sub) {
    // The label alone is not enough: OnResolved() stops on a CHECK when the pair's config pointer
    // is null.
    LabelConfigPair pair(sub->label());
    pair.ptr = sub;
    config->configs().PushBack(pair);
  }

  static void Resolve(Config* config) {
    Err err;
    EXPECT_TRUE(config->OnResolved(&err));
    EXPECT_FALSE(err.has_error());
    EXPECT_TRUE(config->resolved());
  }

  // Growing the vector moves only the owning pointers, so the raw Config pointers handed to the
  // tests stay valid until the fixture goes away.
  std::vector<std::unique_ptr<Config>> configs_;
};

TEST_F(ConfigTest, FlattensSubConfigsDepthFirst) {
  Config* a = MakeUnresolvedConfig("a", {"-a"});
  Config* b = MakeUnresolvedConfig("b", {"-b"});
  Config* c = MakeUnresolvedConfig("c", {"-a"});
  Config* d = MakeUnresolvedConfig("d", {"-d"});
  AddSubConfig(b, d);
  AddSubConfig(a, b);
  AddSubConfig(a, c);
  // b has to come before a: until b is resolved its resolved_values() is the still empty composite
  // set, and a would lose both -b and -d.
  for (Config* config : {d, b, c, a}) Resolve(config);

  // Own -a first, then b's resolved {-b, -d}, then c's -a. The second -a stays, since merging
  // appends without dropping repeats.
  const std::vector<std::string> kExpected = {"-a", "-b", "-d", "-a"};
  EXPECT_EQ(kExpected, a->resolved_values().cflags());
  // The merge works on a copy, so a's own list must not have grown.
  const std::vector<std::string> kOwn = {"-a"};
  EXPECT_EQ(kOwn, a->own_values().cflags());
  const std::vector<std::string> kB = {"-b", "-d"};
  EXPECT_EQ(kB, b->resolved_values().cflags());
}

TEST_F(ConfigTest, WithoutSubConfigsAnswersOwnValues) {
  Config* a = MakeUnresolvedConfig("a", {"-a"});
  // Addresses are compared, not contents: without sub-configs no merged copy is read, whether or
  // not the config is resolved yet.
  EXPECT_EQ(&a->own_values(), &a->resolved_values());
  Resolve(a);
  EXPECT_EQ(&a->own_values(), &a->resolved_values());
  const Item* item = a;
  EXPECT_EQ(a, item->AsConfig());
  EXPECT_EQ(nullptr, item->AsToolchain());
}

TEST_F(ConfigTest, EveryListIsMergedWithItsElementType) {
  Config* a = MakeUnresolvedConfig("a", {});
  Config* b = MakeUnresolvedConfig("b", {});
  a->own_values().libs().push_back(LibFile("z"));
  b->own_values().libs().push_back(LibFile(SourceFile("//lib/libb.a")));
  b->own_values().externs().push_back({"krate", LibFile("krate")});
  b->own_values().include_dirs().push_back(SourceDir("//inc/"));
  b->own_values().inputs().push_back(SourceFile("//in.txt"));
  AddSubConfig(a, b);
  Resolve(b);
  Resolve(a);

  const ConfigValues& merged = a->resolved_values();
  // Own items come before those of the sub-config, and each library keeps its kind: z stays a
  // plain name, libb.a a source file.
  ASSERT_EQ(2u, merged.libs().size());
  EXPECT_EQ("z", merged.libs()[0].name());
  EXPECT_TRUE(merged.libs()[1].is_source_file());
  EXPECT_EQ(SourceFile("//lib/libb.a"), merged.libs()[1].source_file());
  ASSERT_EQ(1u, merged.externs().size());
  EXPECT_EQ("krate", merged.externs()[0].first);
  EXPECT_EQ(std::vector<SourceDir>{SourceDir("//inc/")}, merged.include_dirs());
  EXPECT_EQ(std::vector<SourceFile>{SourceFile("//in.txt")}, merged.inputs());
}

TEST_F(ConfigTest, PrecompiledHeaderFromFirstSubConfigThatHasOne) {
  // Listed first without a header, so that the search has to go on past it to the next sub-config.
  Config* none = MakeUnresolvedConfig("none", {});
  Config* first = MakeUnresolvedConfig("first", {});
  first->own_values().set_precompiled_header("first.h");
  first->own_values().set_precompiled_source(SourceFile("//first.cc"));
  Config* second = MakeUnresolvedConfig("second", {});
  second->own_values().set_precompiled_header("second.h");
  Config* composite = MakeUnresolvedConfig("composite", {});
  Config* own = MakeUnresolvedConfig("own", {});
  own->own_values().set_precompiled_header("own.h");
  for (Config* parent : {composite, own}) {
    AddSubConfig(parent, none);
    AddSubConfig(parent, first);
    AddSubConfig(parent, second);
  }
  for (Config* config : {none, first, second, composite, own}) Resolve(config);

  EXPECT_EQ("first.h", composite->resolved_values().precompiled_header());
  EXPECT_EQ(SourceFile("//first.cc"),
            composite->resolved_values().precompiled_source());
  // With own.h set, the config already uses precompiled headers before the first sub-config is
  // looked at. It therefore takes nothing from them, and its source stays null instead of pairing
  // own.h with first.cc.
  EXPECT_EQ("own.h", own->resolved_values().precompiled_header());
  EXPECT_TRUE(own->resolved_values().precompiled_source().is_null());
}

// The kept text is the JSON string of the label without its toolchain,
// escaped, and made once: later readers get the very same text.
TEST_F(ConfigTest, QuotedJsonLabelIsEscapedAndKept) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // The expected texts include the surrounding quotes; a quote or backslash within the name gains
  // one backslash before it.
  const Case cases[] = {
      {"plain", "\"//c:plain\""},
      {"q\"uote", "\"//c:q\\\"uote\""},
      {"back\\slash", "\"//c:back\\\\slash\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config* config = MakeUnresolvedConfig(c.name, {});
    Resolve(config);
    const std::string& text = config->QuotedJsonLabel();
    EXPECT_EQ(c.expected, text);
    EXPECT_EQ(&text, &config->QuotedJsonLabel());
  }
}

// The kept items are those of the resolved values, sub-configs included,
// escaped and joined as a JSON list writes them; an empty dir is null.
TEST_F(ConfigTest, KeptJsonItemTextsJoinResolvedValues) {
  Config* sub = MakeUnresolvedConfig("sub", {});
  sub->own_values().defines() = {"S=\"s\""};
  sub->own_values().include_dirs() = {SourceDir("//sub/")};
  Config* top = MakeUnresolvedConfig("top", {});
  top->own_values().defines() = {"A", "B=<b>"};
  top->own_values().include_dirs() = {SourceDir(), SourceDir("//a b/")};
  Config* none = MakeUnresolvedConfig("none", {});
  AddSubConfig(top, sub);
  for (Config* config : {sub, top, none}) Resolve(config);

  // The first call fixes the texts for the life of the config, so it has to come after Resolve().
  const Config::JsonItemTexts& texts = top->KeptJsonItemTexts();
  EXPECT_EQ("\"A\", \"B=\\u003Cb>\", \"S=\\\"s\\\"\"", texts.defines);
  EXPECT_EQ("null, \"//a b/\", \"//sub/\"", texts.include_dirs);
  EXPECT_EQ(&texts, &top->KeptJsonItemTexts());
  // With no items the text is empty, with no brackets or null, so it can stand between the
  // brackets of a list.
  EXPECT_EQ("", none->KeptJsonItemTexts().defines);
  EXPECT_EQ("", none->KeptJsonItemTexts().include_dirs);
}

}  // namespace
