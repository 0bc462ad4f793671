#ifndef NINJA_NINJA_UTILS_H_
#define NINJA_NINJA_UTILS_H_

#include <iosfwd>
#include <string>
#include <string_view>

#include "lang/source_file.h"

class Label;
class Settings;

// Where the toolchain's toolchain.ninja lies: the build directory, the
// toolchain's directory ("" for the default toolchain, else "<name>/") and
// "toolchain.ninja".
SourceFile ToolchainNinjaFilePath(const Settings* settings);

// The prefix of every rule name of the toolchain: "" for the default
// toolchain, else its name followed by "_".
std::string ToolchainRulePrefix(const Settings* settings);

// "<name> = <value>" and a newline, the value quoted as one shell word of a
// Ninja command.
void WriteEscapedVariableLine(std::string_view name, std::string_view value,
                              std::ostream& out);

// The stem of a rule name made from `label` (with its toolchain): the
// label's separators ":/()" become "_", and any other byte that Ninja does
// not take in a name becomes "_" and its two hex digits, so that a target
// name holding a blank or a "$" still gives a name Ninja reads.
std::string RuleNameStemForLabel(const Label& label);

#endif  // NINJA_NINJA_UTILS_H_
