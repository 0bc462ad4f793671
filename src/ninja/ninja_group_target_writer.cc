#include "ninja/ninja_group_target_writer.h"

#include <vector>

#include "lang/output_file.h"
#include "model/target.h"

NinjaGroupTargetWriter::NinjaGroupTargetWriter(const Target* target,
                                               std::ostream& out)
    : NinjaTargetWriter(target, out) {}

NinjaGroupTargetWriter::~NinjaGroupTargetWriter() = default;

void NinjaGroupTargetWriter::Run() {
  std::vector<OutputFile> deps;
  for (const LabelTargetPair& pair : target_->public_deps())
    deps.push_back(pair.ptr->dependency_output_file());
  for (const LabelTargetPair& pair : target_->private_deps())
    deps.push_back(pair.ptr->dependency_output_file());

  std::vector<OutputFile> data_deps;
  for (const LabelTargetPair& pair : target_->data_deps())
    data_deps.push_back(pair.ptr->dependency_output_file());

  WriteTargetStamp(deps, data_deps);
}
