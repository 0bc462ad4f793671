#ifndef DESCRIPTION_DESCRIPTION_BUILDER_H_
#define DESCRIPTION_DESCRIPTION_BUILDER_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_vector.h"
#include "base/values.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/config_values.h"
#include "model/label.h"
#include "model/value_extractors.h"

class Value;

// What the target and config description builders share: which keys are
// asked for, how labels are written, and the flags that change how lists
// are rendered. A builder describes one item once and is then thrown away;
// it only reads the resolved graph.
class DescriptionBuilder {
 public:
  DescriptionBuilder(const DescriptionBuilder&) = delete;
  DescriptionBuilder& operator=(const DescriptionBuilder&) = delete;

  // The described item's toolchain as a label without a toolchain of its
  // own. Labels in that toolchain are written without their toolchain part.
  virtual Label GetToolchainLabel() const = 0;

  // Whether `key` belongs in the description: true when nothing in
  // particular was asked for, or when `key` was.
  bool IsRequested(std::string_view key) const;

  // Keeps `key` out of the description even when it is asked for.
  void LeaveOut(std::string_view key) { left_out_.emplace(key); }

  // Whether nothing in particular was asked for: the whole summary.
  bool RequestsEverything() const { return requested_.empty(); }

  // Whether `key` itself was asked for; for keys left out of the summary.
  bool IsRequestedByName(std::string_view key) const {
    return requested_.find(key) != requested_.end();
  }

  // The label as users read it, with "(toolchain)" only when it lies in
  // another toolchain than the described item.
  std::string FormatLabel(const Label& label) const;
  // Appends FormatLabel(label) to `out`.
  void AppendFormattedLabel(const Label& label, std::string* out) const;
  // Whether FormatLabel() writes the toolchain of `label`.
  bool ShowsToolchain(const Label& label) const {
    // Inline for the common answer: a label in the item's own toolchain,
    // whose interned parts are the very strings of the item's toolchain.
    // Asked for every config of every target the JSON project describes.
    if (toolchain_ && own_toolchain_plain_ &&
        label.toolchain_dir() == toolchain_->dir() &&
        &label.toolchain_name() == &toolchain_->name())
      return false;
    return ShowsToolchainSlow(label);
  }

  // Appends the label text of each config, indented two blanks per level.
  // With tree set each config's own sub-configs follow it, one level deeper.
  void AppendConfigLabels(GenericValue* list,
                          const UniqueVector<LabelConfigPair>& configs,
                          int level) const;

  // Sets "precompiled_header" and "precompiled_source" of `dict` from
  // `values` when they are asked for and set.
  void FillInPrecompiledHeader(GenericValue* dict,
                               const ConfigValues& values) const;

  bool all() const { return all_; }
  bool tree() const { return tree_; }
  bool blame() const { return blame_; }

 protected:
  // `requested` empty asks for every key.
  DescriptionBuilder(std::set<std::string> requested, bool all, bool tree,
                     bool blame);
  // Builders live on the stack of their entry point, never deleted through
  // this base.
  ~DescriptionBuilder() = default;

 private:
  // ShowsToolchain() past its inline check; asks GetToolchainLabel() once.
  bool ShowsToolchainSlow(const Label& label) const;

  std::set<std::string, std::less<>> requested_;
  std::set<std::string, std::less<>> left_out_;
  // GetToolchainLabel(), asked once: making a label interns its name, and a
  // description formats a label for every config and dependency.
  mutable std::optional<Label> toolchain_;
  // Whether toolchain_ has no toolchain of its own, as labels of its own
  // toolchain compare to it.
  mutable bool own_toolchain_plain_ = false;
  bool all_;
  bool tree_;
  bool blame_;
};

// A list of strings of config values and the key that shows it.
struct FlagListKey {
  const char* key;
  ConfigValuesGetter<std::string> getter;
  uint32_t bit;  // The list's ConfigValuesListBit.
};

// The lists of strings that descriptions show under keys of their own, in
// the order shown. Configs leave out "rustflags".
extern const FlagListKey kFlagListKeys[9];

// The path text of each file, null for an empty path.
GenericValue RenderFileList(const std::vector<SourceFile>& files);

// The path text of a file or directory, or null when it is empty.
GenericValue PathOrNull(const SourceFile& file);
GenericValue PathOrNull(const SourceDir& dir);

// A build-language value as a generic value. Integers keep their low 32
// bits; a scope becomes a dictionary of its own variables only.
GenericValue ValueToGenericValue(const Value& value);

#endif  // DESCRIPTION_DESCRIPTION_BUILDER_H_
