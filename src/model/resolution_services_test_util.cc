/*
 * Records in plain containers what resolving targets reports, so that a test can read it back; a
 * trace is written down only when it is destroyed.
 */
#include "model/resolution_services_test_util.h"

#include <utility>

#include "model/label.h"

namespace {

class FakeTrace : public ResolutionServices::Trace {
 public:
  FakeTrace(FakeResolutionServices* owner, std::string name)
      : owner_(owner), name_(std::move(name)) {}
  ~FakeTrace() override { owner_->traces.push_back(name_ + toolchain_); }
  void SetToolchain(std::string_view toolchain) override {
    // Replaces the text of an earlier call; without a call the entry is the label alone.
    toolchain_ = " in " + std::string(toolchain);
  }

 private:
  // Not owned; must outlive the trace, whose destructor writes to it.
  FakeResolutionServices* owner_;
  std::string name_;
  std::string toolchain_;
};

}  // namespace

std::unique_ptr<ResolutionServices::Trace>
FakeResolutionServices::BeginOnResolvedTrace(const Label& label) {
  return std::make_unique<FakeTrace>(this, label.GetUserVisibleName(false));
}

void FakeResolutionServices::AddWriteRuntimeDepsTarget(const Target* target) {
  runtime_deps_targets.push_back(target);
}

bool FakeResolutionServices::IsFileGeneratedByWriteRuntimeDeps(
    const OutputFile& file) const {
  // AddWriteRuntimeDepsTarget does not feed this set, so recording a target leaves the answer
  // unchanged.
  return runtime_deps_files.count(file) != 0;
}

void FakeResolutionServices::AddGeneratedFile(const SourceFile& file) {
  generated.insert(file);
}

bool FakeResolutionServices::IsFileGeneratedByTarget(
    const SourceFile& file) const {
  return generated.count(file) != 0;
}

void FakeResolutionServices::AddUnknownGeneratedInput(const Target* target,
                                                      const SourceFile& file) {
  // A multimap keeps one entry per call, so several targets can report the same file.
  unknown_inputs.emplace(file, target);
}
