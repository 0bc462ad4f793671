#ifndef NINJA_NINJA_RUST_BINARY_TARGET_WRITER_H_
#define NINJA_NINJA_RUST_BINARY_TARGET_WRITER_H_

#include <iosfwd>
#include <string_view>
#include <vector>

#include "lang/output_file.h"
#include "ninja/ninja_binary_target_writer.h"

class Target;

// Writes a binary target with Rust sources: the crate's variables, then one
// statement that compiles the crate root with the target's Rust tool and
// carries the --extern flags and the library search and link flags. A
// source set with Rust sources gets only a stamp over its sources.
class NinjaRustBinaryTargetWriter : public NinjaBinaryTargetWriter {
 public:
  NinjaRustBinaryTargetWriter(const Target* target, std::ostream& out);
  ~NinjaRustBinaryTargetWriter() override;

  void Run() override;

 private:
  // The crate_name, crate_type, output_extension and output_dir lines, the
  // rustflags and rustenv lines the toolchain uses, and the common
  // variables.
  void WriteCompilerVars();

  // The "  externs =" line: the Rust crates among `deps` and the externs of
  // the config walk.
  void WriteExterns(const std::vector<const Target*>& deps);

  // The "  rustdeps =" line: the search paths of the Rust libraries, the
  // native libraries and the library settings of the target.
  void WriteRustdeps(const std::vector<OutputFile>& transitive_rustlibs,
                     const std::vector<OutputFile>& nonrustdeps);
};

#endif  // NINJA_NINJA_RUST_BINARY_TARGET_WRITER_H_
