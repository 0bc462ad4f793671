#include "base/hash_slot_table.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

namespace {

// Keys are their own nonzero payloads; the hash is chosen by the test so
// that collisions and wrap-around can be forced.
bool Insert(HashSlotTable* table, uint64_t hash, uint64_t key) {
  HashSlotTable::Slot* slot =
      table->Find(hash, [key](uint64_t payload) { return payload == key; });
  if (slot->payload != 0) return false;
  table->Insert(slot, hash, key);
  return true;
}

bool Contains(const HashSlotTable& table, uint64_t hash, uint64_t key) {
  const HashSlotTable::Slot* slot =
      table.Find(hash, [key](uint64_t payload) { return payload == key; });
  return slot->payload == key && slot->hash == hash;
}

TEST(HashSlotTableTest, GrowsFromOneToEightThenDoublesAtThreeQuarters) {
  HashSlotTable table;
  EXPECT_EQ(1u, table.capacity());
  EXPECT_EQ(0u, table.count());
  EXPECT_FALSE(Contains(table, 7, 7));

  // Capacity after the n-th insertion.
  struct Step {
    uint64_t count;
    uint64_t capacity;
  } steps[] = {{1, 8},   {5, 8},   {6, 16},  {11, 16},
               {12, 32}, {23, 32}, {24, 64}, {48, 128}};
  uint64_t key = 0;
  for (const Step& step : steps) {
    while (key < step.count) {
      ++key;
      ASSERT_TRUE(Insert(&table, key * 0x9E3779B97F4A7C15ull, key));
    }
    EXPECT_EQ(step.count, table.count());
    EXPECT_EQ(step.capacity, table.capacity()) << "after " << step.count;
  }
  for (uint64_t k = 1; k <= key; ++k)
    EXPECT_TRUE(Contains(table, k * 0x9E3779B97F4A7C15ull, k)) << k;
  EXPECT_FALSE(Insert(&table, 3 * 0x9E3779B97F4A7C15ull, 3));
  EXPECT_EQ(key, table.count());
}

TEST(HashSlotTableTest, EqualHashesProbePastNonMatchingKeysAndWrapAround) {
  HashSlotTable table;
  // Every key lands on the last slot of each capacity, so probing wraps to
  // the front, and every search must pass slots whose hash matches but
  // whose key does not.
  const uint64_t hash = ~uint64_t{0};
  for (uint64_t key = 1; key <= 20; ++key)
    ASSERT_TRUE(Insert(&table, hash, key));
  EXPECT_EQ(32u, table.capacity());
  for (uint64_t key = 1; key <= 20; ++key) {
    EXPECT_TRUE(Contains(table, hash, key)) << key;
    EXPECT_FALSE(Insert(&table, hash, key)) << key;
  }
  EXPECT_FALSE(Contains(table, hash, 21));
  // The same key under another hash is a different entry.
  EXPECT_FALSE(Contains(table, hash - 1, 5));
}

TEST(HashSlotTableTest, GrowKeepsEntriesAndCount) {
  HashSlotTable table;
  table.Grow();
  EXPECT_EQ(8u, table.capacity());
  for (uint64_t key = 1; key <= 5; ++key) Insert(&table, key, key);
  table.Grow();
  EXPECT_EQ(16u, table.capacity());
  EXPECT_EQ(5u, table.count());
  for (uint64_t key = 1; key <= 5; ++key)
    EXPECT_TRUE(Contains(table, key, key));
}

TEST(HashSlotTableTest, ReserveMakesRoomOnceAndKeepsEntries) {
  // Reserving for `count` keys, some inserted before: the capacity the table
  // takes at once, which then holds every key without growing; reserving
  // nothing or less than the table has room for changes nothing.
  struct Case {
    uint64_t before;
    uint64_t count;
    uint64_t capacity;
  } cases[] = {{0, 0, 1},    {0, 5, 8},      {0, 6, 16},    {3, 6, 16},
               {0, 48, 128}, {10, 1000, 2048}, {40, 10, 64}, {0, 1, 8}};
  for (const Case& c : cases) {
    HashSlotTable table;
    for (uint64_t key = 1; key <= c.before; ++key)
      ASSERT_TRUE(Insert(&table, key * 0x9E3779B97F4A7C15ull, key));
    table.Reserve(c.count);
    EXPECT_EQ(c.capacity, table.capacity()) << c.before << " " << c.count;
    EXPECT_EQ(c.before, table.count());
    for (uint64_t key = c.before + 1; key <= c.count; ++key)
      ASSERT_TRUE(Insert(&table, key * 0x9E3779B97F4A7C15ull, key));
    EXPECT_EQ(c.capacity, table.capacity()) << c.before << " " << c.count;
    uint64_t all = std::max(c.before, c.count);
    for (uint64_t key = 1; key <= all; ++key)
      EXPECT_TRUE(Contains(table, key * 0x9E3779B97F4A7C15ull, key)) << key;
  }
}

TEST(HashSlotTableTest, ForEachPayloadVisitsEveryEntryOnce) {
  HashSlotTable table;
  std::vector<uint64_t> seen;
  auto visit = [&seen](uint64_t payload) { seen.push_back(payload); };
  table.ForEachPayload(visit);
  EXPECT_TRUE(seen.empty());

  // The inline slot, then a grown table with colliding hashes that wrap.
  ASSERT_TRUE(Insert(&table, 3, 30));
  table.ForEachPayload(visit);
  EXPECT_EQ(std::vector<uint64_t>{30}, seen);
  std::vector<uint64_t> expected = {30};
  for (uint64_t key = 31; key < 40; ++key) {
    ASSERT_TRUE(Insert(&table, 15, key));
    expected.push_back(key);
  }
  seen.clear();
  table.ForEachPayload(visit);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(expected, seen);
}

TEST(HashSlotTableTest, CopiesAreIndependentAndMovesLeaveAFreshTable) {
  for (uint64_t entries : {0, 3, 40}) {
    SCOPED_TRACE(entries);
    HashSlotTable original;
    for (uint64_t key = 1; key <= entries; ++key) Insert(&original, key, key);

    HashSlotTable copy(original);
    Insert(&copy, 1000, 1000);
    EXPECT_FALSE(Contains(original, 1000, 1000));
    EXPECT_EQ(entries, original.count());

    HashSlotTable assigned;
    Insert(&assigned, 77, 77);
    assigned = original;
    EXPECT_FALSE(Contains(assigned, 77, 77));

    HashSlotTable moved(std::move(copy));
    EXPECT_EQ(0u, copy.count());
    EXPECT_EQ(1u, copy.capacity());
    EXPECT_TRUE(Insert(&copy, 5000, 5000));  // Still usable.

    HashSlotTable move_assigned;
    move_assigned = std::move(moved);
    EXPECT_EQ(entries + 1, move_assigned.count());
    for (uint64_t key = 1; key <= entries; ++key)
      EXPECT_TRUE(Contains(move_assigned, key, key));
    EXPECT_TRUE(Contains(move_assigned, 1000, 1000));
  }
}

}  // namespace
