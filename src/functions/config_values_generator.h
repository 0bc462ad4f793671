#ifndef FUNCTIONS_CONFIG_VALUES_GENERATOR_H_
#define FUNCTIONS_CONFIG_VALUES_GENERATOR_H_

#include <string>
#include <string_view>
#include <vector>

#include "lang/source_dir.h"

class BuildSettings;
class ConfigValues;
class Err;
class Scope;

// Reads the compiler and linker variables of a block scope (flags, defines,
// directories, libraries, frameworks, Rust values, inputs and the
// precompiled header) into one ConfigValues. Used by config() and by the
// compiled target types. Lives for one reading.
class ConfigValuesGenerator {
 public:
  // Relative paths are resolved against `input_dir`.
  ConfigValuesGenerator(ConfigValues* dest_values, Scope* scope,
                        const SourceDir& input_dir, Err* err);
  ~ConfigValuesGenerator();

  ConfigValuesGenerator(const ConfigValuesGenerator&) = delete;
  ConfigValuesGenerator& operator=(const ConfigValuesGenerator&) = delete;

  // Reads every variable in a fixed order, stopping at the first error,
  // which is left in `err`. On failure the destination must be discarded.
  void Run();

 private:
  const BuildSettings* build_settings() const;
  const std::string& source_root() const;

  // Each reads one variable when it is set; false with `err_` set when it
  // is bad.
  bool ReadStrings(std::string_view var, std::vector<std::string>* dest);
  bool ReadDirs(std::string_view var, std::vector<SourceDir>* dest);
  bool ReadInputs();
  bool ReadLibs();
  bool ReadExterns();
  bool ReadFrameworks();
  bool ReadPrecompiledHeader();
  bool ReadPrecompiledSource();

  ConfigValues* config_values_;
  Scope* scope_;
  const SourceDir input_dir_;
  Err* err_;
};

#endif  // FUNCTIONS_CONFIG_VALUES_GENERATOR_H_
