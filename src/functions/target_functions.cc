/*
 * Declares the targets of the build language: each runner turns a call such as executable("x") {
 * ... } into a target of the matching type, and the help texts describe the calls to users. Apart
 * from copy, the fixed-type runners only add their type name and go to DeclareTargetOfType(),
 * which guards, prepares a scope, runs the block, generates the target and checks for unused
 * values, in that order. RunCopy() is handed a block scope in which the block has already run.
 * RunTarget() picks the type at run time and may invoke a template instead. Failures travel
 * through `err`; the target runners return none.
 */
#include "functions/target_functions.h"

#include <memory>

#include "base/joined_text.h"
#include "functions/function_table.h"
#include "functions/target_generator.h"
#include "functions/template_invocation.h"
#include "lang/err.h"
#include "lang/parse_tree.h"
#include "lang/scope.h"

namespace {

// The target type names the runners pass on.
const char kAction[] = "action";
const char kActionForeach[] = "action_foreach";
const char kBundleData[] = "bundle_data";
const char kCreateBundle[] = "create_bundle";
// Used by RunCopy() only; target("copy", ...) passes on the string from the build file instead.
const char kCopy[] = "copy";
const char kExecutable[] = "executable";
const char kGeneratedFile[] = "generated_file";
const char kGroup[] = "group";
const char kLoadableModule[] = "loadable_module";
const char kRustLibrary[] = "rust_library";
const char kRustProcMacro[] = "rust_proc_macro";
const char kSharedLibrary[] = "shared_library";
const char kSourceSet[] = "source_set";
const char kStaticLibrary[] = "static_library";

// Every compiled target type reads the same variables.
constexpr char kBinaryTargetVariables[] = R"(Variables

  Flags: asmflags, cflags, cflags_c, cflags_cc, cflags_objc, cflags_objcc,
         defines, include_dirs, inputs, ldflags, lib_dirs, libs,
         precompiled_header, precompiled_source, rustflags, rustenv
  Deps: data_deps, deps, public_deps
  Dependent configs: all_dependent_configs, public_configs
  General: check_includes, configs, data, friend, metadata, output_dir,
           output_extension, output_name, output_prefix_override, public,
           sources, testonly, visibility
  Rust: aliased_deps, crate_name, crate_root, crate_type
)";

}  // namespace

// The same sentence opens kAction_Help. The other functions here follow this pattern, so a change
// to a short text needs the same change in the long one.
const char kAction_HelpShort[] =
    "action: Declare a target that runs a script a single time.";
const char kAction_Help[] =
    R"(action: Declare a target that runs a script a single time.

  Runs the script once, with the arguments given, to produce the listed
  outputs. Outputs must be in the build directory, and the action is re-run
  when any of its sources, inputs or the script itself changes.

  The script runs through the interpreter of the dot file's
  script_executable (or --script-executable), with the build directory as
  its working directory, so paths in "args" usually go through
  rebase_path(). "sources" and "inputs" are both dependencies of the step;
  use "inputs" for files the script reads that are not the things it
  operates on. To run a script once per file, see "qb help action_foreach".

Variables

  args, data, data_deps, depfile, deps, inputs, metadata, outputs*, pool,
  response_file_contents, script*, sources, testonly, visibility
  * = required

Example

  action("run_this_guy_once") {
    script = "doprocessing.py"
    sources = [ "my_configuration.txt" ]
    outputs = [ "$target_gen_dir/insightful_output.txt" ]

    # The script writes its output next to the given directory.
    args = [ "--out", rebase_path(target_gen_dir, root_build_dir) ] +
           rebase_path(sources, root_build_dir)
  }
)";

const char kActionForeach_HelpShort[] =
    "action_foreach: Declare a target that runs a script over a set of files.";
// The raw string ends at the first closing parenthesis directly followed by a double quote. The
// example below holds `root_build_dir) + "/{{source_name_part}}.h"`, which is fine only because
// other characters stand between the two. Keep that in mind when editing the examples.
const char kActionForeach_Help[] =
    R"(action_foreach: Declare a target that runs a script over a set of files.

  Runs the script once per file in "sources". The outputs and the arguments
  are patterns with source expansions such as {{source_name_part}}, filled
  in for each source (see "qb help source_expansion"); every output must map
  each source to a file of its own in the build directory.

Variables

  args, data, data_deps, depfile, deps, inputs, metadata, outputs*, pool,
  response_file_contents, script*, sources*, testonly, visibility
  * = required

Example

  action_foreach("my_idl") {
    script = "idl_processor.py"
    sources = [ "foo.idl", "bar.idl" ]

    outputs = [ "$target_gen_dir/{{source_name_part}}.h",
                "$target_gen_dir/{{source_name_part}}.cc" ]

    args = [
      "{{source}}",
      "-o",
      rebase_path(target_gen_dir, root_build_dir) + "/{{source_name_part}}.h",
    ]
  }
)";

const char kBundleData_HelpShort[] =
    "bundle_data: [iOS/macOS] Declare a target without output.";
const char kBundleData_Help[] =
    R"(bundle_data: [iOS/macOS] Declare a target without output.

  Lists files that a create_bundle target depending on this one copies into
  its bundle. The one output pattern names where each source goes inside
  the bundle and must begin with one of {{bundle_root_dir}},
  {{bundle_contents_dir}}, {{bundle_resources_dir}} or
  {{bundle_executable_dir}}; it may also use {{source_name_part}},
  {{source_file_part}}, {{source_root_relative_dir}} and
  {{source_target_relative}}.

Variables

  data, data_deps, deps, metadata, outputs*, public_deps, sources*,
  testonly, visibility
  * = required

Example

  bundle_data("icudata") {
    sources = [ "sources/data/in/icudtl.dat" ]
    outputs = [ "{{bundle_resources_dir}}/{{source_file_part}}" ]
  }
)";

const char kCreateBundle_HelpShort[] =
    "create_bundle: [iOS/macOS] Build an iOS or macOS bundle.";
const char kCreateBundle_Help[] =
    R"(create_bundle: [iOS/macOS] Build an iOS or macOS bundle.

  Assembles a bundle directory in the build directory from the bundle_data
  targets among its dependencies (filtered by "bundle_deps_filter") and the
  outputs of its other dependencies. The four bundle directories must lie
  in the build directory, the contents, resources and executable
  directories below the root directory. An optional code signing script
  runs once the bundle is complete.

Variables

  bundle_contents_dir, bundle_deps_filter, bundle_executable_dir,
  bundle_resources_dir, bundle_root_dir*, code_signing_args,
  code_signing_outputs, code_signing_script, code_signing_sources, data,
  data_deps, deps, metadata, partial_info_plist, product_type, public_deps,
  testonly, visibility, xcode_extra_attributes, xcode_test_application_name
  * = required

Example

  create_bundle("MyApp.app") {
    bundle_root_dir = "$root_build_dir/MyApp.app"
    bundle_contents_dir = "$bundle_root_dir/Contents"
    bundle_resources_dir = "$bundle_contents_dir/Resources"
    bundle_executable_dir = "$bundle_contents_dir/MacOS"
    deps = [ ":my_app_resources", ":my_app_executable" ]
  }
)";

const char kCopy_HelpShort[] = "copy: Declare a target that copies files.";
// The paragraph about the block running first follows from the shape of RunCopy(), which gets a
// finished block scope, and has to change together with it.
const char kCopy_Help[] =
    R"(copy: Declare a target that copies files.

  Copies each file of "sources" to the place named by the one output
  pattern, which usually uses source expansions to name one destination per
  source (see "qb help source_expansion"). The destination must be in the
  build directory.

  Unlike the other target functions, copy runs its block before anything
  else happens: target defaults set with set_defaults("copy") do not apply,
  and "target_name" is not set inside the block.

Variables

  data, data_deps, deps, metadata, outputs*, public_deps, sources*,
  testonly, visibility
  * = required

Examples

  # Write a rule that copies a checked-in DLL to the output directory.
  copy("mydll") {
    sources = [ "mydll.dll" ]
    outputs = [ "$target_out_dir/mydll.dll" ]
  }

  # Write a rule to copy several files to the target generated files
  # directory.
  copy("myfiles") {
    sources = [ "data1.dat", "data2.dat", "data3.dat" ]
    outputs = [ "$target_gen_dir/{{source_file_part}}" ]
  }
)";

const char kExecutable_HelpShort[] =
    "executable: Declare an executable target.";
// Joined at compile time, so that the variable list is written once for the seven types that share
// it. The pieces meet at blank lines: the first ends with an empty line, the list ends with a
// newline and the last piece begins with one. Dropping one of these would run the sections
// together.
constexpr auto kExecutableHelpText = JoinText(
    R"(executable: Declare an executable target.

  Compiles its sources and links them, with the libraries and source sets
  it depends on, into a program. With Rust sources (or a crate_root) it is
  a Rust binary whose crate root defaults to main.rs.

)",
    kBinaryTargetVariables, R"(
Example

  executable("hello") {
    sources = [ "hello.cc" ]
    deps = [ "//base" ]
  }
)");
// A pointer into the joined text, which has static storage and so lasts as long as the program.
// Unlike the texts that are plain arrays, this is a `const char* const`, so an extern declaration
// of it must use the pointer type and sizeof does not give the text's length.
const char* const kExecutable_Help = kExecutableHelpText.data();

const char kGeneratedFile_HelpShort[] =
    "generated_file: Declare a generated_file target.";
// RunGeneratedFile() checks none of the rules told here; it only passes the type name on with the
// call.
const char kGeneratedFile_Help[] =
    R"(generated_file: Declare a generated_file target.

  Writes one file during generation (not during the build): either
  the value of "contents", or the metadata collected under
  "data_keys" from this target and its dependencies (see "qb help
  metadata"). The file is written in the form "output_conversion"
  names, and only when its contents change. Exactly one of "contents"
  and "data_keys" is needed; "rebase" and "walk_keys" only apply
  to a metadata collection.

  The output must be one literal file in the build directory.

Variables

  contents, data_keys, data, data_deps, deps, metadata, output_conversion,
  outputs*, public_deps, rebase, testonly, visibility, walk_keys
  * = required

Example

  generated_file("my_files_metadata") {
    data_keys = [ "my_files" ]
    outputs = [ "$root_gen_dir/my_files.json" ]
    output_conversion = "json"
    deps = [ "//base" ]
  }
)";

const char kGroup_HelpShort[] = "group: Declare a named group of targets.";
const char kGroup_Help[] =
    R"(group: Declare a named group of targets.

  A group builds nothing of its own: it names a set of dependencies so that
  other targets can depend on all of them at once. Public configs and
  dependencies pass through it as through any other target.

Variables

  all_dependent_configs, data, data_deps, deps, metadata, public_configs,
  public_deps, testonly, visibility

Example

  group("all") {
    deps = [
      "//project:runner",
      "//project:unit_tests",
    ]
  }
)";

const char kLoadableModule_HelpShort[] =
    "loadable_module: Declare a loadable module target.";
constexpr auto kLoadableModuleHelpText = JoinText(
    R"(loadable_module: Declare a loadable module target.

  A shared library that is loaded at run time (a plugin) rather than linked
  against: targets that depend on it do not link it. A Rust loadable module
  must set "crate_type" ("cdylib" or "dylib").

)",
    kBinaryTargetVariables, R"(
Example

  loadable_module("plugin") {
    sources = [ "plugin.cc" ]
  }
)");
const char* const kLoadableModule_Help = kLoadableModuleHelpText.data();

const char kRustLibrary_HelpShort[] =
    "rust_library: Declare a Rust library target.";
constexpr auto kRustLibraryHelpText = JoinText(
    R"(rust_library: Declare a Rust library target.

  A Rust crate built as a library (an rlib unless "crate_type" says
  otherwise) for other Rust targets to depend on. The crate root defaults to
  the only source, else to lib.rs among the sources; the crate name
  defaults to the target's name.

)",
    kBinaryTargetVariables, R"(
Example

  rust_library("serde_helpers") {
    sources = [ "lib.rs", "util.rs" ]
  }
)");
const char* const kRustLibrary_Help = kRustLibraryHelpText.data();

const char kRustProcMacro_HelpShort[] =
    "rust_proc_macro: Declare a Rust procedural macro target.";
constexpr auto kRustProcMacroHelpText = JoinText(
    R"(rust_proc_macro: Declare a Rust procedural macro target.

  A Rust crate of procedural macros, built for the compiler to load while
  it compiles the crates that depend on it. The crate root defaults as for
  rust_library.

)",
    kBinaryTargetVariables, R"(
Example

  rust_proc_macro("my_derive") {
    crate_root = "src/lib.rs"
    sources = [ "src/lib.rs" ]
  }
)");
const char* const kRustProcMacro_Help = kRustProcMacroHelpText.data();

const char kSharedLibrary_HelpShort[] =
    "shared_library: Declare a shared library target.";
constexpr auto kSharedLibraryHelpText = JoinText(
    R"(shared_library: Declare a shared library target.

  Compiles its sources into a shared library (.so, .dylib or .dll) that
  targets depending on it link against. A Rust shared library must set
  "crate_type" ("cdylib" or "dylib").

)",
    kBinaryTargetVariables, R"(
Example

  shared_library("base_shared") {
    sources = [ "base.cc" ]
    defines = [ "BASE_IMPLEMENTATION" ]
  }
)");
const char* const kSharedLibrary_Help = kSharedLibraryHelpText.data();

const char kSourceSet_HelpShort[] = "source_set: Declare a source set target.";
constexpr auto kSourceSetHelpText = JoinText(
    R"(source_set: Declare a source set target.

  A set of compiled sources whose object files are linked straight into
  whatever depends on it, without an intermediate library. A source set
  with Rust sources reads no crate variables.

)",
    kBinaryTargetVariables, R"(
Example

  source_set("helpers") {
    sources = [ "helpers.cc", "helpers.h" ]
  }
)");
const char* const kSourceSet_Help = kSourceSetHelpText.data();

const char kStaticLibrary_HelpShort[] =
    "static_library: Declare a static library target.";
// complete_static_lib is described in this text because the shared variable list, which serves six
// other types as well, does not name it.
constexpr auto kStaticLibraryHelpText = JoinText(
    R"(static_library: Declare a static library target.

  Compiles its sources into a static library (.a or .lib). Set
  "complete_static_lib" to also include the static libraries and source
  sets it depends on, so that the library can be shipped on its own.

)",
    kBinaryTargetVariables, R"(
Example

  static_library("base") {
    sources = [ "base.cc", "base.h" ]
    complete_static_lib = false
  }
)");
const char* const kStaticLibrary_Help = kStaticLibraryHelpText.data();

const char kTarget_HelpShort[] =
    "target: Declare an target with the given programmatic type.";
// The exception for "copy" comes from RunTarget(), which sends a built-in type name to
// DeclareTargetOfType() and not to that type's own runner.
const char kTarget_Help[] =
    R"(target: Declare an target with the given programmatic type.

  target(target_type_string, target_name_string) { ... }

  Declares a target whose type is chosen at run time: the first argument
  names either a template or one of the built-in target functions
  ("executable", "source_set", "copy" and the others), the second is the
  target's name. It behaves as calling that function with the name, except
  that "copy" then gets target defaults and "target_name" like the other
  types.

Example

  if (use_shared) {
    my_type = "shared_library"
  } else {
    my_type = "static_library"
  }
  target(my_type, "foo") {
    sources = [ "foo.cc" ]
  }
)";

// Runs one target call from start to end. `scope` is where the call stands, `args` holds the
// target's name, and `target_type` is used both to prepare the block scope and to choose what is
// generated. The block runs in a child scope, the generator reads its variables from there, and
// whatever was not read is reported last. Each step depends on the one before, so the function
// returns at the first error. The result is none in either case; callers must look at `err`.
Value DeclareTargetOfType(const std::string& target_type, Scope* scope,
                          const FunctionNode* function,
                          const std::vector<Value>& args,
                          const BlockNode* block, Err* err) {
  // A local object, so it exists until the function returns and covers the evaluation of the block
  // below. The kind given is "target" for each type, so nesting messages do not tell an executable
  // from a group.
  NonNestableBlock non_nestable(scope, function, "target");
  if (!non_nestable.Enter(err)) return Value();

  // Checked before the block runs, so that a target in an import or in the build config is refused
  // without evaluating its contents. The || stops at the first refusal, which keeps the second
  // check from replacing its error.
  if (!EnsureNotProcessingImport(function, scope, err) ||
      !EnsureNotProcessingBuildConfig(function, scope, err))
    return Value();

  // A child of the calling scope: the block can read the values of the file around it, while its
  // own assignments stay here and are gone when the call returns.
  Scope block_scope(scope);
  // This has to come before the evaluation, as the block may read what is prepared here, such as
  // the target defaults and `target_name`. The name argument is checked here too, and `block` is
  // dereferenced below without a further test, so an error must stop the call at this point.
  if (!FillTargetBlockScope(scope, function, target_type, block, args,
                            &block_scope, err))
    return Value();

  // The block only assigns variables in `block_scope`. A failed block leaves them half set, so
  // nothing may be generated from it.
  block->Evaluate(&block_scope, err);
  if (err->has_error()) return Value();

  // Reads the block's variables according to `target_type`; these reads are also what marks the
  // variables as used.
  TargetGenerator::GenerateTarget(&block_scope, function, args, target_type,
                                  err);
  if (err->has_error()) return Value();

  // Must follow the generator. Asked any earlier, it would report variables such as `sources` that
  // are simply not read yet. A misspelled variable is thus found only after the target has been
  // generated, and the error then fails the call.
  block_scope.ReportUnusedValue(err);
  return Value();
}

Value RunAction(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, const BlockNode* block,
                Err* err) {
  return DeclareTargetOfType(kAction, scope, function, args, block, err);
}

Value RunActionForeach(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err) {
  return DeclareTargetOfType(kActionForeach, scope, function, args, block, err);
}

Value RunBundleData(Scope* scope, const FunctionNode* function,
                    const std::vector<Value>& args, const BlockNode* block,
                    Err* err) {
  return DeclareTargetOfType(kBundleData, scope, function, args, block, err);
}

Value RunCreateBundle(Scope* scope, const FunctionNode* function,
                      const std::vector<Value>& args, const BlockNode* block,
                      Err* err) {
  return DeclareTargetOfType(kCreateBundle, scope, function, args, block, err);
}

// Gets no enclosing scope and no block node, only `block_scope`, where the block has already been
// evaluated. The preparation in DeclareTargetOfType() therefore has no place here: target defaults
// and `target_name` would come too late for the block. There is no unused-value check either; for
// functions of this shape, such as config() and pool(), the dispatcher makes it after the runner
// returns.
Value RunCopy(const FunctionNode* function, const std::vector<Value>& args,
              Scope* block_scope, Err* err) {
  // Both checks look at the block's scope, the only one available. As the block has run by now, an
  // error inside it is reported before a refusal from here.
  if (!EnsureNotProcessingImport(function, block_scope, err) ||
      !EnsureNotProcessingBuildConfig(function, block_scope, err))
    return Value();
  // No test of `err` is needed afterwards, since this is the last step and none is returned either
  // way.
  TargetGenerator::GenerateTarget(block_scope, function, args, kCopy, err);
  return Value();
}

Value RunExecutable(Scope* scope, const FunctionNode* function,
                    const std::vector<Value>& args, const BlockNode* block,
                    Err* err) {
  return DeclareTargetOfType(kExecutable, scope, function, args, block, err);
}

Value RunGeneratedFile(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err) {
  return DeclareTargetOfType(kGeneratedFile, scope, function, args, block, err);
}

Value RunGroup(Scope* scope, const FunctionNode* function,
               const std::vector<Value>& args, const BlockNode* block,
               Err* err) {
  return DeclareTargetOfType(kGroup, scope, function, args, block, err);
}

Value RunLoadableModule(Scope* scope, const FunctionNode* function,
                        const std::vector<Value>& args, const BlockNode* block,
                        Err* err) {
  return DeclareTargetOfType(kLoadableModule, scope, function, args, block,
                             err);
}

Value RunRustLibrary(Scope* scope, const FunctionNode* function,
                     const std::vector<Value>& args, const BlockNode* block,
                     Err* err) {
  return DeclareTargetOfType(kRustLibrary, scope, function, args, block, err);
}

Value RunRustProcMacro(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err) {
  return DeclareTargetOfType(kRustProcMacro, scope, function, args, block, err);
}

Value RunSharedLibrary(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err) {
  return DeclareTargetOfType(kSharedLibrary, scope, function, args, block, err);
}

Value RunSourceSet(Scope* scope, const FunctionNode* function,
                   const std::vector<Value>& args, const BlockNode* block,
                   Err* err) {
  return DeclareTargetOfType(kSourceSet, scope, function, args, block, err);
}

Value RunStaticLibrary(Scope* scope, const FunctionNode* function,
                       const std::vector<Value>& args, const BlockNode* block,
                       Err* err) {
  return DeclareTargetOfType(kStaticLibrary, scope, function, args, block, err);
}

// Splits the call into a type and a name and hands the rest on. For target("shared_library",
// "foo") the type is "shared_library" and `sub_args` holds just "foo", the same arguments that
// shared_library("foo") would get, so the code further on cannot tell the two calls apart by them.
Value RunTarget(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, const BlockNode* block,
                Err* err) {
  // The count comes first because args[0] is read right after it. Missing and surplus arguments
  // get the same error.
  if (args.size() != 2) {
    *err = Err(function, "Expected two arguments.", "Try \"qb help target\".");
    return Value();
  }
  if (!args[0].CheckType(ValueType::kString, err)) return Value();
  // A reference into `args`, valid for the whole call: `sub_args` below is a copy, and `args`
  // itself is not changed.
  const std::string& target_type = args[0].string_value();

  // The second argument is checked where the block scope is prepared.
  std::vector<Value> sub_args(args.begin() + 1, args.end());

  // Templates are looked up first, from the calling scope. A template with the name of a built-in
  // type would therefore win over that type here.
  if (const Template* templ = scope->GetTemplate(target_type)) {
    // `target_type` is passed as the name the template is invoked under, and `sub_args` without
    // the type, as if the template had been called directly. None of the target checks above have
    // been made at this point.
    return InvokeTemplate(templ, scope, function, target_type, sub_args, block,
                          err);
  }
  // There is no check that the name is a known type: whatever is not a template goes on as a
  // built-in one. "copy" takes this path too and not RunCopy(), so its block runs in a scope
  // prepared like those of the other types.
  return DeclareTargetOfType(target_type, scope, function, sub_args, block,
                             err);
}
