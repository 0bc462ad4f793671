#include "base/ring_deque.h"

#include <string>

#include "gtest/gtest.h"

TEST(RingDequeTest, BehavesAsStack) {
  RingDeque deque;
  EXPECT_TRUE(deque.empty());
  for (int i = 0; i < 50; ++i) deque.PushBack("item" + std::to_string(i));
  EXPECT_EQ(50u, deque.size());
  for (int i = 49; i >= 0; --i) {
    ASSERT_FALSE(deque.empty());
    EXPECT_EQ("item" + std::to_string(i), deque.Back());
    deque.PopBack();
  }
  EXPECT_TRUE(deque.empty());
  EXPECT_EQ(0u, deque.size());

  // Usable again after draining to nothing.
  deque.PushBack("again");
  EXPECT_EQ("again", deque.Back());
}

// Capacity after each push grows by max(3, count + 1, usable + usable / 4),
// and after each pop shrinks to max(3, count + count / 4) once at most half
// is in use.
TEST(RingDequeTest, GrowsAndShrinksByPolicy) {
  RingDeque deque;
  EXPECT_EQ(0u, deque.capacity());

  const size_t kAfterPush[] = {3, 3, 3, 4, 5, 6, 7, 8, 10, 10, 12, 12};
  for (size_t i = 0; i < std::size(kAfterPush); ++i) {
    deque.PushBack(std::to_string(i));
    EXPECT_EQ(kAfterPush[i], deque.capacity()) << "after push " << i + 1;
  }

  // Popping from 12 elements in storage of 12: the first shrink comes at 6
  // elements, to 7; then at 3, to 3; 3 is the floor.
  const size_t kAfterPop[] = {12, 12, 12, 12, 12, 7, 7, 7, 3, 3, 3, 3};
  for (size_t i = 0; i < std::size(kAfterPop); ++i) {
    deque.PopBack();
    EXPECT_EQ(kAfterPop[i], deque.capacity()) << "after pop " << i + 1;
  }
  EXPECT_TRUE(deque.empty());
}

TEST(RingDequeTest, ContentsSurviveReallocation) {
  RingDeque deque;
  for (int i = 0; i < 12; ++i) deque.PushBack(std::to_string(i));
  for (int i = 0; i < 6; ++i) deque.PopBack();  // Shrinks on the way.
  deque.PushBack("x");
  EXPECT_EQ("x", deque.Back());
  deque.PopBack();
  for (int i = 5; i >= 0; --i) {
    EXPECT_EQ(std::to_string(i), deque.Back());
    deque.PopBack();
  }
}
