#include "commands/command_gen.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/monotonic_clock.h"
#include "base/path_util.h"
#include "commands/query_setup.h"
#include "commands/switches.h"
#include "ide/compile_commands_writer.h"
#include "ide/eclipse_cdt_writer.h"
#include "ide/json_project_writer.h"
#include "ide/qt_creator_writer.h"
#include "ide/visual_studio_writer.h"
#include "ide/xcode_writer.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/toolchain.h"
#include "ninja/ninja_build_writer.h"
#include "ninja/ninja_target_writer.h"
#include "ninja/ninja_toolchain_writer.h"
#include "ninja/runtime_deps.h"
#include "run/builder.h"
#include "run/builder_record.h"
#include "run/input_file_store.h"
#include "run/loader.h"
#include "run/post_run_checks.h"
#include "run/scheduler.h"
#include "run/setup.h"
#include "run/trace.h"
#include "util/directory_maker.h"
#include "util/task.h"
#include "util/task_set.h"
#include "util/worker_pool.h"

const char kGen[] = "gen";
const char kGen_HelpShort[] = "gen: Generate ninja files.";
const char kGen_Help[] =
    R"(qb gen [--check] [<ide options>] <out_dir>

  Loads every build file the default toolchain needs, resolves the graph and
  writes the Ninja files that build it into <out_dir>: build.ninja (which
  re-runs qb when a build file changes), a toolchain.ninja per toolchain and
  a .ninja file per compiled target. Afterwards run Ninja in that directory.

  <out_dir> is either source-absolute, for example
      //out/debug
  or relative to the current directory, for example
      out/debug
  It is created when it does not exist.

  --check
      Also runs the header-include check ("qb help check") over the
      generated targets; a problem found fails the command.
  --check=system
      The same, checking system-style includes (<...>) as well.

IDE options

  --ide=<name>
      Also writes project files for an IDE. <name> is one of
        eclipse     an Eclipse CDT settings file
        vs          Visual Studio 2019 projects and solution
        vs2013, vs2015, vs2017, vs2019
                    projects and solution for that Visual Studio version
        xcode       an Xcode workspace and project
        qtcreator   Qt Creator project files
        json        a JSON description of the targets

  --filters=<label patterns>
      A semicolon-separated list of label patterns ("qb help label_pattern")
      that limits the targets, with their dependencies, that go into the
      projects. Read by vs, xcode and json.

Visual Studio options

  --sln=<name>
      The name of the solution file in the build directory; "all" unless
      given.
  --no-deps
      Puts only the targets that --filters matches into the solution, not
      their dependencies.
  --winsdk=<version>
      The Windows 10 SDK version the projects use, for example 10.0.15063.0.
  --ninja-extra-args=<text>
      Added as it is to the Ninja command line of the projects, for example
      "-j 4".

Xcode options

  --workspace=<name>
      The name of the workspace in the build directory; "all" unless given.
  --ninja-executable=<path>
      The Ninja program the project runs.
  --ninja-extra-args=<text>
      Added as it is to the Ninja command line of the project.
  --root-target=<target>
      The target that the project's "All" builds; without it "All" builds
      everything Ninja would build by default.

Qt Creator options

  --root-target=<target>
      Limits the project to that target and what it depends on; without it
      the whole graph goes in.

Eclipse

  qb does not write an Eclipse project. It writes eclipse-cdt-settings.xml
  into the build directory: the include directories and defines the build
  uses, for the Eclipse CDT settings importer.

JSON output

  --json-file-name=<name>
      The name of the JSON file in the build directory; project.json unless
      given.
  --json-ide-script=<path>
      A script run after the JSON file is written, with that file's path as
      its first argument, in the build directory. It runs when the file
      changed, and again on the next gen after it failed. The path is
      source-absolute (//), system-absolute (/) or relative to the build
      directory.
  --json-ide-script-args=<argument>
      A second argument for that script.

Compilation database

  --export-compile-commands[=<target_name1,target_name2...>]
      Also writes compile_commands.json into the build directory: one entry
      per compiled source file, with the directory, the file and the
      command. With target names, only those targets and what they depend on
      are listed.
)";

const char kGenSwitchCheck[] = "check";
const char kGenSwitchIde[] = "ide";
const char kGenSwitchExportCompileCommands[] = "export-compile-commands";
const char kGenSwitchRootTarget[] = "root-target";
const char kGenSwitchJsonFileName[] = "json-file-name";
const char kGenSwitchJsonIdeScript[] = "json-ide-script";
const char kGenSwitchJsonIdeScriptArgs[] = "json-ide-script-args";
const char kGenSwitchFilters[] = "filters";
const char kGenSwitchWorkspace[] = "workspace";
const char kGenSwitchNinjaExecutable[] = "ninja-executable";
const char kGenSwitchNinjaExtraArgs[] = "ninja-extra-args";
const char kGenSwitchSln[] = "sln";
const char kGenSwitchWinSdk[] = "winsdk";
const char kGenSwitchNoDeps[] = "no-deps";

namespace {

// The writers --ide can run.
enum class IdeWriter { kEclipse, kVisualStudio, kXcode, kQtCreator, kJson };

// One name --ide accepts: the writer it runs, what that writes (for the
// timing line) and, for Visual Studio, the release.
struct IdeName {
  std::string_view name;
  IdeWriter writer;
  const char* what;
  VisualStudioVersion version = VisualStudioVersion::Vs2019;
};

// Every name --ide accepts; plain "vs" is 2019.
constexpr IdeName kIdeNames[] = {
    {"eclipse", IdeWriter::kEclipse, "Eclipse settings"},
    {"vs", IdeWriter::kVisualStudio, "Visual Studio projects",
     VisualStudioVersion::Vs2019},
    {"vs2013", IdeWriter::kVisualStudio, "Visual Studio projects",
     VisualStudioVersion::Vs2013},
    {"vs2015", IdeWriter::kVisualStudio, "Visual Studio projects",
     VisualStudioVersion::Vs2015},
    {"vs2017", IdeWriter::kVisualStudio, "Visual Studio projects",
     VisualStudioVersion::Vs2017},
    {"vs2019", IdeWriter::kVisualStudio, "Visual Studio projects",
     VisualStudioVersion::Vs2019},
    {"xcode", IdeWriter::kXcode, "Xcode projects"},
    {"qtcreator", IdeWriter::kQtCreator, "QtCreator projects"},
    {"json", IdeWriter::kJson, "JSON projects"},
};

// Per toolchain (keyed by the object itself), each of its targets with the
// Ninja text its target writer produced.
using ToolchainRuleMap =
    std::map<const Toolchain*,
             std::vector<NinjaToolchainWriter::TargetRulePair>>;

// What the writer tasks of one run produce.
struct GenState {
  std::mutex lock;
  ToolchainRuleMap rules;
  // With several writers, the directories of the targets' own files are
  // made ahead of them on a thread of their own: thousands of writers each
  // making one in a shared parent queue on its lock.
  bool make_directories = false;
  DirectoryMaker directories;
};

int64_t ElapsedMilliseconds(int64_t start_ns) {
  return (MonotonicNanoseconds() - start_ns) / 1000000;
}

// Worker thread: the target's text is made outside the lock, which guards
// only the append.
void WriteTargetRulesTask(GenState* state, const Target* target) {
  std::string text = NinjaTargetWriter::WriteTargetFile(target);
  std::lock_guard<std::mutex> guard(state->lock);
  state->rules[target->toolchain()].emplace_back(target, std::move(text));
}

// Asks for the directory of `target`'s own file, if it has one.
void AskForTargetDirectory(GenState* state, const Target* target) {
  std::string own_file = NinjaTargetWriter::OwnNinjaFilePath(target);
  if (!own_file.empty()) state->directories.Add(PathDirName(own_file));
}

// Main thread: called for each item that is to be generated when it is
// defined. A target of the default toolchain is written if the run
// succeeds, and build files load far ahead of resolving: asking for its
// directory now gives the maker most of the run to make it before the
// writer comes. The few of other toolchains are asked for as they resolve.
void AskForDefinedTargetDirectory(GenState* state,
                                  const BuilderRecord* record) {
  if (!state->make_directories || !state->directories.accepting()) return;
  const Target* target = record->item()->AsTarget();
  if (target && target->settings()->is_default())
    AskForTargetDirectory(state, target);
}

// Main thread: called for each resolved item that is to be generated.
void ScheduleTargetWrite(GenState* state, const BuilderRecord* record) {
  const Item* item = record->item();
  const Target* target = item ? item->AsTarget() : nullptr;
  if (!target) return;
  // A target of the default toolchain had its directory asked for when it
  // was defined.
  if (state->make_directories && state->directories.accepting() &&
      !target->settings()->is_default())
    AskForTargetDirectory(state, target);
  g_scheduler->ScheduleWorkAhead(
      [state, target] { WriteTargetRulesTask(state, target); });
}

void SortTargetRulesByLabel(
    std::vector<NinjaToolchainWriter::TargetRulePair>* rules) {
  std::sort(rules->begin(), rules->end(),
            [](const NinjaToolchainWriter::TargetRulePair& a,
               const NinjaToolchainWriter::TargetRulePair& b) {
              return a.first->label() < b.first->label();
            });
}

size_t CountTargets(const GenState& state) {
  size_t count = 0;
  for (const auto& [toolchain, rules] : state.rules) count += rules.size();
  return count;
}

// The settings of `toolchain`'s own toolchain, as the loader keeps them.
const Settings* SettingsOfToolchain(const Loader& loader,
                                    const Toolchain* toolchain) {
  const Label& label = toolchain->label();
  return loader.GetToolchainSettings(Label(label.dir(), label.name()));
}

bool WriteToolchainFile(
    const Loader& loader, const Toolchain* toolchain,
    const std::vector<NinjaToolchainWriter::TargetRulePair>& rules,
    Err* err) {
  const Settings* settings = SettingsOfToolchain(loader, toolchain);
  if (!settings && !rules.empty()) settings = rules.front().first->settings();
  if (!settings) {
    *err = Err(Location(), "Couldn't open toolchain buildfile(s) for writing");
    return false;
  }
  return NinjaToolchainWriter::WriteFile(settings, toolchain, rules, err);
}

// Writes the toolchain.ninja of every toolchain in `rules`.
bool WriteToolchainNinjaFiles(const Loader& loader, const Builder& builder,
                              const ToolchainRuleMap& rules, Err* err) {
  for (const auto& [toolchain, toolchain_rules] : rules) {
    if (!WriteToolchainFile(loader, toolchain, toolchain_rules, err))
      return false;
  }
  // build.ninja always pulls in the default toolchain's file, so it is
  // written even when that toolchain has no target of its own; otherwise
  // Ninja would load a missing or stale file.
  const Toolchain* default_toolchain =
      builder.GetToolchain(loader.GetDefaultToolchain());
  if (default_toolchain && !rules.count(default_toolchain))
    return WriteToolchainFile(loader, default_toolchain, {}, err);
  return true;
}

// Puts each toolchain's rules in label order, which is the order of
// `all_targets`, the builder's generated targets: ranking by it spares
// comparing thousands of labels, each a look at two scattered targets. Rules
// of a target it lacks fall back to comparing the labels.
void OrderTargetRules(const std::vector<const Target*>& all_targets,
                      ToolchainRuleMap* rules) {
  // Each target and its rank, by address: one sort of a flat array is
  // cheaper than filling a hash map with thousands of nodes.
  std::vector<std::pair<const Target*, size_t>> rank;
  rank.reserve(all_targets.size());
  for (size_t i = 0; i < all_targets.size(); ++i)
    rank.emplace_back(all_targets[i], i);
  auto by_address = [](const std::pair<const Target*, size_t>& a,
                       const Target* b) {
    return std::less<const Target*>()(a.first, b);
  };
  std::sort(rank.begin(), rank.end(),
            [&](const std::pair<const Target*, size_t>& a,
                const std::pair<const Target*, size_t>& b) {
              return by_address(a, b.first);
            });
  for (auto& [toolchain, toolchain_rules] : *rules) {
    // Each rule's rank and its index.
    std::vector<std::pair<size_t, size_t>> order;
    order.reserve(toolchain_rules.size());
    for (size_t i = 0; i < toolchain_rules.size(); ++i) {
      const Target* target = toolchain_rules[i].first;
      auto found =
          std::lower_bound(rank.begin(), rank.end(), target, by_address);
      if (found == rank.end() || found->first != target) break;
      order.emplace_back(found->second, i);
    }
    if (order.size() != toolchain_rules.size()) {
      SortTargetRulesByLabel(&toolchain_rules);
      continue;
    }
    std::sort(order.begin(), order.end());
    std::vector<NinjaToolchainWriter::TargetRulePair> sorted;
    sorted.reserve(toolchain_rules.size());
    for (const auto& [target_rank, index] : order)
      sorted.push_back(std::move(toolchain_rules[index]));
    toolchain_rules = std::move(sorted);
  }
}

// What the Ninja files were made from, once they are written.
struct Leftovers {
  std::unique_ptr<NinjaBuildWriter> writer;
  std::vector<std::string> texts;
  ToolchainRuleMap rules;
};

// Writes every toolchain.ninja, then build.ninja.d and build.ninja. The
// graph is complete and read-only by now, so the work that needs the whole
// graph is shared: one worker writes the toolchain files and others plan
// build.ninja (its targets' names in pieces, then the plan on the worker
// done last) while this thread runs `meanwhile` and then makes the text of
// build.ninja.d. build.ninja.d is written by whichever of the three is done
// last (by a worker of its own when that is the plan, which goes on), as
// soon as the toolchain files are written and the plan is known to be
// sound, while build.ninja's pieces are made side by side on the workers.
// build.ninja is written only once the files it names are, and a toolchain
// file's error is reported before one of build.ninja.
bool WriteToolchainAndBuildNinjaFiles(Setup* setup,
                                      const CommandLine& command_line,
                                      GenState* state,
                                      const std::function<void()>& meanwhile,
                                      Err* err) {
  ScopedTrace trace(TraceItemType::FileWrite, "build.ninja");
  const Loader& loader = *setup->loader();
  const Builder& builder = setup->builder();
  const BuildSettings* build_settings = &setup->build_settings();
  WorkerPool* pool = setup->scheduler().worker_pool();

  const std::vector<const Target*> all_targets =
      builder.GetAllGeneratedTargets();
  // The pieces go into strings of their own; the writer's streams stay
  // unused.
  std::ostringstream unused_out;
  std::unique_ptr<NinjaBuildWriter> build_writer =
      MakeBuildNinjaWriterFor(build_settings, builder, loader, command_line,
                              all_targets, unused_out, unused_out);
  NinjaBuildWriter* writer = build_writer.get();

  bool toolchains_ok = false;
  Err toolchains_err;
  bool ninja_ok = false;
  Err ninja_err;
  bool depfile_ok = false;
  Err depfile_err;
  // Each piece has a slot of its own, so the tasks share nothing; sized by
  // the plan before its pieces are posted.
  std::vector<std::string> ninja_pieces;

  TaskSet tasks(pool);
  // The depfile's text, in pieces made by this thread and idle workers.
  std::vector<std::string> depfile_pieces;
  // The toolchain files, the plan's check and the depfile's pieces each
  // arrive once; the last to arrive writes the depfile, unless a toolchain
  // file or the plan failed, which leaves it as it was. One with more to
  // do (`elsewhere`) hands the write to a worker instead.
  std::atomic<int> depfile_waits_for{3};
  auto write_depfile = [&] {
    std::vector<std::string_view> pieces(depfile_pieces.begin(),
                                         depfile_pieces.end());
    depfile_ok =
        WriteBuildNinjaDepfileText(build_settings, pieces, &depfile_err);
  };
  auto arrive = [&](bool elsewhere) {
    if (depfile_waits_for.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (!toolchains_ok || !ninja_ok) return;
    if (elsewhere) {
      tasks.Post(write_depfile);
    } else {
      write_depfile();
    }
  };

  tasks.Post([&] {
    OrderTargetRules(all_targets, &state->rules);
    toolchains_ok = WriteToolchainNinjaFiles(loader, builder, state->rules,
                                             &toolchains_err);
    arrive(false);
  });
  auto plan_ninja = [&] {
    ninja_ok = writer->CheckNinjaPlan(&ninja_err);
    // Known to be sound: the depfile need not wait for the rest of the
    // plan, which goes on here while another worker writes it.
    arrive(true);
    if (ninja_ok) {
      writer->FinishNinjaPlan();
      ninja_pieces.resize(writer->ninja_piece_count());
      for (size_t i = 0; i < ninja_pieces.size(); ++i) {
        tasks.Post([writer, i, &ninja_pieces] {
          writer->AppendNinjaPiece(i, &ninja_pieces[i]);
        });
      }
    }
  };
  // What each target brings to the plan is made in pieces side by side;
  // the worker that finishes the last piece makes the plan, which is then
  // left only the lookups that must run in order.
  const size_t plan_piece_count = writer->ninja_plan_piece_count();
  std::atomic<size_t> plan_pieces_left{plan_piece_count};
  if (plan_piece_count == 0) tasks.Post(plan_ninja);
  for (size_t i = 0; i < plan_piece_count; ++i) {
    tasks.Post([&, i] {
      writer->PrepareNinjaPlanPiece(i);
      if (plan_pieces_left.fetch_sub(1, std::memory_order_acq_rel) == 1)
        plan_ninja();
    });
  }
  // `meanwhile` first: what it hands to the workers starts the sooner.
  if (meanwhile) meanwhile();
  SetBuildNinjaDependencyFiles(writer);
  writer->PlanDepfile();
  // The depfile's pieces are taken in turn by this thread and by helpers
  // on whichever workers are idle, so that with one busy worker this thread
  // still makes them all; the one that finishes the last piece arrives.
  const size_t depfile_piece_count = writer->depfile_piece_count();
  depfile_pieces.resize(depfile_piece_count);
  std::atomic<size_t> next_depfile_piece{0};
  std::atomic<size_t> depfile_pieces_left{depfile_piece_count};
  auto make_depfile_pieces = [&] {
    size_t made = 0;
    for (size_t i; (i = next_depfile_piece.fetch_add(
                        1, std::memory_order_relaxed)) < depfile_piece_count;
         ++made)
      writer->AppendDepfilePiece(i, &depfile_pieces[i]);
    if (made == 0 ||
        depfile_pieces_left.fetch_sub(made, std::memory_order_acq_rel) != made)
      return;
    arrive(false);
  };
  for (size_t i = 1; i < depfile_piece_count; ++i)
    tasks.Post(make_depfile_pieces);
  make_depfile_pieces();
  tasks.Wait();

  if (!toolchains_ok) {
    *err = std::move(toolchains_err);
    return false;
  }
  if (!ninja_ok) {
    *err = std::move(ninja_err);
    return false;
  }
  if (!depfile_ok) {
    *err = std::move(depfile_err);
    return false;
  }
  // Written as the pieces are: joining them would copy the whole text once
  // more, into memory fresh to this thread, only to write it.
  std::vector<std::string_view> ninja_text(ninja_pieces.begin(),
                                           ninja_pieces.end());
  bool ok = WriteBuildNinjaText(build_settings, ninja_text, err);

  // Nothing after this reads the texts, the writer or the targets' rules:
  // freeing their thousands of strings here would be the last stretch of the
  // run that only this thread works on, so an idle worker frees them while
  // the run goes on.
  auto leftovers = std::make_unique<Leftovers>();
  leftovers->writer = std::move(build_writer);
  leftovers->texts = std::move(ninja_pieces);
  for (std::string& piece : depfile_pieces)
    leftovers->texts.push_back(std::move(piece));
  leftovers->rules = std::move(state->rules);
  pool->PostTask([leftovers = std::move(leftovers)]() mutable {
    leftovers.reset();
  });
  return ok;
}

bool IsOutsideToolchain(const Target* target, const Label& toolchain) {
  return target->label().GetToolchainLabel() != toolchain;
}

// The first generated target with `output` among its outputs, or null.
const Target* FindGeneratingTarget(const std::vector<const Target*>& targets,
                                   const std::string& output) {
  for (const Target* target : targets) {
    for (const OutputFile& file : target->computed_outputs()) {
      if (file.value() == output) return target;
    }
  }
  return nullptr;
}

// Reports every input of a target that lies in the build directory without
// a dependency that generates it. True when there is none.
bool CheckForInvalidGeneratedInputs(Setup* setup) {
  std::multimap<SourceFile, const Target*> unknown =
      setup->scheduler().GetUnknownGeneratedInputs();
  if (unknown.empty()) return true;

  const BuildSettings& build_settings = setup->build_settings();
  std::vector<const Target*> generated =
      setup->builder().GetAllGeneratedTargets();
  int errors_found = 0;
  for (auto it = unknown.begin(); it != unknown.end();) {
    const SourceFile& file = it->first;
    auto range_end = unknown.upper_bound(file);
    std::vector<const Target*> listing;
    for (auto entry = it; entry != range_end; ++entry)
      listing.push_back(entry->second);
    it = range_end;

    const Label& default_toolchain =
        listing.front()->settings()->default_toolchain_label();
    std::string output = RebasePathString(
        file.value(), build_settings.build_dir(), build_settings.root_path());
    const Target* generator = FindGeneratingTarget(generated, output);

    bool show_toolchain =
        generator && IsOutsideToolchain(generator, default_toolchain);
    for (const Target* target : listing) {
      if (IsOutsideToolchain(target, default_toolchain)) show_toolchain = true;
    }

    const char* noun = listing.size() == 1 ? "target" : "targets";
    std::string help = "The file:\n  " + file.value() +
                       "\nis listed as an input or source for the " + noun +
                       ":\n";
    for (const Target* target : listing)
      help += "  " + target->label().GetUserVisibleName(show_toolchain) + "\n";
    if (generator) {
      help += std::string(
                  "but this file was not generated by any dependencies "
                  "of the ") +
              noun + ". The target\nthat generates the file is:\n  " +
              generator->label().GetUserVisibleName(show_toolchain);
    } else {
      help += "but no targets in the build generate that file.";
    }
    PrintError(
        std::string("Input to ") + noun + " not generated by a dependency.",
        std::move(help));
    PrintDecorated("\n", TextDecoration::Plain);
    ++errors_found;
  }

  PrintDecorated(
      "If you have generated inputs, there needs to be a dependency path "
      "between the\ntwo targets in addition to just listing the files. For "
      "indirect dependencies,\nthe intermediate ones must be public_deps. "
      "data_deps don't count since they're\nonly runtime dependencies. If you "
      "think a dependency chain exists, it might be\nbecause the chain is "
      "private. Try \"qb path\" to analyze.\n",
      TextDecoration::Plain);
  if (errors_found > 1) {
    PrintDecorated("\n" + std::to_string(errors_found) +
                       " generated input errors found.\n",
                   TextDecoration::Yellow);
  }
  return false;
}

// The JSON project --ide=json asks for, made but not yet put in place.
std::unique_ptr<PendingJsonProject> MakeJsonProject(
    const CommandLine& command_line, Setup* setup, bool quiet) {
  std::string file_name = command_line.GetSwitchValue(kGenSwitchJsonFileName);
  if (file_name.empty()) file_name = "project.json";
  return std::make_unique<PendingJsonProject>(
      &setup->build_settings(), setup->builder(), setup->scheduler(),
      file_name, command_line.GetSwitchValue(kGenSwitchJsonIdeScript),
      command_line.GetSwitchValue(kGenSwitchJsonIdeScriptArgs),
      command_line.GetSwitchValue(kGenSwitchFilters), quiet);
}

// The writers whose files are made ahead, while the Ninja files are
// written, and put in place where they would have been written: after the
// Ninja files and the checks, so that a failed run leaves them as they were.
struct MadeAhead {
  std::unique_ptr<PendingJsonProject> json_project;
  int64_t json_project_ns = 0;  // Spent making it.
  std::unique_ptr<PendingCompileCommands> compile_commands;
  int64_t compile_commands_ns = 0;
};

void MakeAhead(const CommandLine& command_line, Setup* setup, bool quiet,
               MadeAhead* made) {
  if (command_line.HasSwitch(kGenSwitchIde) &&
      command_line.GetSwitchValue(kGenSwitchIde) == "json") {
    const int64_t start_ns = MonotonicNanoseconds();
    made->json_project = MakeJsonProject(command_line, setup, quiet);
    made->json_project_ns = MonotonicNanoseconds() - start_ns;
  }
  if (command_line.HasSwitch(kGenSwitchExportCompileCommands)) {
    const int64_t start_ns = MonotonicNanoseconds();
    made->compile_commands = std::make_unique<PendingCompileCommands>(
        &setup->build_settings(), setup->builder(),
        setup->scheduler().worker_pool(),
        command_line.GetSwitchValue(kGenSwitchExportCompileCommands));
    made->compile_commands_ns = MonotonicNanoseconds() - start_ns;
  }
}

// Runs the writer that --ide names and prints its time unless quiet.
bool RunIdeWriter(const CommandLine& command_line, Setup* setup,
                  const std::string& ide, bool quiet, MadeAhead* made,
                  Err* err) {
  const IdeName* found =
      std::find_if(std::begin(kIdeNames), std::end(kIdeNames),
                   [&ide](const IdeName& entry) { return entry.name == ide; });
  if (found == std::end(kIdeNames)) {
    *err = Err(Location(), "Unknown IDE: " + ide);
    return false;
  }
  const int64_t start_ns = MonotonicNanoseconds();
  const BuildSettings* build_settings = &setup->build_settings();
  const Builder& builder = setup->builder();
  bool ok = false;
  switch (found->writer) {
    case IdeWriter::kEclipse:
      ok =
          EclipseCdtWriter::Run(build_settings, builder, *setup->loader(), err);
      break;
    case IdeWriter::kQtCreator:
      ok = QtCreatorWriter::Run(
          build_settings, builder, *setup->loader(),
          command_line.GetSwitchValue(kGenSwitchRootTarget), err);
      break;
    case IdeWriter::kJson: {
      std::unique_ptr<PendingJsonProject> project =
          std::move(made->json_project);
      if (!project) project = MakeJsonProject(command_line, setup, quiet);
      ok = project->Finish(err);
      break;
    }
    case IdeWriter::kXcode: {
      XcodeWriterOptions options;
      options.workspace_name = command_line.GetSwitchValue(kGenSwitchWorkspace);
      options.root_target_name =
          command_line.GetSwitchValue(kGenSwitchRootTarget);
      options.ninja_executable =
          command_line.GetSwitchValue(kGenSwitchNinjaExecutable);
      options.ninja_extra_args =
          command_line.GetSwitchValue(kGenSwitchNinjaExtraArgs);
      options.dir_filters_string =
          command_line.GetSwitchValue(kGenSwitchFilters);
      ok = WriteXcodeFiles(*build_settings, builder, options, err);
      break;
    }
    case IdeWriter::kVisualStudio:
      ok = WriteVisualStudioFiles(
          build_settings, builder, found->version,
          command_line.GetSwitchValue(kGenSwitchSln),
          command_line.GetSwitchValue(kGenSwitchFilters),
          command_line.GetSwitchValue(kGenSwitchWinSdk),
          command_line.GetSwitchValue(kGenSwitchNinjaExtraArgs),
          command_line.HasSwitch(kGenSwitchNoDeps), err);
      break;
  }
  if (ok && !quiet) {
    int64_t elapsed_ns = MonotonicNanoseconds() - start_ns;
    if (found->writer == IdeWriter::kJson) elapsed_ns += made->json_project_ns;
    PrintDecorated(std::string("Generating ") + found->what + " took " +
                       std::to_string(elapsed_ns / 1000000) + "ms\n",
                   TextDecoration::Plain);
  }
  return ok;
}

// The number of build files the run read.
size_t CountInputFiles(Setup* setup) {
  std::vector<std::string> files;
  setup->scheduler().input_file_store()->ListPhysicalFiles(&files);
  return files.size();
}

}  // namespace

int RunGenCommand(const std::vector<std::string>& args) {
  return RunGenCommandWithCommandLine(args, *CommandLine::Current());
}

int RunGenCommandWithCommandLine(const std::vector<std::string>& args,
                                 const CommandLine& command_line) {
  const int64_t start_ns = MonotonicNanoseconds();

  if (args.size() != 1) {
    PrintError("Need exactly one build directory to generate.",
               "I expected something more like \"qb gen out/foo\"\n"
               "You can also see \"qb help gen\".");
    return 1;
  }

  const bool quiet = command_line.HasSwitch(kSwitchQuiet);

  Setup* setup = MakeLongLivedSetup(command_line);
  if (!command_line.HasSwitch(kSwitchArgs))
    setup->set_create_missing_args_file(true);
  setup->set_lock_build_dir(true);
  if (!setup->DoSetup(args[0], true, command_line)) return 1;

  if (command_line.HasSwitch(kGenSwitchCheck)) {
    // The header checker is not part of this build; refuse the switch rather
    // than run without the check the user asked for.
    if (!GetHeaderCheckServices()) {
      PrintError("The header check is not available in this build.",
                 "Run \"qb gen\" without --check.");
      return 1;
    }
    setup->set_run_header_check(true);
    if (command_line.GetSwitchValue(kGenSwitchCheck) == "system")
      setup->set_check_system_includes(true);
  }

  GenState state;
  state.make_directories = WorkerThreadCount(command_line) > 1;
  setup->builder().set_resolved_callback([&state](const BuilderRecord* record) {
    ScheduleTargetWrite(&state, record);
  });
  setup->builder().set_defined_callback([&state](const BuilderRecord* record) {
    AskForDefinedTargetDirectory(&state, record);
  });
  if (!setup->Run(command_line)) return 1;
  state.directories.Stop();

  const size_t target_count = CountTargets(state);
  if (target_count == 0) {
    PrintError("No targets.",
               "I could not find any targets to write, so I'm doing nothing.");
    return 1;
  }

  Err err;
  MadeAhead made;
  if (!WriteToolchainAndBuildNinjaFiles(
          setup, command_line, &state,
          [&] { MakeAhead(command_line, setup, quiet, &made); }, &err)) {
    err.Print(false, true);
    return 1;
  }

  if (!RuntimeDepsWriter::WriteRuntimeDepsFiles(
          &setup->build_settings(), setup->builder(), *setup->loader(),
          command_line, &err)) {
    err.Print(false, true);
    return 1;
  }

  if (!CheckForInvalidGeneratedInputs(setup)) return 1;

  if (command_line.HasSwitch(kGenSwitchIde)) {
    if (!RunIdeWriter(command_line, setup,
                      command_line.GetSwitchValue(kGenSwitchIde), quiet, &made,
                      &err)) {
      err.Print(false, true);
      return 1;
    }
  }

  if (command_line.HasSwitch(kGenSwitchExportCompileCommands)) {
    const int64_t compile_commands_start_ns = MonotonicNanoseconds();
    if (!made.compile_commands->Finish(&err)) {
      err.Print(false, true);
      return 1;
    }
    if (!quiet) {
      const int64_t elapsed_ns = MonotonicNanoseconds() -
                                 compile_commands_start_ns +
                                 made.compile_commands_ns;
      PrintDecorated("Generating compile_commands took " +
                         std::to_string(elapsed_ns / 1000000) + "ms\n",
                     TextDecoration::Plain);
    }
  }

  if (!quiet) {
    PrintDecorated("Done. ", TextDecoration::Green);
    PrintDecorated("Made " + std::to_string(target_count) + " targets from " +
                       std::to_string(CountInputFiles(setup)) + " files in " +
                       std::to_string(ElapsedMilliseconds(start_ns)) + "ms\n",
                   TextDecoration::Plain);
  }
  return 0;
}
