#include "base/interned_string.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include "base/hash_slot_table.h"
#include "base/logging.h"

namespace {

// Shared strings are built in place in slabs of this many, which are never
// freed, so every shared string keeps its address for the whole process.
constexpr uint64_t kSlabSize = 128;

uint64_t HashText(std::string_view text) {
  return std::hash<std::string_view>()(text);
}

// The payload of a slot in either table is the shared string's address.
const std::string* SlotString(uint64_t payload) {
  return reinterpret_cast<const std::string*>(static_cast<uintptr_t>(payload));
}

uint64_t StringPayload(const std::string* str) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(str));
}

const HashSlotTable::Slot* FindText(const HashSlotTable& table, uint64_t hash,
                                    std::string_view text) {
  return table.Find(hash, [text](uint64_t payload) {
    return std::string_view(*SlotString(payload)) == text;
  });
}

HashSlotTable::Slot* FindText(HashSlotTable& table, uint64_t hash,
                              std::string_view text) {
  return const_cast<HashSlotTable::Slot*>(
      FindText(static_cast<const HashSlotTable&>(table), hash, text));
}

// One part of the shared set. Texts are spread over several parts by hash,
// each under a lock of its own, so that worker threads interning the many
// new paths of their build files rarely wait for one another.
class GlobalShard {
 public:
  const std::string* Intern(uint64_t hash, std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    HashSlotTable::Slot* slot = FindText(table_, hash, text);
    if (slot->payload != 0) return SlotString(slot->payload);
    if (newest_slab_used_ == kSlabSize) {
      void* slab = std::calloc(kSlabSize, sizeof(std::string));
      CHECK(slab) << "Out of memory for interned strings.";
      slabs_.push_back(static_cast<std::string*>(slab));
      newest_slab_used_ = 0;
    }
    std::string* str =
        new (slabs_.back() + newest_slab_used_) std::string(text);
    ++newest_slab_used_;
    table_.Insert(slot, hash, StringPayload(str));
    return str;
  }

  // Puts the empty text's shared copy into this part.
  void AddEmpty(uint64_t hash) {
    table_.Insert(FindText(table_, hash, std::string_view()), hash,
                  StringPayload(&EmptyInternedString()));
  }

 private:
  std::mutex mutex_;
  HashSlotTable table_;
  std::vector<std::string*> slabs_;
  // Starts full so that the first new string opens a slab.
  uint64_t newest_slab_used_ = kSlabSize;
};

// A power of two. The part is chosen by the top bits of the hash, and the
// tables probe from the low bits, so the two stay independent.
constexpr uint64_t kShardCount = 32;
constexpr int kShardShift = 59;
static_assert(uint64_t{1} << (64 - kShardShift) == kShardCount);

class GlobalTable {
 public:
  GlobalTable() {
    uint64_t hash = HashText(std::string_view());
    ShardFor(hash).AddEmpty(hash);
  }

  const std::string* Intern(uint64_t hash, std::string_view text) {
    return ShardFor(hash).Intern(hash, text);
  }

 private:
  GlobalShard& ShardFor(uint64_t hash) { return shards_[hash >> kShardShift]; }

  GlobalShard shards_[kShardCount];
};

GlobalTable& Global() {
  // Never destroyed: a thread that interns while the process exits must not
  // find the mutexes or the slot arrays already torn down.
  static GlobalTable* const table = new GlobalTable;
  return *table;
}

// Answers repeated requests of one thread without taking the lock. Its slot
// array is released when the thread ends.
thread_local HashSlotTable thread_cache;

}  // namespace

const std::string& EmptyInternedString() {
  // Built on first use, so static initialisers of other files may already
  // default-construct InternedStrings.
  static const std::string empty;
  return empty;
}

InternedString::InternedString(std::string_view text)
    : InternedString(InternString(text)) {}

InternedString InternString(std::string_view text) {
  uint64_t hash = HashText(text);
  HashSlotTable& cache = thread_cache;
  HashSlotTable::Slot* slot = FindText(cache, hash, text);
  if (slot->payload != 0) return InternedString(SlotString(slot->payload));
  const std::string* str = Global().Intern(hash, text);
  cache.Insert(slot, hash, StringPayload(str));
  return InternedString(str);
}
