/*
 * Decides whether a source file may include another by finding the targets that list the included
 * file and looking for a dependency path to one of them. RunHeaderCheck makes a HeaderChecker,
 * whose constructor fills files_ and index_. Run then collects include directories on the pool,
 * fills suffixes_ on the calling thread, and posts one task per target and file. Such a task goes
 * from CheckFile through ResolveInclude to EvaluateInclude and reads index_ and suffixes_ without
 * a lock, so both must be complete before those tasks are posted. The two indexes point at owner
 * lists inside files_, which therefore must stay unchanged after construction.
 */
#include "commands/header_checker.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/console_output.h"
#include "base/files/file_util.h"
#include "description/command_line_inputs.h"
#include "lang/filesystem_utils.h"
#include "lang/input_file.h"
#include "lang/location.h"
#include "lang/source_dir.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/config.h"
#include "model/config_values.h"
#include "model/config_values_walk.h"
#include "model/label.h"
#include "model/label_pattern.h"
#include "model/target.h"
#include "run/input_file_store.h"
#include "run/post_run_checks.h"
#include "run/scheduler.h"
#include "run/trace.h"
#include "util/worker_pool.h"

namespace {

// The kinds of file whose includes are checked.
bool IsCheckedKind(SourceFileKind kind) {
  switch (kind) {
    case SourceFileKind::C:
    case SourceFileKind::Cpp:
    case SourceFileKind::Header:
    case SourceFileKind::ObjC:
    case SourceFileKind::ObjCpp:
    case SourceFileKind::Rc:
      return true;
    // A file of another kind still has owners in files_, so including it is judged like including
    // a header. It is just not opened for its own includes.
    default:
      return false;
  }
}

// Whether `path` appended to a directory is a file path in normal form: no
// empty, "." or ".." component, no leading or trailing separator, no
// backslash.
bool IsPlainRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\\') != std::string_view::npos) return false;
  size_t begin = 0;
  // For "a/b" the components are "a" at 0 to 1 and "b" at 2 to 3. Then begin becomes 4, past the
  // size of 3, and the loop ends.
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string_view::npos) end = path.size();
    std::string_view component = path.substr(begin, end - begin);
    if (component.empty() || component == "." || component == "..")
      return false;
    begin = end + 1;
  }
  return true;
}

bool SameToolchain(const Target* a, const Target* b) {
  return a->label().GetToolchainLabel() == b->label().GetToolchainLabel();
}

// One matching pattern is enough, and an empty friend list matches nobody. In EvaluateInclude a
// match lifts the private header rule alone: a friend still needs a dependency path to the owner.
bool FriendMatches(const Target* owner, const Target* from) {
  for (const LabelPattern& pattern : owner->friends()) {
    if (pattern.Matches(from->label())) return true;
  }
  return false;
}

std::string LabelText(const Target* target, bool with_toolchain = false) {
  return target->label().GetUserVisibleName(with_toolchain);
}

// The help text of an include of a file that no dependency of `from`
// provides.
std::string IncludeNotAllowedHelp(const Target* from,
                                  const std::vector<FileOwner>& owners) {
  std::vector<const Target*> same;
  std::vector<const Target*> others;
  for (const FileOwner& owner : owners) {
    if (SameToolchain(owner.target, from)) same.push_back(owner.target);
  }
  // This needs a second pass because the duplicate test below looks through `same`, which must be
  // complete: an owner from another toolchain can come earlier in `owners` than its twin from this
  // one.
  for (const FileOwner& owner : owners) {
    if (SameToolchain(owner.target, from)) continue;
    // The same target in another toolchain adds nothing to the advice.
    bool duplicate = std::any_of(
        same.begin(), same.end(), [&owner](const Target* target) {
          return target->label().dir() == owner.target->label().dir() &&
                 target->label().name() == owner.target->label().name();
        });
    if (!duplicate) others.push_back(owner.target);
  }

  // Once an owner from another toolchain is listed, bare labels could be ambiguous, so all labels
  // in the message, that of `from` included, carry their toolchain.
  const bool with_toolchain = !others.empty();
  std::string help = "It is not in any dependency of\n  " +
                     LabelText(from, with_toolchain) +
                     "\nThe include file is in the target(s):\n";
  for (const Target* target : same)
    help += "  " + LabelText(target, with_toolchain) + "\n";
  for (const Target* target : others)
    help += "  " + LabelText(target, with_toolchain) + "\n";
  // With one owner listed the sentence reads "which should somehow be reachable"; with two or more
  // it becomes "at least one of which should somehow be reachable".
  if (same.size() + others.size() > 1) help += "at least one of ";
  help += "which should somehow be reachable.";
  return help;
}

// Lets the end of a run call the checker and the target filter.
class HeaderCheckServicesImpl : public HeaderCheckServices {
 public:
  // The leading :: in the body picks the free function. A plain name would find this member first
  // and call itself without end; RunHeaderCheck below needs it for the same reason.
  void FilterTargetsByPatterns(const std::vector<const Target*>& targets,
                               const std::vector<LabelPattern>& patterns,
                               std::vector<const Target*>* out) override {
    ::FilterTargetsByPatterns(targets, patterns, out);
  }

  bool RunHeaderCheck(WorkerPool* pool, const BuildSettings* build_settings,
                      const std::vector<const Target*>& all,
                      const std::vector<const Target*>& to_check, bool force,
                      bool check_generated, bool check_system) override {
    return ::RunHeaderCheck(pool, build_settings, all, to_check, force,
                            check_generated, check_system);
  }
};

}  // namespace

// `reached` serves as the visited set and as the back links from which the chain is rebuilt. Being
// breadth-first, the search yields a chain with the fewest links among those it may follow. When
// nothing is found, `chain` is left as it was.
bool FindDependencyChain(const Target* search_for, const Target* search_from,
                         bool public_only,
                         std::vector<DependencyChainStep>* chain) {
  struct Reached {
    const Target* from = nullptr;
    // Whether the dependency that reached the target is public.
    bool is_public = true;
  };
  std::unordered_map<const Target*, Reached> reached;
  std::deque<const Target*> queue;
  // Entering the start keeps a dependency that leads back to it from queueing it again.
  reached[search_from] = Reached();
  queue.push_back(search_from);

  while (!queue.empty()) {
    const Target* target = queue.front();
    queue.pop_front();
    // The test is made when a target leaves the queue, so searching for the start itself needs no
    // special case: it gives a chain of one step.
    if (target == search_for) {
      chain->clear();
      // Walks the back links from the owner to the start. If a reaches b privately, b reaches c
      // publicly and c reaches f privately, a search for f from a gives f (private), c (public), b
      // (private), a (public).
      for (const Target* step = target; step != search_from;) {
        const Reached& how = reached[step];
        chain->push_back({step, how.is_public});
        step = how.from;
      }
      chain->push_back({search_from, true});
      return true;
    }

    auto follow = [&](const LabelTargetVector& deps, bool is_public) {
      for (const LabelTargetPair& dep : deps) {
        // The first link that reaches a target is the one recorded. A dependency without a
        // resolved target is skipped.
        if (!dep.ptr || reached.count(dep.ptr)) continue;
        reached[dep.ptr] = Reached{target, is_public};
        queue.push_back(dep.ptr);
      }
    };
    // Public dependencies go first, so a target listed in both ways by the same dependent is
    // recorded as public.
    follow(target->public_deps(), true);
    // A target may use the headers of its own private dependencies.
    if (target == search_from || !public_only)
      follow(target->private_deps(), false);
  }
  return false;
}

std::string DescribeDependencyChain(
    const std::vector<DependencyChainStep>& chain) {
  // The calls of back() and front() below need at least one step.
  if (chain.empty()) return std::string();
  const Target* from = chain.back().target;
  const Target* owner = chain.front().target;
  std::string help =
      "The target:\n  " + LabelText(from) +
      "\nis including a file from the target:\n  " + LabelText(owner) +
      "\n"
      "\nIt's usually best to depend directly on the destination target.\n"
      "In some cases, the destination target is considered a subcomponent\n"
      "of an intermediate target. In this case, the intermediate target\n"
      "should depend publicly on the destination to forward the ability\n"
      "to include headers.\n"
      "\n"
      "Dependency chain (there may also be others):\n";
  // The chain is stored from owner to includer and printed the other way. The condition compares
  // before it decrements, so the body sees size - 1 down to 0 without the unsigned index wrapping
  // inside the loop.
  for (size_t i = chain.size(); i-- > 0;) {
    help += "  " + LabelText(chain[i].target);
    if (i > 0) {
      // The arrow after step i leads to step i - 1, whose flag describes that link. The includer's
      // first link prints as public whatever its flag, because a target may use its own private
      // dependencies and that link is not what stops the include.
      bool public_link = i == chain.size() - 1 || chain[i - 1].is_public;
      help += public_link ? " -->" : " --[private]-->";
    }
    help += "\n";
  }
  return help;
}

HeaderChecker::HeaderChecker(const BuildSettings* build_settings,
                             const std::vector<const Target*>& targets,
                             bool check_generated, bool check_system)
    : build_settings_(build_settings),
      check_generated_(check_generated),
      check_system_(check_system) {
  // All files must be in before index_ is filled, since index_ holds the addresses of the owner
  // lists. std::map keeps its elements in place, so those addresses hold while nothing is erased.
  for (const Target* target : targets) AddTargetFiles(target, &files_);
  index_.reserve(files_.size());
  for (const auto& [file, owners] : files_) index_[file.value()] = &owners;
}

// Defined here because the header only forward-declares InputFile, and destroying the unique_ptrs
// in error_inputs_ needs the complete type.
HeaderChecker::~HeaderChecker() = default;

// static
void HeaderChecker::AddTargetFiles(const Target* target,
                                   HeaderFileMap* files) {
  struct Flags {
    bool is_public = false;
    bool is_generated = false;
  };
  // A file listed in several lists takes the flags of the last one.
  std::map<SourceFile, Flags> own;
  // The order of the three lists matters. A header found both here and in the public headers goes
  // in with the target's default and is then overwritten as public, while one found only here
  // keeps the default. Outputs come last, so a file that is also an output ends up public and
  // generated.
  for (const SourceFile& source : target->sources())
    own[source] = {target->all_headers_public(), false};
  for (const SourceFile& header : target->public_headers())
    own[header] = {true, false};
  std::vector<SourceFile> outputs;
  target->action_values().GetOutputsAsSourceFiles(target, &outputs);
  for (const SourceFile& output : outputs) own[output] = {true, true};

  // Going through `own` gives one FileOwner per call for a file, even when the target lists it
  // several times. Owners of a file thus stand in the order in which their targets were added.
  for (const auto& [file, flags] : own)
    (*files)[file].push_back({target, flags.is_public, flags.is_generated});
}

// static
void HeaderChecker::GetIncludeDirs(const Target* target, IncludeDirs* dirs) {
  // A directory's position is its search rank, the lowest winning. `dirs` keeps repeated
  // directories, while by_text drops them below. Only addresses are stored, so the SourceDir
  // objects must outlive `dirs`.
  ForEachConfigValue(
      target, ConfigValuesGetter<SourceDir>(&ConfigValues::include_dirs),
      [dirs](const SourceDir& dir) {
        const auto position = static_cast<uint32_t>(dirs->dirs.size());
        dirs->dirs.push_back(&dir);
        if (dir.is_source_absolute())
          dirs->by_text.push_back(position);
        else
          dirs->others.push_back(position);
      });
  // Sorted by text and then position, the first of equal texts is the one
  // searched first.
  auto by_text = [dirs](uint32_t a, uint32_t b) {
    const std::string* text_a = dirs->text(a);
    const std::string* text_b = dirs->text(b);
    // Equal directories share one interned text, so comparing addresses suffices. std::less gives
    // a total order on pointers to unrelated objects, which the built-in < does not promise.
    return text_a != text_b ? std::less<>()(text_a, text_b) : a < b;
  };
  std::sort(dirs->by_text.begin(), dirs->by_text.end(), by_text);
  // std::unique keeps the first of each run of equals. With //z/, //a/, //z/ at positions 0, 1 and
  // 2, the sort puts 0 right before 2, and 2 is dropped.
  dirs->by_text.erase(
      std::unique(dirs->by_text.begin(), dirs->by_text.end(),
                  [dirs](uint32_t a, uint32_t b) {
                    return dirs->text(a) == dirs->text(b);
                  }),
      dirs->by_text.end());
  dirs->by_text.shrink_to_fit();
}

void HeaderChecker::IndexSuffixes(const std::vector<const IncludeDirs*>& dirs) {
  // Maps the characters of a directory to the address of its interned text. Files are matched by
  // characters here, but the entries keep the address, which is what SearchIncludeDirs compares
  // with by_text.
  std::unordered_map<std::string_view, const std::string*> searched;
  for (const IncludeDirs* target_dirs : dirs) {
    for (uint32_t position : target_dirs->by_text) {
      const std::string* text = target_dirs->text(position);
      searched.try_emplace(*text, text);
    }
  }
  if (searched.empty()) return;
  // Every prefix of a file's path that ends at a separator is a directory
  // the file could be found from.
  for (const auto& [file, owners] : files_) {
    std::string_view path = file.value();
    // For "//a/b.h" the prefixes are "/", "//" and "//a/", with the rests "/a/b.h", "a/b.h" and
    // "b.h". If "//" and "//a/" are searched by some target, the file is entered under "a/b.h" and
    // under "b.h".
    for (size_t slash = path.find('/'); slash != std::string_view::npos;
         slash = path.find('/', slash + 1)) {
      auto dir = searched.find(path.substr(0, slash + 1));
      if (dir != searched.end())
        suffixes_[path.substr(slash + 1)].push_back({dir->second, &owners});
    }
  }
}

bool HeaderChecker::Run(WorkerPool* pool,
                        const std::vector<const Target*>& to_check,
                        bool /*force*/, std::vector<Err>* errors) {
  HeaderFileMap checked;
  for (const Target* target : to_check) {
    // Targets of other types are left out here although files_ knows their files, so their files
    // can be included and judged but are not opened on their behalf.
    if (target->IsBinary()) AddTargetFiles(target, &checked);
  }

  std::vector<std::pair<const Target*, SourceFile>> checks;
  for (const auto& [file, owners] : checked) {
    if (!IsCheckedKind(file.kind())) continue;
    // Asks all owners in index_, not those in `checked`: the target that generates a file need not
    // be among the checked ones. A gen.cc listed by a source_set and made by an action looks like
    // a plain source in `checked`.
    if (!check_generated_) {
      auto all_owners = index_.find(file.value());
      if (all_owners != index_.end() &&
          std::any_of(all_owners->second->begin(), all_owners->second->end(),
                      [](const FileOwner& owner) { return owner.is_generated; }))
        continue;
    }
    // A file of two targets is checked once for each, since include directories and dependencies
    // differ between targets.
    for (const FileOwner& owner : owners) {
      if (owner.target->check_includes()) checks.emplace_back(owner.target, file);
    }
  }

  // The include directories are those of the target, the same for each of
  // its files. Along public chains a target gathers thousands, so they are
  // gathered on the pool too, one task per target, before any file is read.
  std::unordered_map<const Target*, IncludeDirs> include_dirs;
  std::vector<const IncludeDirs*> all_dirs;
  std::vector<Task> tasks;
  for (const auto& [target, file] : checks) {
    auto [entry, inserted] = include_dirs.try_emplace(target);
    if (!inserted) continue;
    // Growing an unordered_map does not move its elements, so the addresses given to the tasks
    // stay valid as more targets are added. Each task fills its own entry.
    all_dirs.push_back(&entry->second);
    tasks.emplace_back([target = target, dirs = &entry->second] {
      GetIncludeDirs(target, dirs);
    });
  }
  // The wait is needed because IndexSuffixes reads what these tasks wrote.
  pool->RunTasksAndWait(std::move(tasks));
  IndexSuffixes(all_dirs);

  // Each task has its own slot, so that the errors come out in the order
  // the files were posted however the tasks interleave.
  std::vector<std::vector<Err>> file_errors(checks.size());
  // The vector was moved from, so it is cleared to have a known state before reuse.
  tasks.clear();
  tasks.reserve(checks.size());
  for (size_t i = 0; i < checks.size(); ++i) {
    const auto& [target, file] = checks[i];
    // `target` and `file` are copied into the task. The directories and the error slot are passed
    // by address, which works because neither container changes size from here on.
    tasks.emplace_back([this, target = target, file = file,
                        dirs = &include_dirs.at(target),
                        out = &file_errors[i]] {
      CheckFile(target, *dirs, file, out);
    });
  }
  pool->RunTasksAndWait(std::move(tasks));

  bool ok = true;
  for (std::vector<Err>& found : file_errors) {
    for (Err& err : found) {
      ok = false;
      errors->push_back(std::move(err));
    }
  }
  return ok;
}

void HeaderChecker::CheckFile(const Target* from,
                              const IncludeDirs& include_dirs,
                              const SourceFile& file,
                              std::vector<Err>* errors) {
  ScopedTrace trace(TraceItemType::CheckHeader, file.value());

  const bool in_build_dir =
      file.value().starts_with(build_settings_->build_dir().value());
  // Without check_generated_ nothing under the build directory is opened, even a file that no
  // target declares as an output and that Run therefore let through.
  if (check_generated_ || !in_build_dir) {
    std::string path =
        SourcePathToSystemPath(file.value(), build_settings_->root_path());
    std::string contents;
    if (!ReadWholeFile(path, &contents)) {
      struct stat info;
      // A failed read does not tell a missing file from an unreadable one. A directory named like
      // a source, for instance, exists and gets the message about reading.
      const bool exists = stat(path.c_str(), &info) == 0;
      // A generated file that is not built yet has nothing to check; any
      // other file that cannot be read would hide its includes.
      if (exists) {
        errors->emplace_back(from->defined_from(),
                            "Source file could not be read.",
                            "The target:\n  " + LabelText(from) +
                                "\nhas a source file:\n  " + file.value() +
                                "\nwhich could not be read.");
      } else if (!in_build_dir) {
        errors->emplace_back(from->defined_from(), "Source file not found.",
                            "The target:\n  " + LabelText(from) +
                                "\nhas a source file:\n  " + file.value() +
                                "\nwhich was not found.");
      }
    } else {
      const SourceDir dir = file.Directory();
      // Shared by all includes of this file: `unreachable` saves repeated searches, and `input` is
      // created at most once, for the first error. Both are local to the task and need no lock.
      std::set<const Target*> unreachable;
      const InputFile* input = nullptr;
      IncludeScanner scanner(contents);
      FoundInclude include;
      while (scanner.GetNextInclude(&include)) {
        if (include.is_system && !check_system_) continue;
        const std::vector<FileOwner>* owners =
            ResolveInclude(dir, include_dirs, include);
        // A file that no target lists passes without an error.
        if (!owners) continue;
        Err err;
        // An error does not end the scan, so one file can yield several.
        if (!EvaluateInclude(from, file, contents, *owners, include,
                             &unreachable, &input, &err))
          errors->push_back(std::move(err));
      }
    }
  }
}

// `scratch` is the caller's buffer, kept across calls so that trying many directories can reuse
// its storage. For "//a/" and "h.h" it holds "//a/h.h"; "./h.h" is not in normal form and takes
// the slower way through ResolveFile.
const std::vector<FileOwner>* HeaderChecker::FindOwners(
    const SourceDir& dir, std::string_view path, std::string* scratch) const {
  if (dir.is_source_absolute() && IsPlainRelativePath(path)) {
    // The joined text is already in the form resolution gives (a system
    // directory under the source root would come back source-absolute):
    // look it up as it is.
    scratch->assign(dir.value());
    scratch->append(path);
    auto found = index_.find(*scratch);
    return found == index_.end() ? nullptr : found->second;
  }
  Err err;
  SourceFile file = dir.ResolveFile(Value(nullptr, std::string(path)), &err,
                                    build_settings_->root_path());
  // A path that cannot be resolved counts as not found, so the search goes on with the next
  // directory.
  if (err.has_error()) return nullptr;
  auto found = index_.find(file.value());
  return found == index_.end() ? nullptr : found->second;
}

const std::vector<FileOwner>* HeaderChecker::ResolveInclude(
    const SourceDir& dir, const IncludeDirs& include_dirs,
    const FoundInclude& include) const {
  // A quoted include is looked up beside the including file first, and a hit there ends the
  // search. A system include goes straight to the include directories.
  if (!include.is_system) {
    std::string scratch;
    if (const auto* owners = FindOwners(dir, include.path, &scratch))
      return owners;
  }
  return SearchIncludeDirs(include_dirs, include.path);
}

const std::vector<FileOwner>* HeaderChecker::SearchIncludeDirs(
    const IncludeDirs& include_dirs, std::string_view path) const {
  std::string scratch;
  // Null means the path is not plain and cannot be looked up by suffix. An empty list means it is
  // plain but lies under none of the indexed directories.
  const std::vector<SuffixEntry>* places = nullptr;
  if (IsPlainRelativePath(path)) {
    auto found = suffixes_.find(path);
    static const std::vector<SuffixEntry> kNowhere;
    places = found == suffixes_.end() ? &kNowhere : &found->second;
  }
  // Both ways give the same answer, so the shorter one is taken: with one directory and two
  // places, a single lookup is enough.
  if (!places || places->size() > include_dirs.dirs.size()) {
    for (const SourceDir* include_dir : include_dirs.dirs) {
      if (const auto* owners = FindOwners(*include_dir, path, &scratch))
        return owners;
    }
    return nullptr;
  }

  // A source-absolute directory joined with a plain path names a file of
  // index_ exactly when that file is one of the path's places: the earliest
  // such directory wins, unless a directory of another form before it
  // resolves to a known file.
  size_t best = include_dirs.dirs.size();
  const std::vector<FileOwner>* best_owners = nullptr;
  // With //z/ at 0 and //a/ at 1, the place under //a/ sets best to 1 and the one under //z/ then
  // lowers it to 0, whatever order they come in.
  for (const SuffixEntry& place : *places) {
    auto position = std::lower_bound(
        include_dirs.by_text.begin(), include_dirs.by_text.end(), place.dir,
        [&include_dirs](uint32_t entry, const std::string* dir) {
          return std::less<>()(include_dirs.text(entry), dir);
        });
    // A place may lie under a directory that other targets search and this one does not, so the
    // entry found must match exactly.
    if (position != include_dirs.by_text.end() &&
        include_dirs.text(*position) == place.dir && *position < best) {
      best = *position;
      best_owners = place.owners;
    }
  }
  // Positions ascend, so the loop can stop at the first one behind the best match, and any hit
  // before that wins. With /outside/ at 0 and //a/ at 1, /outside/ is tried although //a/ has the
  // file.
  for (uint32_t position : include_dirs.others) {
    if (position > best) break;
    if (const auto* owners =
            FindOwners(*include_dirs.dirs[position], path, &scratch))
      return owners;
  }
  return best_owners;
}

const InputFile* HeaderChecker::MakeErrorInput(const SourceFile& file,
                                               const std::string& contents) {
  // With a scheduler the text belongs to its file store and can outlive this checker. Otherwise
  // error_inputs_ owns it, and errors that point to it must be used before the checker is
  // destroyed.
  if (g_scheduler) {
    std::vector<Token>* tokens = nullptr;
    std::unique_ptr<ParseNode>* parse_root = nullptr;
    InputFile* input = g_scheduler->input_file_store()->AddDynamicInput(
        file, &tokens, &parse_root);
    input->SetContents(contents);
    return input;
  }
  auto input = std::make_unique<InputFile>(file.value());
  input->SetContents(contents);
  std::lock_guard<std::mutex> guard(lock_);
  error_inputs_.push_back(std::move(input));
  // The returned pointer survives later growth of the vector, which moves the unique_ptrs and not
  // the objects they own.
  return error_inputs_.back().get();
}

// Tries the owners in turn and passes as soon as one allows the include. Reasons found on the way
// wait in `pending`, where a later one replaces an earlier one, and are reported only if no owner
// allows it.
bool HeaderChecker::EvaluateInclude(const Target* from,
                                    const SourceFile& file,
                                    const std::string& contents,
                                    const std::vector<FileOwner>& owners,
                                    const FoundInclude& include,
                                    std::set<const Target*>* unreachable,
                                    const InputFile** input, Err* err) {
  // A file no target of this toolchain lists names nothing this target
  // could depend on.
  bool in_toolchain = std::any_of(
      owners.begin(), owners.end(),
      [from](const FileOwner& owner) { return SameToolchain(owner.target, from); });
  if (!in_toolchain) return true;

  // The error is placed at the path text; the file's text is kept for the
  // printed error once one is made.
  auto range = [&]() {
    if (!*input) *input = MakeErrorInput(file, contents);
    return LocationRange(Location(*input, include.line, include.begin_column, -1),
                         Location(*input, include.line, include.end_column, -1));
  };

  bool found_dependency = false;
  Err pending;
  for (const FileOwner& owner : owners) {
    if (owner.target == from) return true;

    std::vector<DependencyChainStep> chain;
    bool public_path = false;
    bool any_path = false;
    // Only owners that the wider search also failed to reach are remembered, so skipping both
    // searches for them cannot change the outcome.
    if (!unreachable->count(owner.target)) {
      // The public search must come first: the wider one returns a shortest chain, which may be
      // private even where a longer public one exists.
      if (FindDependencyChain(owner.target, from, true, &chain))
        public_path = any_path = true;
      else if (FindDependencyChain(owner.target, from, false, &chain))
        any_path = true;
      else
        unreachable->insert(owner.target);
    }

    if (!any_path) {
      // Consulted only when no path exists, as when a low-level target includes a header of a
      // target that depends on it.
      if (owner.target->allow_circular_includes_from().count(from->label()))
        return true;
      continue;
    }

    found_dependency = true;
    // This comes before the path test, so a private header is reported as such even over a public
    // chain. A friend passes here but still needs the public path below.
    if (!owner.is_public && !FriendMatches(owner.target, from)) {
      pending = Err(range(), "Including a private header.",
                    "This file is private to the target " +
                        LabelText(owner.target));
      continue;
    }
    if (public_path) return true;
    pending = Err(range(), "Can't include this header from here.",
                  DescribeDependencyChain(chain));
  }

  // `pending` holds a reason only if some owner was reachable; otherwise the help text lists the
  // owners instead.
  if (found_dependency)
    *err = std::move(pending);
  else
    *err = Err(range(), "Include not allowed.",
               IncludeNotAllowedHelp(from, owners));
  return false;
}

bool RunHeaderCheck(WorkerPool* pool, const BuildSettings* build_settings,
                    const std::vector<const Target*>& all,
                    const std::vector<const Target*>& to_check, bool force,
                    bool check_generated, bool check_system) {
  ScopedTrace trace(TraceItemType::CheckHeaders, "Check headers");
  // The checker must live until the errors are printed, since they may point to texts it owns.
  HeaderChecker checker(build_settings, all, check_generated, check_system);
  std::vector<Err> errors;
  checker.Run(pool, to_check, force, &errors);
  for (size_t i = 0; i < errors.size(); ++i) {
    if (i > 0) PrintDecorated("___________________\n", TextDecoration::Yellow);
    errors[i].Print();
  }
  return errors.empty();
}

void InstallHeaderChecker() {
  // Static, so that the pointer handed over stays valid after this function returns.
  static HeaderCheckServicesImpl services;
  SetHeaderCheckServices(&services);
}
