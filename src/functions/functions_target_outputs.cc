/*
 * Computes lists of output paths while a build file is still running, either from a target that
 * the file has already defined or from a template applied to a list of source files. Both
 * functions turn their arguments into model types first, a label or a list of source files and
 * patterns, let the model code work out the paths, and then wrap each path in a string Value whose
 * origin is the call. Any step that fails leaves its error in `err`, and an empty Value is
 * returned.
 */
#include "functions/functions_target_outputs.h"

#include <string>
#include <utility>

#include "lang/err.h"
#include "lang/location.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/item.h"
#include "model/label.h"
#include "model/settings.h"
#include "model/substitution_list.h"
#include "model/substitution_type.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/value_extractors.h"

const char kGetTargetOutputs_HelpShort[] =
    "get_target_outputs: [file list] Get the list of outputs from a target.";
const char kGetTargetOutputs_Help[] =
    R"HELP(get_target_outputs: [file list] Get the list of outputs from a target.

    get_target_outputs(target_label)

  Returns the output files of a target as a list of source-absolute (or
  system-absolute) paths, for example to use them as the sources of a later
  target.

  Only targets defined earlier in the same build file can be queried, in
  the same toolchain: targets of other files are not loaded yet, and the
  label must name the target exactly. Targets defined by templates invoked
  earlier in the file count.

  The outputs are known at this time only for these target types:

    action, generated_file
        The "outputs" list.

    action_foreach, copy
        Every "outputs" pattern applied to every source: all patterns of
        the first source, then those of the next.

    create_bundle
        The files of the bundle.

  Binary targets, source sets, groups and bundle_data targets fail.

Return value

  A list of strings, one per output.

Example

    action("gen") {
      script = "gen.py"
      outputs = [ "$target_gen_dir/gen.cc" ]
    }

    source_set("lib") {
      sources = get_target_outputs(":gen")
      deps = [ ":gen" ]
    }
)HELP";

const char kProcessFileTemplate_HelpShort[] =
    "process_file_template: Do template expansion over a list of files.";
const char kProcessFileTemplate_Help[] =
    R"HELP(process_file_template: Do template expansion over a list of files.

    process_file_template(source_list, template)

  Applies a template of source placeholders to each file of a list, as the
  "outputs" of an action_foreach or copy target would, for when no such
  target is at hand. The template is one string or a list of strings; the
  result holds, for each source in order, each template string in order.

  Source placeholders give source-absolute paths; see "qb help
  action_foreach" for the placeholders such as {{source_name_part}}.
  {{source_target_relative}} is refused, since there is no target here.

Arguments

  source_list
      A list of file names, relative to the current directory or absolute.

  template
      A string or a list of strings holding placeholders.

Return value

  A list of strings.

Example

    sources = [ "foo.idl", "bar.idl" ]
    outputs = process_file_template(
        sources,
        [ "$target_gen_dir/{{source_name_part}}.cc",
          "$target_gen_dir/{{source_name_part}}.h" ])

    # In //src/BUILD.qb, outputs is:
    # [ "//out/Debug/gen/src/foo.cc", "//out/Debug/gen/src/foo.h",
    #   "//out/Debug/gen/src/bar.cc", "//out/Debug/gen/src/bar.h" ]
)HELP";

namespace {

// The kind of an item that is not a target, as messages name it.
const char* ItemKindName(const Item* item) {
  // The caller has to rule out targets first: anything that is neither a config nor a toolchain is
  // named a pool, so a further kind of item needs its own branch.
  if (item->AsConfig()) return "config";
  if (item->AsToolchain()) return "toolchain";
  return "pool";
}

}  // namespace

Value RunGetTargetOutputs(Scope* scope, const FunctionNode* function,
                          const std::vector<Value>& args, Err* err) {
  if (args.size() != 1) {
    *err = Err(function, "Expected one argument.");
    return Value();
  }
  const Settings* settings = scope->settings();
  // A short label is completed from the calling scope: in //foo/ ":a" becomes //foo:a in the
  // current toolchain.
  Label label = Label::Resolve(scope->GetSourceDir(),
                               settings->build_settings()->root_path(),
                               settings->toolchain_label(), args[0], err);
  if (err->has_error() || label.is_null()) return Value();

  // Holds the items the current file has defined up to this call. Scopes that collect none give
  // null, which is an error of its own and not the same as a label that is not found.
  const ItemVector* collector = scope->GetItemCollector();
  if (!collector) {
    *err = Err(function, "No targets defined in this context.");
    return Value();
  }

  // Labels include the toolchain, so the same name in another toolchain does not match. The
  // pointer is borrowed from the collector, which keeps ownership.
  const Item* item = nullptr;
  for (const auto& defined : *collector) {
    if (defined->label() == label) {
      item = defined.get();
      break;
    }
  }
  if (!item) {
    *err = Err(function, "Target not found in this context.",
               label.GetUserVisibleName(false) +
                   "\nwas not found. get_target_outputs() can only be used "
                   "for targets\npreviously defined in the current file.");
    return Value();
  }

  const Target* target = item->AsTarget();
  if (!target) {
    *err = Err(function, "Label does not refer to a target.",
               label.GetUserVisibleName(false) + "\nrefers to a " +
                   ItemKindName(item));
    return Value();
  }

  // A value may have no origin node; the range then keeps its default instead of following a null
  // pointer.
  LocationRange range;
  if (args[0].origin()) range = args[0].origin()->Range();
  std::vector<SourceFile> outputs;
  // Fails for types whose outputs are not known yet, such as executables and groups, with the
  // error marked at the label argument.
  if (!target->GetOutputsAsSourceFiles(range, false, &outputs, err))
    return Value();

  Value result(function, ValueType::kList);
  result.list_value().reserve(outputs.size());
  for (const SourceFile& output : outputs)
    result.list_value().push_back(Value(function, output.value()));
  return result;
}

Value RunProcessFileTemplate(Scope* scope, const FunctionNode* function,
                             const std::vector<Value>& args, Err* err) {
  if (args.size() != 2) {
    *err = Err(function->function(), "Expected two arguments");
    return Value();
  }

  const Settings* settings = scope->settings();
  std::vector<SourceFile> sources;
  if (!ExtractListOfRelativeFiles(settings->build_settings(), args[0],
                                  scope->GetSourceDir(), &sources, err)) {
    return Value();
  }

  const Value& template_arg = args[1];
  SubstitutionList list;
  if (template_arg.type() == ValueType::kList) {
    if (!list.Parse(template_arg, err)) return Value();
  } else if (template_arg.type() == ValueType::kString) {
    // One pattern, parsed with the argument's own origin.
    Value one(template_arg.origin(), ValueType::kList);
    one.list_value().push_back(template_arg);
    if (!list.Parse(one, err)) return Value();
  } else {
    *err = Err(template_arg, "Not a string or a list.");
    return Value();
  }

  // Types are compared by address, as each is one object. A single use in any pattern refuses the
  // whole call, and the error marks the whole template argument, since the list of types does not
  // tell which pattern needed one.
  for (const SubstitutionType* type : list.required_types()) {
    if (type == &SubstitutionSourceTargetRelative) {
      *err =
          Err(template_arg, "Not a valid substitution type for the function.");
      return Value();
    }
  }

  std::vector<std::string> expanded;
  // No target is passed, so placeholders that need one expand to nothing: "x{{target_out_dir}}y"
  // gives "xy". Output is grouped by source: a.idl and b.idl with a .cc and a .h pattern give
  // a.cc, a.h, b.cc, b.h.
  ExpandListForSources(nullptr, settings, list, sources, &expanded);
  Value result(function, ValueType::kList);
  result.list_value().reserve(expanded.size());
  // Taken by mutable reference so that each string can be moved; `expanded` is not read
  // afterwards.
  for (std::string& text : expanded)
    result.list_value().push_back(Value(function, std::move(text)));
  return result;
}
