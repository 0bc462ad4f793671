#include "model/config.h"

#include "base/logging.h"

Config::Config(const Settings* settings, const Label& label,
               const std::set<SourceFile>& build_dependency_files)
    : Item(settings, label, build_dependency_files) {}

Config::~Config() = default;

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
