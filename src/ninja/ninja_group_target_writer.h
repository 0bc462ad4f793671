#ifndef NINJA_NINJA_GROUP_TARGET_WRITER_H_
#define NINJA_NINJA_GROUP_TARGET_WRITER_H_

#include <iosfwd>

#include "ninja/ninja_target_writer.h"

class Target;

// Writes a group's stamp statement: it stands for its dependencies.
class NinjaGroupTargetWriter : public NinjaTargetWriter {
 public:
  NinjaGroupTargetWriter(const Target* target, std::ostream& out);
  ~NinjaGroupTargetWriter() override;

  void Run() override;
};

#endif  // NINJA_NINJA_GROUP_TARGET_WRITER_H_
