#ifndef NINJA_NINJA_GENERATED_FILE_TARGET_WRITER_H_
#define NINJA_NINJA_GENERATED_FILE_TARGET_WRITER_H_

#include <iosfwd>

#include "ninja/ninja_target_writer.h"

class Target;

// Writes a generated_file target's file during generation and its stamp
// statement.
class NinjaGeneratedFileTargetWriter : public NinjaTargetWriter {
 public:
  NinjaGeneratedFileTargetWriter(const Target* target, std::ostream& out);
  ~NinjaGeneratedFileTargetWriter() override;

  void Run() override;

 private:
  // Renders the contents and writes the output file when it changed; a
  // failure goes to the run.
  void GenerateFile();
};

#endif  // NINJA_NINJA_GENERATED_FILE_TARGET_WRITER_H_
