#ifndef MODEL_RESOLUTION_SERVICES_TEST_UTIL_H_
#define MODEL_RESOLUTION_SERVICES_TEST_UTIL_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lang/output_file.h"
#include "lang/source_file.h"
#include "model/resolution_services.h"

// Stands in for the run's scheduler and trace while targets resolve, and
// records what they were told. Installing it is the test's business.
class FakeResolutionServices : public ResolutionServices {
 public:
  std::unique_ptr<Trace> BeginOnResolvedTrace(const Label& label) override;
  void AddWriteRuntimeDepsTarget(const Target* target) override;
  bool IsFileGeneratedByWriteRuntimeDeps(const OutputFile& file) const override;
  void AddGeneratedFile(const SourceFile& file) override;
  bool IsFileGeneratedByTarget(const SourceFile& file) const override;
  void AddUnknownGeneratedInput(const Target* target,
                                const SourceFile& file) override;

  // "<label>" or "<label> in <toolchain>", as each trace ended.
  std::vector<std::string> traces;
  std::vector<const Target*> runtime_deps_targets;
  // What IsFileGeneratedByWriteRuntimeDeps answers for; set by the test.
  std::set<OutputFile> runtime_deps_files;
  std::set<SourceFile> generated;
  std::multimap<SourceFile, const Target*> unknown_inputs;
};

#endif  // MODEL_RESOLUTION_SERVICES_TEST_UTIL_H_
