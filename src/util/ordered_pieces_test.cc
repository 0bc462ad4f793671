#include "util/ordered_pieces.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "util/worker_pool.h"

namespace {

// Later pieces finish first, and the taker is slow now and then: the pieces
// still come in order, and never more than the window of them is started
// and not yet taken.
TEST(OrderedPiecesTest, InOrderWithinTheWindow) {
  WorkerPool pool(4);
  struct Case {
    WorkerPool* pool;
    size_t count;
    size_t window;
  };
  const Case cases[] = {
      {&pool, 200, 8}, {&pool, 200, 1}, {&pool, 3, 64},
      {&pool, 0, 8},   {&pool, 1, 8},   {nullptr, 50, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " pieces, window " +
                 std::to_string(c.window) + (c.pool ? "" : ", no pool"));
    std::atomic<int> ahead{0};
    std::atomic<int> most_ahead{0};
    std::vector<std::string> taken;
    bool ok = RenderPiecesInOrder(
        c.pool, c.count, c.window,
        [&](size_t index, std::string* text) {
          int now = ++ahead;
          int most = most_ahead.load();
          while (now > most && !most_ahead.compare_exchange_weak(most, now)) {
          }
          if (index % 8 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
          *text += "piece " + std::to_string(index);
        },
        [&](std::string_view text) {
          ahead--;
          if (taken.size() % 16 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          taken.emplace_back(text);
          return true;
        });
    EXPECT_TRUE(ok);
    ASSERT_EQ(c.count, taken.size());
    for (size_t i = 0; i < taken.size(); i++)
      EXPECT_EQ("piece " + std::to_string(i), taken[i]);
    EXPECT_LE(most_ahead.load(), static_cast<int>(c.window));
  }
}

// A taker that stops (a failed write, say) stops the rendering: nothing
// past the window is started, and every piece started has finished when
// the call returns, since the pieces use what the caller owns.
TEST(OrderedPiecesTest, StoppingWaitsForWhatWasStarted) {
  WorkerPool pool(4);
  for (WorkerPool* which : {&pool, static_cast<WorkerPool*>(nullptr)}) {
    SCOPED_TRACE(which ? "pool" : "no pool");
    std::atomic<size_t> rendered{0};
    std::atomic<size_t> highest{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> rendered_after_return{false};
    size_t taken = 0;
    bool ok = RenderPiecesInOrder(
        which, 1000, 8,
        [&](size_t index, std::string* text) {
          std::this_thread::sleep_for(std::chrono::microseconds(100));
          if (returned) rendered_after_return = true;
          size_t high = highest.load();
          while (index > high && !highest.compare_exchange_weak(high, index)) {
          }
          rendered++;
          *text = "x";
        },
        [&](std::string_view) { return ++taken < 5; });
    returned = true;
    EXPECT_FALSE(ok);
    EXPECT_EQ(5u, taken);
    EXPECT_LT(highest.load(), 5u + 8u);
    size_t at_return = rendered.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(at_return, rendered.load());
    EXPECT_FALSE(rendered_after_return);
  }
}

}  // namespace
