#include "ninja/ninja_group_target_writer.h"

#include <vector>

#include "lang/output_file.h"
#include "model/target.h"
#include "model/target_walk.h"

NinjaGroupTargetWriter::NinjaGroupTargetWriter(const Target* target,
                                               std::ostream& out)
    : NinjaTargetWriter(target, out) {}

NinjaGroupTargetWriter::~NinjaGroupTargetWriter() = default;

void NinjaGroupTargetWriter::Run() {
  WriteTargetStamp(DependencyOutputs(target_, DepKinds::kLinked),
                   DependencyOutputs(target_, DepKinds::kData));
}
