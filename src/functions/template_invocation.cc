/*
 * Defines templates in a scope and runs them when they are called like functions. A definition
 * stores a copy of the visible scope together with the call node, whose block is the body. An
 * invocation evaluates its own block first, wraps the resulting scope in the value "invoker", and
 * then evaluates the body in a second scope built on the stored copy. The order matters: the
 * invocation's scope changes owner between the two steps, and the checks for unused values have to
 * wait until the body has run.
 */
#include "functions/template_invocation.h"

#include <memory>
#include <set>

#include "functions/function_table.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/template.h"
#include "run/per_file_values.h"

const char kTemplate_HelpShort[] = "template: Define a template rule.";
const char kTemplate_Help[] =
    R"(template: Define a template rule.

  template(<template_name>) { <template body> }

  A template defines a new kind of target declaration, written in the
  build language. It is called like a built-in target function, with the
  name of the target and a block:

    <template_name>("<target name>") { <invocation block> }

  Templates usually wrap one or more targets with shared settings, or an
  action with a fixed script. A template can be used in the file that
  defines it, after the definition, and in every file that imports that
  file (see "qb help import"); defining a template of a name that is
  already defined is an error.

Invocation

  An invocation first runs its block in a scope of its own, like a target
  block: it starts with the defaults that set_defaults() gave for the
  template's name and with target_name set to the target name. Then the
  template body runs in a new scope, which sees:

    - the variables that were visible where the template was defined (the
      values they had at that point);
    - "invoker": the scope holding what the invocation block set;
    - "target_name": the target name from the invocation.

  target_gen_dir, target_out_dir and the targets' labels refer to the
  directory of the file that invokes the template, not of the one that
  defines it. The body usually declares targets named after target_name
  (targets of other names should begin with it, so that names stay
  unique), and reads invoker.<name> for its settings.

  Every variable the invocation block set must be used by the body, or
  the invocation fails with "Assignment had no effect.". Use
  forward_variables_from() to pass many of them on at once, and
  not_needed() for those the body only sometimes reads.

Restrictions

  A template cannot be defined inside a target, a config, another
  template or a similar block, and cannot be invoked inside one. It can
  be defined in an import file but not invoked there.

Example

  # In //tools/idl.qbi:
  template("idl_headers") {
    action_foreach(target_name) {
      script = "//tools/idl_to_header.py"
      sources = invoker.sources
      outputs = [ "$target_gen_dir/{{source_name_part}}.h" ]
      args = [
        "{{source}}",
        rebase_path(target_gen_dir, root_build_dir),
      ]
      forward_variables_from(invoker, [ "visibility", "testonly" ])
    }
  }

  # In a build file:
  import("//tools/idl.qbi")

  idl_headers("interfaces") {
    sources = [ "shapes.idl", "colors.idl" ]
  }
)";

// The block parameter stays unnamed because the body is not run here. InvokeTemplate() later
// fetches it from the stored call node through definition()->block().
Value RunTemplate(Scope* scope, const FunctionNode* function,
                  const std::vector<Value>& args, const BlockNode*, Err* err) {
  NonNestableBlock non_nestable(scope, function, "template");
  if (!non_nestable.Enter(err)) return Value();

  if (args.size() != 1) {
    *err =
        Err(function->function(), "Need exactly one string arg to template.");
    return Value();
  }
  if (!args[0].CheckType(ValueType::kString, err)) return Value();
  const std::string& name = args[0].string_value();

  // The search is not limited to this scope: a template defined in the build config is found from
  // a build file too, so a file cannot redefine it.
  if (const Template* existing = scope->GetTemplate(name)) {
    *err = Err(function, "Duplicate template definition.",
               "A template with this name was already defined.");
    err->AddSubError(Err(static_cast<const ParseNode*>(existing->definition()),
                         "Previous definition."));
    return Value();
  }

  // The closure is copied before the template is defined, so the copy does not hold the template
  // itself. A body that calls its own name gets "Unknown function." instead of recursing.
  TemplateRef templ = Template::Create(scope->CopyAsClosure(), function);
  scope->DefineTemplate(name, templ.get());

  // Variables set before a template are often read only by its body, which
  // sees them through the closure and so never marks them here.
  scope->MarkValuesUsedExcept(std::set<std::string>());
  return Value();
}

Value InvokeTemplate(const Template* templ, Scope* scope,
                     const FunctionNode* invocation,
                     const std::string& template_name,
                     const std::vector<Value>& args, const BlockNode* block,
                     Err* err) {
  // Templates may be defined in imports but not invoked there.
  if (!EnsureNotProcessingImport(invocation, scope, err)) return Value();

  // Held by pointer because ownership later passes to the "invoker" value, which lives as long as
  // the body's scope needs it.
  auto invocation_scope = std::make_unique<Scope>(scope);
  // Fills in the defaults for the template's name and rejects calls whose arguments are not a
  // single string. The use of args[0] further down depends on this having succeeded.
  if (!FillTargetBlockScope(scope, invocation, template_name, block, args,
                            invocation_scope.get(), err)) {
    return Value();
  }

  {
    // Only the invocation's own block is guarded: the body runs after the
    // mark is gone so that it may declare targets.
    NonNestableBlock non_nestable(scope, invocation, "template invocation");
    if (!non_nestable.Enter(err)) return Value();
    block->Evaluate(invocation_scope.get(), err);
    if (err->has_error()) return Value();
  }

  // The parent is the closure and not the calling scope, so the body reaches the caller's settings
  // through "invoker".
  Scope template_scope(templ->closure());
  template_scope.SetSourceDir(scope->GetSourceDir());
  // This has to come before invocation_scope is moved into the value, after which the pointer is
  // null.
  for (const SourceFile& file : invocation_scope->build_dependency_files())
    template_scope.AddBuildDependencyFile(file);
  // target_gen_dir and target_out_dir in the body name the invoking file's
  // directories, not those of the file that defined the template.
  PerFileValueProvider per_file_values(&template_scope, true);
  // Targets declared by the body go to the collector of the invoking file. The closure belongs to
  // the place of definition, which may be an import or the build config.
  template_scope.SetItemCollector(scope->GetItemCollector());

  Value invoker_value(invocation, std::move(invocation_scope));
  // Bodies can pass scopes on to further invocations, so values may nest ever deeper. A failure
  // returns before the body runs.
  if (!invoker_value.CheckNestingDepth(invocation, err)) return Value();
  template_scope.SetValue("invoker", std::move(invoker_value), invocation);
  template_scope.SetValue(
      "target_name", Value(invocation, args[0].string_value()), invocation);

  Value result;
  // Without a definition or a block the result stays an empty value, and the unused value checks
  // below still run.
  const FunctionNode* definition = templ->definition();
  if (definition && definition->block())
    result = definition->block()->Evaluate(&template_scope, err);
  // The call site is appended on the way out. With nested templates the innermost invocation is
  // therefore listed first and the outermost last.
  if (err->has_error()) {
    err->AddSubError(Err(static_cast<const ParseNode*>(invocation),
                         "whence it was called."));
    return Value();
  }

  // What the invoker set and the body never read is as unused as an
  // assignment in a target block.
  const Scope::Record* invoker = template_scope.FindOwnValue("invoker");
  // The local pointer was moved from, so the scope is reached again through the value in
  // template_scope. Its contents are checked before template_scope itself: if the body ignores
  // "invoker" altogether, a variable set in the block is reported ahead of "invoker".
  if (invoker && invoker->value.type() == ValueType::kScope &&
      invoker->value.scope_value() &&
      !invoker->value.scope_value()->ReportUnusedValue(err)) {
    return Value();
  }
  if (!template_scope.ReportUnusedValue(err)) return Value();
  return result;
}
