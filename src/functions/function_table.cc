/*
 * Carries out function calls in build files. A call is looked up first among the scope's templates
 * and then in a table of built-ins that is filled once, during static initialization. The kind of
 * runner an entry holds decides who evaluates the arguments and the block: the function itself or
 * the dispatcher. The remaining helpers are checks and set-up steps shared by those functions;
 * where they return a bool, false means that the error is set and the caller has to stop.
 */
#include "functions/function_table.h"

#include "functions/declare_args.h"
#include "functions/exec_script.h"
#include "functions/functions_control.h"
#include "functions/functions_files.h"
#include "functions/functions_forwarding.h"
#include "functions/functions_paths.h"
#include "functions/functions_strings.h"
#include "functions/functions_target_outputs.h"
#include "functions/import.h"
#include "functions/item_functions.h"
#include "functions/target_functions.h"
#include "functions/template_invocation.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/template.h"

// Only the address serves as the key, so the number means nothing. It marks the scope of a
// declare_args block, which lets a read be traced back to the block it came from.
const int kDeclareArgsPropertyKey = 0;

// For functions that get their arguments unevaluated. Comments are nodes of the list too and would
// otherwise count as arguments. The pointers still belong to args_list and are good only while it
// lives.
std::vector<const ParseNode*> ArgumentNodes(const ListNode* args_list) {
  std::vector<const ParseNode*> nodes;
  for (const auto& node : args_list->contents()) {
    if (!node->AsBlockComment()) nodes.push_back(node.get());
  }
  return nodes;
}

namespace {

// The address marks a scope inside a guarded block; the value is the guard.
const int kNonNestableBlockPropertyKey = 0;

// A fresh entry for `name` with its texts; the caller sets its one runner.
BuiltinFunctionInfo& NewEntry(const char* name, const char* help_short,
                              const char* help, bool is_target) {
  // Goes to the map directly. Find would call Get, whose static is still being initialized while
  // the table is filled, and entering that initialization again is undefined behaviour.
  BuiltinFunctionInfo& info = BuiltinFunctionTable::GetOrAddEntry(name);
  // Clears what an earlier registration of the same name left, runner included, so an entry ends
  // up with one runner and the last registration wins.
  info = BuiltinFunctionInfo();
  info.help_short = help_short;
  info.help = help;
  info.is_target = is_target;
  return info;
}

// For functions that must see the argument expressions themselves. defined(x), for example, has to
// work when x is not set, where evaluating x first would be an error.
void AddSelfEvaluatingArgs(const char* name, SelfEvaluatingArgsFunction runner,
                           const char* help_short, const char* help = nullptr) {
  NewEntry(name, help_short, help, false).self_evaluating_args_runner = runner;
}

// The runner gets evaluated arguments but an untouched block, so it decides in which scope the
// block runs, and when. is_target is only stored with the entry; RunFunction doesn't look at it.
void AddGenericBlock(const char* name, GenericBlockFunction runner,
                     const char* help_short, const char* help = nullptr,
                     bool is_target = false) {
  NewEntry(name, help_short, help, is_target).generic_block_runner = runner;
}

// The dispatcher runs the block first, and the runner gets the finished scope instead of the
// block.
void AddExecutedBlock(const char* name, ExecutedBlockFunction runner,
                      const char* help_short, const char* help,
                      bool is_target = false) {
  NewEntry(name, help_short, help, is_target).executed_block_runner = runner;
}

// For plain calls: the arguments are evaluated, and a block after the call is an error.
void AddNoBlock(const char* name, NoBlockFunction runner,
                const char* help_short, const char* help = nullptr) {
  NewEntry(name, help_short, help, false).no_block_runner = runner;
}

// The strings are the names that build files use. The helper chosen for a name sets how its runner
// is called, so moving a function to another helper also means changing the runner's signature.
void FillTable() {
  // Target declarations.
  AddGenericBlock("action", &RunAction, kAction_HelpShort, kAction_Help, true);
  AddGenericBlock("action_foreach", &RunActionForeach, kActionForeach_HelpShort,
                  kActionForeach_Help, true);
  AddGenericBlock("bundle_data", &RunBundleData, kBundleData_HelpShort,
                  kBundleData_Help, true);
  // Unlike the other targets, copy has its block run by the dispatcher before the runner is
  // called.
  AddExecutedBlock("copy", &RunCopy, kCopy_HelpShort, kCopy_Help, true);
  AddGenericBlock("create_bundle", &RunCreateBundle, kCreateBundle_HelpShort,
                  kCreateBundle_Help, true);
  AddGenericBlock("executable", &RunExecutable, kExecutable_HelpShort,
                  kExecutable_Help, true);
  AddGenericBlock("generated_file", &RunGeneratedFile, kGeneratedFile_HelpShort,
                  kGeneratedFile_Help, true);
  AddGenericBlock("group", &RunGroup, kGroup_HelpShort, kGroup_Help, true);
  AddGenericBlock("loadable_module", &RunLoadableModule,
                  kLoadableModule_HelpShort, kLoadableModule_Help, true);
  AddGenericBlock("rust_library", &RunRustLibrary, kRustLibrary_HelpShort,
                  kRustLibrary_Help, true);
  AddGenericBlock("rust_proc_macro", &RunRustProcMacro,
                  kRustProcMacro_HelpShort, kRustProcMacro_Help, true);
  AddGenericBlock("shared_library", &RunSharedLibrary, kSharedLibrary_HelpShort,
                  kSharedLibrary_Help, true);
  AddGenericBlock("source_set", &RunSourceSet, kSourceSet_HelpShort,
                  kSourceSet_Help, true);
  AddGenericBlock("static_library", &RunStaticLibrary, kStaticLibrary_HelpShort,
                  kStaticLibrary_Help, true);
  AddGenericBlock("target", &RunTarget, kTarget_HelpShort, kTarget_Help, true);

  // Items other than targets.
  AddExecutedBlock("config", &RunConfig, kConfig_HelpShort, kConfig_Help);
  AddExecutedBlock("pool", &RunPool, kPool_HelpShort, kPool_Help);
  AddNoBlock("set_default_toolchain", &RunSetDefaultToolchain,
             kSetDefaultToolchain_HelpShort, kSetDefaultToolchain_Help);
  AddGenericBlock("tool", &RunTool, kTool_HelpShort, kTool_Help);
  AddGenericBlock("toolchain", &RunToolchain, kToolchain_HelpShort,
                  kToolchain_Help);

  // Scope and control functions, templates.
  AddNoBlock("assert", &RunAssert, kAssert_HelpShort, kAssert_Help);
  AddSelfEvaluatingArgs("defined", &RunDefined, kDefined_HelpShort,
                        kDefined_Help);
  // The one function of this kind that may have a block; RunFunction compares runners to let it
  // through.
  AddSelfEvaluatingArgs("foreach", &RunForeach, kForeach_HelpShort,
                        kForeach_Help);
  AddNoBlock("getenv", &RunGetenv, kGetenv_HelpShort, kGetenv_Help);
  AddNoBlock("print", &RunPrint, kPrint_HelpShort, kPrint_Help);
  AddGenericBlock("set_defaults", &RunSetDefaults, kSetDefaults_HelpShort,
                  kSetDefaults_Help);
  AddNoBlock("set_sources_assignment_filter", &RunSetSourcesAssignmentFilter,
             kSetSourcesAssignmentFilter_HelpShort,
             kSetSourcesAssignmentFilter_Help);
  AddGenericBlock("template", &RunTemplate, kTemplate_HelpShort,
                  kTemplate_Help);

  // Build arguments and imports, scripts and files, strings and lists,
  // paths, labels and target outputs.
  AddGenericBlock("declare_args", &RunDeclareArgs, kDeclareArgs_HelpShort,
                  kDeclareArgs_Help);
  AddNoBlock("exec_script", &RunExecScript, kExecScript_HelpShort,
             kExecScript_Help);
  AddNoBlock("filter_exclude", &RunFilterExclude, kFilterExclude_HelpShort,
             kFilterExclude_Help);
  AddNoBlock("filter_include", &RunFilterInclude, kFilterInclude_HelpShort,
             kFilterInclude_Help);
  AddSelfEvaluatingArgs("forward_variables_from", &RunForwardVariablesFrom,
                        kForwardVariablesFrom_HelpShort,
                        kForwardVariablesFrom_Help);
  AddNoBlock("get_label_info", &RunGetLabelInfo, kGetLabelInfo_HelpShort,
             kGetLabelInfo_Help);
  AddNoBlock("get_path_info", &RunGetPathInfo, kGetPathInfo_HelpShort,
             kGetPathInfo_Help);
  AddNoBlock("get_target_outputs", &RunGetTargetOutputs,
             kGetTargetOutputs_HelpShort, kGetTargetOutputs_Help);
  AddNoBlock("import", &RunImport, kImport_HelpShort, kImport_Help);
  AddSelfEvaluatingArgs("not_needed", &RunNotNeeded, kNotNeeded_HelpShort,
                        kNotNeeded_Help);
  AddNoBlock("process_file_template", &RunProcessFileTemplate,
             kProcessFileTemplate_HelpShort, kProcessFileTemplate_Help);
  AddNoBlock("read_file", &RunReadFile, kReadFile_HelpShort, kReadFile_Help);
  AddNoBlock("rebase_path", &RunRebasePath, kRebasePath_HelpShort,
             kRebasePath_Help);
  AddSelfEvaluatingArgs("split_list", &RunSplitList, kSplitList_HelpShort,
                        kSplitList_Help);
  AddNoBlock("string_join", &RunStringJoin, kStringJoin_HelpShort,
             kStringJoin_Help);
  AddNoBlock("string_replace", &RunStringReplace, kStringReplace_HelpShort,
             kStringReplace_Help);
  AddNoBlock("string_split", &RunStringSplit, kStringSplit_HelpShort,
             kStringSplit_Help);
  AddNoBlock("write_file", &RunWriteFile, kWriteFile_HelpShort,
             kWriteFile_Help);
}

// Walks up from `scope` (mutable link first) for a scope holding `key`.
const Scope* FindPropertyScope(const Scope* scope, const void* key) {
  // Stays null when no scope on the way up has the key, and callers rely on that null.
  const Scope* found = nullptr;
  scope->GetProperty(key, &found);
  return found;
}

}  // namespace

const BuiltinFunctionTable::Map& BuiltinFunctionTable::Get() {
  // Filled once; whichever static initializer asks first fills it.
  static const bool filled = [] {
    // A local static is initialized once even if several threads ask, so the entries are complete
    // before a caller gets the map. FillTable must not call Get or Find itself.
    FillTable();
    return true;
  }();
  (void)filled;
  return GetMutable();
}

// Gives null for an unknown name. Going through Get means that a lookup made from another static
// initializer finds the table filled.
const BuiltinFunctionInfo* BuiltinFunctionTable::Find(std::string_view name) {
  const Map& map = Get();
  auto found = map.find(name);
  return found == map.end() ? nullptr : &found->second;
}

// Adds an empty entry, without a runner, when the name is new, and doesn't fill the table first.
BuiltinFunctionInfo& BuiltinFunctionTable::GetOrAddEntry(
    std::string_view name) {
  return GetMutable()[name];
}

BuiltinFunctionTable::Map& BuiltinFunctionTable::GetMutable() {
  // Created on first use, so it exists no matter in which order static initializers run.
  static Map map;
  return map;
}

namespace {
// Builds the table during static initialization, before any thread starts.
[[maybe_unused]] const BuiltinFunctionTable::Map& g_built_table =
    BuiltinFunctionTable::Get();
}  // namespace

// Either a value is returned or err is set and the value is empty. Exactly one runner, or a
// template, handles a call that gets that far.
Value RunFunction(Scope* scope, const FunctionNode* function,
                  const ListNode* args_list, const BlockNode* block, Err* err) {
  const Token& name = function->function();
  std::string name_text(name.value());

  // Templates come before built-ins, so a template visible from this scope is the one that runs if
  // the two share a name.
  if (const Template* templ = scope->GetTemplate(name_text)) {
    Value args = args_list->Evaluate(scope, err);
    if (err->has_error()) return Value();
    return InvokeTemplate(templ, scope, function, name_text, args.list_value(),
                          block, err);
  }

  const BuiltinFunctionInfo* info = BuiltinFunctionTable::Find(name.value());
  // An entry without a runner counts as unknown, since GetOrAddEntry can leave one behind for a
  // name that nothing was registered for.
  if (!info ||
      (!info->self_evaluating_args_runner && !info->generic_block_runner &&
       !info->executed_block_runner && !info->no_block_runner)) {
    *err = Err(name, "Unknown function.");
    return Value();
  }

  if (info->self_evaluating_args_runner) {
    // foreach runs the call's block itself.
    if (info->self_evaluating_args_runner != &RunForeach &&
        !EnsureNoBlock(function, block, err)) {
      return Value();
    }
    // The arguments go on as syntax nodes. Errors in them are the runner's to find, after the
    // block check above.
    return info->self_evaluating_args_runner(scope, function, args_list, err);
  }

  // From here on the arguments are evaluated before the block is looked at, so a bad argument is
  // reported ahead of a missing or unexpected block.
  Value args = args_list->Evaluate(scope, err);
  if (err->has_error()) return Value();

  if (info->generic_block_runner) {
    if (!block) {
      ReportBlockRequired(function, err);
      return Value();
    }
    return info->generic_block_runner(scope, function, args.list_value(), block,
                                      err);
  }

  if (info->executed_block_runner) {
    if (!block) {
      ReportBlockRequired(function, err);
      return Value();
    }
    // A child scope lets the block read the surrounding variables while its own assignments stay
    // inside it.
    Scope block_scope(scope);
    block->Evaluate(&block_scope, err);
    if (err->has_error()) return Value();
    Value result = info->executed_block_runner(function, args.list_value(),
                                               &block_scope, err);
    // Has to come before the check for unused values, which could otherwise replace the runner's
    // error with a less useful one.
    if (err->has_error()) return Value();
    // Done after the runner because its reads are what mark the block's variables as used. Any
    // earlier, settings meant for the runner would be reported as unused.
    if (!block_scope.ReportUnusedValue(err)) return Value();
    return result;
  }

  if (!EnsureNoBlock(function, block, err)) return Value();
  return info->no_block_runner(scope, function, args.list_value(), err);
}

// Construction marks nothing. Enter does that, because it can fail and a constructor has no way to
// return the failure.
NonNestableBlock::NonNestableBlock(Scope* scope, const FunctionNode* function,
                                   const char* description)
    : scope_(scope), function_(function), description_(description) {}

NonNestableBlock::~NonNestableBlock() {
  // A guard that was refused must leave the mark alone: if it shares its scope with the enclosing
  // guard, clearing would remove the other one's mark.
  if (entered_)
    scope_->SetOpaqueProperty(&kNonNestableBlockPropertyKey, nullptr);
}

bool NonNestableBlock::Enter(Err* err) {
  // The lookup covers enclosing scopes too, so a block is found however many plain scopes lie
  // between.
  void* enclosing_ptr = scope_->GetProperty(&kNonNestableBlockPropertyKey);
  if (enclosing_ptr) {
    // The cast is valid because the pointer stored under this key is a NonNestableBlock. With the
    // descriptions "config" and "target", the message would say that you are trying to nest a
    // config inside a target.
    const auto* enclosing = static_cast<const NonNestableBlock*>(enclosing_ptr);
    *err = Err(static_cast<const ParseNode*>(function_),
               "Can't nest these things.",
               std::string("You are trying to nest a ") + description_ +
                   " inside a " + enclosing->description_ + ".");
    err->AddSubError(Err(static_cast<const ParseNode*>(enclosing->function_),
                         "The enclosing block."));
    return false;
  }
  // The scope holds a bare pointer to this guard, so the guard has to stay in place while the
  // block runs, and the scope must outlive it because the destructor writes to it.
  scope_->SetOpaqueProperty(&kNonNestableBlockPropertyKey, this);
  entered_ = true;
  return true;
}

bool EnsureSingleStringArgument(const FunctionNode* function,
                                const std::vector<Value>& args, Err* err) {
  // The count is checked first, so args[0] below exists. Callers may read args[0] as a string only
  // after this returned true.
  if (args.size() != 1) {
    *err = Err(function->function(), "Incorrect arguments.",
               "This function requires a single string argument.");
    return false;
  }
  return args[0].CheckType(ValueType::kString, err);
}

bool EnsureNotProcessingImport(const ParseNode* node, const Scope* scope,
                               Err* err) {
  // The flag is set on the scope while an import runs. A function that defines items calls this
  // before it changes anything.
  if (scope->HasModeFlag(Scope::kProcessingImportFlag)) {
    *err = Err(node, "Not valid from an import.",
               "Imports are for defining defaults, variables, and rules. The\n"
               "appropriate place for this kind of thing is really in a "
               "normal\nBUILD file.");
    return false;
  }
  return true;
}

bool EnsureNotProcessingBuildConfig(const ParseNode* node, const Scope* scope,
                                    Err* err) {
  // Works like the import check above, but for code run as the build config.
  if (scope->HasModeFlag(Scope::kProcessingBuildConfigFlag)) {
    *err = Err(node, "Not valid from the build config.",
               "You can't do this kind of thing from the build config script, "
               "silly!\nPut it in a regular BUILD file.");
    return false;
  }
  return true;
}

bool EnsureNotReadingFromSameDeclareArgs(const ParseNode* node,
                                         const Scope* current_scope,
                                         const Scope* found_scope, Err* err) {
  // No scope was found to hold the variable, so there is no conflict to report here.
  if (!found_scope) return true;
  // Both walks end at a scope marked as a declare_args block, or at null. Equal results mean that
  // the variable and the read belong to one call. If one block sets a and a later block reads it,
  // the later block's scope differs from what a leads to, and the read is allowed.
  const Scope* found_block =
      FindPropertyScope(found_scope, &kDeclareArgsPropertyKey);
  const Scope* current_block =
      FindPropertyScope(current_scope, &kDeclareArgsPropertyKey);
  // The null test is needed: outside declare_args both walks can give null, and equality alone
  // would then refuse an ordinary read.
  if (!current_block || found_block != current_block) return true;
  *err = Err(node,
             "Reading a variable defined in the same declare_args() call.\n"
             "\n"
             "If you need to set the value of one arg based on another, put\n"
             "them in two separate declare_args() calls, one after the "
             "other.\n");
  return false;
}

// Prepares the scope for a target's block but doesn't run it. Defaults go in before the caller
// runs the block, so that the block sees them and can change them. On failure block_scope may
// already hold some of the defaults.
bool FillTargetBlockScope(const Scope* scope, const FunctionNode* function,
                          const std::string& target_type,
                          const BlockNode* block,
                          const std::vector<Value>& args, Scope* block_scope,
                          Err* err) {
  if (!block) {
    ReportBlockRequired(function, err);
    return false;
  }

  // Null means that no defaults were set for this target type.
  if (const Scope* defaults = scope->GetTargetDefaults(target_type)) {
    Scope::MergeOptions options;
    // Private values stay with the defaults and don't show up in the target's block.
    options.skip_private = true;
    if (!defaults->MergeInto(block_scope, options, function, "target defaults",
                             err)) {
      return false;
    }
  }

  // Must come before args[0] is read below. Setting the name after the merge also makes it replace
  // a target_name that came with the defaults.
  if (!EnsureSingleStringArgument(function, args, err)) return false;

  // A block that never reads target_name is fine.
  block_scope->SetValue("target_name", Value(function, args[0].string_value()),
                        function);
  block_scope->MarkUsed("target_name");
  return true;
}

// Only fills in the error, marked at the function name since there is no block to point to. The
// caller still has to return.
void ReportBlockRequired(const FunctionNode* function, Err* err) {
  *err = Err(function->function(), "This function call requires a block.",
             "The block's \"{\" must be on the same line as the function "
             "call's \")\".");
}

bool EnsureNoBlock(const FunctionNode* function, const BlockNode* block,
                   Err* err) {
  if (!block) return true;
  *err = Err(static_cast<const ParseNode*>(block), "Unexpected '{'.",
             "This function call doesn't take a {} block following it, and "
             "you\ncan't have a {} block that's not connected to something "
             "like an if\nstatement or a target declaration.");
  // The error is placed at the block; adding the function name's range shows which call it was
  // attached to.
  err->AppendRange(function->function().range());
  return false;
}
