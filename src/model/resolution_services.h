#ifndef MODEL_RESOLUTION_SERVICES_H_
#define MODEL_RESOLUTION_SERVICES_H_

#include <memory>
#include <string_view>

class Label;
class OutputFile;
class SourceFile;
class Target;

// What resolving items needs of the run that drives it: the bookkeeping of
// generated files kept by the run's scheduler, and timing of the on-resolved
// step. The run set-up installs its implementation before any item resolves;
// unit tests install a stand-in. Every operation may be called from any
// thread.
class ResolutionServices {
 public:
  // One timed step; recorded in the run's trace when destroyed.
  class Trace {
   public:
    virtual ~Trace();
    // The toolchain shown with the step.
    virtual void SetToolchain(std::string_view toolchain) = 0;
  };

  virtual ~ResolutionServices();

  // Begins timing the on-resolved step of `label`; null when the run records
  // no trace.
  virtual std::unique_ptr<Trace> BeginOnResolvedTrace(const Label& label) = 0;

  // Records a target that sets write_runtime_deps.
  virtual void AddWriteRuntimeDepsTarget(const Target* target) = 0;
  // Whether `file` is the write_runtime_deps output of a recorded target.
  virtual bool IsFileGeneratedByWriteRuntimeDeps(
      const OutputFile& file) const = 0;

  // Records a file that a target generates; a repeat is ignored.
  virtual void AddGeneratedFile(const SourceFile& file) = 0;
  virtual bool IsFileGeneratedByTarget(const SourceFile& file) const = 0;

  // Records an input of `target` in the build directory that none of its
  // dependencies generates, for the report after generation.
  virtual void AddUnknownGeneratedInput(const Target* target,
                                        const SourceFile& file) = 0;
};

// The installed services; null while none is installed.
ResolutionServices* GetResolutionServices();

// Installs `services` (not owned; null uninstalls). Called on the main thread
// before items resolve.
void SetResolutionServices(ResolutionServices* services);

#endif  // MODEL_RESOLUTION_SERVICES_H_
