#include "model/config.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/json/string_escape.h"
#include "base/logging.h"
#include "base/publish_once.h"
#include "model/build_path_writer.h"
#include "model/compiler_flags.h"

struct Config::FlagTextsKey {
  // Interned: the directories compare as pointers.
  SourceDir current_dir;
  std::string inverse_current_dir;
  EscapeOptions options;

  bool Matches(const BuildPathWriter& writer) const {
    const EscapeOptions& other = writer.options();
    return options.mode == other.mode && options.platform == other.platform &&
           options.inhibit_quoting == other.inhibit_quoting &&
           current_dir == writer.current_dir() &&
           inverse_current_dir == writer.inverse_current_dir();
  }
};

// The texts with the writer settings they were made for.
struct Config::KeptFlagTexts {
  const FlagTextsKey* key = nullptr;
  CompileFlagTexts texts;
};

const Config::FlagTextsKey* Config::FlagTextsKeyFor(
    const BuildPathWriter& writer) {
  // A run writes nearly everything with one settings, the first ones seen:
  // those are found without the lock. The keys are never freed, as kept
  // texts of any config may point at them until the end of the process;
  // there are only ever a few.
  static std::atomic<const FlagTextsKey*> first{nullptr};
  const FlagTextsKey* known = first.load(std::memory_order_acquire);
  if (known && known->Matches(writer)) return known;

  static std::mutex mutex;
  static auto* keys = new std::vector<std::unique_ptr<FlagTextsKey>>();
  std::lock_guard<std::mutex> lock(mutex);
  for (const std::unique_ptr<FlagTextsKey>& key : *keys) {
    if (key->Matches(writer)) return key.get();
  }
  auto made = std::make_unique<FlagTextsKey>();
  made->current_dir = writer.current_dir();
  made->inverse_current_dir = writer.inverse_current_dir();
  made->options = writer.options();
  keys->push_back(std::move(made));
  const FlagTextsKey* key = keys->back().get();
  if (!known) first.store(key, std::memory_order_release);
  return key;
}

uint32_t ListsWithItems(const ConfigValues& values) {
  uint32_t bits = 0;
  auto add = [&bits](const auto& list, uint32_t bit) {
    if (!list.empty()) bits |= bit;
  };
  add(values.arflags(), kArflagsBit);
  add(values.asmflags(), kAsmflagsBit);
  add(values.cflags(), kCflagsBit);
  add(values.cflags_c(), kCflagsCBit);
  add(values.cflags_cc(), kCflagsCcBit);
  add(values.cflags_objc(), kCflagsObjcBit);
  add(values.cflags_objcc(), kCflagsObjccBit);
  add(values.defines(), kDefinesBit);
  add(values.include_dirs(), kIncludeDirsBit);
  add(values.framework_dirs(), kFrameworkDirsBit);
  add(values.frameworks(), kFrameworksBit);
  add(values.inputs(), kInputsBit);
  add(values.ldflags(), kLdflagsBit);
  add(values.lib_dirs(), kLibDirsBit);
  add(values.libs(), kLibsBit);
  add(values.rustflags(), kRustflagsBit);
  add(values.rustenv(), kRustenvBit);
  add(values.externs(), kExternsBit);
  return bits;
}

Config::Config(const Settings* settings, const Label& label,
               const std::set<SourceFile>& build_dependency_files)
    : Item(settings, label, build_dependency_files) {}

Config::~Config() {
  delete flag_texts_.load(std::memory_order_acquire);
  delete json_label_.load(std::memory_order_acquire);
  delete json_items_.load(std::memory_order_acquire);
}

Config* Config::AsConfig() { return this; }
const Config* Config::AsConfig() const { return this; }

bool Config::OnResolved(Err* /*err*/) {
  resolved_ = true;
  if (configs_.empty()) return true;

  composite_values_ = own_values_;
  for (const LabelConfigPair& pair : configs_) {
    CHECK(pair.ptr) << "Sub-config " << pair.label.GetUserVisibleName(true)
                    << " is not resolved.";
    const ConfigValues& sub_values = pair.ptr->resolved_values();
    composite_values_.AppendValues(sub_values);
    // A composite config is often only a bundle of others, so without a
    // precompiled header of its own it takes the header and source of the
    // first sub-config that has one, as a target takes the first one its
    // configs give.
    if (!composite_values_.uses_precompiled_headers() &&
        sub_values.uses_precompiled_headers()) {
      composite_values_.set_precompiled_header(sub_values.precompiled_header());
      composite_values_.set_precompiled_source(sub_values.precompiled_source());
    }
  }
  return true;
}

const CompileFlagTexts* Config::CompileFlagTextsFor(
    const BuildPathWriter& dir_writer) const {
  return CompileFlagTextsFor(dir_writer, FlagTextsKeyFor(dir_writer));
}

const CompileFlagTexts* Config::CompileFlagTextsFor(
    const BuildPathWriter& dir_writer, const FlagTextsKey* key) const {
  // Read for every config of every target: one load once published.
  const KeptFlagTexts& kept = PublishOnce(&flag_texts_, [&] {
    auto made = std::make_unique<KeptFlagTexts>();
    made->key = key;
    AppendCompileFlagTexts(resolved_values(), dir_writer, &made->texts);
    return made;
  });
  return kept.key == key ? &kept.texts : nullptr;
}

std::unique_ptr<const std::string> Config::MakeQuotedJsonLabel() const {
  std::string name;
  label().AppendUserVisibleName(false, &name);
  auto made = std::make_unique<std::string>();
  AppendJsonEscaped(name, true, made.get());
  return made;
}

std::unique_ptr<const Config::JsonItemTexts> Config::MakeJsonItemTexts()
    const {
  auto made = std::make_unique<JsonItemTexts>();
  const ConfigValues& values = resolved_values();
  for (const std::string& define : values.defines()) {
    if (!made->defines.empty()) made->defines.append(", ");
    AppendJsonEscaped(define, true, &made->defines);
  }
  for (const SourceDir& dir : values.include_dirs()) {
    if (!made->include_dirs.empty()) made->include_dirs.append(", ");
    if (dir.is_null())
      made->include_dirs.append("null");
    else
      AppendJsonEscaped(dir.value(), true, &made->include_dirs);
  }
  return made;
}

uint32_t Config::MakeListsWithItems() const {
  // Read-only values give every thread the same mask: a race only makes it
  // twice.
  const uint32_t made = ListsWithItems(resolved_values());
  lists_with_items_.store(made | kListsMade, std::memory_order_relaxed);
  return made;
}
