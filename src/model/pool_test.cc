/*
 * Checks the names pools get in the Ninja files against a table of labels, and that a pool seen as
 * an Item answers only to AsPool among the casts tried.
 */
#include "model/pool.h"

#include <gtest/gtest.h>

#include "model/label.h"

namespace {

TEST(PoolTest, NinjaName) {
  struct Case {
    Label pool;
    Label default_toolchain;
    const char* expected;
  };
  const Label tc_x(SourceDir("//tc/"), "x");
  // Where only the toolchain's name differs, as with x against y in //tc/, the prefix is still
  // added; a pool in "//" contributes no directory part.
  const Case kCases[] = {
      {Label(SourceDir("//build/"), "link_pool", SourceDir("//tc/"), "x"), tc_x,
       "build_link_pool"},
      {Label(SourceDir("//build/"), "link_pool",
             SourceDir("//build/toolchain/"), "gcc"),
       tc_x, "build_toolchain_gcc_build_link_pool"},
      {Label(SourceDir("//"), "console", SourceDir("//tc/"), "x"), tc_x,
       "console"},
      {Label(SourceDir("//"), "link_pool", SourceDir("//tc/"), "x"),
       Label(SourceDir("//tc/"), "y"), "tc_x_link_pool"},
      {Label(SourceDir("//a/b/"), "p", SourceDir("//tc/"), "x"), tc_x, "a_b_p"},
      // Only the directory and name of the default toolchain count.
      {Label(SourceDir("//a/"), "p", SourceDir("//tc/"), "x"),
       Label(SourceDir("//tc/"), "x", SourceDir("//other/"), "z"), "a_p"},
  };
  for (const Case& c : kCases) {
    // Adds the pool's label to a failure's message, since the cases share one expectation.
    SCOPED_TRACE(c.pool.GetUserVisibleName(true));
    Pool pool(nullptr, c.pool, {});
    EXPECT_EQ(c.expected, pool.GetNinjaName(c.default_toolchain));
  }
}

TEST(PoolTest, IsAPool) {
  Pool pool(nullptr, Label(SourceDir("//"), "p"), {});
  pool.set_depth(4);
  EXPECT_EQ(4, pool.depth());
  // The base pointer makes the calls below go through virtual dispatch.
  const Item* item = &pool;
  EXPECT_EQ(&pool, item->AsPool());
  EXPECT_EQ(nullptr, item->AsConfig());
  EXPECT_EQ(nullptr, item->AsToolchain());
  EXPECT_EQ(nullptr, item->AsTarget());
}

}  // namespace
