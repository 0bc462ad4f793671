/*
 * Compares the JSON text of DescribeConfig() with whole expected strings, for configs built in
 * memory. Add() creates configs that the fixture owns, AddSub() links them and Resolve() merges
 * their values. Values and links have to be in place before Resolve(), and descriptions are taken
 * after it.
 */
#include "description/config_description_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json_writer.h"
#include "lang/err.h"
#include "model/config.h"
#include "model/test_with_scope.h"

namespace {

// ASSERT_TRUE works only in functions returning void, so a failed write is recorded here and the
// comparison still runs.
std::string Json(const GenericValue& value) {
  std::string text;
  EXPECT_TRUE(JsonWriter::Write(value, {}, &text));
  return text;
}

class ConfigDescriptionTest : public testing::Test {
 protected:
  Config* Add(const Label& label) {
    // Held through unique_ptr, so the pointers handed out stay valid when the vector grows.
    configs_.push_back(std::make_unique<Config>(setup_.settings(), label,
                                                std::set<SourceFile>()));
    return configs_.back().get();
  }
  Config* Add(std::string_view name) {
    return Add(setup_.MakeLabel("//build/", name));
  }

  // Sets `ptr` by hand, because a label alone does not lead to the other config.
  static void AddSub(Config* config, const Config* sub) {
    LabelConfigPair pair(sub->label());
    pair.ptr = sub;
    config->configs().PushBack(pair);
  }

  // Resolves in the order given, so callers put sub-configs ahead of the configs that use them. A
  // failed ASSERT_TRUE leaves only this function, not the calling test.
  static void Resolve(std::initializer_list<Config*> configs) {
    for (Config* config : configs) {
      Err err;
      ASSERT_TRUE(config->OnResolved(&err));
    }
  }

  // Declared before `configs_` and so destroyed after them: the configs were made with a pointer
  // to its settings.
  TestWithScope setup_;
  std::vector<std::unique_ptr<Config>> configs_;
};

TEST_F(ConfigDescriptionTest, CompositeShowsMergedValuesAndDirectSubConfigs) {
  Config* deepest = Add("deepest");
  deepest->own_values().cflags().push_back("-deep");
  Config* sub = Add("sub");
  sub->own_values().cflags().push_back("-sub");
  sub->own_values().include_dirs().push_back(SourceDir("//inc/"));
  AddSub(sub, deepest);
  // The one config in another toolchain, so its label is expected with "(//toolchain:host)" while
  // that of `sub` stays plain.
  Config* host = Add(
      Label(SourceDir("//build/"), "host", SourceDir("//toolchain/"), "host"));
  host->own_values().libs().push_back(LibFile("z"));
  host->own_values().libs().push_back(LibFile(SourceFile("//l/libq.a")));
  Config* top = Add("top");
  top->own_values().cflags().push_back("-top");
  top->own_values().rustflags().push_back("-Copt");
  top->own_values().frameworks().push_back("Foo.framework");
  AddSub(top, sub);
  AddSub(top, host);
  Resolve({deepest, sub, host, top});

  // The cflags run from top's own to those of `sub` and then `deepest`, yet "configs" stops at the
  // direct sub-configs. The rust flag and the framework set above are absent.
  EXPECT_EQ(
      "{\"cflags\":[\"-top\",\"-sub\",\"-deep\"],"
      "\"configs\":[\"//build:sub\",\"//build:host(//toolchain:host)\"],"
      "\"include_dirs\":[\"//inc/\"],\"libs\":[\"z\",\"//l/libq.a\"],"
      "\"toolchain\":\"//toolchain:default\"}",
      Json(DescribeConfig(top, "")));
}

TEST_F(ConfigDescriptionTest, RequestedKeys) {
  Config* rust_only = Add("rust");
  rust_only->own_values().rustflags().push_back("-Copt");
  Config* flags = Add("flags");
  flags->own_values().defines().push_back("A=1");
  flags->own_values().set_precompiled_header("pch.h");
  Resolve({rust_only, flags});

  struct Case {
    const Config* config;
    const char* what;
    const char* json;
  };
  // Both an unset value and a key that configs do not show by name come out as {}, not as null or
  // an empty list.
  const Case kCases[] = {
      {rust_only, "", "{\"toolchain\":\"//toolchain:default\"}"},
      {rust_only, "rustflags", "{}"},
      {flags, "toolchain", "{}"},
      {flags, "defines", "{\"defines\":[\"A=1\"]}"},
      {flags, "precompiled_header", "{\"precompiled_header\":\"pch.h\"}"},
      {flags, "precompiled_source", "{}"},
      {flags, "configs", "{}"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.json, Json(DescribeConfig(c.config, c.what))) << c.what;
}

}  // namespace
