#include "model/config.h"

#include <string>

#include "base/logging.h"
#include "model/build_path_writer.h"
#include "model/compiler_flags.h"

// The texts with the writer settings they were made for.
struct Config::KeptFlagTexts {
  std::string current_dir;
  std::string inverse_current_dir;
  EscapeOptions options;
  CompileFlagTexts texts;

  bool MadeFor(const BuildPathWriter& writer) const {
    const EscapeOptions& other = writer.options();
    return options.mode == other.mode && options.platform == other.platform &&
           options.inhibit_quoting == other.inhibit_quoting &&
           current_dir == writer.current_dir().value() &&
           inverse_current_dir == writer.inverse_current_dir();
  }
};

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

const CompileFlagTexts* Config::CompileFlagTextsFor(
    const BuildPathWriter& dir_writer) const {
  std::call_once(flag_texts_once_, [this, &dir_writer] {
    auto kept = std::make_unique<KeptFlagTexts>();
    kept->current_dir = dir_writer.current_dir().value();
    kept->inverse_current_dir = dir_writer.inverse_current_dir();
    kept->options = dir_writer.options();
    AppendCompileFlagTexts(resolved_values(), dir_writer, &kept->texts);
    flag_texts_ = std::move(kept);
  });
  return flag_texts_->MadeFor(dir_writer) ? &flag_texts_->texts : nullptr;
}
