#ifndef MODEL_CONFIG_H_
#define MODEL_CONFIG_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "base/publish_once.h"
#include "base/unique_vector.h"
#include "lang/source_file.h"
#include "model/config_values.h"
#include "model/dense_stamp_table.h"
#include "model/item.h"
#include "model/value_extractors.h"

class BuildPathWriter;
class Err;
class Label;
class Settings;
struct CompileFlagTexts;

// One bit per list of ConfigValues, for a mask of the lists that hold an
// item: a walk over many configs for a few lists tests each config once.
enum ConfigValuesListBit : uint32_t {
  kArflagsBit = 1u << 0,
  kAsmflagsBit = 1u << 1,
  kCflagsBit = 1u << 2,
  kCflagsCBit = 1u << 3,
  kCflagsCcBit = 1u << 4,
  kCflagsObjcBit = 1u << 5,
  kCflagsObjccBit = 1u << 6,
  kDefinesBit = 1u << 7,
  kIncludeDirsBit = 1u << 8,
  kFrameworkDirsBit = 1u << 9,
  kFrameworksBit = 1u << 10,
  kInputsBit = 1u << 11,
  kLdflagsBit = 1u << 12,
  kLibDirsBit = 1u << 13,
  kLibsBit = 1u << 14,
  kRustflagsBit = 1u << 15,
  kRustenvBit = 1u << 16,
  kExternsBit = 1u << 17,
};

// The ConfigValuesListBit of every list of `values` that is not empty.
uint32_t ListsWithItems(const ConfigValues& values);

// A named set of compiler and linker settings, defined by config(), that
// includes the settings of its sub-configs. Filled on a worker thread,
// resolved on the main thread after its sub-configs, read-only after that.
class Config final : public Item {
 public:
  Config(const Settings* settings, const Label& label,
         const std::set<SourceFile>& build_dependency_files);
  ~Config() override;

  Config* AsConfig() override;
  const Config* AsConfig() const override;

  // Merges the sub-configs' values into resolved_values(); cannot fail.
  bool OnResolved(Err* err) override;

  // The values the config's block sets.
  const ConfigValues& own_values() const { return own_values_; }
  ConfigValues& own_values() { return own_values_; }

  // What every reader of the config's values uses: its own values when it
  // has no sub-configs, else its own followed by each sub-config's resolved
  // values in order.
  const ConfigValues& resolved_values() const {
    return configs_.empty() ? own_values_ : composite_values_;
  }

  // The sub-configs in the order the block lists them; the builder fills in
  // each one's config before the config is resolved.
  const UniqueVector<LabelConfigPair>& configs() const { return configs_; }
  UniqueVector<LabelConfigPair>& configs() { return configs_; }

  bool resolved() const { return resolved_; }

  // Dense and unique in the process: the config's index in per-thread
  // tables of walks (one config is one label within a run).
  uint32_t dense_id() const { return dense_id_; }

  // The compile flag texts of resolved_values() for `dir_writer`, made on
  // first use and kept: every target that reaches the config writes the
  // same text. Null when they were made for a writer of other settings (the
  // caller makes its own then). Any thread, once the config is resolved.
  const CompileFlagTexts* CompileFlagTextsFor(
      const BuildPathWriter& dir_writer) const;

  // The writer settings of a BuildPathWriter, one object for each distinct
  // settings over the whole run: equal settings give the same pointer.
  struct FlagTextsKey;
  static const FlagTextsKey* FlagTextsKeyFor(const BuildPathWriter& writer);
  // As above with `key`, FlagTextsKeyFor(dir_writer), worked out once by a
  // caller that looks up many configs for the same writer: the check is
  // then one comparison of pointers.
  const CompileFlagTexts* CompileFlagTextsFor(const BuildPathWriter& dir_writer,
                                              const FlagTextsKey* key) const;

  // The label without its toolchain as a quoted JSON string, made on first
  // use and kept: the JSON project writes it for every target that reaches
  // the config. Any thread.
  const std::string& QuotedJsonLabel() const {
    return PublishOnce(&json_label_, [this] { return MakeQuotedJsonLabel(); });
  }

  // The defines and include dirs of resolved_values() as the items of a JSON
  // list, each escaped (an empty dir as null) and joined by ", ", made on
  // first use and kept like QuotedJsonLabel(). Any thread, once resolved.
  struct JsonItemTexts {
    std::string defines;
    std::string include_dirs;
  };
  const JsonItemTexts& KeptJsonItemTexts() const {
    return PublishOnce(&json_items_, [this] { return MakeJsonItemTexts(); });
  }

  // Ask for what KeptListsWithItems() and CompileFlagTextsFor() read, so
  // that a walk over many configs has it on its way while it reads the
  // configs before: on large graphs each config is a cache miss, and so are
  // its kept texts after it. The texts' address is known only once the
  // config has arrived, so PrefetchKeptTexts() comes some steps after
  // PrefetchKept().
  void PrefetchKept() const {
    __builtin_prefetch(&flag_texts_);
    __builtin_prefetch(&lists_with_items_);
  }
  void PrefetchKeptTexts() const {
    // The lines a walk reads first: the key and the two long lists.
    const char* kept = reinterpret_cast<const char*>(
        flag_texts_.load(std::memory_order_relaxed));
    if (!kept) return;
    __builtin_prefetch(kept);
    __builtin_prefetch(kept + 64);
  }

  // ListsWithItems(resolved_values()), made on first use and kept. Any
  // thread, once resolved.
  uint32_t KeptListsWithItems() const {
    const uint32_t kept = lists_with_items_.load(std::memory_order_relaxed);
    return kept & kListsMade ? kept & ~kListsMade : MakeListsWithItems();
  }

 private:
  struct KeptFlagTexts;

  // Makes and keeps the mask of KeptListsWithItems().
  uint32_t MakeListsWithItems() const;
  // Make the texts QuotedJsonLabel() and KeptJsonItemTexts() keep; out of
  // line, so that reading a kept text inline costs one load.
  std::unique_ptr<const std::string> MakeQuotedJsonLabel() const;
  std::unique_ptr<const JsonItemTexts> MakeJsonItemTexts() const;

  ConfigValues own_values_;
  bool resolved_ = false;
  const uint32_t dense_id_ = NextDenseId<Config>();
  ConfigValues composite_values_;
  UniqueVector<LabelConfigPair> configs_;
  // Owned; published once, read by every writer thread.
  mutable std::atomic<const KeptFlagTexts*> flag_texts_{nullptr};
  // The mask with kListsMade set once made; every thread makes the same.
  // Beside flag_texts_: the writers read both for every config.
  static constexpr uint32_t kListsMade = 1u << 31;
  mutable std::atomic<uint32_t> lists_with_items_{0};
  // Owned, like flag_texts_.
  mutable std::atomic<const std::string*> json_label_{nullptr};
  mutable std::atomic<const JsonItemTexts*> json_items_{nullptr};
};

#endif  // MODEL_CONFIG_H_
