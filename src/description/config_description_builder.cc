/*
 * Turns a resolved config into a dictionary of its toolchain, sub-configs and flag lists.
 * DescribeConfig() puts the wanted key into a set and gives that to a builder, whose Build() tests
 * each key against it. The flag values come from resolved_values(), while the sub-config labels
 * come from configs(), so a nested config's flags show up here although its label does not. A list
 * without items gets no key at all.
 */
#include "description/config_description_builder.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "description/description_builder.h"
#include "model/config.h"

namespace {

class ConfigDescriptionBuilder : public DescriptionBuilder {
 public:
  // `config` is borrowed and must outlive the builder. The second false turns tree off, which
  // keeps AppendConfigLabels() to the direct sub-configs.
  ConfigDescriptionBuilder(const Config* config, std::set<std::string> what)
      : DescriptionBuilder(std::move(what), false, false, false),
        config_(config) {}

  Label GetToolchainLabel() const override {
    return config_->label().GetToolchainLabel();
  }

  GenericValue Build() const;

 private:
  // The strings of one list, or the path text of each directory or file
  // (null for an empty one).
  template <typename T>
  static GenericValue RenderConfigValues(const std::vector<T>& values);

  const Config* config_;
};

// Overload resolution on the element type picks the rendering, so one template serves each kind of
// list.
GenericValue ListItem(const std::string& text) { return GenericValue(text); }
GenericValue ListItem(const SourceDir& dir) { return PathOrNull(dir); }
GenericValue ListItem(const SourceFile& file) { return PathOrNull(file); }
GenericValue ListItem(const LibFile& lib) { return GenericValue(lib.value()); }

template <typename T>
GenericValue ConfigDescriptionBuilder::RenderConfigValues(
    const std::vector<T>& values) {
  GenericValue list(GenericValueType::kList);
  for (const T& value : values) list.GetList().push_back(ListItem(value));
  return list;
}

GenericValue ConfigDescriptionBuilder::Build() const {
  GenericValue dict(GenericValueType::kDictionary);
  const ConfigValues& values = config_->resolved_values();

  // Asking for "toolchain" by name makes the requested set non-empty, so this is skipped and the
  // result is {}.
  if (RequestsEverything()) {
    dict.SetDictEntry(
        "toolchain",
        GenericValue(GetToolchainLabel().GetUserVisibleName(false)));
  }

  if (IsRequested("configs") && !config_->configs().empty()) {
    GenericValue list(GenericValueType::kList);
    AppendConfigLabels(&list, config_->configs(), 0);
    dict.SetDictEntry("configs", std::move(list));
  }

  // Rust flags, externs and frameworks are not shown for configs.
  for (const auto& [key, getter, bit] : kFlagListKeys) {
    // The table is shared with target descriptions, which do show this list. The skip comes before
    // IsRequested(), so even a request for "rustflags" by name gives {}.
    if (getter == ConfigValuesGetter<std::string>(&ConfigValues::rustflags))
      continue;
    const std::vector<std::string>& list = (values.*getter)();
    if (IsRequested(key) && !list.empty())
      dict.SetDictEntry(key, RenderConfigValues(list));
  }
  if (IsRequested("include_dirs") && !values.include_dirs().empty())
    dict.SetDictEntry("include_dirs",
                      RenderConfigValues(values.include_dirs()));
  if (IsRequested("inputs") && !values.inputs().empty())
    dict.SetDictEntry("inputs", RenderConfigValues(values.inputs()));
  if (IsRequested("ldflags") && !values.ldflags().empty())
    dict.SetDictEntry("ldflags", RenderConfigValues(values.ldflags()));
  if (IsRequested("lib_dirs") && !values.lib_dirs().empty())
    dict.SetDictEntry("lib_dirs", RenderConfigValues(values.lib_dirs()));
  if (IsRequested("libs") && !values.libs().empty())
    dict.SetDictEntry("libs", RenderConfigValues(values.libs()));

  FillInPrecompiledHeader(&dict, values);
  return dict;
}

}  // namespace

GenericValue DescribeConfig(const Config* config, const std::string& what) {
  std::set<std::string> requested;
  // IsRequested() takes an empty set to mean every key. Inserting an empty name would make the set
  // non-empty and match none of the keys.
  if (!what.empty()) requested.insert(what);
  ConfigDescriptionBuilder builder(config, std::move(requested));
  return builder.Build();
}
