/*
 * Implements the built-in functions that check conditions, test for names, loop, print, read the
 * environment and store per-scope settings. The table's dispatcher calls each runner in the form
 * its signature shows: defined() and foreach() get raw argument nodes, the others get evaluated
 * values, and set_defaults() also gets its block unexecuted. Runners that can fail set err and
 * return an empty Value, so an empty result alone does not tell success from failure. Lasting
 * effects go through the calling scope: the loop variable, the sources filter and the target
 * defaults.
 */
#include "functions/functions_control.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "base/env_vars.h"
#include "functions/function_table.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/pattern.h"
#include "lang/scope.h"
#include "model/build_settings.h"
#include "model/settings.h"

// These texts start with the function's name and a colon. The table test expects the same wording
// for these functions, so change both together.
const char kAssert_HelpShort[] =
    "assert: Assert an expression is true at generation time.";
const char kDefined_HelpShort[] =
    "defined: Returns whether an identifier is defined.";
const char kForeach_HelpShort[] = "foreach: Iterate over a list.";
const char kPrint_HelpShort[] = "print: Prints to the console.";
const char kGetenv_HelpShort[] = "getenv: Get an environment variable.";
const char kSetSourcesAssignmentFilter_HelpShort[] =
    "set_sources_assignment_filter: Set a pattern to filter source files.";
const char kSetDefaults_HelpShort[] =
    "set_defaults: Set default values for a target type.";

// The arguments are validated before the condition is looked at, so assert(true, 5) fails on its
// message even though the condition holds.
Value RunAssert(Scope*, const FunctionNode* function,
                const std::vector<Value>& args, Err* err) {
  if (args.size() != 1 && args.size() != 2) {
    *err = Err(function->function(), "Wrong number of arguments.",
               "assert() takes one or two arguments, "
               "were you expecting something else?");
    return Value();
  }
  if (args[0].type() != ValueType::kBoolean) {
    *err = Err(function->function(), "Assertion value not a bool.");
    return Value();
  }
  if (args.size() == 2 && args[1].type() != ValueType::kString) {
    *err = Err(function->function(), "Assertion message is not a string.");
    return Value();
  }
  if (args[0].boolean_value()) return Value();

  *err = Err(function->function(), "Assertion failed.",
             args.size() == 2 ? args[1].string_value() : std::string());
  // A condition computed elsewhere is easier to debug when its origin is
  // shown too; one written in the call itself is already underlined.
  if (const ParseNode* origin = args[0].origin()) {
    LocationRange range = origin->Range();
    const Location& call = function->function().location();
    if (range.begin().file() != call.file() ||
        range.begin().line_number() != call.line_number()) {
      err->AddSubError(Err(range, "This is where it was set."));
    }
  }
  return Value();
}

// Works on the unevaluated node, because evaluating a missing identifier would itself be an error
// instead of the answer false.
Value RunDefined(Scope* scope, const FunctionNode* function,
                 const ListNode* args_list, Err* err) {
  const auto& contents = args_list->contents();
  if (contents.size() != 1) {
    *err = Err(function, "Wrong number of arguments to defined().",
               "Expecting exactly one.");
    return Value();
  }

  // Only stored variables count: computed per-file variables are answered
  // by providers and are never "defined".
  const ParseNode* arg = contents[0].get();
  if (const IdentifierNode* identifier = arg->AsIdentifier()) {
    bool found = scope->FindStoredValue(identifier->token().value()) != nullptr;
    return Value(function, found);
  }

  const AccessorNode* accessor = arg->AsAccessor();
  // An accessor without a member name is not handled here and ends in the error at the bottom.
  if (accessor && accessor->member()) {
    // Only the last part may be missing: defined(foo.bar) is false when foo lacks bar, but an
    // error when foo itself is unknown or not a scope.
    const Value* base = scope->FindStoredValue(accessor->base().value());
    if (!base) {
      *err = Err(accessor, "Undefined identifier");
      return Value();
    }
    if (!base->CheckType(ValueType::kScope, err)) return Value();
    const Scope* base_scope = base->scope_value();
    bool found = base_scope && base_scope->FindStoredValue(
                                   accessor->member()->token().value());
    return Value(function, found);
  }

  *err = Err(function, "Bad thing passed to defined().",
             "It should be of the form defined(foo) or defined(foo.bar).");
  return Value();
}

// Evaluates only the second argument; the first must stay a bare identifier, since it names the
// variable to set. No scope is created here: the block is evaluated against the calling scope once
// per item.
Value RunForeach(Scope* scope, const FunctionNode* function,
                 const ListNode* args_list, Err* err) {
  const auto& contents = args_list->contents();
  if (contents.size() != 2) {
    *err = Err(function, "Wrong number of arguments to foreach().",
               "Expecting exactly two.");
    return Value();
  }

  const IdentifierNode* identifier = contents[0]->AsIdentifier();
  if (!identifier) {
    *err = Err(contents[0].get(), "Expected an identifier for the loop var.");
    return Value();
  }
  std::string_view loop_var = identifier->token().value();

  // The loop runs over this copy, so the block may change the list freely.
  Value list = contents[1]->Evaluate(scope, err);
  if (err->has_error()) return Value();
  if (!list.CheckType(ValueType::kList, err)) return Value();

  const BlockNode* block = function->block();
  if (!block) {
    *err = Err(function, "Expected { after foreach.");
    return Value();
  }

  // Holds a copy, not a pointer, because the loop overwrites the variable under this same name.
  std::optional<Value> shadowed;
  if (const Value* old = scope->FindStoredValue(loop_var)) shadowed = *old;

  for (const Value& item : list.list_value()) {
    scope->SetValue(loop_var, item, function);
    block->Evaluate(scope, err);
    if (err->has_error()) return Value();
  }

  if (shadowed) {
    // Read before the call below, since the order in which arguments are evaluated is unspecified
    // and the value is moved from there.
    const ParseNode* origin = shadowed->origin();
    scope->SetValue(loop_var, std::move(*shadowed), origin);
  } else {
    // The name was not stored before the loop, so it must not remain afterwards. An empty list
    // reaches this too, without the variable ever having been set.
    scope->RemoveValue(loop_var);
  }
  return Value();
}

// Joins the arguments with single spaces and ends with a newline; print() without arguments
// therefore outputs just an empty line.
Value RunPrint(Scope* scope, const FunctionNode*,
               const std::vector<Value>& args, Err*) {
  std::string output;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) output.push_back(' ');
    output += args[i].ToText(false);
  }
  output.push_back('\n');

  const Settings* settings = scope->settings();
  const BuildSettings* build_settings =
      settings ? settings->build_settings() : nullptr;
  // The callback receives the whole line, newline included, in one call and replaces the console
  // output.
  if (build_settings && build_settings->print_callback()) {
    build_settings->print_callback()(output);
  } else {
    // The text goes through "%s" so that percent signs in it are not taken as format directives;
    // the flush makes it appear at once even when stdout is buffered.
    printf("%s", output.c_str());
    fflush(stdout);
  }
  return Value();
}

// An unset variable yields an empty string and no error, so build text cannot tell it from one
// that is set but empty.
Value RunGetenv(Scope*, const FunctionNode* function,
                const std::vector<Value>& args, Err* err) {
  if (!EnsureSingleStringArgument(function, args, err)) return Value();
  std::string result;
  if (!EnvVars().Get(args[0].string_value(), &result)) result.clear();
  return Value(function, std::move(result));
}

Value RunSetSourcesAssignmentFilter(Scope* scope, const FunctionNode* function,
                                    const std::vector<Value>& args, Err* err) {
  if (args.size() != 1) {
    *err = Err(function, "set_sources_assignment_filter takes one argument.");
    return Value();
  }
  // Filled completely before the scope takes ownership, so a bad pattern value leaves the scope's
  // current filter in place.
  auto filter = std::make_unique<WildcardPatternList>();
  filter->FillFromValue(args[0], err);
  if (err->has_error()) return Value();
  scope->SetSourcesAssignmentFilter(std::move(filter));
  return Value();
}

// Requires a non-null block, which is evaluated without a check. The defaults are created only
// after the block succeeded, so an error inside it leaves them untouched.
Value RunSetDefaults(Scope* scope, const FunctionNode* function,
                     const std::vector<Value>& args, const BlockNode* block,
                     Err* err) {
  if (!EnsureSingleStringArgument(function, args, err)) return Value();
  const std::string& target_type = args[0].string_value();

  // A scope of its own keeps the block's assignments out of the calling scope while still letting
  // the block read from it.
  Scope block_scope(scope);
  block->Evaluate(&block_scope, err);
  if (err->has_error()) return Value();

  // The defaults are read when a target block is prepared; whatever goes
  // unused is reported there, not here.
  Scope* defaults = scope->CreateTargetDefaults(target_type);
  block_scope.MergeInto(defaults, Scope::MergeOptions(), function,
                        "<SHOULD NOT FAIL>", err);
  return Value();
}
