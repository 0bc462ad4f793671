/*
 * Builds the name of a pool from its label; the toolchain goes in front only when it is not the
 * default one, and both directories pass through AppendDirAsName.
 */
#include "model/pool.h"

#include <algorithm>
#include <string_view>

#include "model/label.h"

namespace {

// Appends `dir` without its leading "//", each '/' written as '_'.
void AppendDirAsName(const SourceDir& dir, std::string* out) {
  std::string_view text = dir.value();
  // A shorter value is emptied, since remove_prefix past the end is undefined. The closing slash
  // becomes the separator: "//build/" gives "build_" and "//" gives nothing.
  text.remove_prefix(std::min<size_t>(2, text.size()));
  for (char c : text) out->push_back(c == '/' ? '_' : c);
}

}  // namespace

Pool::Pool(const Settings* settings, const Label& label,
           const std::set<SourceFile>& build_dependency_files)
    : Item(settings, label, build_dependency_files) {}

Pool::~Pool() = default;

Pool* Pool::AsPool() { return this; }
const Pool* Pool::AsPool() const { return this; }

std::string Pool::GetNinjaName(const Label& default_toolchain) const {
  std::string name;
  bool in_default = label().toolchain_dir() == default_toolchain.dir() &&
                    label().toolchain_name() == default_toolchain.name();
  // //build/toolchain/ and gcc put "build_toolchain_gcc_" in front.
  if (!in_default) {
    AppendDirAsName(label().toolchain_dir(), &name);
    name += label().toolchain_name();
    name += '_';
  }
  AppendDirAsName(label().dir(), &name);
  name += label().name();
  return name;
}
