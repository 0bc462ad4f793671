#ifndef NINJA_NINJA_BUNDLE_DATA_TARGET_WRITER_H_
#define NINJA_NINJA_BUNDLE_DATA_TARGET_WRITER_H_

#include <iosfwd>

#include "ninja/ninja_target_writer.h"

class Target;

// Writes the stamp statement of a bundle_data target over its files.
class NinjaBundleDataTargetWriter : public NinjaTargetWriter {
 public:
  NinjaBundleDataTargetWriter(const Target* target, std::ostream& out);
  ~NinjaBundleDataTargetWriter() override;

  void Run() override;
};

#endif  // NINJA_NINJA_BUNDLE_DATA_TARGET_WRITER_H_
