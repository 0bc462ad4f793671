/*
 * Derives the paths, rule prefixes and rule-name stems by which the Ninja files refer to
 * toolchains and labels, and writes escaped variable lines; the functions share no state.
 */
#include "ninja/ninja_utils.h"

#include <ostream>

#include "lang/build_area.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/escape.h"
#include "model/settings.h"

SourceFile ToolchainNinjaFilePath(const Settings* settings) {
  const SourceDir& build_dir = settings->build_settings()->build_dir();
  SourceDir toolchain_dir = BuildDirRelativeToSourceDir(
      BuildDirPrefix(settings->toolchain_label().name(), settings->is_default(),
                     BuildAreaKind::ToolchainRoot),
      build_dir.value());
  return SourceFile(toolchain_dir.value() + "toolchain.ninja");
}

std::string ToolchainRulePrefix(const Settings* settings) {
  if (settings->is_default()) return std::string();
  // Only the name goes in, not the label's directory, so //a:arm and //b:arm both give "arm_".
  return settings->toolchain_label().name() + "_";
}

void WriteEscapedVariableLine(std::string_view name, std::string_view value,
                              std::ostream& out) {
  out << name << " = ";
  EscapeStringToStream(out, value, EscapeOptionsFor(EscapingMode::NinjaCommand));
  out << "\n";
}

std::string RuleNameStemForLabel(const Label& label) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  // The byte is taken as unsigned so that c >> 4 stays within 0 to 15 as an index into kHex. As a
  // signed char, 0xc3 would be negative; here it gives "_c3".
  for (unsigned char c : label.GetUserVisibleName(true)) {
    if (c == ':' || c == '/' || c == '(' || c == ')') {
      name.push_back('_');
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-') {
      name.push_back(static_cast<char>(c));
    } else {
      name.push_back('_');
      name.push_back(kHex[c >> 4]);
      name.push_back(kHex[c & 0xf]);
    }
  }
  return name;
}
