#ifndef NINJA_NINJA_COPY_TARGET_WRITER_H_
#define NINJA_NINJA_COPY_TARGET_WRITER_H_

#include <iosfwd>

#include "ninja/ninja_target_writer.h"

class Target;

// Writes one copy statement per source and the target's stamp over the copies.
class NinjaCopyTargetWriter : public NinjaTargetWriter {
 public:
  NinjaCopyTargetWriter(const Target* target, std::ostream& out);
  ~NinjaCopyTargetWriter() override;

  void Run() override;
};

#endif  // NINJA_NINJA_COPY_TARGET_WRITER_H_
