/*
 * Emits one stamp statement over the target's dependencies, leaving all the work to the base
 * class's shared routine.
 */
#include "ninja/ninja_group_target_writer.h"

NinjaGroupTargetWriter::NinjaGroupTargetWriter(const Target* target,
                                               std::ostream& out)
    : NinjaTargetWriter(target, out) {}

NinjaGroupTargetWriter::~NinjaGroupTargetWriter() = default;

void NinjaGroupTargetWriter::Run() { WriteStampOfDependencies(); }
