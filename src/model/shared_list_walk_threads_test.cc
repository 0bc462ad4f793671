// Walks of shared lists on several threads at once: each thread keeps
// tables of its own, and lists, configs and targets made meanwhile on other
// threads take numbers of their own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/config_test_util.h"
#include "model/inherited_libraries.h"
#include "model/shared_config_list.h"
#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 50;

// Runs `work(thread)` on kThreads threads; it returns how many of its
// reads were wrong.
void OnThreads(const std::function<int(int)>& work) {
  // Each thread writes only the element at its own index and the vector keeps its size while they
  // run, so the counts need no lock. A vector<bool> would pack its elements together and make
  // these writes race.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] { wrong[t] = work(t); });
  // The counts may be read only after every join, which also keeps `work` and the captured locals
  // alive while threads use them.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::vector<int>(kThreads, 0), wrong);
}

// Joins the names in flattened order, each followed by a space, so comparing two results checks
// the order as well as the members.
std::string Names(const SharedConfigList& list) {
  SharedConfigList::Flat flat;
  list.FlattenInto(&flat);
  std::string names;
  for (const LabelConfigPair* pair : flat) names += pair->label.name() + " ";
  return names;
}

TEST(SharedListWalkThreadsTest, ConfigLists) {
  TestWithScope setup;
  TestConfigs configs(&setup);
  LabelConfigPair common = configs.MakeConfig("common");
  std::vector<std::unique_ptr<UniqueVector<LabelConfigPair>>> owns;
  std::vector<std::unique_ptr<SharedConfigList>> lists;
  for (int i = 0; i < 40; ++i) {
    owns.push_back(std::make_unique<UniqueVector<LabelConfigPair>>());
    owns.back()->PushBack(configs.MakeConfig("n" + std::to_string(i)));
    owns.back()->PushBack(common);
    lists.push_back(std::make_unique<SharedConfigList>());
    lists.back()->AddOwn(owns.back().get());
    // Each list refers to up to three before it, nearest first: list 5 takes 4, 3 and 2, list 0
    // none. Early lists are thus reached along many paths.
    for (int j = i - 1; j >= 0 && j >= i - 3; --j)
      lists.back()->AddShared(lists[j].get());
  }
  // Taken on the main thread before the others start, and only read afterwards.
  std::vector<std::string> expected;
  for (const auto& list : lists) expected.push_back(Names(*list));

  OnThreads([&](int t) {
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
      for (size_t i = 0; i < lists.size(); ++i) {
        // 7 and 40 have no common factor, so a round reads each list once, and each thread starts
        // elsewhere: thread 2 reads 2, 9, 16 and so on.
        size_t k = (i * 7 + static_cast<size_t>(t)) % lists.size();
        if (Names(*lists[k]) != expected[k]) ++wrong;
      }
      // It has no configs of its own, so it must flatten to just what its one shared list does.
      SharedConfigList extra;
      extra.AddShared(lists[static_cast<size_t>(round) % lists.size()].get());
      if (Names(extra) != expected[static_cast<size_t>(round) % lists.size()])
        ++wrong;
    }
    return wrong;
  });
}

TEST(SharedListWalkThreadsTest, InheritedLibraries) {
  TestWithScope setup;
  std::vector<std::unique_ptr<Target>> targets;
  std::vector<std::unique_ptr<InheritedLibraries>> sets;
  for (int i = 0; i < 60; ++i) {
    targets.push_back(setup.MakeTarget("//t/", "t" + std::to_string(i),
                                       OutputType::StaticLibrary));
    sets.push_back(std::make_unique<InheritedLibraries>());
    sets.back()->Append(targets.back().get(), i % 2 == 0);
    // The flag is false when j is a multiple of 3: set 5 takes 4, 3, 2 and 1, and only set 3 with
    // false.
    for (int j = i - 1; j >= 0 && j >= i - 4; --j)
      sets.back()->AppendInherited(*sets[j], j % 3 != 0);
  }
  std::vector<std::vector<std::pair<const Target*, bool>>> expected;
  for (const auto& set : sets) expected.push_back(set->GetOrderedWithFlags());

  OnThreads([&](int t) {
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
      for (size_t i = 0; i < sets.size(); ++i) {
        size_t k = (i * 11 + static_cast<size_t>(t)) % sets.size();
        if (sets[k]->GetOrderedWithFlags() != expected[k]) ++wrong;
      }
      // A target and a set made on this thread meanwhile.
      std::unique_ptr<Target> extra_target = setup.MakeTarget(
          "//x/", "x" + std::to_string(t), OutputType::SourceSet);
      InheritedLibraries extra;
      extra.Append(extra_target.get(), true);
      extra.AppendInherited(*sets[static_cast<size_t>(round) % sets.size()],
                            true);
      // The new target is in none of the shared sets, so it adds exactly one.
      if (extra.size() !=
          1 + expected[static_cast<size_t>(round) % sets.size()].size())
        ++wrong;
    }
    return wrong;
  });
}

}  // namespace
