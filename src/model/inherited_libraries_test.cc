#include "model/inherited_libraries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/target.h"
#include "model/test_with_scope.h"

namespace {

using Flagged = std::vector<std::pair<const Target*, bool>>;

class InheritedLibrariesTest : public testing::Test {
 protected:
  InheritedLibrariesTest()
      : a_(setup_.MakeTarget("//a/", "a", OutputType::StaticLibrary)),
        b_(setup_.MakeTarget("//b/", "b", OutputType::StaticLibrary)),
        c_(setup_.MakeTarget("//c/", "c", OutputType::SharedLibrary)) {}

  TestWithScope setup_;
  std::unique_ptr<Target> a_;
  std::unique_ptr<Target> b_;
  std::unique_ptr<Target> c_;
};

TEST_F(InheritedLibrariesTest, RepeatsOnlyTurnPublic) {
  InheritedLibraries libs;
  libs.Append(a_.get(), false);
  libs.Append(b_.get(), true);
  libs.Append(a_.get(), true);
  libs.Append(b_.get(), false);
  EXPECT_EQ((Flagged{{a_.get(), true}, {b_.get(), true}}),
            libs.GetOrderedWithFlags());
  EXPECT_EQ((std::vector<const Target*>{a_.get(), b_.get()}),
            libs.GetOrdered());
}

TEST_F(InheritedLibrariesTest, AppendInheritedCombinesFlags) {
  InheritedLibraries other;
  other.Append(a_.get(), true);
  other.Append(b_.get(), false);
  other.Append(c_.get(), true);

  InheritedLibraries through_private;
  through_private.AppendInherited(other, false);
  EXPECT_EQ((Flagged{{a_.get(), false}, {b_.get(), false}, {c_.get(), false}}),
            through_private.GetOrderedWithFlags());

  // An entry already present keeps its place and only ever turns public.
  InheritedLibraries through_public;
  through_public.Append(c_.get(), false);
  through_public.Append(b_.get(), true);
  through_public.AppendInherited(other, true);
  EXPECT_EQ((Flagged{{c_.get(), true}, {b_.get(), true}, {a_.get(), true}}),
            through_public.GetOrderedWithFlags());
}

// A set that only forwards another is read through to the set it
// forwards, with the flags of every link on the way: one private link makes
// the whole path private.
TEST_F(InheritedLibrariesTest, ForwardingChainsCombineFlags) {
  InheritedLibraries base;
  base.Append(a_.get(), true);
  base.Append(b_.get(), false);
  InheritedLibraries forward_public;
  forward_public.AppendInherited(base, true);
  InheritedLibraries forward_private;
  forward_private.AppendInherited(forward_public, false);
  InheritedLibraries forward_again;
  forward_again.AppendInherited(forward_private, true);
  EXPECT_EQ((Flagged{{a_.get(), false}, {b_.get(), false}}),
            forward_again.GetOrderedWithFlags());

  InheritedLibraries both;
  both.Append(c_.get(), false);
  both.AppendInherited(forward_again, true);
  both.AppendInherited(forward_public, true);
  EXPECT_EQ((Flagged{{c_.get(), false}, {a_.get(), true}, {b_.get(), false}}),
            both.GetOrderedWithFlags());
  EXPECT_EQ(2u, forward_public.size());
}

// Packed sets read as they did, alone and below others.
TEST_F(InheritedLibrariesTest, PackedSetsReadAsBefore) {
  InheritedLibraries base;
  base.Append(a_.get(), true);
  base.Append(b_.get(), false);
  base.Pack();
  InheritedLibraries forward;
  forward.AppendInherited(base, true);
  forward.Pack();
  InheritedLibraries top;
  top.Append(c_.get(), false);
  top.AppendInherited(forward, false);
  top.AppendInherited(base, true);
  const Flagged expected = {
      {c_.get(), false}, {a_.get(), true}, {b_.get(), false}};
  EXPECT_EQ(expected, top.GetOrderedWithFlags());
  top.Pack();
  EXPECT_EQ(expected, top.GetOrderedWithFlags());
  EXPECT_EQ((Flagged{{a_.get(), true}, {b_.get(), false}}),
            forward.GetOrderedWithFlags());
}

// Large sets merged into one another keep first-insertion order and
// combine flags entry by entry.
TEST_F(InheritedLibrariesTest, LargeMergesKeepOrder) {
  std::vector<std::unique_ptr<Target>> targets;
  for (int i = 0; i < 300; ++i) {
    targets.push_back(setup_.MakeTarget("//t/", "t" + std::to_string(i),
                                        OutputType::StaticLibrary));
  }
  InheritedLibraries evens;
  InheritedLibraries all;
  for (int i = 0; i < 300; i += 2) evens.Append(targets[i].get(), i % 4 == 0);
  for (int i = 299; i >= 0; --i) all.Append(targets[i].get(), false);
  all.AppendInherited(evens, true);
  all.AppendInherited(all, true);

  Flagged expected;
  for (int i = 299; i >= 0; --i)
    expected.emplace_back(targets[i].get(), i % 4 == 0);
  EXPECT_EQ(expected, all.GetOrderedWithFlags());
  ASSERT_EQ(150u, evens.size());
  EXPECT_EQ(targets[2].get(), evens.GetOrdered()[1]);
}

// A read that meets more sets than its table first holds must still know
// how far each was read: every set below is read privately first and then
// publicly, after the table has grown.
TEST_F(InheritedLibrariesTest, ManySetsReadPrivatelyThenPublicly) {
  constexpr int kSets = 200;
  std::vector<std::unique_ptr<Target>> targets;
  std::vector<std::unique_ptr<InheritedLibraries>> sets;
  for (int i = 0; i < kSets; ++i) {
    targets.push_back(setup_.MakeTarget("//t/", "t" + std::to_string(i),
                                        OutputType::StaticLibrary));
    sets.push_back(std::make_unique<InheritedLibraries>());
    sets.back()->Append(targets.back().get(), true);
  }
  InheritedLibraries all;
  for (const auto& set : sets) all.AppendInherited(*set, false);
  for (const auto& set : sets) all.AppendInherited(*set, true);

  Flagged expected;
  for (const auto& target : targets) expected.emplace_back(target.get(), true);
  EXPECT_EQ(expected, all.GetOrderedWithFlags());
}

// Reads on one thread share one table: a read after a larger one, and a
// read started from inside a visit, each see only their own set.
TEST_F(InheritedLibrariesTest, ReadsSharingAThreadForgetEachOther) {
  std::vector<std::unique_ptr<Target>> targets;
  InheritedLibraries large;
  for (int i = 0; i < 100; ++i) {
    targets.push_back(setup_.MakeTarget("//t/", "t" + std::to_string(i),
                                        OutputType::StaticLibrary));
    large.Append(targets.back().get(), i % 3 == 0);
  }
  InheritedLibraries small;
  small.Append(b_.get(), false);
  small.Append(targets[5].get(), true);
  small.Append(a_.get(), true);
  small.Append(b_.get(), true);

  ASSERT_EQ(100u, large.size());
  const Flagged small_expected = {
      {b_.get(), true}, {targets[5].get(), true}, {a_.get(), true}};
  EXPECT_EQ(small_expected, small.GetOrderedWithFlags());

  Flagged visited;
  std::vector<Flagged> inner;
  large.ForEachOrdered([&](const Target* target, bool is_public) {
    visited.emplace_back(target, is_public);
    if (target == targets[50].get())
      inner.push_back(small.GetOrderedWithFlags());
  });
  EXPECT_EQ(large.GetOrderedWithFlags(), visited);
  EXPECT_EQ(std::vector<Flagged>{small_expected}, inner);
  EXPECT_EQ((std::vector<const Target*>{b_.get(), targets[5].get(), a_.get()}),
            small.GetOrdered());
}

// A set packed with its owner reads an owner appended right before it as
// one piece with it. Whatever the graph, every set must read as the same
// set packed without an owner, which is read piece by piece. Each node
// names earlier ones: 'L' links it as a library does (the node, then its
// set, with one flag), 'F' forwards its set alone (as a group does), 'X'
// appends the node with the other flag before its set.
TEST_F(InheritedLibrariesTest, OwnerPackedSetsReadAsPieceByPiece) {
  struct Edge {
    int node;
    bool is_public;
    char kind;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<Edge>> nodes;
  };
  const Case kCases[] = {
      {"chain", {{}, {{0, true, 'L'}}, {{1, true, 'L'}}, {{2, false, 'L'}}}},
      {"diamond",
       {{},
        {{0, true, 'L'}},
        {{0, false, 'L'}},
        {{1, true, 'L'}, {2, true, 'L'}},
        {{2, true, 'L'}, {1, false, 'L'}, {3, true, 'L'}}}},
      {"private first, public later",
       {{},
        {{0, true, 'L'}},
        {{1, false, 'L'}, {0, false, 'L'}, {1, true, 'L'}}}},
      {"duplicates",
       {{},
        {{0, true, 'L'}, {0, true, 'L'}},
        {{1, false, 'L'}, {1, false, 'L'}}}},
      {"forwarded alongside linked",
       {{},
        {{0, true, 'L'}},
        {{1, true, 'F'}},
        {{1, false, 'F'}, {1, true, 'L'}},
        {{1, true, 'L'}, {1, true, 'F'}, {2, true, 'L'}},
        {{3, false, 'L'}, {4, true, 'F'}}}},
      {"owner with the other flag",
       {{},
        {{0, true, 'L'}},
        {{1, true, 'X'}, {0, false, 'X'}},
        {{2, false, 'X'}, {1, true, 'L'}, {2, true, 'L'}}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<Target>> targets;
    std::vector<std::unique_ptr<InheritedLibraries>> owned;
    std::vector<std::unique_ptr<InheritedLibraries>> plain;
    for (size_t i = 0; i < c.nodes.size(); ++i) {
      targets.push_back(setup_.MakeTarget("//t/", "t" + std::to_string(i),
                                          OutputType::StaticLibrary));
      owned.push_back(std::make_unique<InheritedLibraries>());
      plain.push_back(std::make_unique<InheritedLibraries>());
      for (InheritedLibraries* set : {owned.back().get(), plain.back().get()}) {
        const bool is_owned = set == owned.back().get();
        for (const Edge& edge : c.nodes[i]) {
          const InheritedLibraries& below =
              is_owned ? *owned[edge.node] : *plain[edge.node];
          if (edge.kind != 'F') {
            set->Append(targets[edge.node].get(),
                        edge.kind == 'X' ? !edge.is_public : edge.is_public);
          }
          set->AppendInherited(below, edge.is_public);
        }
        if (is_owned)
          set->Pack(targets[i].get());
        else
          set->Pack();
      }
    }
    for (size_t i = 0; i < c.nodes.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(plain[i]->GetOrderedWithFlags(),
                owned[i]->GetOrderedWithFlags());
      EXPECT_EQ(plain[i]->size(), owned[i]->size());
    }
  }
}

}  // namespace
