#ifndef COMMANDS_VERSION_H_
#define COMMANDS_VERSION_H_

// The version line printed for --version.
inline constexpr char kQbVersion[] = "0.1.0";

#endif  // COMMANDS_VERSION_H_
