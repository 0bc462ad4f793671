#include "model/shared_list_walk.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

namespace {

// A list of letters of its own and of references to other lists.
struct Node {
  struct Piece {
    char letter = 0;
    const Node* ref = nullptr;
  };
  std::vector<Piece> parts;
  const uint32_t id = NextDenseId<Node>();
};

// The letters in walk order, each list entered once; `inside` runs at every
// letter, for a walk that starts inside another.
std::string Walk(const Node* root,
                 const std::function<void()>& inside = nullptr) {
  std::string out;
  WalkSharedLists(
      MakeSharedListRef(root->parts, root->id, 1),
      [&](const Node::Piece& piece, int) -> SharedListRef<Node::Piece> {
        if (piece.ref)
          return MakeSharedListRef(piece.ref->parts, piece.ref->id, 1);
        out.push_back(piece.letter);
        if (inside) inside();
        return {};
      },
      [](const Node::Piece& piece) -> const void* {
        return piece.ref ? piece.ref->parts.data() : nullptr;
      });
  return out;
}

// A chain of `length` lists, each with a letter and a reference to the
// next, the last one shared by a second reference from the root.
std::vector<std::unique_ptr<Node>> Chain(size_t length) {
  std::vector<std::unique_ptr<Node>> nodes;
  for (size_t i = 0; i < length; ++i) nodes.push_back(std::make_unique<Node>());
  for (size_t i = 0; i < length; ++i) {
    nodes[i]->parts.push_back({static_cast<char>('a' + i % 26), nullptr});
    if (i + 1 < length) nodes[i]->parts.push_back({0, nodes[i + 1].get()});
  }
  nodes[0]->parts.push_back({0, nodes[length - 1].get()});
  return nodes;
}

std::string ChainLetters(size_t length) {
  std::string letters;
  for (size_t i = 0; i < length; ++i)
    letters.push_back(static_cast<char>('a' + i % 26));
  return letters;
}

// The table of entered lists is kept from walk to walk on a thread: what
// one walk entered must not count in the next, whatever the sizes and the
// growing in between.
TEST(SharedListWalkTest, WalksOneAfterAnotherForgetTheLast) {
  const size_t lengths[] = {3, 500, 2, 1000, 40, 1, 300};
  std::vector<std::vector<std::unique_ptr<Node>>> graphs;
  for (size_t length : lengths) graphs.push_back(Chain(length));
  // Twice over, so that each graph's lists are met again by a later walk.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(lengths); ++i) {
      EXPECT_EQ(ChainLetters(lengths[i]), Walk(graphs[i][0].get()))
          << "length " << lengths[i] << " round " << round;
    }
  }
}

// A walk that starts while another runs on the same thread gets a table of
// its own, and the outer walk goes on as before.
TEST(SharedListWalkTest, WalkInsideAWalk) {
  std::vector<std::unique_ptr<Node>> outer = Chain(100);
  std::vector<std::unique_ptr<Node>> inner = Chain(30);
  std::vector<std::string> inner_results;
  std::string letters = Walk(
      outer[0].get(), [&] { inner_results.push_back(Walk(inner[0].get())); });
  EXPECT_EQ(ChainLetters(100), letters);
  ASSERT_EQ(100u, inner_results.size());
  for (const std::string& result : inner_results)
    EXPECT_EQ(ChainLetters(30), result);
}

// Lists made after the thread's table was sized have numbers past its
// end: it grows in the middle of a walk and keeps the levels met before.
TEST(SharedListWalkTest, ListsMadeAfterTheTableGrowIt) {
  std::vector<std::unique_ptr<Node>> first = Chain(5);
  EXPECT_EQ(ChainLetters(5), Walk(first[0].get()));
  auto root = std::make_unique<Node>();
  auto shared = std::make_unique<Node>();
  shared->parts.push_back({'s', nullptr});
  // Made later: numbered past everything the table has room for.
  std::vector<std::unique_ptr<Node>> later = Chain(2000);
  root->parts.push_back({0, shared.get()});
  root->parts.push_back({0, later[0].get()});
  for (auto& node : later) node->parts.push_back({0, shared.get()});
  EXPECT_EQ("s" + ChainLetters(2000), Walk(root.get()));
}

// The stamp that tells one walk's entries from another's wraps after many
// walks: entries stamped long before must not count again.
TEST(SharedListWalkTest, StampWraps) {
  std::vector<std::unique_ptr<Node>> old_graph = Chain(50);
  std::vector<std::unique_ptr<Node>> other = Chain(7);
  DenseStampTable<int>& levels = ThreadSharedListScratch<Node::Piece>()->levels;
  // The first walk after this one stamps its entries 1.
  levels.set_walk_for_testing(0);
  EXPECT_EQ(ChainLetters(50), Walk(old_graph[0].get()));
  levels.set_walk_for_testing(~uint32_t{0} - 2);
  EXPECT_EQ(ChainLetters(7), Walk(other[0].get()));
  EXPECT_EQ(ChainLetters(7), Walk(other[0].get()));
  // Stamped 1 again, as the first walk's entries are.
  EXPECT_EQ(ChainLetters(50), Walk(old_graph[0].get()));
  EXPECT_EQ(ChainLetters(7), Walk(other[0].get()));
}

}  // namespace
