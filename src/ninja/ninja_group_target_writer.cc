#include "ninja/ninja_group_target_writer.h"

#include <vector>

#include "model/target.h"
#include "model/target_walk.h"

NinjaGroupTargetWriter::NinjaGroupTargetWriter(const Target* target,
                                               std::ostream& out)
    : NinjaTargetWriter(target, out) {}

NinjaGroupTargetWriter::~NinjaGroupTargetWriter() = default;

void NinjaGroupTargetWriter::Run() {
  // A group often gathers thousands of targets, and is then the last
  // statement written: the dependencies' paths go straight from the targets
  // into the text instead of through a copied list of their files.
  std::vector<const Target*> deps;
  auto add = [&deps](const LabelTargetPair& pair) { deps.push_back(pair.ptr); };
  deps.reserve(target_->public_deps().size() + target_->private_deps().size());
  ForEachDep(target_, DepKinds::kLinked, add);
  WriteTargetStampStart({});
  WriteDependencyOutputs(deps);
  if (!target_->data_deps().empty()) {
    deps.clear();
    ForEachDep(target_, DepKinds::kData, add);
    out_ << " ||";
    WriteDependencyOutputs(deps);
  }
  out_ << "\n";
}
