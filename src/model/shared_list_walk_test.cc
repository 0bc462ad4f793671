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
};

// The letters in walk order, each list entered once; `inside` runs at every
// letter, for a walk that starts inside another.
std::string Walk(const Node* root, size_t expected,
                 const std::function<void()>& inside = nullptr) {
  std::string out;
  WalkSharedLists(
      root, 1,
      [](const Node* node) -> const std::vector<Node::Piece>& {
        return node->parts;
      },
      [&](const Node::Piece& piece, int) -> std::pair<const Node*, int> {
        if (piece.ref) return {piece.ref, 1};
        out.push_back(piece.letter);
        if (inside) inside();
        return {nullptr, 0};
      },
      expected);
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
// one walk entered must not count in the next, whatever the sizes, the
// estimates and the growing in between.
TEST(SharedListWalkTest, WalksOneAfterAnotherForgetTheLast) {
  struct Case {
    size_t length;
    size_t expected;
  } cases[] = {
      {3, 0}, {500, 0}, {2, 1000}, {1000, 4}, {40, 40}, {1, 0}, {300, 300},
  };
  std::vector<std::vector<std::unique_ptr<Node>>> graphs;
  for (const Case& c : cases) graphs.push_back(Chain(c.length));
  // Twice over, so that each graph's lists are met again by a later walk.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(ChainLetters(cases[i].length),
                Walk(graphs[i][0].get(), cases[i].expected))
          << "length " << cases[i].length << " round " << round;
    }
  }
}

// A walk that starts while another runs on the same thread gets a table of
// its own, and the outer walk goes on as before.
TEST(SharedListWalkTest, WalkInsideAWalk) {
  std::vector<std::unique_ptr<Node>> outer = Chain(100);
  std::vector<std::unique_ptr<Node>> inner = Chain(30);
  std::vector<std::string> inner_results;
  std::string letters = Walk(outer[0].get(), 0, [&] {
    inner_results.push_back(Walk(inner[0].get(), 0));
  });
  EXPECT_EQ(ChainLetters(100), letters);
  ASSERT_EQ(100u, inner_results.size());
  for (const std::string& result : inner_results)
    EXPECT_EQ(ChainLetters(30), result);
}

}  // namespace
