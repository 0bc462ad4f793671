/*
 * Prepares a run and carries it out. DoSetup finds the source root and the dot file, evaluates
 * that file, moves its values into the build settings, and settles the build directory, the
 * arguments and the script interpreter; a step that fails ends it with false. Run then starts the
 * loader on the first build file and lets the scheduler's main loop go until no unit of work is
 * left, while defined items pass from the thread that made them to the builder on the main thread.
 * FinishRun judges the finished graph and writes the optional reports. DoSetup has to succeed
 * before Run, which relies on the paths and labels it stored.
 */
#include "run/setup.h"

#include <unistd.h>

#include <cstring>
#include <set>
#include <utility>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/files/file_lock.h"
#include "base/files/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/input_file.h"
#include "lang/parser.h"
#include "lang/tokenizer.h"
#include "lang/value.h"
#include "model/item.h"
#include "model/label.h"
#include "model/value_extractors.h"
#include "run/builder.h"
#include "run/loader.h"
#include "run/post_run_checks.h"
#include "run/trace.h"
#include "util/main_task_loop.h"

namespace {

// The value of a switch as stored, up to its first NUL byte; empty when the
// switch is absent.
std::string RawSwitchValue(const CommandLine& cmdline, std::string_view name) {
  auto found = cmdline.Switches().find(name);
  if (found == cmdline.Switches().end()) return std::string();
  const std::string& value = found->second;
  // Without a NUL, find gives npos and substr keeps the whole text. A stored "out", NUL, "x"
  // yields "out", which is also all that a C file call would see of it.
  return value.substr(0, value.find('\0'));
}

// Prints a set-up error, which has no place in any file.
void PrintSetupError(const std::string& message, const std::string& help) {
  Err(Location(), message, help).Print();
}

}  // namespace

// Looks in dir and then, by recursion, in each parent. From /src/a with only /src/.qb present, it
// tries /src/a/.qb, then returns /src/.qb. The test is for existence alone; whether the file can
// be read shows up in RunDotFile.
std::string FindDotFile(const std::string& dir) {
  std::string candidate = PathAppend(dir, ".qb");
  if (access(candidate.c_str(), F_OK) == 0) return candidate;
  std::string up = PathDirName(PathStripTrailingSeparators(dir));
  // The top directory is its own parent, which ends the recursion. The empty result means that no
  // dot file was found.
  if (up == dir) return std::string();
  return FindDotFile(up);
}

Setup::Setup() : Setup(WorkerPool::ThreadCount("")) {}

Setup::Setup(int thread_count)
    : loader_(std::make_shared<LoaderImpl>(&build_settings_)),
      builder_(loader_.get()),
      first_build_file_("//BUILD.qb"),
      scheduler_(thread_count),
      dot_settings_(&build_settings_, std::string_view()),
      dot_scope_(&dot_settings_) {
  build_settings_.set_args(&args_);
  dot_settings_.set_toolchain_label(Label());

  // Each defined item is one unit of work until the builder has filed it on
  // the main thread (ItemDefined gives it back). A task the loop never runs
  // destroys its item.
  Scheduler* scheduler = &scheduler_;
  Builder* builder = &builder_;
  build_settings_.set_item_defined_callback(
      [scheduler, builder](std::unique_ptr<Item> item) {
        // Taken on the defining thread before the task is posted. If it were taken inside the
        // task, the count could reach 0 and quit the loop while the item was still queued.
        scheduler->IncrementWorkCount();
        scheduler->main_loop()->PostTask(
            [builder, item = std::move(item)]() mutable {
              // The task owns the item until this move, which is why the lambda has to be mutable.
              builder->ItemDefined(std::move(item));
            });
      });
  // Gives back the unit that Run takes for the loading. Items still queued for the builder hold
  // units of their own, so the loop goes on until they are filed.
  loader_->set_complete_callback(
      [scheduler] { scheduler->DecrementWorkCount(); });
  loader_->set_main_loop(scheduler_.main_loop());
}

Setup::~Setup() = default;

bool Setup::DoSetup(const std::string& build_dir, bool force_create,
                    const CommandLine& cmdline) {
  // Comes first because the steps below test this flag before they log.
  scheduler_.set_verbose_logging(cmdline.HasSwitch("v"));
  // Tracing has to be on before setup_trace is made, or the set-up itself would be missing from
  // the trace. A log that already exists is kept.
  if ((cmdline.HasSwitch("time") || cmdline.HasSwitch("tracelog")) &&
      !g_trace_log) {
    EnableTracing();
  }
  ScopedTrace setup_trace(TraceItemType::Setup, "DoSetup");

  // The order of these steps is fixed: the root search sets the root path and dot_path_, the dot
  // file run fills dot_scope_, the key reader takes values from that scope, and the build
  // directory is resolved with the root path.
  if (!FindSourceRoot(cmdline)) return false;
  if (!RunDotFile()) return false;
  if (!ReadDotFileKeys()) return false;
  if (!FindBuildDir(build_dir, !force_create)) return false;
  // Locking needs the directory to exist and its path to be in the settings, both of which
  // FindBuildDir sees to. It comes before the build arguments are read.
  if (lock_build_dir_ && !LockBuildDir()) return false;

  if (dot_default_args_)
    args_.SetDefaultOverrides(dot_default_args_->GetOwnValues());
  if (use_build_arguments_ && !ReadBuildArguments(cmdline)) return false;

  if (!FillPythonPath(cmdline)) return false;

  Err err;
  // Has to follow the last lookup, the one in FillPythonPath. A misspelt key is looked up by
  // nobody, so it is reported here and fails the set-up.
  if (!dot_scope_.ReportUnusedValue(&err)) {
    err.Print();
    return false;
  }
  return true;
}

// With --root, the dot file is the one named by --dotfile or else .qb in that root. Without it,
// the search climbs from the current directory and the place of the find becomes the root: started
// in /src/a/b with only /src/.qb present, the root is /src.
bool Setup::FindSourceRoot(const CommandLine& cmdline) {
  std::string root;
  const std::string root_switch = RawSwitchValue(cmdline, "root");
  if (!root_switch.empty()) {
    root = MakeAbsolutePath(root_switch);
    if (root.empty()) {
      PrintSetupError("Root source path not found.",
                      "The path \"" + root_switch + "\" doesn't exist.");
      return false;
    }
    // Another dot file is only accepted together with an explicit root.
    const std::string dotfile_switch = RawSwitchValue(cmdline, "dotfile");
    if (!dotfile_switch.empty()) {
      dot_path_ = MakeAbsolutePath(dotfile_switch);
      if (dot_path_.empty()) {
        PrintSetupError(
            "Could not load dotfile.",
            "The file \"" + dotfile_switch + "\" couldn't be loaded.");
        return false;
      }
      // Set only for a dot file named by the switch; the other two ways leave this setting alone.
      build_settings_.set_dotfile_name(dot_path_);
    } else {
      dot_path_ = PathAppend(root, ".qb");
    }
  } else {
    char buffer[4096];
    std::string current_dir;
    // Also fails when the path and its closing NUL do not fit in the buffer; errno tells the cases
    // apart in the message.
    if (getcwd(buffer, sizeof(buffer))) {
      current_dir = buffer;
    } else {
      // A working directory deleted under the shell, say: no search could
      // find anything, and "no .qb file" would send the user looking for one.
      PrintSetupError("Can't find source root.",
                      "I could not get the current directory (" +
                          std::string(std::strerror(errno)) + ").");
      return false;
    }
    dot_path_ = FindDotFile(current_dir);
    if (dot_path_.empty()) {
      PrintSetupError(
          "Can't find source root.",
          "I could not find a \".qb\" file in the current directory or any "
          "parent,\nand the --root command-line argument was not specified.");
      return false;
    }
    root = PathDirName(dot_path_);
  }

  // Both branches meet here, and a root found by the search has not been made absolute yet.
  std::string real_root = MakeAbsolutePath(root);
  if (real_root.empty()) {
    PrintSetupError("Can't get the real root path.",
                    "I could not get the real path of \"" + root + "\".");
    return false;
  }
  if (scheduler_.verbose_logging())
    scheduler_.Log("Using source root", real_root);
  // Moves real_root away, so the log line that shows it has to come before.
  build_settings_.set_root_path(std::move(real_root));
  return true;
}

bool Setup::RunDotFile() {
  if (scheduler_.verbose_logging()) scheduler_.Log("Got dotfile", dot_path_);

  // Named //.qb even when --dotfile chose another file; the physical name set below holds the real
  // path. Input, tokens and tree are members, so they outlive this call, as does the scope that
  // later steps read.
  dot_input_ = std::make_unique<InputFile>("//.qb");
  std::string contents;
  // Opening a FIFO would wait for a writer, and a device may never end.
  if (IsSpecialFile(dot_path_)) {
    PrintSetupError("Could not load dotfile.",
                    "The file \"" + dot_path_ +
                        "\" couldn't be loaded: it is not a regular file.");
    return false;
  }
  if (!ReadWholeFile(dot_path_, &contents)) {
    PrintSetupError("Could not load dotfile.",
                    "The file \"" + dot_path_ + "\" couldn't be loaded");
    return false;
  }
  dot_input_->SetContents(std::move(contents));
  dot_input_->set_physical_name(dot_path_);

  Err err;
  dot_tokens_ = Tokenizer::ReadTokens(dot_input_.get(), &err);
  // Parsing is skipped when the tokenizer failed, so the check below reports whichever of the two
  // steps went wrong.
  if (!err.has_error()) dot_tree_ = Parser::ParseFile(dot_tokens_, &err);
  if (err.has_error()) {
    err.Print();
    return false;
  }

  // The scheduler takes the file-system path, for build.ninja.d, while the scope takes the source
  // path.
  scheduler_.AddGenDependency(dot_path_);
  dot_scope_.AddBuildDependencyFile(SourceFile("//.qb"));
  // What counts is the set of variables this leaves in dot_scope_; ReadDotFileKeys and
  // FillPythonPath pick them up.
  dot_tree_->Evaluate(&dot_scope_, &err);
  if (err.has_error()) {
    err.Print();
    return false;
  }
  return true;
}

bool Setup::ReadDotFileKeys() {
  // Labels and file names in the dot file that are relative are resolved against the source root.
  const SourceDir current_dir("//");
  const std::string& root_path = build_settings_.root_path();
  Err err;
  // Holds err by reference, so it prints whatever the failing call stored there, and returns false
  // for the caller to pass on.
  auto fail = [&err] {
    err.Print();
    return false;
  };

  // The true argument marks a key as used, which keeps it out of the unused-value report at the
  // end of DoSetup. A key that is absent gives null and leaves its setting as it was.
  if (const Value* value = dot_scope_.LookupValue("secondary_source", true)) {
    if (!value->CheckType(ValueType::kString, &err)) return fail();
    build_settings_.set_secondary_source_path(SourcePathToSystemPath(
        SourceDir(value->string_value()).value(), root_path));
  }

  // Without a "root" key the label keeps the directory // and an empty name, and loading starts at
  // the //BUILD.qb set by the constructor.
  Label root_target(current_dir, std::string_view());
  if (const Value* value = dot_scope_.LookupValue("root", true)) {
    if (!value->CheckType(ValueType::kString, &err)) return fail();
    root_target =
        Label::Resolve(current_dir, std::string_view(), Label(), *value, &err);
    if (err.has_error()) return fail();
    // Loading starts in the root target's own directory: for "//app:main" that is the build file
    // of //app/, not the one at the source root.
    first_build_file_ = BuildFileForDir(root_target.dir());
  }
  build_settings_.set_root_target_label(root_target);

  // The one key read here that must be present; the others are optional.
  const Value* build_config = dot_scope_.LookupValue("buildconfig", true);
  if (!build_config) {
    PrintSetupError("No build config file.",
                    "Your .qb file (\"" + dot_path_ +
                        "\")\ndidn't specify a \"buildconfig\" value.");
    return false;
  }
  if (!build_config->CheckType(ValueType::kString, &err)) return fail();
  build_settings_.set_build_config_file(
      SourceFile(build_config->string_value()));

  if (const Value* value = dot_scope_.LookupValue("check_targets", true)) {
    if (!value->CheckType(ValueType::kList, &err)) return fail();
    // Null and empty differ: with no key FinishRun checks all generated targets, while an empty
    // list still goes through the pattern filter.
    header_check_patterns_ = std::make_unique<std::vector<LabelPattern>>();
    if (!ExtractListOfLabelPatterns(&build_settings_, *value, current_dir,
                                    header_check_patterns_.get(), &err))
      return fail();
  }

  if (const Value* value =
          dot_scope_.LookupValue("check_system_includes", true)) {
    if (!value->CheckType(ValueType::kBoolean, &err)) return fail();
    check_system_includes_ = value->boolean_value();
  }

  if (const Value* value =
          dot_scope_.LookupValue("exec_script_whitelist", true)) {
    if (!value->CheckType(ValueType::kList, &err)) return fail();
    // Handed to the settings only when the key is present, so an empty list is not the same as no
    // list. One bad entry fails the set-up before anything is stored.
    auto whitelist = std::make_unique<std::set<SourceFile>>();
    for (const Value& item : value->list_value()) {
      if (!item.CheckType(ValueType::kString, &err)) return fail();
      SourceFile file = current_dir.ResolveFile(item, &err, root_path);
      if (err.has_error()) return fail();
      whitelist->insert(file);
    }
    build_settings_.set_exec_script_whitelist(std::move(whitelist));
  }

  if (const Value* value = dot_scope_.LookupValue("default_args", true)) {
    if (!value->CheckType(ValueType::kScope, &err)) return fail();
    // Only remembered here; DoSetup passes the values to args_ once the build directory is
    // settled.
    dot_default_args_ = value->scope_value();
  }

  if (const Value* value = dot_scope_.LookupValue("arg_file_template", true)) {
    if (!value->CheckType(ValueType::kString, &err)) return fail();
    build_settings_.set_arg_file_template_path(
        SourceFile(value->string_value()));
  }
  return true;
}

bool Setup::FindBuildDir(const std::string& build_dir, bool require_exists) {
  const std::string& root_path = build_settings_.root_path();
  Err err;
  // The text comes from the caller and not from a parsed file, so the Value has no node. It is
  // resolved from the working directory: "out" given in /src/sub means /src/sub/out.
  SourceDir dir = SourceDirForWorkingDir(root_path).ResolveDir(
      Value(nullptr, build_dir), &err, root_path);
  if (err.has_error()) {
    err.Print();
    return false;
  }

  const std::string path = SourcePathToSystemPath(dir.value(), root_path);
  // Made even when it must already exist: the command then fails below
  // with a message that names the directory.
  if (!CreateDirectoryTree(path, nullptr)) {
    PrintSetupError("Can't create the build dir.",
                    "I could not create the build dir \"" + path + "\".");
    return false;
  }
  // Has to follow the creation, because a path that does not exist has no real path.
  const std::string real_path = MakeAbsolutePath(path);
  if (real_path.empty()) {
    PrintSetupError("Can't get the real build dir path.",
                    "I could not get the real path of \"" + path + "\".");
    return false;
  }
  // Rebuilt from the real path, so the settings do not depend on how the caller spelt the
  // directory.
  dir = SourceDirForSystemPath(root_path, real_path);
  if (scheduler_.verbose_logging())
    scheduler_.Log("Using build dir", dir.value());

  // A build.ninja file is the sign of an earlier generation. DoSetup passes the opposite of
  // force_create, so a command that may create the directory skips this test.
  if (require_exists &&
      access(PathAppend(path, "build.ninja").c_str(), F_OK) != 0) {
    PrintSetupError(
        "Not a build directory.",
        "This command requires an existing build directory. I interpreted "
        "your input\n\"" +
            build_dir + "\" as:\n  " + path +
            "\nwhich doesn't seem to contain a previously-generated build.");
    return false;
  }
  // Stored only after every check has passed, so a failed call leaves the setting untouched.
  build_settings_.set_build_dir(dir);
  return true;
}

bool Setup::LockBuildDir() {
  const std::string dir = SourcePathToSystemPath(
      build_settings_.build_dir().value(), build_settings_.root_path());
  const std::string path = PathAppend(dir, kBuildDirLockFile);
  int error_number = 0;
  auto on_wait = [&dir] {
    std::string shown = dir;
    // Drops one closing slash for display, so /src/out/ is shown as /src/out, but keeps a lone
    // "/".
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    PrintDecorated("Waiting for another run of qb to finish with \"" + shown +
                       "\"...\n",
                   TextDecoration::Plain);
  };
  // May block while another run holds the lock. The reason for a failure comes back through
  // error_number, which the message turns into text.
  if (!HoldExclusiveFileLock(path, on_wait, &error_number)) {
    PrintSetupError("Can't lock the build dir.",
                    "I could not lock \"" + path + "\" (" +
                        std::strerror(error_number) + ").");
    return false;
  }
  return true;
}

bool Setup::FillPythonPath(const CommandLine& cmdline) {
  ScopedTrace trace(TraceItemType::Setup, "Fill Python Path");
  // Looked up first so that the switch overriding it does not leave it
  // reported as unused.
  const Value* value = dot_scope_.LookupValue("script_executable", true);
  // The switch wins over the dot file key, and "python" is the last resort. Presence is tested,
  // not the text, so a switch with no value stores an empty path and does not fall back.
  if (cmdline.HasSwitch("script-executable")) {
    build_settings_.set_python_path(
        RawSwitchValue(cmdline, "script-executable"));
  } else if (value) {
    Err err;
    if (!value->CheckType(ValueType::kString, &err)) {
      err.Print();
      return false;
    }
    const std::string& text = value->string_value();
    // Cut at the first NUL, just as RawSwitchValue does for the switch.
    build_settings_.set_python_path(text.substr(0, text.find('\0')));
  } else {
    build_settings_.set_python_path("python");
  }
  return true;
}

bool Setup::Run(const CommandLine& cmdline) {
  // The loading is one unit of work, given back when the loader has
  // nothing pending.
  scheduler_.IncrementWorkCount();
  loader_->Load(first_build_file_, LocationRange(), Label());
  // False means that a failure was recorded, and the scheduler has printed it already. The checks
  // in FinishRun are skipped because the graph may be incomplete.
  if (!scheduler_.RunUntilDone()) return false;
  return FinishRun(cmdline);
}

bool Setup::FinishRun(const CommandLine& cmdline) {
  Err err;
  // This can be judged only when no work is left; during loading, an unresolved item may simply be
  // waiting for a file.
  if (!ReportUnresolvedItems(builder_, &err)) {
    err.Print();
    return false;
  }

  // Every file of the run has been loaded by now, so an override that is still undeclared will
  // stay so. It fails the run only with --fail-on-unused-args; otherwise it is printed as a notice
  // and the run goes on.
  if (!args_.CheckOverridesDeclared(&err)) {
    if (cmdline.HasSwitch("fail-on-unused-args")) {
      err.Print();
      return false;
    }
    err.Print(false, false);
    PrintDecorated(
        "\nThe build continued as if that argument was unspecified.\n\n",
        TextDecoration::Plain, true);
  }

  if (run_header_check_) {
    HeaderCheckServices* services = GetHeaderCheckServices();
    CHECK(services);
    std::vector<const Target*> all = builder_.GetAllGeneratedTargets();
    std::vector<const Target*> to_check;
    if (header_check_patterns_)
      services->FilterTargetsByPatterns(all, *header_check_patterns_,
                                        &to_check);
    else
      to_check = all;
    // The patterns narrow only to_check; the checker still receives all generated targets beside
    // it. The main loop has ended, but the worker pool is still running and can take this work.
    if (!services->RunHeaderCheck(scheduler_.worker_pool(), &build_settings_,
                                  all, to_check, false, false,
                                  check_system_includes_))
      return false;
  }

  // Placed after the header check, so that time spent there can appear in the summary and in the
  // saved trace.
  if (cmdline.HasSwitch("time")) PrintHelpText(TimeSummaryText(), "");

  if (cmdline.HasSwitch("tracelog")) {
    Err trace_err;
    // A trace that cannot be saved fails the run, even when every check before it passed.
    if (!SaveTraceLog(RawSwitchValue(cmdline, "tracelog"), &trace_err)) {
      trace_err.Print();
      return false;
    }
  }
  return true;
}
