#ifndef NINJA_NINJA_UTILS_H_
#define NINJA_NINJA_UTILS_H_

#include <iosfwd>
#include <string>
#include <string_view>

#include "lang/source_file.h"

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

#endif  // NINJA_NINJA_UTILS_H_
