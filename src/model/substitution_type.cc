/*
 * Defines each placeholder once as a constant and groups them into general, C and Rust tables. A
 * type is known by its address: the tables, the ordering and the validity checks compare pointers,
 * not names. The tables serve two purposes: searching for a name in a pattern, and ranking types
 * so that sets of them stay sorted and free of repeats. A new type therefore needs its constant,
 * an entry in one table and, where it fits, a place in the validity checks.
 */
#include "model/substitution_type.h"

#include <algorithm>
#include <string>

#include "base/logging.h"
#include "lang/err.h"

// Constant-initialized, so every other static initializer may use them.
constinit const SubstitutionType SubstitutionLiteral("<<literal>>", nullptr);
// The second string is often the name without its braces, but not here: {{output}} goes with
// "out". It can't be derived from the first, so both are written out.
constinit const SubstitutionType SubstitutionOutput("{{output}}", "out");
constinit const SubstitutionType SubstitutionLabel("{{label}}", "label");
constinit const SubstitutionType SubstitutionLabelName("{{label_name}}",
                                                       "label_name");
constinit const SubstitutionType SubstitutionRootGenDir("{{root_gen_dir}}",
                                                        "root_gen_dir");
constinit const SubstitutionType SubstitutionRootOutDir("{{root_out_dir}}",
                                                        "root_out_dir");
constinit const SubstitutionType SubstitutionOutputDir("{{output_dir}}",
                                                       "output_dir");
constinit const SubstitutionType SubstitutionOutputExtension(
    "{{output_extension}}", "output_extension");
constinit const SubstitutionType SubstitutionTargetGenDir("{{target_gen_dir}}",
                                                          "target_gen_dir");
constinit const SubstitutionType SubstitutionTargetOutDir("{{target_out_dir}}",
                                                          "target_out_dir");
constinit const SubstitutionType SubstitutionTargetOutputName(
    "{{target_output_name}}", "target_output_name");
// This type and the seven source_ types after it are, with the literal, what
// IsValidSourceSubstitution() accepts. A new one must be added there as well as to the table.
constinit const SubstitutionType SubstitutionSource("{{source}}", "in");
constinit const SubstitutionType SubstitutionSourceNamePart(
    "{{source_name_part}}", "source_name_part");
constinit const SubstitutionType SubstitutionSourceFilePart(
    "{{source_file_part}}", "source_file_part");
constinit const SubstitutionType SubstitutionSourceDir("{{source_dir}}",
                                                       "source_dir");
constinit const SubstitutionType SubstitutionSourceRootRelativeDir(
    "{{source_root_relative_dir}}", "source_root_relative_dir");
constinit const SubstitutionType SubstitutionSourceGenDir("{{source_gen_dir}}",
                                                          "source_gen_dir");
constinit const SubstitutionType SubstitutionSourceOutDir("{{source_out_dir}}",
                                                          "source_out_dir");
constinit const SubstitutionType SubstitutionSourceTargetRelative(
    "{{source_target_relative}}", "source_target_relative");
constinit const SubstitutionType SubstitutionBundleRootDir(
    "{{bundle_root_dir}}", "bundle_root_dir");
constinit const SubstitutionType SubstitutionBundleContentsDir(
    "{{bundle_contents_dir}}", "bundle_contents_dir");
constinit const SubstitutionType SubstitutionBundleResourcesDir(
    "{{bundle_resources_dir}}", "bundle_resources_dir");
constinit const SubstitutionType SubstitutionBundleExecutableDir(
    "{{bundle_executable_dir}}", "bundle_executable_dir");
// Here and in the next type the second string drops the "bundle_" prefix.
constinit const SubstitutionType SubstitutionBundleProductType(
    "{{bundle_product_type}}", "product_type");
constinit const SubstitutionType SubstitutionBundlePartialInfoPlist(
    "{{bundle_partial_info_plist}}", "partial_info_plist");
// Left out of the source set but allowed in script arguments, see IsValidScriptArgsSubstitution().
constinit const SubstitutionType SubstitutionResponseFileName(
    "{{response_file_name}}", "rspfile");

constinit const SubstitutionType CSubstitutionAsmFlags("{{asmflags}}",
                                                       "asmflags");
constinit const SubstitutionType CSubstitutionCFlags("{{cflags}}", "cflags");
constinit const SubstitutionType CSubstitutionCFlagsC("{{cflags_c}}",
                                                      "cflags_c");
constinit const SubstitutionType CSubstitutionCFlagsCc("{{cflags_cc}}",
                                                       "cflags_cc");
constinit const SubstitutionType CSubstitutionCFlagsObjC("{{cflags_objc}}",
                                                         "cflags_objc");
constinit const SubstitutionType CSubstitutionCFlagsObjCc("{{cflags_objcc}}",
                                                          "cflags_objcc");
constinit const SubstitutionType CSubstitutionDefines("{{defines}}", "defines");
constinit const SubstitutionType CSubstitutionFrameworkDirs(
    "{{framework_dirs}}", "framework_dirs");
constinit const SubstitutionType CSubstitutionIncludeDirs("{{include_dirs}}",
                                                          "include_dirs");
// Shares the second string "in" with SubstitutionSource, so that string does not identify a type;
// the address does.
constinit const SubstitutionType CSubstitutionInputs("{{inputs}}", "in");
constinit const SubstitutionType CSubstitutionInputsNewline(
    "{{inputs_newline}}", "in_newline");
constinit const SubstitutionType CSubstitutionLdFlags("{{ldflags}}", "ldflags");
constinit const SubstitutionType CSubstitutionLibs("{{libs}}", "libs");
constinit const SubstitutionType CSubstitutionSolibs("{{solibs}}", "solibs");
constinit const SubstitutionType CSubstitutionFrameworks("{{frameworks}}",
                                                         "frameworks");
constinit const SubstitutionType CSubstitutionArFlags("{{arflags}}", "arflags");

constinit const SubstitutionType RustSubstitutionCrateName("{{crate_name}}",
                                                           "crate_name");
constinit const SubstitutionType RustSubstitutionCrateType("{{crate_type}}",
                                                           "crate_type");
constinit const SubstitutionType RustSubstitutionRustDeps("{{rustdeps}}",
                                                          "rustdeps");
constinit const SubstitutionType RustSubstitutionRustFlags("{{rustflags}}",
                                                           "rustflags");
constinit const SubstitutionType RustSubstitutionRustEnv("{{rustenv}}",
                                                         "rustenv");
constinit const SubstitutionType RustSubstitutionExterns("{{externs}}",
                                                         "externs");

// The size must grow with the entries. Too many entries do not compile, but a size too large fills
// the rest with null pointers, which a name search would dereference. The literal is listed so
// that it has a rank; its name starts with "<<", so a search at a "{{" does not find it.
constinit const std::array<const SubstitutionType*, 26>
    GeneralSubstitutionTypes = {
        &SubstitutionLiteral,
        &SubstitutionOutput,
        &SubstitutionLabel,
        &SubstitutionLabelName,
        &SubstitutionRootGenDir,
        &SubstitutionRootOutDir,
        &SubstitutionOutputDir,
        &SubstitutionOutputExtension,
        &SubstitutionTargetGenDir,
        &SubstitutionTargetOutDir,
        &SubstitutionTargetOutputName,
        &SubstitutionSource,
        &SubstitutionSourceNamePart,
        &SubstitutionSourceFilePart,
        &SubstitutionSourceDir,
        &SubstitutionSourceRootRelativeDir,
        &SubstitutionSourceGenDir,
        &SubstitutionSourceOutDir,
        &SubstitutionSourceTargetRelative,
        &SubstitutionBundleRootDir,
        &SubstitutionBundleContentsDir,
        &SubstitutionBundleResourcesDir,
        &SubstitutionBundleExecutableDir,
        &SubstitutionBundleProductType,
        &SubstitutionBundlePartialInfoPlist,
        &SubstitutionResponseFileName,
};

// The position in this table is the rank itself, as C types are ranked first: {{asmflags}} is 0
// and {{arflags}} 15. Moving an entry changes the order of every sorted set that holds it.
constinit const std::array<const SubstitutionType*, 16> CSubstitutionTypes = {
    &CSubstitutionAsmFlags,      &CSubstitutionCFlags,
    &CSubstitutionCFlagsC,       &CSubstitutionCFlagsCc,
    &CSubstitutionCFlagsObjC,    &CSubstitutionCFlagsObjCc,
    &CSubstitutionDefines,       &CSubstitutionFrameworkDirs,
    &CSubstitutionIncludeDirs,   &CSubstitutionInputs,
    &CSubstitutionInputsNewline, &CSubstitutionLdFlags,
    &CSubstitutionLibs,          &CSubstitutionSolibs,
    &CSubstitutionFrameworks,    &CSubstitutionArFlags,
};

// Ranked right after the 16 C types, so these take 16 to 21.
constinit const std::array<const SubstitutionType*, 6> RustSubstitutionTypes = {
    &RustSubstitutionCrateName, &RustSubstitutionCrateType,
    &RustSubstitutionRustDeps,  &RustSubstitutionRustFlags,
    &RustSubstitutionRustEnv,   &RustSubstitutionExterns,
};

// The order in which names are searched, which differs from the ranking order in OrderIndex(). It
// has no effect on the result, since no name is the beginning of another.
constinit const std::array<SubstitutionTypeList, 3> AllSubstitutionTypeLists = {
    SubstitutionTypeList(GeneralSubstitutionTypes),
    SubstitutionTypeList(CSubstitutionTypes),
    SubstitutionTypeList(RustSubstitutionTypes),
};

namespace {

// The rank of `type` in SubstitutionTypeLess() order.
size_t OrderIndex(const SubstitutionType* type) {
  // `index` counts the entries of the tables already passed. {{source}} is entry 11 of the general
  // table, after 16 C and 6 Rust types, so its rank is 16 + 6 + 11 = 33.
  size_t index = 0;
  for (SubstitutionTypeList list :
       {SubstitutionTypeList(CSubstitutionTypes),
        SubstitutionTypeList(RustSubstitutionTypes),
        SubstitutionTypeList(GeneralSubstitutionTypes)}) {
    // Compares addresses, so a copy of a type with the same name would not be found.
    auto found = std::find(list.begin(), list.end(), type);
    if (found != list.end()) return index + (found - list.begin());
    index += list.size();
  }
  // Reached by a pointer that is in none of the tables, null included. A type left out of its
  // table fails here as soon as it is ranked.
  CHECK(false) << "Not a substitution type.";
  return index;
}

}  // namespace

// Each type is in one table once, so two different types never tie, and a type is not less than
// itself. Sorted sets rely on both. Each call scans the tables twice, which suits short sets.
bool SubstitutionTypeLess(const SubstitutionType* a,
                          const SubstitutionType* b) {
  return OrderIndex(a) < OrderIndex(b);
}

// Needs `types` to be sorted already and keeps it so, which makes the result independent of the
// order of insertion. Adding {{output}}, rank 23, to {{cflags}} and {{label}}, ranks 1 and 24,
// puts it between them.
void InsertSubstitutionType(SubstitutionTypes* types,
                            const SubstitutionType* type) {
  auto place = std::lower_bound(types->begin(), types->end(), type,
                                SubstitutionTypeLess);
  // The search gives the first entry not less than `type`, so a repeat can only be at that place.
  // The end is tested first because it must not be dereferenced.
  if (place == types->end() || *place != type) types->insert(place, type);
}

// Accepts literal text and what is derived from a single source file. Others, such as {{output}}
// or {{label}}, are refused.
bool IsValidSourceSubstitution(const SubstitutionType* type) {
  return type == &SubstitutionLiteral || type == &SubstitutionSource ||
         type == &SubstitutionSourceNamePart ||
         type == &SubstitutionSourceFilePart ||
         type == &SubstitutionSourceDir ||
         type == &SubstitutionSourceRootRelativeDir ||
         type == &SubstitutionSourceGenDir ||
         type == &SubstitutionSourceOutDir ||
         type == &SubstitutionSourceTargetRelative;
}

bool IsValidScriptArgsSubstitution(const SubstitutionType* type) {
  return IsValidSourceSubstitution(type) ||
         type == &SubstitutionResponseFileName;
}

// Stops at the first type the predicate refuses, so one error is reported however many are wrong.
// In a sorted set that is the lowest rank: with {{cflags}} and {{output}} checked as source
// substitutions, the message names {{cflags}}. An empty set passes, and `err` is left untouched on
// success.
bool EnsureValidSubstitutions(const SubstitutionTypes& types,
                              SubstitutionTypePredicate predicate,
                              const ParseNode* origin, Err* err) {
  for (const SubstitutionType* type : types) {
    if (!predicate(type)) {
      *err = Err(origin, "Invalid substitution type.",
                 std::string("The substitution ") + type->name +
                     " isn't valid for something\n"
                     "operating on a source file such as this.");
      return false;
    }
  }
  return true;
}
