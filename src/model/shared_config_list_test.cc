#include "model/shared_config_list.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/config_test_util.h"
#include "model/test_with_scope.h"

namespace {

class SharedConfigListTest : public testing::Test {
 protected:
  // A list of the configs named by `names`, made once per name: a name
  // seen before gives the same config, as the builder resolves one label to
  // one config. With `resolved` false the pairs carry only their labels.
  std::unique_ptr<UniqueVector<LabelConfigPair>> Own(
      std::initializer_list<const char*> names, bool resolved = true) {
    auto list = std::make_unique<UniqueVector<LabelConfigPair>>();
    for (const char* name : names) {
      auto [it, fresh] = made_.try_emplace(name);
      if (fresh) it->second = configs_.MakeConfig(name);
      LabelConfigPair pair = it->second;
      if (!resolved) pair.ptr = nullptr;
      list->PushBack(pair);
    }
    return list;
  }

  static std::string Names(const SharedConfigList& list) {
    SharedConfigList::Flat flat;
    list.FlattenInto(&flat);
    std::string names;
    for (const LabelConfigPair* pair : flat) names += pair->label.name();
    // The copying reader must agree.
    UniqueVector<LabelConfigPair> copy;
    list.FlattenInto(&copy);
    std::string copy_names;
    for (const LabelConfigPair& pair : copy) copy_names += pair.label.name();
    EXPECT_EQ(names, copy_names);
    return names;
  }

  TestWithScope setup_;
  TestConfigs configs_{&setup_};
  std::map<std::string, LabelConfigPair> made_;
};

// Whether the pairs are told apart by their configs or, lacking one, by
// label, each label comes out once, at its first position.
TEST_F(SharedConfigListTest, EachLabelOnceAtItsFirstPosition) {
  struct Case {
    bool resolved_low;  // The pairs of the lower lists.
    bool resolved_top;  // The root's own pairs.
  } cases[] = {{true, true}, {false, false}, {true, false}, {false, true}};
  for (const Case& c : cases) {
    auto a = Own({"a", "x"}, c.resolved_low);
    auto b = Own({"b", "x", "a"}, c.resolved_low);
    auto top = Own({"t", "b"}, c.resolved_top);
    SharedConfigList low_a;
    low_a.AddOwn(a.get());
    SharedConfigList low_b;
    low_b.AddOwn(b.get());
    low_b.AddShared(&low_a);
    SharedConfigList mid;
    mid.AddShared(&low_a);
    mid.AddOwn(b.get());
    SharedConfigList root;
    root.AddOwn(top.get());
    root.AddShared(&low_b);
    root.AddShared(&mid);
    root.AddShared(&low_a);
    EXPECT_EQ("tbxa", Names(root)) << c.resolved_low << " " << c.resolved_top;
    EXPECT_EQ("ax", Names(low_a));
    EXPECT_EQ("axb", Names(mid));
  }
}

// Lists that only forward another are read through to it, carry its
// flags, and a second reference to the same list adds nothing.
TEST_F(SharedConfigListTest, ForwardingListsReadThrough) {
  auto a = Own({"a", "b"});
  auto top = Own({"t", "a"});
  SharedConfigList low;
  low.AddOwn(a.get());
  SharedConfigList forward;
  forward.AddShared(&low);
  SharedConfigList forward_again;
  forward_again.AddShared(&forward);
  SharedConfigList root;
  root.AddShared(&forward_again);
  root.AddShared(&low);
  root.AddOwn(top.get());
  root.AddShared(&forward);
  EXPECT_EQ("abt", Names(root));
  EXPECT_EQ("ab", Names(forward_again));
  EXPECT_EQ(low.flags(), forward_again.flags());
}

// Packed lists read as they did, alone and below others, whether the lists
// above them were made before or after they were packed.
TEST_F(SharedConfigListTest, PackedListsReadAsBefore) {
  auto a = Own({"a", "x"});
  auto b = Own({"b", "x", "a"});
  auto top = Own({"t", "b"});
  SharedConfigList low_a;
  low_a.AddOwn(a.get());
  low_a.Pack();
  SharedConfigList low_b;
  low_b.AddOwn(b.get());
  low_b.AddShared(&low_a);
  low_b.Pack();
  SharedConfigList forward;
  forward.AddShared(&low_b);
  forward.Pack();
  SharedConfigList root;
  root.AddOwn(top.get());
  root.AddShared(&forward);
  root.AddShared(&low_a);
  EXPECT_EQ("ax", Names(low_a));
  EXPECT_EQ("bxa", Names(low_b));
  EXPECT_EQ("tbxa", Names(root));
  root.Pack();
  EXPECT_EQ("tbxa", Names(root));
  EXPECT_FALSE(forward.empty());
  SharedConfigList none;
  none.Pack();
  EXPECT_TRUE(none.empty());
}

// Lists made after other lists were flattened on the thread have numbers
// past the end of its tables: the tables grow in the middle of a walk and
// keep what the walk met before.
TEST_F(SharedConfigListTest, ListsMadeLaterGrowTheTables) {
  auto first = Own({"first"});
  SharedConfigList early;
  early.AddOwn(first.get());
  EXPECT_EQ("first", Names(early));

  std::vector<std::unique_ptr<UniqueVector<LabelConfigPair>>> owns;
  std::vector<std::unique_ptr<SharedConfigList>> chain;
  SharedConfigList root;
  root.AddShared(&early);
  for (int i = 0; i < 300; ++i) {
    std::string name = "c" + std::to_string(i);
    owns.push_back(Own({name.c_str(), "first"}));
    chain.push_back(std::make_unique<SharedConfigList>());
    chain.back()->AddOwn(owns.back().get());
    chain.back()->AddShared(&early);
    if (i) chain.back()->AddShared(chain[i - 1].get());
  }
  // `early` is met first, then again below every list of the chain.
  root.AddShared(chain.back().get());
  std::string reversed = "first";
  for (int i = 299; i >= 0; --i) reversed += "c" + std::to_string(i);
  EXPECT_EQ(reversed, Names(root));
}

}  // namespace
