#include "model/item.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/settings.h"

namespace {

TEST(ItemTest, NewItem) {
  BuildSettings build_settings;
  Settings settings(&build_settings, "");
  const Label label(SourceDir("//a/"), "a");
  Scope scope(&settings);
  scope.AddBuildDependencyFile(SourceFile("//a/x.qbi"));

  Item item(&settings, label, scope.build_dependency_files());
  // A copy: later reads of the scope do not reach the item.
  scope.AddBuildDependencyFile(SourceFile("//a/y.qbi"));
  EXPECT_EQ(std::set<SourceFile>{SourceFile("//a/x.qbi")},
            item.build_dependency_files());
  EXPECT_EQ(&settings, item.settings());
  EXPECT_EQ(label, item.label());
  EXPECT_EQ(nullptr, item.defined_from());
  EXPECT_TRUE(item.visibility().patterns().empty());

  // The base is none of the four kinds and resolves without doing anything.
  EXPECT_EQ(nullptr, item.AsConfig());
  EXPECT_EQ(nullptr, item.AsPool());
  EXPECT_EQ(nullptr, item.AsTarget());
  EXPECT_EQ(nullptr, item.AsToolchain());
  Err err;
  EXPECT_TRUE(item.OnResolved(&err));
  EXPECT_FALSE(err.has_error());
}

TEST(ItemTest, ScopeCollectsItems) {
  // Items leave a build file through the scope's item collector, which owns
  // them as the model's Item.
  BuildSettings build_settings;
  Settings settings(&build_settings, "");
  ItemVector collected;
  Scope scope(&settings);
  scope.SetItemCollector(&collected);
  Scope inner(&scope);
  inner.GetItemCollector()->push_back(std::make_unique<Item>(
      &settings, Label(SourceDir("//a/"), "a"), std::set<SourceFile>()));
  ASSERT_EQ(1u, collected.size());
  EXPECT_EQ("a", collected[0]->label().name());

  // And the build settings' callback takes them over.
  std::unique_ptr<Item> received;
  build_settings.set_item_defined_callback(
      [&received](std::unique_ptr<Item> item) { received = std::move(item); });
  build_settings.item_defined_callback()(std::move(collected[0]));
  ASSERT_NE(nullptr, received);
  EXPECT_EQ("a", received->label().name());
}

}  // namespace
