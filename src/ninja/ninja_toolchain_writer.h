#ifndef NINJA_NINJA_TOOLCHAIN_WRITER_H_
#define NINJA_NINJA_TOOLCHAIN_WRITER_H_

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/escape.h"

class Err;
class Label;
class Settings;
class SubstitutionPattern;
class Target;
class Tool;
class Toolchain;

// Writes one toolchain's toolchain.ninja: a Ninja rule per tool, then the
// Ninja text of each of the toolchain's targets. Main thread only.
class NinjaToolchainWriter {
 public:
  // One target and the text its target writer produced.
  using TargetRulePair = std::pair<const Target*, std::string>;

  // Writes the file of the toolchain `settings` belong to, on every call,
  // replacing it whole. `rules` must already be in label order. False with
  // `err` naming the file and the cause when it cannot be written; the
  // previous file then stays.
  static bool WriteFile(const Settings* settings, const Toolchain* toolchain,
                        const std::vector<TargetRulePair>& rules, Err* err);

  // Writes the toolchain's rules, each named `prefix` + the tool name, and
  // the empty line after them. The "action" tool gets none: action targets
  // write rules of their own.
  static void WriteRules(const Toolchain* toolchain, const std::string& prefix,
                         const Label& default_toolchain, std::ostream& out);

  // Writes the rule of `tool`. Pools are named relative to
  // `default_toolchain`.
  static void WriteRule(const Tool* tool, const std::string& prefix,
                        const Label& default_toolchain, std::ostream& out);

  // "  <name> = <pattern>\n" with the placeholders as Ninja variables;
  // nothing for an empty pattern.
  static void WriteRulePattern(std::string_view name,
                               const SubstitutionPattern& pattern,
                               const EscapeOptions& options, std::ostream& out);
};

#endif  // NINJA_NINJA_TOOLCHAIN_WRITER_H_
