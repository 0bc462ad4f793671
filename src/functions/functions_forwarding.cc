/*
 * Copies variables from one build scope into another, and marks variables as used without reading
 * them. Both entry points get unevaluated argument nodes and pass the first one to GetSubject,
 * which yields either a value living in a scope or one held by the caller; the other arguments are
 * evaluated afterwards. Copying by list goes name by name and refuses to overwrite, while copying
 * by star goes through a temporary scope and overwrites. An empty Value comes back on success and
 * on failure alike, so only `err` tells the two apart.
 */
#include "functions/functions_forwarding.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "functions/function_table.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"

const char kForwardVariablesFrom_HelpShort[] =
    "forward_variables_from: Copies variables from a different scope.";
const char kForwardVariablesFrom_Help[] =
    R"(forward_variables_from: Copies variables from a different scope.

  forward_variables_from(from_scope, variable_list_or_star)
  forward_variables_from(from_scope, variable_list_or_star,
                         variable_to_not_forward_list)

  Copies the given variables from the given scope into the current scope.
  It is mostly used in templates, to pass values of the invoker on to the
  targets the template declares.

  With a list of names, each variable that the scope (or a scope containing
  it) defines is copied; names it does not define are skipped. A name that
  the current scope can already see is an error: existing values are never
  clobbered. Built-in variables such as target_out_dir cannot be forwarded.

  With the string "*", every variable the scope itself holds is copied,
  replacing values of the same names, except those whose names begin with
  an underscore. The copied variables of the source scope count as used.

  The optional third argument lists names that are not copied in either
  form.

Examples

  # Copies "sources" and "deps" of the invoker when it sets them.
  template("my_test") {
    executable(target_name) {
      forward_variables_from(invoker, [ "sources", "deps" ])
    }
  }

  # Copies everything but "visibility".
  forward_variables_from(invoker, "*", [ "visibility" ])
)";

const char kNotNeeded_HelpShort[] =
    "not_needed: Mark variables from scope as not needed.";
const char kNotNeeded_Help[] =
    R"(not_needed: Mark variables from scope as not needed.

  not_needed(variable_list_or_star, variable_to_ignore_list = [])
  not_needed(from_scope, variable_list_or_star,
             variable_to_ignore_list = [])

  Marks variables of the current scope, or of the given scope, as used, so
  that setting them without reading them is no error. With the string "*"
  every variable the scope holds is marked, except the names of the
  optional ignore list; with a list of names, those variables are marked
  and names that do not exist are ignored. The ignore list can only be
  used with "*".

Example

  not_needed("*", [ "config" ])
  not_needed([ "data_deps", "deps" ])
  not_needed(invoker, "*", [ "config" ])
  not_needed(invoker, [ "data_deps", "deps" ])
)";

namespace {

// The first argument. A variable named by an identifier is used in place,
// so that marking the variables of the scope it holds sticks; it is
// searched only where the calling scope may write. Anything else is
// evaluated into `owned`. Null with `err` set on failure.
Value* GetSubject(Scope* scope, const ParseNode* node, Value* owned, Err* err) {
  if (const IdentifierNode* identifier = node->AsIdentifier()) {
    std::string_view name = identifier->token().value();
    for (Scope* current = scope; current;
         current = current->mutable_containing()) {
      if (Scope::Record* record = current->FindOwnValue(name)) {
        // Naming a variable here counts as reading it, so after not_needed(s, ["y"]) the variable
        // `s` is itself marked used.
        record->used = true;
        return &record->value;
      }
    }
    *err = Err(node, "Undefined identifier.");
    return nullptr;
  }
  *owned = node->Evaluate(scope, err);
  if (err->has_error()) return nullptr;
  // Points into the caller's storage, so `owned` has to live as long as the result is in use.
  return owned;
}

// Fills `excluded` from a list of strings.
bool GetExclusions(const Value& value, std::set<std::string>* excluded,
                   Err* err) {
  if (value.type() != ValueType::kList) {
    *err = Err(value, "Not a valid list of variables to exclude.",
               "Expecting a list of strings.");
    return false;
  }
  for (const Value& item : value.list_value()) {
    // Names inserted before a non-string item stay in the set, which then goes unread, as both
    // callers return on false.
    if (!item.CheckType(ValueType::kString, err)) return false;
    excluded->insert(item.string_value());
  }
  return true;
}

// Takes only the exact string; a list holding "*" is treated as a list with a variable of that
// name.
bool IsStar(const Value& value) {
  return value.type() == ValueType::kString && value.string_value() == "*";
}

// Copies the named variables that `source` sees into `scope`.
void ForwardList(Scope* scope, Scope* source, const Value& names,
                 const std::set<std::string>& excluded, Err* err) {
  // Each name is copied as soon as it is checked, so an error at the third name leaves the first
  // two already set in `scope`.
  for (const Value& item : names.list_value()) {
    if (!item.CheckType(ValueType::kString, err)) return;
    const std::string& name = item.string_value();
    // Tested before the lookup, so an excluded name is neither marked used in the source nor
    // checked for clobbering.
    if (excluded.count(name)) continue;

    const Value* value = source->LookupValue(name, true);
    if (!value) continue;

    // The name's text must outlive the calling scope; the stored key does.
    std::string_view key = source->FindStoredName(name);
    // A value was found, yet no scope stores it under this name, which is how a built-in such as
    // target_out_dir shows itself.
    if (key.empty()) {
      *err = Err(item, "This value can't be forwarded.",
                 "The variable \"" + name + "\" is a built-in.");
      return;
    }

    // With ["a", "a"] the second round meets the copy made by the first and ends in this error.
    if (const Value* existing = scope->FindStoredValue(name)) {
      *err = Err(item, "Clobbering existing value.",
                 "The current scope already defines a value \"" + name +
                     "\".\nforward_variables_from() won't clobber existing "
                     "values. If you want to\nmerge lists, you'll need to do "
                     "this explicitly.");
      err->AddSubError(Err(*existing, "value being clobbered."));
      return;
    }

    scope->SetValue(key, *value, value->origin());
  }
}

// Copies everything `source` itself holds into `scope`, replacing what is
// there.
void ForwardAll(Scope* scope, Scope* source, const FunctionNode* function,
                const std::set<std::string>& excluded, Err* err) {
  Scope::MergeOptions options;
  options.clobber_existing = true;
  // Private and excluded names are dropped in this first merge, so the second one needs neither
  // rule: `staged` no longer holds them.
  options.skip_private = true;
  options.excluded_names = excluded;

  // Staged in a scope of its own: copying straight into the calling scope
  // could replace the very variable that holds the source scope while the
  // source is being read.
  Scope staged(scope->settings());
  if (!source->MergeInto(&staged, options, function, "source scope", err))
    return;
  // The empty set spares nothing, so names held back by the exclusion list or the underscore rule
  // count as used too. It has to run before the second merge, which may replace the variable that
  // owns `source`.
  source->MarkValuesUsedExcept(std::set<std::string>());

  Scope::MergeOptions copy;
  // Lets a = 1 of the source replace a = 5 of the caller, where the list form reports an error.
  copy.clobber_existing = true;
  staged.MergeInto(scope, copy, function, "source scope", err);
}

}  // namespace

Value RunForwardVariablesFrom(Scope* scope, const FunctionNode* function,
                              const ListNode* args_list, Err* err) {
  // Evaluation runs in the order source, exclusion list, names, and the first failure ends the
  // call before anything is copied.
  std::vector<const ParseNode*> nodes = ArgumentNodes(args_list);
  if (nodes.size() != 2 && nodes.size() != 3) {
    *err = Err(function, "Wrong number of arguments.",
               "Expecting two or three arguments.");
    return Value();
  }

  // Keeps a scope written in place, such as { b = 2 }, alive until the copying is done.
  Value owned_source;
  Value* source_value = GetSubject(scope, nodes[0], &owned_source, err);
  if (!source_value) return Value();
  if (!source_value->CheckType(ValueType::kScope, err)) return Value();

  std::set<std::string> excluded;
  if (nodes.size() == 3) {
    Value exclusions = nodes[2]->Evaluate(scope, err);
    if (err->has_error()) return Value();
    if (!GetExclusions(exclusions, &excluded, err)) return Value();
  }

  Value names = nodes[1]->Evaluate(scope, err);
  if (err->has_error()) return Value();

  // Taken only now, after the other arguments ran in the calling scope.
  Scope* source = source_value->scope_value();
  if (names.type() == ValueType::kList) {
    if (source) ForwardList(scope, source, names, excluded, err);
    return Value();
  }
  // Another string falls through to the error below, so even a single name has to stand in a list.
  if (IsStar(names)) {
    if (source) ForwardAll(scope, source, function, excluded, err);
    return Value();
  }
  *err = Err(names, "Not a valid list of variables to copy.",
             "Expecting either the string \"*\" or a list of strings.");
  return Value();
}

// The type of the first argument decides what the rest mean. A scope becomes the target, with the
// names second and the exclusions third; anything else is taken as the names themselves, and the
// calling scope is the target.
Value RunNotNeeded(Scope* scope, const FunctionNode* function,
                   const ListNode* args_list, Err* err) {
  std::vector<const ParseNode*> nodes = ArgumentNodes(args_list);
  if (nodes.empty() || nodes.size() > 3) {
    *err = Err(function, "Wrong number of arguments.",
               "Expecting one, two or three arguments.");
    return Value();
  }

  Value owned_first;
  Value* first = GetSubject(scope, nodes[0], &owned_first, err);
  if (!first) return Value();

  Value owned_names;
  const Value* names;
  const ParseNode* exclusion_node = nullptr;
  const bool from_scope = first->type() == ValueType::kScope;
  if (from_scope) {
    if (nodes.size() == 1) {
      *err = Err(function, "Wrong number of arguments.",
                 "The first argument is a scope, expecting two or three "
                 "arguments.");
      return Value();
    }
    owned_names = nodes[1]->Evaluate(scope, err);
    if (err->has_error()) return Value();
    names = &owned_names;
    if (nodes.size() == 3) exclusion_node = nodes[2];
  } else {
    if (nodes.size() == 3) {
      *err = Err(function, "Wrong number of arguments.",
                 "The first argument is not a scope, expecting one or two "
                 "arguments.");
      return Value();
    }
    names = first;
    if (nodes.size() == 2) exclusion_node = nodes[1];
  }

  Scope* target = from_scope ? first->scope_value() : scope;
  if (!target) return Value();

  std::set<std::string> excluded;
  // Declared outside the block because the error for a list combined with exclusions points at
  // this value.
  Value exclusions;
  if (exclusion_node) {
    // Evaluated in the scope whose variables it names.
    exclusions = exclusion_node->Evaluate(target, err);
    if (err->has_error()) return Value();
    if (!GetExclusions(exclusions, &excluded, err)) return Value();
  }

  if (IsStar(*names)) {
    target->MarkValuesUsedExcept(excluded);
    return Value();
  }
  if (names->type() == ValueType::kList) {
    // Tests for the argument and not for its contents, so an empty exclusion list next to a list
    // of names is refused as well.
    if (exclusion_node) {
      *err = Err(exclusions, "Not supported with a variable list.",
                 "Exclusion list can only be used with the string \"*\".");
      return Value();
    }
    for (const Value& item : names->list_value()) {
      if (!item.CheckType(ValueType::kString, err)) return Value();
      // Called for its marking alone; a name found nowhere yields null, which is dropped.
      target->LookupValue(item.string_value(), true);
    }
    return Value();
  }
  *err = Err(*names, "Not a valid list of variables.",
             "Expecting either the string \"*\" or a list of strings.");
  return Value();
}
