#ifndef MODEL_RUST_VALUES_H_
#define MODEL_RUST_VALUES_H_

#include <cstdint>
#include <map>
#include <string>

#include "lang/source_file.h"
#include "model/label.h"

// The crate type of a Rust target, from "crate_type". The numbers are fixed.
enum class RustCrateType : int32_t {
  Auto = 0,  // Not given: the output type decides.
  Bin = 1,
  Cdylib = 2,
  Dylib = 3,
  ProcMacro = 4,
  Rlib = 5,
  Staticlib = 6,
};

// What a target with Rust sources adds: the crate's name, root and type,
// and the aliases under which it refers to some of its dependencies.
struct RustValues {
  std::string crate_name;
  SourceFile crate_root;
  RustCrateType crate_type = RustCrateType::Auto;
  // Dependency label to the alias it is known by in the crate.
  std::map<Label, std::string> aliased_deps;
};

#endif  // MODEL_RUST_VALUES_H_
