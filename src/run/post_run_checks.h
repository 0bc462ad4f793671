#ifndef RUN_POST_RUN_CHECKS_H_
#define RUN_POST_RUN_CHECKS_H_

#include <vector>

#include "model/label_pattern.h"

class BuildSettings;
class Builder;
class Err;
class Target;
class WorkerPool;

// The header-include check and the target filter that `gen --check` asks
// the end of a run for. They belong to the command layer, which installs
// its implementation at start-up; the run layer only calls through here.
class HeaderCheckServices {
 public:
  virtual ~HeaderCheckServices();

  // Appends to `out` every target of `targets` whose label matches one of
  // `patterns`, in the order of `targets`.
  virtual void FilterTargetsByPatterns(
      const std::vector<const Target*>& targets,
      const std::vector<LabelPattern>& patterns,
      std::vector<const Target*>* out) = 0;

  // Checks the includes of `to_check` (searching dependency paths through
  // `all`) on the run's `pool`, prints every error it finds and returns true
  // when there is none.
  virtual bool RunHeaderCheck(WorkerPool* pool,
                              const BuildSettings* build_settings,
                              const std::vector<const Target*>& all,
                              const std::vector<const Target*>& to_check,
                              bool force, bool check_generated,
                              bool check_system) = 0;
};

// Installs `services` (not owned; null uninstalls) and returns the one
// installed before.
HeaderCheckServices* SetHeaderCheckServices(HeaderCheckServices* services);

// The installed services, or null.
HeaderCheckServices* GetHeaderCheckServices();

// False with `err` set when the run left items unresolved that are to be
// generated: "Unresolved dependencies." naming each never-defined
// dependency (ordered by label, so the report is the same on every run),
// else "Dependency cycle:" with the cycle found, else a report of the
// unresolved labels.
bool ReportUnresolvedItems(const Builder& builder, Err* err);

#endif  // RUN_POST_RUN_CHECKS_H_
