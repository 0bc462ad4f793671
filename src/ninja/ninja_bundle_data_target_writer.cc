/*
 * Rebases a target's sources onto the build directory, adds its input dependencies, and writes
 * both as the inputs of one stamp statement, with the data dependencies passed apart from them.
 */
#include "ninja/ninja_bundle_data_target_writer.h"

#include <vector>

#include "lang/filesystem_utils.h"
#include "lang/output_file.h"
#include "model/build_settings.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/target_walk.h"

NinjaBundleDataTargetWriter::NinjaBundleDataTargetWriter(const Target* target,
                                                         std::ostream& out)
    : NinjaTargetWriter(target, out) {}

NinjaBundleDataTargetWriter::~NinjaBundleDataTargetWriter() = default;

void NinjaBundleDataTargetWriter::Run() {
  const BuildSettings* build_settings = settings_->build_settings();
  std::vector<OutputFile> files;
  for (const SourceFile& source : target_->sources()) {
    // With the build directory //out/Debug/, //foo/a.png becomes ../../foo/a.png.
    files.emplace_back(RebasePathString(source.value(),
                                        build_settings->build_dir(),
                                        build_settings->root_path()));
  }

  // A single use never puts the inputs behind a stamp.
  std::vector<OutputFile> input_deps = WriteInputDepsStamp({}, 1);
  files.insert(files.end(), input_deps.begin(), input_deps.end());

  // Data dependencies land after "||", so Ninja brings them up to date first, but a change in them
  // alone doesn't rerun the stamp.
  WriteTargetStamp(files, DependencyOutputs(target_, DepKinds::kData));
}
