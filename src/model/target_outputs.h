#ifndef MODEL_TARGET_OUTPUTS_H_
#define MODEL_TARGET_OUTPUTS_H_

#include <string>

#include "lang/source_file.h"
#include "model/target.h"

// A target's output files are computed by members of Target and
// ActionValues and by FinalToolName(), all declared with those types and
// defined in target_outputs.cc. This header adds the table they share with
// the compile steps, and the directory the stamps and files that stand for a
// target go in.

// The compiler tool of `kind`, one of the Tool name constants;
// Tool::kToolNone for kinds that are not compiled (headers, objects, module
// definitions, Go and unknown files). Rust sources name "rust_bin", though a
// Rust source alone has no per-source outputs.
const char* CompilerToolName(SourceFileKind kind);

// The build-directory-relative directory (ending in '/') of the target's
// label directory in its toolchain's obj area ("obj/foo/" for //foo:bar in
// the default toolchain).
std::string TargetObjDir(const Target* target);

#endif  // MODEL_TARGET_OUTPUTS_H_
