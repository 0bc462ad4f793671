/*
 * Lets run-layer tests load small source trees with a loader, a builder and a scheduler, using a
 * minimal set of build functions. TestRun posts the root file to the loader; the files it runs
 * call into TestFunctionDispatcher, which evaluates the arguments, runs the block in a nested
 * scope and turns its variables into an item. Finished items go to the running file's collector,
 * and the item callback passes them to the builder on the main loop. The scheduler's work count
 * ties this together: every unit added must be given back, or the loop does not see the work end.
 */
#include "run/run_test_util.h"

#include <utility>

#include "base/files/file_util.h"
#include "base/path_util.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "model/config.h"
#include "model/label.h"
#include "model/pool.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "model/value_extractors.h"

// TempSourceTree ------------------------------------------------------------

std::string TempSourceTree::SystemPath(std::string_view path) const {
  // Both spellings lead to the same file: with the root /tmp/t, "//a/BUILD.qb" and "a/BUILD.qb"
  // each give /tmp/t/a/BUILD.qb.
  if (path.substr(0, 2) == "//") path.remove_prefix(2);
  return root() + "/" + std::string(path);
}

bool TempSourceTree::WriteFile(std::string_view path,
                               std::string_view contents) const {
  if (!ok()) return false;
  std::string full = SystemPath(path);
  if (!CreateDirectoryTree(PathDirName(full), nullptr)) return false;
  // Success means that the count returned equals the full size, so a partial write is reported as
  // a failure too.
  return WriteFileBytes(full, contents.data(),
                        static_cast<int32_t>(contents.size())) ==
         static_cast<int32_t>(contents.size());
}

bool WriteTestToolchainFiles(const TempSourceTree& tree) {
  return tree.WriteFile("//build/config.qb",
                        "set_default_toolchain(\"//tc:default\")\n") &&
         tree.WriteFile("//tc/BUILD.qb",
                        "toolchain(\"default\") {}\n"
                        "toolchain(\"other\") {\n"
                        "  toolchain_args = { current_os = \"other_os\" }\n"
                        "}\n");
}

// TestFunctionDispatcher ----------------------------------------------------

namespace {

// Marks the toolchain whose block is running, for tool().
const int kTestToolchainKey = 0;

// The own variable `name` of a block's scope, marked used; null when unset.
const Value* TakeVariable(Scope* scope, std::string_view name) {
  // The mark is what keeps ReportUnusedValue from rejecting the variable later. The returned
  // pointer leads into the scope's own record, so it must not be used after the scope is gone.
  Scope::Record* record = scope->FindOwnValue(name);
  if (!record) return nullptr;
  record->used = true;
  return &record->value;
}

// The single string argument of a call.
bool GetName(const FunctionNode* function, const std::vector<Value>& args,
             std::string* name, Err* err) {
  if (args.size() != 1 || args[0].type() != ValueType::kString) {
    *err = Err(function, "Expected one string argument.");
    return false;
  }
  *name = args[0].string_value();
  return true;
}

// Runs the block (if any) in `block_scope`.
bool RunBlock(const BlockNode* block, Scope* block_scope, Err* err) {
  // A call without a block is valid and leaves the scope empty. The result depends on `err` alone,
  // so `err` must be clear on entry.
  if (block) block->Evaluate(block_scope, err);
  return !err->has_error();
}

// Hands `item`, defined by `function`, to the running file.
void Collect(Scope* scope, const FunctionNode* function,
             std::unique_ptr<Item> item, Err* err) {
  ItemVector* collector = scope->GetItemCollector();
  if (!collector) {
    *err = Err(function, "Can't define an item in this context.");
    return;
  }
  // This has to come before the move below, which leaves `item` empty.
  item->set_defined_from(function);
  collector->push_back(std::move(item));
}

// Items other than toolchains are labelled with the toolchain that is running the file: "a" in
// //foo/ under //tc:other becomes //foo:a(//tc:other). The same file can so define one item per
// toolchain without a clash.
Label LabelInToolchain(const Scope* scope, const std::string& name) {
  const Label& toolchain = scope->settings()->toolchain_label();
  return Label(scope->GetSourceDir(), name, toolchain.dir(), toolchain.name());
}

// An unset variable counts as success and leaves `out` as it was. False means that `err` is set,
// which lets callers chain several reads with || and stop at the first error.
bool ReadLabels(Scope* block_scope, std::string_view var,
                const Label& current_toolchain, LabelTargetVector* out,
                Err* err) {
  const Value* value = TakeVariable(block_scope, var);
  if (!value) return true;
  return ExtractListOfLabels(block_scope->settings()->build_settings(), *value,
                             block_scope->GetSourceDir(), current_toolchain,
                             out, err);
}

// Like ReadLabels, but it fills a list of unique configs and takes the current toolchain from the
// block's settings.
bool ReadConfigs(Scope* block_scope, std::string_view var,
                 UniqueVector<LabelConfigPair>* out, Err* err) {
  const Value* value = TakeVariable(block_scope, var);
  if (!value) return true;
  return ExtractListOfUniqueConfigLabels(
      block_scope->settings()->build_settings(), *value,
      block_scope->GetSourceDir(), block_scope->settings()->toolchain_label(),
      out, err);
}

Value RunSetDefaultToolchain(Scope* scope, const FunctionNode* function,
                             const std::vector<Value>& args, Err* err) {
  // The mode flag is checked first, so a call from an ordinary build file fails whatever its
  // arguments are.
  if (!scope->HasModeFlag(Scope::kProcessingBuildConfigFlag)) {
    *err = Err(function, "Must be called from the build config.");
    return Value();
  }
  if (args.size() != 1) {
    *err = Err(function, "Expected one argument.");
    return Value();
  }
  // Absent in the build config runs of other toolchains: nothing to do.
  Label* wanted =
      static_cast<Label*>(scope->GetProperty(&kDefaultToolchainPropertyKey));
  if (!wanted) return Value();
  // The label is resolved into a local and copied out only on success, so a bad argument does not
  // overwrite the label the property points to.
  Label label = Label::Resolve(scope->GetSourceDir(),
                               scope->settings()->build_settings()->root_path(),
                               Label(), args[0], err);
  if (!err->has_error()) *wanted = label;
  return Value();
}

// Runs the block first, since nested tool() calls add to the toolchain while it runs, and then
// reads the variables the block left. The toolchain stays owned here until Collect, so any early
// return discards it along with the tools added so far.
Value RunToolchain(Scope* scope, const FunctionNode* function,
                   const std::vector<Value>& args, const BlockNode* block,
                   Err* err) {
  std::string name;
  if (!GetName(function, args, &name, err)) return Value();
  // The label is made without a toolchain part, unlike those from LabelInToolchain: a toolchain is
  // named by directory and name alone.
  auto toolchain = std::make_unique<Toolchain>(
      scope->settings(), Label(scope->GetSourceDir(), name),
      scope->build_dependency_files());
  Scope block_scope(scope);
  // RunTool finds the toolchain through this property, so it must be set before the block runs.
  // The pointer is not owning.
  block_scope.SetOpaqueProperty(&kTestToolchainKey, toolchain.get());
  if (!RunBlock(block, &block_scope, err)) return Value();

  if (const Value* toolchain_args =
          TakeVariable(&block_scope, "toolchain_args")) {
    if (!toolchain_args->CheckType(ValueType::kScope, err)) return Value();
    toolchain->args() = toolchain_args->scope_value()->GetOwnValues();
  }
  if (!ReadLabels(&block_scope, "deps", scope->settings()->toolchain_label(),
                  &toolchain->deps(), err))
    return Value();
  // Tested after the block has run, so a tool("stamp") written in the test file takes precedence
  // over this default.
  if (!toolchain->GetTool(Tool::kToolStamp)) {
    // Every target type the double defines is stamped; spare each test the
    // boilerplate.
    Scope tool_scope(scope->settings());
    // The command is set in a scope of its own; in block_scope it would count as a variable of the
    // toolchain block and be seen by the unused-value check below.
    tool_scope.SetValue("command", Value(nullptr, "touch {{output}}"), nullptr);
    std::unique_ptr<Tool> stamp = Tool::CreateTool(
        function, Tool::kToolStamp, &tool_scope, toolchain.get(), err);
    if (!stamp) return Value();
    toolchain->SetTool(std::move(stamp));
  }
  // The check must follow every TakeVariable on this scope, since a variable not yet taken would
  // be reported as unused.
  if (!block_scope.ReportUnusedValue(err)) return Value();
  block_scope.SetOpaqueProperty(&kTestToolchainKey, nullptr);
  // Setup is completed once all tools are in place and before Collect gives the toolchain away.
  toolchain->ToolchainSetupComplete();
  Collect(scope, function, std::move(toolchain), err);
  return Value();
}

// Produces no item of its own: the finished tool is handed to the toolchain whose block is
// running, and the collector is not involved.
Value RunTool(Scope* scope, const FunctionNode* function,
              const std::vector<Value>& args, const BlockNode* block,
              Err* err) {
  std::string name;
  if (!GetName(function, args, &name, err)) return Value();
  // The key's address identifies the property, its value does not matter. The result is null
  // unless RunToolchain has set it on a scope that this one can see.
  auto* toolchain =
      static_cast<Toolchain*>(scope->GetProperty(&kTestToolchainKey));
  if (!toolchain) {
    *err = Err(function, "tool() outside of a toolchain.");
    return Value();
  }
  Scope block_scope(scope);
  if (!RunBlock(block, &block_scope, err)) return Value();
  std::unique_ptr<Tool> tool =
      Tool::CreateTool(function, name, &block_scope, toolchain, err);
  if (!tool) return Value();
  toolchain->SetTool(std::move(tool));
  // The result is not tested because nothing follows; an unused variable reaches the caller
  // through `err`.
  block_scope.ReportUnusedValue(err);
  return Value();
}

Value RunConfig(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, const BlockNode* block,
                Err* err) {
  std::string name;
  if (!GetName(function, args, &name, err)) return Value();
  auto config =
      std::make_unique<Config>(scope->settings(), LabelInToolchain(scope, name),
                               scope->build_dependency_files());
  Scope block_scope(scope);
  // The order matters: the block sets the variables, ReadConfigs takes "configs", and only then
  // can whatever is left be called unused. The config is collected only if all three succeed.
  if (!RunBlock(block, &block_scope, err) ||
      !ReadConfigs(&block_scope, "configs", &config->configs(), err) ||
      !block_scope.ReportUnusedValue(err))
    return Value();
  Collect(scope, function, std::move(config), err);
  return Value();
}

Value RunPool(Scope* scope, const FunctionNode* function,
              const std::vector<Value>& args, const BlockNode* block,
              Err* err) {
  std::string name;
  if (!GetName(function, args, &name, err)) return Value();
  auto pool =
      std::make_unique<Pool>(scope->settings(), LabelInToolchain(scope, name),
                             scope->build_dependency_files());
  Scope block_scope(scope);
  if (!RunBlock(block, &block_scope, err)) return Value();
  // Without a depth in the block the pool keeps the depth it was constructed with.
  if (const Value* depth = TakeVariable(&block_scope, "depth")) {
    if (!depth->CheckType(ValueType::kInteger, err)) return Value();
    pool->set_depth(depth->int_value());
  }
  if (!block_scope.ReportUnusedValue(err)) return Value();
  Collect(scope, function, std::move(pool), err);
  return Value();
}

// Groups are the one target type offered here. They carry all the kinds of dependencies and
// configs that the tests need to connect records, without sources or a compiler.
Value RunGroup(Scope* scope, const FunctionNode* function,
               const std::vector<Value>& args, const BlockNode* block,
               Err* err) {
  std::string name;
  if (!GetName(function, args, &name, err)) return Value();
  auto target =
      std::make_unique<Target>(scope->settings(), LabelInToolchain(scope, name),
                               scope->build_dependency_files());
  target->set_output_type(OutputType::Group);
  Scope block_scope(scope);
  if (!RunBlock(block, &block_scope, err)) return Value();
  const Label& toolchain = scope->settings()->toolchain_label();
  // Labels that name no toolchain are resolved in the current one, so a group loaded under
  // //tc:other depends on items of //tc:other by default.
  if (!ReadLabels(&block_scope, "public_deps", toolchain,
                  &target->public_deps(), err) ||
      !ReadLabels(&block_scope, "deps", toolchain, &target->private_deps(),
                  err) ||
      !ReadLabels(&block_scope, "data_deps", toolchain, &target->data_deps(),
                  err) ||
      !ReadConfigs(&block_scope, "configs", &target->configs(), err) ||
      !ReadConfigs(&block_scope, "public_configs", &target->public_configs(),
                   err) ||
      !ReadConfigs(&block_scope, "all_dependent_configs",
                   &target->all_dependent_configs(), err))
    return Value();
  if (const Value* testonly = TakeVariable(&block_scope, "testonly")) {
    if (!testonly->CheckType(ValueType::kBoolean, err)) return Value();
    target->set_testonly(testonly->boolean_value());
  }
  if (!block_scope.ReportUnusedValue(err)) return Value();
  // The group is made public so that groups in other directories can depend on it without each
  // test file declaring visibility.
  target->visibility().SetPublic();
  Collect(scope, function, std::move(target), err);
  return Value();
}

}  // namespace

// Keeps the dispatcher it displaces. Dispatchers that overlap must be destroyed in the reverse
// order of their construction, or a destructor would reinstall one that is already gone.
TestFunctionDispatcher::TestFunctionDispatcher()
    : previous_(SetFunctionDispatcher(this)) {}

TestFunctionDispatcher::~TestFunctionDispatcher() {
  SetFunctionDispatcher(previous_);
}

// Picks a runner by name, evaluates the arguments and calls the runner with their values. Nothing
// is returned to the calling code but an empty Value; results travel through the collector, the
// property or printed_.
Value TestFunctionDispatcher::RunFunction(Scope* scope,
                                          const FunctionNode* function,
                                          const ListNode* args,
                                          const BlockNode* block, Err* err) {
  std::string_view name = function->function().value();
  using Runner = Value (*)(Scope*, const FunctionNode*,
                           const std::vector<Value>&, const BlockNode*, Err*);
  // The pointer stays null for print and set_default_toolchain, which take no block and are
  // handled further down. Unknown names are refused before the arguments are evaluated, so their
  // errors or side effects do not occur.
  Runner runner = nullptr;
  if (name == "toolchain")
    runner = RunToolchain;
  else if (name == "tool")
    runner = RunTool;
  else if (name == "config")
    runner = RunConfig;
  else if (name == "pool")
    runner = RunPool;
  else if (name == "group")
    runner = RunGroup;
  else if (name != "print" && name != "set_default_toolchain") {
    *err = Err(function->function(), "Unknown function.");
    return Value();
  }

  Value arg_list = args->Evaluate(scope, err);
  if (err->has_error()) return Value();
  const std::vector<Value>& arg_values = arg_list.list_value();

  if (runner) return runner(scope, function, arg_values, block, err);
  if (name == "set_default_toolchain")
    return RunSetDefaultToolchain(scope, function, arg_values, err);

  std::string line;
  // The space is added only when the line already has text: print("a", 1) records "a 1", while
  // print("", "x") records "x" without a leading space.
  for (const Value& value : arg_values) {
    if (!line.empty()) line += " ";
    line += value.ToText(false);
  }
  // The text is finished before the lock is taken, so threads that print at the same time wait
  // only for the append.
  std::lock_guard<std::mutex> lock(lock_);
  printed_.push_back(std::move(line));
  return Value();
}

// Accepts every read, so tests that use this dispatcher cannot observe the declare_args
// restriction.
bool TestFunctionDispatcher::EnsureNotReadingFromSameDeclareArgs(
    const ParseNode*, const Scope*, const Scope*, Err*) {
  return true;
}

// Returns a copy made under the lock, since files on worker threads may still be printing.
std::vector<std::string> TestFunctionDispatcher::printed() const {
  std::lock_guard<std::mutex> lock(lock_);
  return printed_;
}

// TestRun ---------------------------------------------------------------

TestRun::TestRun(const std::string& source_root,
                 std::string_view build_config) {
  // The settings are filled in before the loader receives their address. loop_ is the first
  // member, so a main loop already exists when the Scheduler looks for the current one.
  build_settings_.set_root_path(source_root);
  build_settings_.set_build_dir(SourceDir("//out/Debug/"));
  build_settings_.set_build_config_file(SourceFile(std::string(build_config)));
  build_settings_.set_args(&args_);

  scheduler_ = std::make_unique<Scheduler>();
  Scheduler* scheduler = scheduler_.get();
  loader_ = std::make_shared<LoaderImpl>(&build_settings_);
  loader_->set_main_loop(scheduler->main_loop());
  // Gives back the unit that Run() adds for the loading as a whole.
  loader_->set_complete_callback(
      [scheduler] { scheduler->DecrementWorkCount(); });
  builder_ = std::make_unique<Builder>(loader_.get());

  Builder* builder = builder_.get();
  // The callback takes ownership of the item and moves it into a task, so the builder receives it
  // on the main loop whichever thread ran the file. The unit is added before posting; otherwise
  // the count could reach zero while the item is still queued.
  build_settings_.set_item_defined_callback(
      [scheduler, builder](std::unique_ptr<Item> item) {
        // Given back by Builder::ItemDefined.
        scheduler->IncrementWorkCount();
        scheduler->main_loop()->PostTask(
            [builder, item = std::move(item)]() mutable {
              builder->ItemDefined(std::move(item));
            });
      });
}

TestRun::~TestRun() {
  // Worker tasks may still be running files; they need everything else.
  scheduler_.reset();
  // The builder goes before the loader because it was constructed with a plain pointer to it.
  builder_.reset();
  loader_.reset();
}

bool TestRun::Run(std::string_view root_file) {
  // The loading as a whole is one unit, given back when no load is pending.
  scheduler_->IncrementWorkCount();
  // The unit is already counted at this point, so the work count cannot fall to zero between the
  // start of the load and its first item.
  loader_->Load(SourceFile(std::string(root_file)), LocationRange(), Label());
  return scheduler_->RunUntilDone();
}
