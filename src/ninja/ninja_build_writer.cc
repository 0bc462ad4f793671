#include "ninja/ninja_build_writer.h"

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/files/file_util.h"
#include "base/hash_slot_table.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "lang/source_file.h"
#include "model/build_path_writer.h"
#include "model/build_settings.h"
#include "model/escape.h"
#include "model/pool.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "ninja/ninja_utils.h"
#include "run/builder.h"
#include "run/input_file_store.h"
#include "run/loader.h"
#include "run/scheduler.h"
#include "run/trace.h"

namespace {

constexpr std::string_view kWhitespace = "\t\n\v\f\r ";

// Switch names that go back into the command: anything else could carry
// shell syntax into the command that Ninja runs.
bool IsPlainSwitchName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The running program's path; the program of `command_line` when the link
// cannot be read.
std::string ProgramPath(const CommandLine& command_line) {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
  if (length > 0) return std::string(buffer, static_cast<size_t>(length));
  if (!command_line.GetProgram().empty()) return command_line.GetProgram();
  return "qb";
}

// Always ends in '/': file names are appended to it, and the source root
// ("qb gen .") comes back from the conversion without one.
std::string BuildDirSystemPath(const BuildSettings* build_settings) {
  std::string dir = SourcePathToSystemPath(build_settings->build_dir().value(),
                                           build_settings->root_path());
  if (!dir.ends_with('/')) dir.push_back('/');
  return dir;
}

// A name and its hash, made together ahead of the lookups: the lookups
// then run in order on one thread, and hashing there would read each name
// again from wherever its target keeps it.
struct HashedName {
  std::string_view name;
  uint64_t hash = 0;
};

HashedName Hashed(std::string_view name) {
  return {name, std::hash<std::string_view>()(name)};
}

// A set of texts kept elsewhere, for the thousands of names looked up once
// or twice each: no insert allocates a node.
class NameSet {
 public:
  explicit NameSet(size_t expected) {
    names_.reserve(expected);
    index_.Reserve(expected);
  }

  // True when `name` was not in the set yet.
  bool Insert(std::string_view name) { return Insert(Hashed(name)); }
  bool Insert(const HashedName& name) {
    HashSlotTable::Slot* slot = Find(name.name, name.hash);
    if (slot->payload) return false;
    names_.push_back(name.name);
    index_.Insert(slot, name.hash, names_.size());
    return true;
  }

  bool Contains(std::string_view name) const {
    uint64_t hash = Hashed(name).hash;
    return const_cast<NameSet*>(this)->Find(name, hash)->payload != 0;
  }

 private:
  // The slot holding `name`, or the free one where it would go.
  HashSlotTable::Slot* Find(std::string_view name, uint64_t hash) {
    return index_.Find(hash, [this, name](uint64_t payload) {
      return names_[payload - 1] == name;
    });
  }

  std::vector<std::string_view> names_;
  HashSlotTable index_;  // Payload: the name's position + 1.
};

// A name a target can be asked for by, besides its label.
struct NamedTarget {
  HashedName name;
  const Target* target;
};

// The names borne by exactly one of `named`, in name order, with their
// targets.
std::vector<NamedTarget> UniqueNames(std::vector<NamedTarget> named) {
  std::sort(named.begin(), named.end(),
            [](const NamedTarget& a, const NamedTarget& b) {
              return a.name.name < b.name.name;
            });
  std::vector<NamedTarget> unique;
  for (size_t i = 0; i < named.size();) {
    size_t end = i + 1;
    while (end < named.size() && named[end].name.name == named[i].name.name)
      ++end;
    if (end == i + 1) unique.push_back(named[i]);
    i = end;
  }
  return unique;
}

bool IsTopLevelDirTarget(const Target* target) {
  const std::string& dir = target->label().dir().value();
  const std::string& name = target->label().name();
  return dir.size() == name.size() + 3 && dir.starts_with("//") &&
         dir.ends_with("/") && dir.compare(2, name.size(), name) == 0;
}

// A view of `text` without its leading and trailing slashes.
std::string_view TrimSlashes(std::string_view text) {
  size_t begin = text.find_first_not_of('/');
  if (begin == std::string_view::npos) return std::string_view();
  size_t end = text.find_last_not_of('/');
  return text.substr(begin, end - begin + 1);
}

Err DuplicateOutputError(const std::vector<const Target*>& targets,
                         const std::string& output) {
  std::vector<const Target*> matches;
  for (const Target* target : targets) {
    for (const OutputFile& file : target->computed_outputs()) {
      if (file.value() == output) {
        matches.push_back(target);
        break;
      }
    }
  }

  std::string help =
      "Two or more targets generate the same output:\n  " + output +
      "\n\nThis is can often be fixed by changing one of the target names, "
      "or by \nsetting an output_name on one of them.\n\nCollisions:\n";
  for (const Target* target : matches)
    help += "  " + target->label().GetUserVisibleName(false) + "\n";

  // An output that collides with "all" matches no other target.
  Err err(matches.empty() ? nullptr : matches[0]->defined_from(),
          "Duplicate output file.", help);
  for (size_t i = 1; i < matches.size(); ++i)
    err.AddSubError(Err(matches[i]->defined_from(), "Collision."));
  return err;
}

// Entries per piece: enough that a piece outweighs handing it to a thread,
// few enough that thousands of targets spread over every worker.
constexpr size_t kEntriesPerPiece = 256;

size_t PieceCount(size_t entries) {
  return (entries + kEntriesPerPiece - 1) / kEntriesPerPiece;
}

}  // namespace

// The default-toolchain targets sorted by the short names they may get, and
// every name taken so far.
struct NinjaBuildWriter::PhonyNames {
  explicit PhonyNames(size_t expected) : written(expected) {}

  // Views of the targets' own texts, or of the writer's name storage where
  // a name is made: thousands of names are looked up, and copying each
  // would cost more than the lookups.
  NameSet written;
  // Each target by its label's name, and each executable.
  std::vector<NamedTarget> short_names;
  std::vector<NamedTarget> exes;
  std::vector<NamedTarget> toplevel_targets;
  std::vector<NamedTarget> toplevel_dir_targets;
  const Target* default_target = nullptr;
};

// What the targets [begin, end) of the default toolchain bring to the plan,
// each name with its hash. Each piece reads only its own targets, so that
// the pieces can be made side by side while the plan, which takes the names
// in order, is left only the lookups.
struct NinjaBuildWriter::PlanPiece {
  struct Entry {
    const Target* target = nullptr;
    size_t outputs_end = 0;  // The end of its outputs in `outputs`.
    HashedName short_name;   // The label's name.
    HashedName long_name;    // The label without the slashes, in `text`.
    HashedName dir_name;     // "a/b" for //a/b:b, when `has_dir_name`.
    bool has_dir_name = false;
    bool is_default = false;  // The root's "default" target.
    bool is_exe = false;
    bool is_toplevel = false;      // In the root directory.
    bool is_toplevel_dir = false;  // Named like its top-level directory.
  };

  bool prepared = false;
  std::vector<Entry> entries;
  // Every target's outputs in order, normalized: views of the targets' own
  // texts, or of `normalized` where normalizing changed one.
  std::vector<HashedName> outputs;
  std::deque<std::string> normalized;
  std::string text;
  size_t expected_names = 0;  // Names the targets may take.
};

NinjaBuildWriter::NinjaBuildWriter(
    const BuildSettings* build_settings, std::string regeneration_command,
    ToolchainMap used_toolchains, std::vector<const Target*> all_targets,
    const Toolchain* default_toolchain,
    std::vector<const Target*> default_toolchain_targets,
    std::vector<std::string> dependency_files, std::ostream& ninja_out,
    std::ostream& depfile_out)
    : build_settings_(build_settings),
      regeneration_command_(std::move(regeneration_command)),
      used_toolchains_(std::move(used_toolchains)),
      all_targets_(std::move(all_targets)),
      default_toolchain_(default_toolchain),
      default_toolchain_targets_(std::move(default_toolchain_targets)),
      dependency_files_(std::move(dependency_files)),
      out_(ninja_out),
      dep_out_(depfile_out),
      path_writer_(build_settings->build_dir(), build_settings->root_path(),
                   EscapingMode::Ninja) {
  plan_pieces_.resize(PieceCount(default_toolchain_targets_.size()));
}

NinjaBuildWriter::~NinjaBuildWriter() = default;

bool NinjaBuildWriter::Run(Err* err) {
  WriteDepfile();
  return WriteNinja(err);
}

bool NinjaBuildWriter::WriteNinja(Err* err) {
  if (!PlanNinja(err)) return false;
  for (size_t i = 0; i < ninja_piece_count(); ++i) WriteNinjaPiece(i, out_);
  return true;
}

void NinjaBuildWriter::WriteDepfile() {
  PlanDepfile();
  for (size_t i = 0; i < depfile_piece_count(); ++i)
    WriteDepfilePiece(i, dep_out_);
}

bool NinjaBuildWriter::PlanNinja(Err* err) {
  if (!CheckNinjaPlan(err)) return false;
  FinishNinjaPlan();
  return true;
}

// The head, the phony rules, the "build all" list, then the tail.
size_t NinjaBuildWriter::ninja_piece_count() const {
  return 2 + PieceCount(phony_rules_.size()) +
         PieceCount(default_toolchain_targets_.size());
}

void NinjaBuildWriter::WriteNinjaPiece(size_t index, std::ostream& out) const {
  std::string text;
  AppendNinjaPiece(index, &text);
  out << text;
}

void NinjaBuildWriter::AppendNinjaPiece(size_t index, std::string* out) const {
  if (index == 0) {
    out->append(ninja_head_);
    return;
  }
  --index;
  const size_t phony_pieces = PieceCount(phony_rules_.size());
  if (index < phony_pieces) {
    size_t begin = index * kEntriesPerPiece;
    size_t end = std::min(begin + kEntriesPerPiece, phony_rules_.size());
    for (size_t i = begin; i < end; ++i)
      AppendPhonyRule(phony_rules_[i].first, phony_rules_[i].second, out);
    return;
  }
  index -= phony_pieces;
  if (index < PieceCount(default_toolchain_targets_.size())) {
    size_t begin = index * kEntriesPerPiece;
    AppendAllTargets(
        begin,
        std::min(begin + kEntriesPerPiece, default_toolchain_targets_.size()),
        out);
    return;
  }
  out->append(ninja_tail_);
}

void NinjaBuildWriter::WriteNinjaRules(std::ostream& out) const {
  out << "ninja_required_version = 1.7.2\n\n";
  out << "rule qb\n";
  out << "  command = " << regeneration_command_ << "\n";
  out << "  description = Regenerating ninja files\n\n";
  out << "build build.ninja: qb\n";
  out << "  generator = 1\n";
  out << "  depfile = build.ninja.d\n";
}

void NinjaBuildWriter::PlanDepfile() {
  // Sorted and each once, without copying the paths.
  depfile_files_.reserve(dependency_file_views_.size() +
                         dependency_files_.size());
  depfile_files_.assign(dependency_file_views_.begin(),
                        dependency_file_views_.end());
  depfile_files_.insert(depfile_files_.end(), dependency_files_.begin(),
                        dependency_files_.end());
  std::sort(depfile_files_.begin(), depfile_files_.end());
  depfile_files_.erase(
      std::unique(depfile_files_.begin(), depfile_files_.end()),
      depfile_files_.end());
  depfile_build_dir_ = BuildDirSystemPath(build_settings_);
  PathComponentViews(depfile_build_dir_, &depfile_build_dir_parts_);
}

size_t NinjaBuildWriter::depfile_piece_count() const {
  return std::max<size_t>(1, PieceCount(depfile_files_.size()));
}

void NinjaBuildWriter::WriteDepfilePiece(size_t index,
                                         std::ostream& out) const {
  std::string text;
  AppendDepfilePiece(index, &text);
  out << text;
}

void NinjaBuildWriter::AppendDepfilePiece(size_t index,
                                          std::string* out) const {
  if (index == 0) out->append("build.ninja:");
  const EscapeOptions options = EscapeOptionsFor(EscapingMode::Depfile);
  size_t begin = index * kEntriesPerPiece;
  size_t end = std::min(begin + kEntriesPerPiece, depfile_files_.size());
  std::vector<std::string_view> file_parts;
  std::string relative;
  for (size_t i = begin; i < end; ++i) {
    out->push_back(' ');
    PathComponentViews(depfile_files_[i], &file_parts);
    JoinRelativePath(depfile_build_dir_parts_, file_parts, &relative);
    AppendEscaped(out, relative, options);
  }
}

void NinjaBuildWriter::WriteAllPools(std::ostream& out) const {
  std::unordered_set<const Pool*> used_pools;
  for (const auto& [settings, toolchain] : used_toolchains_) {
    if (!toolchain) continue;
    for (const Tool* tool : toolchain->GetTools()) {
      if (tool->pool().ptr) used_pools.insert(tool->pool().ptr);
    }
  }
  for (const Target* target : all_targets_) {
    if (!target->IsAction()) continue;
    if (target->action_values().pool.ptr)
      used_pools.insert(target->action_values().pool.ptr);
  }

  const Label& default_label = default_toolchain_->label();
  std::vector<std::pair<std::string, const Pool*>> pools;
  for (const Pool* pool : used_pools)
    pools.emplace_back(pool->GetNinjaName(default_label), pool);
  std::sort(pools.begin(), pools.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  for (const auto& [name, pool] : pools) {
    // Ninja declares its console pool itself.
    if (name == "console") continue;
    out << "pool " << name << "\n";
    out << "  depth = " << pool->depth() << "\n\n";
  }
}

bool NinjaBuildWriter::WriteSubninjas(std::ostream& out, Err* err) const {
  struct Entry {
    SourceFile path;
    const Settings* settings;
    const Toolchain* toolchain;
  };
  std::vector<Entry> entries;
  for (const auto& [settings, toolchain] : used_toolchains_)
    entries.push_back({ToolchainNinjaFilePath(settings), settings, toolchain});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    bool a_default = a.settings->is_default();
    bool b_default = b.settings->is_default();
    if (a_default != b_default) return a_default;
    return a.path.value() < b.path.value();
  });

  const Entry* previous = nullptr;
  for (const Entry& entry : entries) {
    if (previous && previous->path == entry.path) {
      *err = Err(entry.toolchain ? entry.toolchain->defined_from() : nullptr,
                 "Duplicate toolchain.",
                 "Two or more toolchains write to the same directory:\n  " +
                     entry.path.Directory().value() +
                     "\n\nThis can be fixed by making sure that distinct "
                     "toolchains have\ndistinct names.\n");
      err->AddSubError(Err(
          previous->toolchain ? previous->toolchain->defined_from() : nullptr,
          "Previous toolchain."));
      return false;
    }
    out << "subninja ";
    path_writer_.WritePath(out, entry.path.value());
    out << "\n";
    previous = &entry;
  }
  out << "\n";
  return true;
}

bool NinjaBuildWriter::CheckNinjaPlan(Err* err) {
  phony_names_.reset();
  std::ostringstream head;
  WriteNinjaRules(head);
  head << "\n";
  WriteAllPools(head);
  if (!WriteSubninjas(head, err)) return false;
  ninja_head_ = std::move(head).str();

  // A name goes to the first phase that claims it, so the order of the
  // phases decides which target gets a short name: the outputs come first
  // (a phony rule must not shadow a file), then targets at the top of the
  // tree, targets named like their top-level directory, unique executables
  // and unique names, and last each target's full label and directory name.
  // Only the outputs can clash, so they are all the check needs.
  size_t expected = 1;
  for (size_t i = 0; i < plan_pieces_.size(); ++i) {
    PrepareNinjaPlanPiece(i);
    expected += plan_pieces_[i].expected_names;
  }
  auto names = std::make_unique<PhonyNames>(expected);
  phony_rules_.clear();
  if (!CollectPhonyNames(names.get(), err)) return false;
  phony_names_ = std::move(names);
  return true;
}

void NinjaBuildWriter::FinishNinjaPlan() {
  std::unique_ptr<PhonyNames> names = std::move(phony_names_);
  ClaimShortPhonyNames(names.get());
  ClaimLongPhonyNames(names.get());
  std::ostringstream tail;
  WriteDefault(*names, tail);
  ninja_tail_ = std::move(tail).str();
}

size_t NinjaBuildWriter::ninja_plan_piece_count() const {
  return plan_pieces_.size();
}

void NinjaBuildWriter::PrepareNinjaPlanPiece(size_t index) {
  PlanPiece& piece = plan_pieces_[index];
  if (piece.prepared) return;
  size_t begin = index * kEntriesPerPiece;
  size_t end =
      std::min(begin + kEntriesPerPiece, default_toolchain_targets_.size());
  piece.entries.reserve(end - begin);
  const Label& root_label = build_settings_->root_target_label();
  std::string normalized;
  // Where each long name lies in `text`, which grows until the last one.
  std::vector<std::pair<size_t, size_t>> long_names;
  long_names.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    const Target* target = default_toolchain_targets_[i];
    const Label& label = target->label();
    PlanPiece::Entry& entry = piece.entries.emplace_back();
    entry.target = target;
    entry.is_default =
        label.dir() == root_label.dir() && label.name() == "default";
    entry.short_name = Hashed(label.name());
    entry.is_exe = target->output_type() == OutputType::Executable;
    entry.is_toplevel = label.dir().value() == "//";
    entry.is_toplevel_dir = !entry.is_toplevel && IsTopLevelDirTarget(target);

    for (const OutputFile& output : target->computed_outputs()) {
      normalized = output.value();
      NormalizePathInPlace(&normalized);
      std::string_view name = output.value();
      if (normalized != name) name = piece.normalized.emplace_back(normalized);
      piece.outputs.push_back(Hashed(name));
    }
    entry.outputs_end = piece.outputs.size();
    piece.expected_names += target->computed_outputs().size() + 4;

    size_t start = piece.text.size();
    label.AppendUserVisibleName(false, &piece.text);
    std::string_view long_name =
        TrimSlashes(std::string_view(piece.text).substr(start));
    entry.long_name.hash = Hashed(long_name).hash;
    long_names.emplace_back(
        long_name.empty()
            ? start
            : static_cast<size_t>(long_name.data() - piece.text.data()),
        long_name.size());

    const std::string& dir = label.dir().value();
    size_t last_slash = dir.size() - 1;
    size_t previous_slash = dir.rfind('/', last_slash - 1);
    if (previous_slash == std::string::npos) continue;
    std::string_view last_component(dir.data() + previous_slash + 1,
                                    last_slash - previous_slash - 1);
    if (last_component != label.name()) continue;
    // A view of the label's own directory: nothing to keep.
    std::string_view dir_name =
        TrimSlashes(std::string_view(dir.data(), dir.size() - 1));
    if (dir_name == label.name()) continue;
    entry.has_dir_name = true;
    entry.dir_name = Hashed(dir_name);
  }
  for (size_t i = 0; i < piece.entries.size(); ++i) {
    piece.entries[i].long_name.name = std::string_view(
        piece.text.data() + long_names[i].first, long_names[i].second);
  }
  piece.prepared = true;
}

bool NinjaBuildWriter::CollectPhonyNames(PhonyNames* names, Err* err) {
  names->written.Insert("all");
  names->short_names.reserve(default_toolchain_targets_.size());
  for (const PlanPiece& piece : plan_pieces_) {
    size_t output = 0;
    for (const PlanPiece::Entry& entry : piece.entries) {
      if (entry.is_default) names->default_target = entry.target;
      NamedTarget named{entry.short_name, entry.target};
      names->short_names.push_back(named);
      if (entry.is_exe) names->exes.push_back(named);
      if (entry.is_toplevel)
        names->toplevel_targets.push_back(named);
      else if (entry.is_toplevel_dir)
        names->toplevel_dir_targets.push_back(named);

      const size_t first = output;
      for (; output < entry.outputs_end; ++output) {
        if (!names->written.Insert(piece.outputs[output])) {
          *err = DuplicateOutputError(
              default_toolchain_targets_,
              entry.target->computed_outputs()[output - first].value());
          return false;
        }
      }
    }
  }
  return true;
}

void NinjaBuildWriter::ClaimShortPhonyNames(PhonyNames* names) {
  for (const auto& [name, target] : names->toplevel_targets) {
    if (names->written.Insert(name))
      phony_rules_.emplace_back(target, name.name);
  }
  for (const auto& [name, target] : names->toplevel_dir_targets) {
    if (names->written.Insert(name))
      phony_rules_.emplace_back(target, name.name);
  }
  for (const auto& [name, target] : UniqueNames(std::move(names->exes))) {
    if (names->written.Insert(name))
      phony_rules_.emplace_back(target, name.name);
  }
  for (const auto& [name, target] :
       UniqueNames(std::move(names->short_names))) {
    if (names->written.Insert(name))
      phony_rules_.emplace_back(target, name.name);
  }
}

void NinjaBuildWriter::ClaimLongPhonyNames(PhonyNames* names) {
  for (const PlanPiece& piece : plan_pieces_) {
    for (const PlanPiece::Entry& entry : piece.entries) {
      if (names->written.Insert(entry.long_name))
        phony_rules_.emplace_back(entry.target, entry.long_name.name);
      if (entry.has_dir_name && names->written.Insert(entry.dir_name))
        phony_rules_.emplace_back(entry.target, entry.dir_name.name);
    }
  }
}

void NinjaBuildWriter::AppendAllTargets(size_t begin, size_t end,
                                        std::string* out) const {
  if (begin == 0) out->append("\nbuild all: phony");
  for (size_t i = begin; i < end; ++i) {
    out->append(" $\n    ");
    AppendEscaped(
        out, default_toolchain_targets_[i]->dependency_output_file().value(),
        path_writer_.options());
  }
}

void NinjaBuildWriter::WriteDefault(const PhonyNames& names,
                                    std::ostream& out) const {
  out << "\n";
  if (names.default_target) {
    out << "\n";
    if (names.written.Contains("default")) {
      out << "default default";
    } else {
      out << "default ";
      path_writer_.WriteEscaped(
          out, names.default_target->dependency_output_file().value());
    }
    out << "\n";
  } else if (!default_toolchain_targets_.empty()) {
    out << "\ndefault all\n";
  }
}

void NinjaBuildWriter::AppendPhonyRule(const Target* target,
                                       std::string_view phony_name,
                                       std::string* out) const {
  out->append("build ");
  AppendEscaped(out, phony_name, EscapeOptionsFor(EscapingMode::Ninja));
  out->append(": phony ");
  AppendEscaped(out, target->dependency_output_file().value(),
                path_writer_.options());
  out->push_back('\n');
}

std::unique_ptr<NinjaBuildWriter> MakeBuildNinjaWriter(
    const BuildSettings* build_settings, const Builder& builder,
    const Loader& loader, const CommandLine& command_line,
    std::ostream& ninja_out, std::ostream& depfile_out) {
  std::unique_ptr<NinjaBuildWriter> writer = MakeBuildNinjaWriterFor(
      build_settings, builder, loader, command_line,
      builder.GetAllGeneratedTargets(), ninja_out, depfile_out);
  SetBuildNinjaDependencyFiles(writer.get());
  return writer;
}

std::unique_ptr<NinjaBuildWriter> MakeBuildNinjaWriterFor(
    const BuildSettings* build_settings, const Builder& builder,
    const Loader& loader, const CommandLine& command_line,
    std::vector<const Target*> all_targets, std::ostream& ninja_out,
    std::ostream& depfile_out) {
  Label default_label = loader.GetDefaultToolchain();
  const Settings* default_settings = loader.GetToolchainSettings(default_label);
  const Toolchain* default_toolchain = builder.GetToolchain(default_label);
  CHECK(default_settings && default_toolchain)
      << "Default toolchain not known: "
      << default_label.GetUserVisibleName(false);

  // The default toolchain is always pulled in, targets or not, so that
  // Ninja never loads a missing or stale toolchain.ninja.
  NinjaBuildWriter::ToolchainMap used_toolchains;
  used_toolchains[default_settings] = default_toolchain;
  std::vector<const Target*> default_targets;
  for (const Target* target : all_targets) {
    if (target->settings() == default_settings) {
      default_targets.push_back(target);
    } else if (!used_toolchains.count(target->settings())) {
      used_toolchains[target->settings()] =
          builder.GetToolchain(target->settings()->toolchain_label());
    }
  }

  return std::make_unique<NinjaBuildWriter>(
      build_settings, RegenerationCommand(build_settings, command_line),
      std::move(used_toolchains), std::move(all_targets), default_toolchain,
      std::move(default_targets), std::vector<std::string>(), ninja_out,
      depfile_out);
}

void SetBuildNinjaDependencyFiles(NinjaBuildWriter* writer) {
  if (!g_scheduler) {
    writer->set_dependency_files({}, {});
    return;
  }
  std::vector<std::string_view> views;
  g_scheduler->input_file_store()->ListPhysicalFileViews(&views);
  writer->set_dependency_files(std::move(views),
                               g_scheduler->GetGenDependencies());
}

bool WriteBuildNinjaTexts(const BuildSettings* build_settings,
                          std::string_view ninja_text,
                          std::string_view depfile_text, Err* err) {
  // build.ninja goes last, each file replaced whole: as long as it holds the
  // regeneration rule and names only complete files, Ninja can rebuild the
  // directory from whatever an interrupted run left behind.
  return WriteBuildNinjaDepfileText(build_settings, depfile_text, err) &&
         WriteBuildNinjaText(build_settings, ninja_text, err);
}

bool WriteBuildNinjaDepfileText(const BuildSettings* build_settings,
                                std::string_view depfile_text, Err* err) {
  return WriteBuildNinjaDepfileText(
      build_settings, std::span<const std::string_view>(&depfile_text, 1), err);
}

bool WriteBuildNinjaDepfileText(const BuildSettings* build_settings,
                                std::span<const std::string_view> pieces,
                                Err* err) {
  return WriteFileFromPiecesWithErr(
      BuildDirSystemPath(build_settings) + "build.ninja.d", pieces, err);
}

bool WriteBuildNinjaText(const BuildSettings* build_settings,
                         std::string_view ninja_text, Err* err) {
  return WriteBuildNinjaText(
      build_settings, std::span<const std::string_view>(&ninja_text, 1), err);
}

bool WriteBuildNinjaText(const BuildSettings* build_settings,
                         std::span<const std::string_view> pieces, Err* err) {
  return WriteFileFromPiecesWithErr(
      BuildDirSystemPath(build_settings) + "build.ninja", pieces, err);
}

bool WriteBuildNinjaFile(const BuildSettings* build_settings,
                         const Builder& builder, const Loader& loader,
                         const CommandLine& command_line, Err* err) {
  ScopedTrace trace(TraceItemType::FileWrite, "build.ninja");

  std::ostringstream ninja_out;
  std::ostringstream depfile_out;
  std::unique_ptr<NinjaBuildWriter> writer = MakeBuildNinjaWriter(
      build_settings, builder, loader, command_line, ninja_out, depfile_out);
  if (!writer->Run(err)) return false;
  return WriteBuildNinjaTexts(build_settings, ninja_out.str(),
                              depfile_out.str(), err);
}

std::string RegenerationCommand(const BuildSettings* build_settings,
                                const CommandLine& command_line) {
  return RegenerationCommandFor(build_settings, ProgramPath(command_line),
                                command_line);
}

std::string RegenerationCommandFor(const BuildSettings* build_settings,
                                   std::string_view program_path,
                                   const CommandLine& command_line) {
  std::string build_dir = BuildDirSystemPath(build_settings);
  bool relative = build_dir.starts_with("/");
  auto from_build_dir = [&](std::string_view path) {
    return relative ? RelativeFilePath(build_dir, path) : std::string(path);
  };

  // Every path and value is one shell word of a command that Ninja runs: a
  // blank or a '$' in it must neither split it nor start a substitution.
  const EscapeOptions word = EscapeOptionsFor(EscapingMode::NinjaCommand);
  std::string program;
  TrimAnyOf(from_build_dir(program_path), kWhitespace, &program);

  CommandLine command;
  command.SetProgram(EscapeString(program, word));
  command.AppendArg("gen");
  command.AppendArg(".");
  command.AddSwitch("--root",
                    EscapeString(from_build_dir(build_settings->root_path()),
                                 word));
  command.AddSwitch("-q", "");
  if (!build_settings->dotfile_name().empty()) {
    command.AddSwitch(
        "--dotfile",
        EscapeString(from_build_dir(build_settings->dotfile_name()),
                     word));
  }

  for (const auto& [name, value] : command_line.Switches()) {
    if (name == "q" || name == "root" || name == "dotfile" || name == "args")
      continue;
    if (!IsPlainSwitchName(name)) continue;
    command.AddSwitch("--" + name, EscapeString(value, word));
  }
  return command.FullText();
}
