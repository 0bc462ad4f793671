#ifndef COMMANDS_HEADER_CHECKER_H_
#define COMMANDS_HEADER_CHECKER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/include_scanner.h"
#include "lang/err.h"
#include "lang/source_file.h"

class BuildSettings;
class InputFile;
class Target;
class WorkerPool;

// A target that lists a file, and how.
struct FileOwner {
  const Target* target = nullptr;
  // Other targets may include the file.
  bool is_public = false;
  // The file is an output of the target's action values.
  bool is_generated = false;
};

// Each file the build knows, by path text, with the targets that list it in
// the order they were added.
using HeaderFileMap = std::map<SourceFile, std::vector<FileOwner>>;

// One step of a dependency chain, which runs from the target that owns a
// header to the target that includes it. `is_public` tells whether the
// dependency through which this step's target was reached from the next
// step is public; the last step, the including target, has it set.
struct DependencyChainStep {
  const Target* target = nullptr;
  bool is_public = false;
};

// Breadth-first search for `search_for` from `search_from` through
// public_deps and, when `public_only` is off, private deps (the private deps
// of `search_from` itself are followed always); data_deps never. On success
// `chain` runs from `search_for` to `search_from`.
bool FindDependencyChain(const Target* search_for, const Target* search_from,
                         bool public_only,
                         std::vector<DependencyChainStep>* chain);

// The help text of an include that only a private dependency chain allows.
std::string DescribeDependencyChain(
    const std::vector<DependencyChainStep>& chain);

// Checks the include directives at the top of C-family files against the
// dependency graph: a file may include a header of its own target or of a
// target it reaches through dependencies that allow it. Made on the main
// thread after a run; the files are read and checked on the run's worker
// pool, whose tasks only read the resolved graph and the file map.
class HeaderChecker {
 public:
  // Learns the files of every target of `targets` (the whole build).
  HeaderChecker(const BuildSettings* build_settings,
                const std::vector<const Target*>& targets,
                bool check_generated, bool check_system);
  ~HeaderChecker();

  HeaderChecker(const HeaderChecker&) = delete;
  HeaderChecker& operator=(const HeaderChecker&) = delete;

  // Checks the files of the binary targets of `to_check` on `pool` and
  // returns once all are checked. True when nothing was found; otherwise the
  // errors go to `errors`, file by file in path order and, for a file of
  // several targets, in the order of its owners, whatever the thread count.
  // `force` is accepted and changes nothing.
  bool Run(WorkerPool* pool, const std::vector<const Target*>& to_check,
           bool force, std::vector<Err>* errors);

  // Records the sources, public headers and action outputs of `target` in
  // `files`.
  static void AddTargetFiles(const Target* target, HeaderFileMap* files);

 private:
  // The include directories of one checked target, in search order, with
  // what a lookup through suffixes_ needs.
  struct IncludeDirs {
    std::vector<const SourceDir*> dirs;
    // The first position in `dirs` of each source-absolute directory, sorted
    // by the address of its interned text. Thousands per target along public
    // chains, so kept small.
    std::vector<uint32_t> by_text;
    // The positions of the other directories, ascending; those resolve one
    // by one.
    std::vector<uint32_t> others;

    const std::string* text(uint32_t position) const {
      return &dirs[position]->value();
    }
  };

  // A known file as a directory that some checked target searches and the
  // rest of its path.
  struct SuffixEntry {
    // Interned, as in IncludeDirs::by_text.
    const std::string* dir = nullptr;
    const std::vector<FileOwner>* owners = nullptr;
  };

  // Collects the include directories of `target` into `dirs`.
  static void GetIncludeDirs(const Target* target, IncludeDirs* dirs);

  // Fills suffixes_ for the source-absolute directories of `dirs`.
  void IndexSuffixes(const std::vector<const IncludeDirs*>& dirs);

  // One worker task: reads `file` and checks each include it makes from
  // `from`, whose include directories are `include_dirs`; the errors go to
  // `errors`.
  void CheckFile(const Target* from, const IncludeDirs& include_dirs,
                 const SourceFile& file, std::vector<Err>* errors);

  // Decides one include of `file` (whose text is `contents`) that resolved
  // to the file with the owners `owners`. False with `err` set when it is
  // not allowed. `unreachable` holds owners known to have no path from
  // `from`.
  bool EvaluateInclude(const Target* from, const SourceFile& file,
                       const std::string& contents,
                       const std::vector<FileOwner>& owners,
                       const FoundInclude& include,
                       std::set<const Target*>* unreachable,
                       const InputFile** input, Err* err);

  // The owners of the file that `include` names for a file in `dir`,
  // searched as the checker does; null when the build knows none.
  const std::vector<FileOwner>* ResolveInclude(
      const SourceDir& dir, const IncludeDirs& include_dirs,
      const FoundInclude& include) const;

  // The owners of the file `path` names in the first of `include_dirs` that
  // has it, or null.
  const std::vector<FileOwner>* SearchIncludeDirs(
      const IncludeDirs& include_dirs, std::string_view path) const;

  // The owners of the file `dir` + `path` names, or null.
  const std::vector<FileOwner>* FindOwners(const SourceDir& dir,
                                           std::string_view path,
                                           std::string* scratch) const;

  // A copy of the file's text that lives as long as the errors pointing
  // into it.
  const InputFile* MakeErrorInput(const SourceFile& file,
                                  const std::string& contents);

  const BuildSettings* build_settings_;
  const bool check_generated_;
  const bool check_system_;
  HeaderFileMap files_;
  // files_ by path text, for lookups on the worker threads that neither
  // compare whole paths along a tree nor intern the paths they try.
  std::unordered_map<std::string_view, const std::vector<FileOwner>*> index_;
  // The files of index_ under a source-absolute include directory of a
  // checked target, by the path below that directory. A target searches
  // many directories along public chains, but few of them hold a file of a
  // given name: looking up the name's few places beats trying every
  // directory.
  std::unordered_map<std::string_view, std::vector<SuffixEntry>> suffixes_;

  // Guards error_inputs_.
  std::mutex lock_;
  // Texts of files with errors, when no run's file store is there to hold
  // them (tests).
  std::vector<std::unique_ptr<InputFile>> error_inputs_;
};

// Checks the includes of the targets of `to_check` on `pool`, learning the
// owners of files from `all`; prints each error it finds and returns true
// when there is none. Main thread.
bool RunHeaderCheck(WorkerPool* pool, const BuildSettings* build_settings,
                    const std::vector<const Target*>& all,
                    const std::vector<const Target*>& to_check, bool force,
                    bool check_generated, bool check_system);

// Makes the end of a run (gen --check) use this checker. Call once at
// start-up.
void InstallHeaderChecker();

#endif  // COMMANDS_HEADER_CHECKER_H_
