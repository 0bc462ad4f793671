#ifndef NINJA_NINJA_BUILD_WRITER_H_
#define NINJA_NINJA_BUILD_WRITER_H_

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/build_path_writer.h"

class Builder;
class BuildSettings;
class CommandLine;
class Err;
class Loader;
class Settings;
class Target;
class Toolchain;

// Writes build.ninja (the regeneration rule, the pools, one subninja line
// per toolchain.ninja, and short phony names, "all" and the default target
// for the default toolchain's targets) and its depfile build.ninja.d. Made
// once the graph is complete; its texts are then written whole by one
// thread or in pieces by several (see PlanNinja).
class NinjaBuildWriter {
 public:
  using ToolchainMap = std::unordered_map<const Settings*, const Toolchain*>;

  // `regeneration_command` is the command of the regeneration rule;
  // `used_toolchains` holds the default toolchain and every toolchain with
  // a target to generate; `all_targets` every target to generate in label
  // order, `default_toolchain_targets` those of the default toolchain in
  // the same order. `dependency_files` are the system paths that the
  // generation read, in any order and with repeats.
  NinjaBuildWriter(const BuildSettings* build_settings,
                   std::string regeneration_command,
                   ToolchainMap used_toolchains,
                   std::vector<const Target*> all_targets,
                   const Toolchain* default_toolchain,
                   std::vector<const Target*> default_toolchain_targets,
                   std::vector<std::string> dependency_files,
                   std::ostream& ninja_out, std::ostream& depfile_out);
  ~NinjaBuildWriter();

  NinjaBuildWriter(const NinjaBuildWriter&) = delete;
  NinjaBuildWriter& operator=(const NinjaBuildWriter&) = delete;

  // Fills both streams. False with `err` set for two toolchains sharing one
  // toolchain.ninja or two default-toolchain targets sharing an output.
  bool Run(Err* err);

  // The two halves of Run, one per stream. They read only what the writer
  // was given, so they may run at the same time on two threads.
  bool WriteNinja(Err* err);
  void WriteDepfile();

  // Sets the files that the depfile lists, in place of the constructor's
  // `dependency_files`: `views` of paths that outlive the writer, and
  // `files`. Touches only the depfile's half: it may run at the same time as
  // PlanNinja and the ninja pieces, before PlanDepfile.
  void set_dependency_files(std::vector<std::string_view> views,
                            std::vector<std::string> files) {
    dependency_file_views_ = std::move(views);
    dependency_files_ = std::move(files);
  }

  // The same texts in pieces, for several threads. A plan decides all that
  // depends on order (which target gets which name, the first error); the
  // pieces then only read the plan, so any of them may be written at the
  // same time on different threads, and joined in index order they are the
  // text of WriteNinja or WriteDepfile. The two plans are independent.
  // False with `err` set as WriteNinja.
  bool PlanNinja(Err* err);
  // PlanNinja in two steps: the first finds every error the plan can
  // report, so that what waits only for the plan to be sound need not wait
  // for the second, which settles the rest and cannot fail.
  bool CheckNinjaPlan(Err* err);
  void FinishNinjaPlan();
  // What each target brings to the plan (its names and their hashes), made
  // ahead of it in pieces: a piece reads only its own targets, so pieces of
  // different indices may be prepared at the same time on different
  // threads, all before CheckNinjaPlan, which prepares the pieces left.
  size_t ninja_plan_piece_count() const;
  void PrepareNinjaPlanPiece(size_t index);
  size_t ninja_piece_count() const;
  void WriteNinjaPiece(size_t index, std::ostream& out) const;
  void PlanDepfile();
  size_t depfile_piece_count() const;
  void WriteDepfilePiece(size_t index, std::ostream& out) const;
  // The same pieces appended to a string: thousands of short lines, for
  // which a stream's overhead outweighs the text itself.
  void AppendNinjaPiece(size_t index, std::string* out) const;
  void AppendDepfilePiece(size_t index, std::string* out) const;

 private:
  void WriteNinjaRules(std::ostream& out) const;
  void WriteAllPools(std::ostream& out) const;
  bool WriteSubninjas(std::ostream& out, Err* err) const;
  // Shared by the phases that decide the short phony names, "all" and the
  // default target; defined with them.
  struct PhonyNames;
  struct PlanPiece;
  // Takes the outputs as names and sorts the targets by the names they may
  // get. False with `err` set for a repeated output.
  bool CollectPhonyNames(PhonyNames* names, Err* err);
  // Top-level targets, top-level directory targets, unique executables,
  // then unique names.
  void ClaimShortPhonyNames(PhonyNames* names);
  // Each target's label without the slashes, and "a/b" for //a/b:b.
  void ClaimLongPhonyNames(PhonyNames* names);
  // The "default" statement.
  void WriteDefault(const PhonyNames& names, std::ostream& out) const;
  // Targets [begin, end) of the "build all" list; the first also opens it.
  void AppendAllTargets(size_t begin, size_t end, std::string* out) const;

  // "build <name>: phony <target's dependency output>".
  void AppendPhonyRule(const Target* target, std::string_view phony_name,
                       std::string* out) const;

  const BuildSettings* build_settings_;
  std::string regeneration_command_;
  ToolchainMap used_toolchains_;
  std::vector<const Target*> all_targets_;
  const Toolchain* default_toolchain_;
  std::vector<const Target*> default_toolchain_targets_;
  std::vector<std::string> dependency_files_;
  std::vector<std::string_view> dependency_file_views_;
  std::ostream& out_;
  std::ostream& dep_out_;

  // The plan's pieces, each for a run of default-toolchain targets.
  std::vector<PlanPiece> plan_pieces_;
  // Made by PlanNinja: the text before the phony rules, each phony rule's
  // target and name in order (a view of the target's own text or of a plan
  // piece), and the text after the "build all" list.
  std::string ninja_head_;
  std::vector<std::pair<const Target*, std::string_view>> phony_rules_;
  std::string ninja_tail_;
  // Between CheckNinjaPlan and FinishNinjaPlan: the names taken so far.
  std::unique_ptr<PhonyNames> phony_names_;
  // Made by PlanDepfile: the files in order, each once, the build
  // directory they are written relative to and its components (views of
  // it), split once instead of again for each file.
  std::vector<std::string_view> depfile_files_;
  std::string depfile_build_dir_;
  std::vector<std::string_view> depfile_build_dir_parts_;
  // Made once: it rebases the build directory onto the source root, which
  // would otherwise be done again for each of thousands of phony rules.
  BuildPathWriter path_writer_;
};

// A writer for the run's build.ninja and build.ninja.d into the two
// streams: the same inputs that WriteBuildNinjaFile gathers, once the graph
// is complete and read-only (then on any thread).
std::unique_ptr<NinjaBuildWriter> MakeBuildNinjaWriter(
    const BuildSettings* build_settings, const Builder& builder,
    const Loader& loader, const CommandLine& command_line,
    std::ostream& ninja_out, std::ostream& depfile_out);

// The same for `all_targets`, the builder's generated targets in label
// order (what MakeBuildNinjaWriter asks it for), and without the files the
// generation read: the depfile lists none until set_dependency_files().
std::unique_ptr<NinjaBuildWriter> MakeBuildNinjaWriterFor(
    const BuildSettings* build_settings, const Builder& builder,
    const Loader& loader, const CommandLine& command_line,
    std::vector<const Target*> all_targets, std::ostream& ninja_out,
    std::ostream& depfile_out);

// Gives `writer` the system paths that the generation read, which
// build.ninja.d lists: the run's build files (views of the run's input file
// store, which outlives the writer) and the files its scripts and functions
// read, in any order and with repeats. None without a scheduler.
void SetBuildNinjaDependencyFiles(NinjaBuildWriter* writer);

// Replaces build.ninja.d and then build.ninja in the build directory with
// the given texts. False with `err` set when a file cannot be written.
bool WriteBuildNinjaTexts(const BuildSettings* build_settings,
                          std::string_view ninja_text,
                          std::string_view depfile_text, Err* err);

// Its two halves, for a caller that writes the depfile while build.ninja's
// text is still being made; build.ninja must still go after it.
bool WriteBuildNinjaDepfileText(const BuildSettings* build_settings,
                                std::string_view depfile_text, Err* err);
bool WriteBuildNinjaText(const BuildSettings* build_settings,
                         std::string_view ninja_text, Err* err);
// The same for the texts that are `pieces` in order, as the writer's pieces
// are made: written without joining them.
bool WriteBuildNinjaDepfileText(const BuildSettings* build_settings,
                                std::span<const std::string_view> pieces,
                                Err* err);
bool WriteBuildNinjaText(const BuildSettings* build_settings,
                         std::span<const std::string_view> pieces, Err* err);

// Writes build.ninja and build.ninja.d into the build directory. The default
// toolchain comes from `loader`, the targets and toolchains from `builder`,
// the files the generation read from the run's scheduler, the regeneration
// rule's switches from `command_line`, the command line of the run. Each
// file is replaced whole, build.ninja after its depfile. False with `err`
// set on failure, a file that cannot be written included.
bool WriteBuildNinjaFile(const BuildSettings* build_settings,
                         const Builder& builder, const Loader& loader,
                         const CommandLine& command_line, Err* err);

// The command of the regeneration rule for the running program and the
// run's `command_line`.
std::string RegenerationCommand(const BuildSettings* build_settings,
                                const CommandLine& command_line);

// The same for a given program path and command line.
std::string RegenerationCommandFor(const BuildSettings* build_settings,
                                   std::string_view program_path,
                                   const CommandLine& command_line);

#endif  // NINJA_NINJA_BUILD_WRITER_H_
