/*
 * Checks from the outside what PushBack accepts, in which order elements come out, and whether
 * IndexOf agrees with that order. The cases go from a few elements to a thousand, then to a hash
 * under which all values collide, and last to clearing, copying and moving, where the elements and
 * the hash index must stay in step. Each case builds its own vectors, so they share no state.
 */
#include "base/unique_vector.h"

#include <cstddef>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

// std::hash and std::equal_to on a pointer look at the address, so `a` and `b` are two elements
// although both hold 1.
TEST(UniqueVectorTest, PointersAreUniqueByIdentity) {
  int a = 1, b = 1, c = 2;
  UniqueVector<const int*> v;
  EXPECT_TRUE(v.empty());
  EXPECT_TRUE(v.PushBack(&c));
  EXPECT_TRUE(v.PushBack(&a));
  EXPECT_TRUE(v.PushBack(&b));  // Equal contents, different object.
  EXPECT_FALSE(v.PushBack(&a));
  EXPECT_FALSE(v.PushBack(&c));
  ASSERT_EQ(3u, v.size());
  EXPECT_EQ(&c, v[0]);
  EXPECT_EQ(&a, v[1]);
  EXPECT_EQ(&b, v[2]);
  EXPECT_EQ(2, v.IndexOf(&b));
  EXPECT_EQ(0, v.IndexOf(&c));
  int absent = 0;
  EXPECT_EQ(-1, v.IndexOf(&absent));
}

TEST(UniqueVectorTest, StringsAreUniqueByTextAndMovedOnlyWhenAppended) {
  UniqueVector<std::string> v;
  std::string first = "alpha";
  EXPECT_TRUE(v.PushBack(first));  // Copy overload.
  EXPECT_EQ("alpha", first);

  std::string again = "alpha";
  EXPECT_FALSE(v.PushBack(std::move(again)));
  EXPECT_EQ("alpha", again);  // Not appended, so not moved from.

  std::string beta = "beta";
  EXPECT_TRUE(v.PushBack(std::move(beta)));
  EXPECT_TRUE(beta.empty());

  // An empty string is an ordinary element: the first is appended at position 2, the second is
  // refused.
  EXPECT_TRUE(v.PushBack(std::string()));
  EXPECT_FALSE(v.PushBack(std::string()));

  EXPECT_EQ((std::vector<std::string>{"alpha", "beta", ""}), v.vector());
  EXPECT_EQ(2, v.IndexOf(""));
  EXPECT_EQ(-1, v.IndexOf("gamma"));
}

// All elements collide, so every lookup must fall back on equality.
struct ConstantHash {
  size_t operator()(int) const { return 42; }
};

TEST(UniqueVectorTest, OrderAndLookupSurviveGrowthAndCollisions) {
  UniqueVector<int> hashed;
  UniqueVector<int, ConstantHash> colliding;
  // Descending values so insertion order differs from any hash order.
  for (int i = 999; i >= 0; --i) {
    ASSERT_TRUE(hashed.PushBack(i * 7));
    if (i >= 900) {
      ASSERT_TRUE(colliding.PushBack(i));
    }
  }
  ASSERT_EQ(1000u, hashed.size());
  for (int i = 999; i >= 0; --i) {
    // Counting pushes from 0, i * 7 was push number 999 - i, so 6993 sits at 0 and 0 at 999.
    ptrdiff_t position = 999 - i;
    ASSERT_EQ(position, hashed.IndexOf(i * 7));
    ASSERT_EQ(i * 7, hashed[position]);
    ASSERT_FALSE(hashed.PushBack(i * 7));
  }
  EXPECT_EQ(-1, hashed.IndexOf(3));
  EXPECT_EQ(1000u, hashed.size());

  ASSERT_EQ(100u, colliding.size());
  for (int i = 999; i >= 900; --i) {
    EXPECT_EQ(999 - i, colliding.IndexOf(i));
    EXPECT_FALSE(colliding.PushBack(i));
  }
  EXPECT_EQ(-1, colliding.IndexOf(899));

  int expected = 999 * 7;
  for (int value : hashed) {
    ASSERT_EQ(expected, value);
    expected -= 7;
  }
}

TEST(UniqueVectorTest, ClearedVectorForgetsEverythingAndFillsAgain) {
  // Large enough that the index has left its inline slot, and once at the
  // inline size.
  for (int count : {1, 300}) {
    UniqueVector<int> vector;
    for (int i = 0; i < count; ++i) ASSERT_TRUE(vector.PushBack(i));
    vector.Clear();
    EXPECT_TRUE(vector.empty());
    EXPECT_EQ(-1, vector.IndexOf(0));
    EXPECT_EQ(-1, vector.IndexOf(count - 1));
    // Refilled past the old size and in another order: nothing of the old
    // contents may answer a lookup.
    for (int i = 2 * count; i > 0; --i) ASSERT_TRUE(vector.PushBack(i));
    // For count 300 the refill pushed 600 down to 1, so value v sits at 600 - v: 600 at 0 and 1 at
    // 599. The value 0 was in the first filling only and must be absent.
    EXPECT_FALSE(vector.PushBack(count));
    EXPECT_EQ(static_cast<size_t>(2 * count), vector.size());
    EXPECT_EQ(0, vector.IndexOf(2 * count));
    EXPECT_EQ(2 * count - 1, vector.IndexOf(1));
    EXPECT_EQ(-1, vector.IndexOf(0));
  }
}

TEST(UniqueVectorTest, CopiesKeepWorkingIndependently) {
  UniqueVector<std::string> original;
  for (const char* s : {"a", "b", "c", "d", "e", "f", "g"})
    original.PushBack(std::string(s));
  // Slots hold positions, not addresses, and a lookup compares against the elements of the object
  // it is called on, so the copied index fits the copied elements.
  UniqueVector<std::string> copy = original;
  EXPECT_TRUE(copy.PushBack(std::string("h")));
  EXPECT_FALSE(copy.PushBack(std::string("c")));
  EXPECT_EQ(7, copy.IndexOf("h"));
  EXPECT_EQ(-1, original.IndexOf("h"));

  UniqueVector<std::string> moved = std::move(copy);
  EXPECT_EQ(7, moved.IndexOf("h"));
  EXPECT_FALSE(moved.PushBack(std::string("a")));
}

}  // namespace
