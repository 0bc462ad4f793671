#include "functions/target_functions.h"

#include <memory>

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

}  // namespace

const char kAction_HelpShort[] =
    "action: Declare a target that runs a script a single time.";
const char kAction_Help[] =
    "action: Declare a target that runs a script a single time.\n"
    "\n"
    "  Runs the script once, with the arguments given, to produce the listed\n"
    "  outputs. Outputs must be in the build directory, and the action is "
    "re-run\n"
    "  when any of its sources, inputs or the script itself changes.\n"
    "\n"
    "  The script runs through the interpreter of the dot file's\n"
    "  script_executable (or --script-executable), with the build directory "
    "as\n"
    "  its working directory, so paths in \"args\" usually go through\n"
    "  rebase_path(). \"sources\" and \"inputs\" are both dependencies of the "
    "step;\n"
    "  use \"inputs\" for files the script reads that are not the things it\n"
    "  operates on. To run a script once per file, see \"qb help "
    "action_foreach\".\n"
    "\n"
    "Variables\n"
    "\n"
    "  args, data, data_deps, depfile, deps, inputs, metadata, outputs*, "
    "pool,\n"
    "  response_file_contents, script*, sources, testonly, visibility\n"
    "  * = required\n"
    "\n"
    "Example\n"
    "\n"
    "  action(\"run_this_guy_once\") {\n"
    "    script = \"doprocessing.py\"\n"
    "    sources = [ \"my_configuration.txt\" ]\n"
    "    outputs = [ \"$target_gen_dir/insightful_output.txt\" ]\n"
    "\n"
    "    # The script writes its output next to the given directory.\n"
    "    args = [ \"--out\", rebase_path(target_gen_dir, root_build_dir) ] +\n"
    "           rebase_path(sources, root_build_dir)\n"
    "  }\n";

const char kActionForeach_HelpShort[] =
    "action_foreach: Declare a target that runs a script over a set of files.";
const char kActionForeach_Help[] =
    "action_foreach: Declare a target that runs a script over a set of files.\n"
    "\n"
    "  Runs the script once per file in \"sources\". The outputs and the "
    "arguments\n"
    "  are patterns with source expansions such as {{source_name_part}}, "
    "filled\n"
    "  in for each source (see \"qb help source_expansion\"); every output "
    "must map\n"
    "  each source to a file of its own in the build directory.\n"
    "\n"
    "Variables\n"
    "\n"
    "  args, data, data_deps, depfile, deps, inputs, metadata, outputs*, "
    "pool,\n"
    "  response_file_contents, script*, sources*, testonly, visibility\n"
    "  * = required\n"
    "\n"
    "Example\n"
    "\n"
    "  action_foreach(\"my_idl\") {\n"
    "    script = \"idl_processor.py\"\n"
    "    sources = [ \"foo.idl\", \"bar.idl\" ]\n"
    "\n"
    "    outputs = [ \"$target_gen_dir/{{source_name_part}}.h\",\n"
    "                \"$target_gen_dir/{{source_name_part}}.cc\" ]\n"
    "\n"
    "    args = [\n"
    "      \"{{source}}\",\n"
    "      \"-o\",\n"
    "      rebase_path(target_gen_dir, root_build_dir) + "
    "\"/{{source_name_part}}.h\",\n"
    "    ]\n"
    "  }\n";

const char kBundleData_HelpShort[] =
    "bundle_data: [iOS/macOS] Declare a target without output.";
const char kBundleData_Help[] =
    "bundle_data: [iOS/macOS] Declare a target without output.\n"
    "\n"
    "  Lists files that a create_bundle target depending on this one copies "
    "into\n"
    "  its bundle. The one output pattern names where each source goes inside\n"
    "  the bundle and must begin with one of {{bundle_root_dir}},\n"
    "  {{bundle_contents_dir}}, {{bundle_resources_dir}} or\n"
    "  {{bundle_executable_dir}}; it may also use {{source_name_part}},\n"
    "  {{source_file_part}}, {{source_root_relative_dir}} and\n"
    "  {{source_target_relative}}.\n"
    "\n"
    "Variables\n"
    "\n"
    "  data, data_deps, deps, metadata, outputs*, public_deps, sources*,\n"
    "  testonly, visibility\n"
    "  * = required\n"
    "\n"
    "Example\n"
    "\n"
    "  bundle_data(\"icudata\") {\n"
    "    sources = [ \"sources/data/in/icudtl.dat\" ]\n"
    "    outputs = [ \"{{bundle_resources_dir}}/{{source_file_part}}\" ]\n"
    "  }\n";

const char kCreateBundle_HelpShort[] =
    "create_bundle: [iOS/macOS] Build an iOS or macOS bundle.";
const char kCreateBundle_Help[] =
    "create_bundle: [iOS/macOS] Build an iOS or macOS bundle.\n"
    "\n"
    "  Assembles a bundle directory in the build directory from the "
    "bundle_data\n"
    "  targets among its dependencies (filtered by \"bundle_deps_filter\") and "
    "the\n"
    "  outputs of its other dependencies. The four bundle directories must "
    "lie\n"
    "  in the build directory, the contents, resources and executable\n"
    "  directories below the root directory. An optional code signing script\n"
    "  runs once the bundle is complete.\n"
    "\n"
    "Variables\n"
    "\n"
    "  bundle_contents_dir, bundle_deps_filter, bundle_executable_dir,\n"
    "  bundle_resources_dir, bundle_root_dir*, code_signing_args,\n"
    "  code_signing_outputs, code_signing_script, code_signing_sources, data,\n"
    "  data_deps, deps, metadata, partial_info_plist, product_type, "
    "public_deps,\n"
    "  testonly, visibility, xcode_extra_attributes, "
    "xcode_test_application_name\n"
    "  * = required\n"
    "\n"
    "Example\n"
    "\n"
    "  create_bundle(\"MyApp.app\") {\n"
    "    bundle_root_dir = \"$root_build_dir/MyApp.app\"\n"
    "    bundle_contents_dir = \"$bundle_root_dir/Contents\"\n"
    "    bundle_resources_dir = \"$bundle_contents_dir/Resources\"\n"
    "    bundle_executable_dir = \"$bundle_contents_dir/MacOS\"\n"
    "    deps = [ \":my_app_resources\", \":my_app_executable\" ]\n"
    "  }\n";

const char kCopy_HelpShort[] = "copy: Declare a target that copies files.";
const char kCopy_Help[] =
    "copy: Declare a target that copies files.\n"
    "\n"
    "  Copies each file of \"sources\" to the place named by the one output\n"
    "  pattern, which usually uses source expansions to name one destination "
    "per\n"
    "  source (see \"qb help source_expansion\"). The destination must be in "
    "the\n"
    "  build directory.\n"
    "\n"
    "  Unlike the other target functions, copy runs its block before anything\n"
    "  else happens: target defaults set with set_defaults(\"copy\") do not "
    "apply,\n"
    "  and \"target_name\" is not set inside the block.\n"
    "\n"
    "Variables\n"
    "\n"
    "  data, data_deps, deps, metadata, outputs*, public_deps, sources*,\n"
    "  testonly, visibility\n"
    "  * = required\n"
    "\n"
    "Examples\n"
    "\n"
    "  # Write a rule that copies a checked-in DLL to the output directory.\n"
    "  copy(\"mydll\") {\n"
    "    sources = [ \"mydll.dll\" ]\n"
    "    outputs = [ \"$target_out_dir/mydll.dll\" ]\n"
    "  }\n"
    "\n"
    "  # Write a rule to copy several files to the target generated files\n"
    "  # directory.\n"
    "  copy(\"myfiles\") {\n"
    "    sources = [ \"data1.dat\", \"data2.dat\", \"data3.dat\" ]\n"
    "    outputs = [ \"$target_gen_dir/{{source_file_part}}\" ]\n"
    "  }\n";

const char kExecutable_HelpShort[] =
    "executable: Declare an executable target.";
const char kExecutable_Help[] =
    "executable: Declare an executable target.\n"
    "\n"
    "  Compiles its sources and links them, with the libraries and source "
    "sets\n"
    "  it depends on, into a program. With Rust sources (or a crate_root) it "
    "is\n"
    "  a Rust binary whose crate root defaults to main.rs.\n"
    "\n"
    "Variables\n"
    "\n"
    "  Flags: asmflags, cflags, cflags_c, cflags_cc, cflags_objc, "
    "cflags_objcc,\n"
    "         defines, include_dirs, inputs, ldflags, lib_dirs, libs,\n"
    "         precompiled_header, precompiled_source, rustflags, rustenv\n"
    "  Deps: data_deps, deps, public_deps\n"
    "  Dependent configs: all_dependent_configs, public_configs\n"
    "  General: check_includes, configs, data, friend, metadata, output_dir,\n"
    "           output_extension, output_name, output_prefix_override, "
    "public,\n"
    "           sources, testonly, visibility\n"
    "  Rust: aliased_deps, crate_name, crate_root, crate_type\n"
    "\n"
    "Example\n"
    "\n"
    "  executable(\"hello\") {\n"
    "    sources = [ \"hello.cc\" ]\n"
    "    deps = [ \"//base\" ]\n"
    "  }\n";

const char kGeneratedFile_HelpShort[] =
    "generated_file: Declare a generated_file target.";
const char kGeneratedFile_Help[] =
    "generated_file: Declare a generated_file target.\n"
    "\n"
    "  Writes one file during generation (not during the build): either\n"
    "  the value of \"contents\", or the metadata collected under\n"
    "  \"data_keys\" from this target and its dependencies (see \"qb help\n"
    "  metadata\"). The file is written in the form \"output_conversion\"\n"
    "  names, and only when its contents change. Exactly one of \"contents\"\n"
    "  and \"data_keys\" is needed; \"rebase\" and \"walk_keys\" only apply\n"
    "  to a metadata collection.\n"
    "\n"
    "  The output must be one literal file in the build directory.\n"
    "\n"
    "Variables\n"
    "\n"
    "  contents, data_keys, data, data_deps, deps, metadata, "
    "output_conversion,\n"
    "  outputs*, public_deps, rebase, testonly, visibility, walk_keys\n"
    "  * = required\n"
    "\n"
    "Example\n"
    "\n"
    "  generated_file(\"my_files_metadata\") {\n"
    "    data_keys = [ \"my_files\" ]\n"
    "    outputs = [ \"$root_gen_dir/my_files.json\" ]\n"
    "    output_conversion = \"json\"\n"
    "    deps = [ \"//base\" ]\n"
    "  }\n";

const char kGroup_HelpShort[] = "group: Declare a named group of targets.";
const char kGroup_Help[] =
    "group: Declare a named group of targets.\n"
    "\n"
    "  A group builds nothing of its own: it names a set of dependencies so "
    "that\n"
    "  other targets can depend on all of them at once. Public configs and\n"
    "  dependencies pass through it as through any other target.\n"
    "\n"
    "Variables\n"
    "\n"
    "  all_dependent_configs, data, data_deps, deps, metadata, "
    "public_configs,\n"
    "  public_deps, testonly, visibility\n"
    "\n"
    "Example\n"
    "\n"
    "  group(\"all\") {\n"
    "    deps = [\n"
    "      \"//project:runner\",\n"
    "      \"//project:unit_tests\",\n"
    "    ]\n"
    "  }\n";

const char kLoadableModule_HelpShort[] =
    "loadable_module: Declare a loadable module target.";
const char kLoadableModule_Help[] =
    "loadable_module: Declare a loadable module target.\n"
    "\n"
    "  A shared library that is loaded at run time (a plugin) rather than "
    "linked\n"
    "  against: targets that depend on it do not link it. A Rust loadable "
    "module\n"
    "  must set \"crate_type\" (\"cdylib\" or \"dylib\").\n"
    "\n"
    "Variables\n"
    "\n"
    "  Flags: asmflags, cflags, cflags_c, cflags_cc, cflags_objc, "
    "cflags_objcc,\n"
    "         defines, include_dirs, inputs, ldflags, lib_dirs, libs,\n"
    "         precompiled_header, precompiled_source, rustflags, rustenv\n"
    "  Deps: data_deps, deps, public_deps\n"
    "  Dependent configs: all_dependent_configs, public_configs\n"
    "  General: check_includes, configs, data, friend, metadata, output_dir,\n"
    "           output_extension, output_name, output_prefix_override, "
    "public,\n"
    "           sources, testonly, visibility\n"
    "  Rust: aliased_deps, crate_name, crate_root, crate_type\n"
    "\n"
    "Example\n"
    "\n"
    "  loadable_module(\"plugin\") {\n"
    "    sources = [ \"plugin.cc\" ]\n"
    "  }\n";

const char kRustLibrary_HelpShort[] =
    "rust_library: Declare a Rust library target.";
const char kRustLibrary_Help[] =
    "rust_library: Declare a Rust library target.\n"
    "\n"
    "  A Rust crate built as a library (an rlib unless \"crate_type\" says\n"
    "  otherwise) for other Rust targets to depend on. The crate root defaults "
    "to\n"
    "  the only source, else to lib.rs among the sources; the crate name\n"
    "  defaults to the target's name.\n"
    "\n"
    "Variables\n"
    "\n"
    "  Flags: asmflags, cflags, cflags_c, cflags_cc, cflags_objc, "
    "cflags_objcc,\n"
    "         defines, include_dirs, inputs, ldflags, lib_dirs, libs,\n"
    "         precompiled_header, precompiled_source, rustflags, rustenv\n"
    "  Deps: data_deps, deps, public_deps\n"
    "  Dependent configs: all_dependent_configs, public_configs\n"
    "  General: check_includes, configs, data, friend, metadata, output_dir,\n"
    "           output_extension, output_name, output_prefix_override, "
    "public,\n"
    "           sources, testonly, visibility\n"
    "  Rust: aliased_deps, crate_name, crate_root, crate_type\n"
    "\n"
    "Example\n"
    "\n"
    "  rust_library(\"serde_helpers\") {\n"
    "    sources = [ \"lib.rs\", \"util.rs\" ]\n"
    "  }\n";

const char kRustProcMacro_HelpShort[] =
    "rust_proc_macro: Declare a Rust procedural macro target.";
const char kRustProcMacro_Help[] =
    "rust_proc_macro: Declare a Rust procedural macro target.\n"
    "\n"
    "  A Rust crate of procedural macros, built for the compiler to load "
    "while\n"
    "  it compiles the crates that depend on it. The crate root defaults as "
    "for\n"
    "  rust_library.\n"
    "\n"
    "Variables\n"
    "\n"
    "  Flags: asmflags, cflags, cflags_c, cflags_cc, cflags_objc, "
    "cflags_objcc,\n"
    "         defines, include_dirs, inputs, ldflags, lib_dirs, libs,\n"
    "         precompiled_header, precompiled_source, rustflags, rustenv\n"
    "  Deps: data_deps, deps, public_deps\n"
    "  Dependent configs: all_dependent_configs, public_configs\n"
    "  General: check_includes, configs, data, friend, metadata, output_dir,\n"
    "           output_extension, output_name, output_prefix_override, "
    "public,\n"
    "           sources, testonly, visibility\n"
    "  Rust: aliased_deps, crate_name, crate_root, crate_type\n"
    "\n"
    "Example\n"
    "\n"
    "  rust_proc_macro(\"my_derive\") {\n"
    "    crate_root = \"src/lib.rs\"\n"
    "    sources = [ \"src/lib.rs\" ]\n"
    "  }\n";

const char kSharedLibrary_HelpShort[] =
    "shared_library: Declare a shared library target.";
const char kSharedLibrary_Help[] =
    "shared_library: Declare a shared library target.\n"
    "\n"
    "  Compiles its sources into a shared library (.so, .dylib or .dll) that\n"
    "  targets depending on it link against. A Rust shared library must set\n"
    "  \"crate_type\" (\"cdylib\" or \"dylib\").\n"
    "\n"
    "Variables\n"
    "\n"
    "  Flags: asmflags, cflags, cflags_c, cflags_cc, cflags_objc, "
    "cflags_objcc,\n"
    "         defines, include_dirs, inputs, ldflags, lib_dirs, libs,\n"
    "         precompiled_header, precompiled_source, rustflags, rustenv\n"
    "  Deps: data_deps, deps, public_deps\n"
    "  Dependent configs: all_dependent_configs, public_configs\n"
    "  General: check_includes, configs, data, friend, metadata, output_dir,\n"
    "           output_extension, output_name, output_prefix_override, "
    "public,\n"
    "           sources, testonly, visibility\n"
    "  Rust: aliased_deps, crate_name, crate_root, crate_type\n"
    "\n"
    "Example\n"
    "\n"
    "  shared_library(\"base_shared\") {\n"
    "    sources = [ \"base.cc\" ]\n"
    "    defines = [ \"BASE_IMPLEMENTATION\" ]\n"
    "  }\n";

const char kSourceSet_HelpShort[] = "source_set: Declare a source set target.";
const char kSourceSet_Help[] =
    "source_set: Declare a source set target.\n"
    "\n"
    "  A set of compiled sources whose object files are linked straight into\n"
    "  whatever depends on it, without an intermediate library. A source set\n"
    "  with Rust sources reads no crate variables.\n"
    "\n"
    "Variables\n"
    "\n"
    "  Flags: asmflags, cflags, cflags_c, cflags_cc, cflags_objc, "
    "cflags_objcc,\n"
    "         defines, include_dirs, inputs, ldflags, lib_dirs, libs,\n"
    "         precompiled_header, precompiled_source, rustflags, rustenv\n"
    "  Deps: data_deps, deps, public_deps\n"
    "  Dependent configs: all_dependent_configs, public_configs\n"
    "  General: check_includes, configs, data, friend, metadata, output_dir,\n"
    "           output_extension, output_name, output_prefix_override, "
    "public,\n"
    "           sources, testonly, visibility\n"
    "  Rust: aliased_deps, crate_name, crate_root, crate_type\n"
    "\n"
    "Example\n"
    "\n"
    "  source_set(\"helpers\") {\n"
    "    sources = [ \"helpers.cc\", \"helpers.h\" ]\n"
    "  }\n";

const char kStaticLibrary_HelpShort[] =
    "static_library: Declare a static library target.";
const char kStaticLibrary_Help[] =
    "static_library: Declare a static library target.\n"
    "\n"
    "  Compiles its sources into a static library (.a or .lib). Set\n"
    "  \"complete_static_lib\" to also include the static libraries and "
    "source\n"
    "  sets it depends on, so that the library can be shipped on its own.\n"
    "\n"
    "Variables\n"
    "\n"
    "  Flags: asmflags, cflags, cflags_c, cflags_cc, cflags_objc, "
    "cflags_objcc,\n"
    "         defines, include_dirs, inputs, ldflags, lib_dirs, libs,\n"
    "         precompiled_header, precompiled_source, rustflags, rustenv\n"
    "  Deps: data_deps, deps, public_deps\n"
    "  Dependent configs: all_dependent_configs, public_configs\n"
    "  General: check_includes, configs, data, friend, metadata, output_dir,\n"
    "           output_extension, output_name, output_prefix_override, "
    "public,\n"
    "           sources, testonly, visibility\n"
    "  Rust: aliased_deps, crate_name, crate_root, crate_type\n"
    "\n"
    "Example\n"
    "\n"
    "  static_library(\"base\") {\n"
    "    sources = [ \"base.cc\", \"base.h\" ]\n"
    "    complete_static_lib = false\n"
    "  }\n";

const char kTarget_HelpShort[] =
    "target: Declare an target with the given programmatic type.";
const char kTarget_Help[] =
    "target: Declare an target with the given programmatic type.\n"
    "\n"
    "  target(target_type_string, target_name_string) { ... }\n"
    "\n"
    "  Declares a target whose type is chosen at run time: the first argument\n"
    "  names either a template or one of the built-in target functions\n"
    "  (\"executable\", \"source_set\", \"copy\" and the others), the second "
    "is the\n"
    "  target's name. It behaves as calling that function with the name, "
    "except\n"
    "  that \"copy\" then gets target defaults and \"target_name\" like the "
    "other\n"
    "  types.\n"
    "\n"
    "Example\n"
    "\n"
    "  if (use_shared) {\n"
    "    my_type = \"shared_library\"\n"
    "  } else {\n"
    "    my_type = \"static_library\"\n"
    "  }\n"
    "  target(my_type, \"foo\") {\n"
    "    sources = [ \"foo.cc\" ]\n"
    "  }\n";

Value DeclareTargetOfType(const std::string& target_type, Scope* scope,
                          const FunctionNode* function,
                          const std::vector<Value>& args,
                          const BlockNode* block, Err* err) {
  NonNestableBlock non_nestable(scope, function, "target");
  if (!non_nestable.Enter(err)) return Value();

  if (!EnsureNotProcessingImport(function, scope, err) ||
      !EnsureNotProcessingBuildConfig(function, scope, err))
    return Value();

  Scope block_scope(scope);
  if (!FillTargetBlockScope(scope, function, target_type, block, args,
                            &block_scope, err))
    return Value();

  block->Evaluate(&block_scope, err);
  if (err->has_error()) return Value();

  TargetGenerator::GenerateTarget(&block_scope, function, args, target_type,
                                  err);
  if (err->has_error()) return Value();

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

Value RunCopy(const FunctionNode* function, const std::vector<Value>& args,
              Scope* block_scope, Err* err) {
  if (!EnsureNotProcessingImport(function, block_scope, err) ||
      !EnsureNotProcessingBuildConfig(function, block_scope, err))
    return Value();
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

Value RunTarget(Scope* scope, const FunctionNode* function,
                const std::vector<Value>& args, const BlockNode* block,
                Err* err) {
  if (args.size() != 2) {
    *err = Err(function, "Expected two arguments.", "Try \"qb help target\".");
    return Value();
  }
  if (!args[0].CheckType(ValueType::kString, err)) return Value();
  const std::string& target_type = args[0].string_value();

  // The second argument is checked where the block scope is prepared.
  std::vector<Value> sub_args(args.begin() + 1, args.end());

  if (const Template* templ = scope->GetTemplate(target_type)) {
    return InvokeTemplate(templ, scope, function, target_type, sub_args, block,
                          err);
  }
  return DeclareTargetOfType(target_type, scope, function, sub_args, block,
                             err);
}
