/*
 * Joins two sets of settings list by list, which is how a config takes in the values of its
 * sub-configs. Items go to the end in their order, repeats included.
 */
#include "model/config_values.h"

namespace {

template <typename T>
void AppendAll(const std::vector<T>& from, std::vector<T>* to) {
  // An empty source changes nothing. The two vectors must be different objects, since insert()
  // does not allow a range from the vector it grows.
  to->insert(to->end(), from.begin(), from.end());
}

}  // namespace

ConfigValues::ConfigValues() = default;
ConfigValues::ConfigValues(const ConfigValues& other) = default;
ConfigValues::ConfigValues(ConfigValues&& other) noexcept = default;
ConfigValues& ConfigValues::operator=(const ConfigValues& other) = default;
ConfigValues& ConfigValues::operator=(ConfigValues&& other) noexcept = default;
ConfigValues::~ConfigValues() = default;

// A list added to the class needs its line here too, or sub-configs' items for it are silently
// lost in the merge.
void ConfigValues::AppendValues(const ConfigValues& other) {
  AppendAll(other.arflags_, &arflags_);
  AppendAll(other.asmflags_, &asmflags_);
  AppendAll(other.cflags_, &cflags_);
  AppendAll(other.cflags_c_, &cflags_c_);
  AppendAll(other.cflags_cc_, &cflags_cc_);
  AppendAll(other.cflags_objc_, &cflags_objc_);
  AppendAll(other.cflags_objcc_, &cflags_objcc_);
  AppendAll(other.defines_, &defines_);
  AppendAll(other.include_dirs_, &include_dirs_);
  AppendAll(other.framework_dirs_, &framework_dirs_);
  AppendAll(other.frameworks_, &frameworks_);
  AppendAll(other.inputs_, &inputs_);
  AppendAll(other.ldflags_, &ldflags_);
  AppendAll(other.lib_dirs_, &lib_dirs_);
  AppendAll(other.libs_, &libs_);
  AppendAll(other.rustflags_, &rustflags_);
  AppendAll(other.rustenv_, &rustenv_);
  AppendAll(other.externs_, &externs_);
}
