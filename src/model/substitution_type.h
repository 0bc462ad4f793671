#ifndef MODEL_SUBSTITUTION_TYPE_H_
#define MODEL_SUBSTITUTION_TYPE_H_

#include <array>
#include <span>
#include <vector>

class Err;
class ParseNode;

// One placeholder of tool and output patterns. Each exists exactly once, as a
// constant with static lifetime, and is compared by address, never by name;
// hence no copies.
struct SubstitutionType {
  constexpr SubstitutionType(const char* name, const char* ninja_name)
      : name(name), ninja_name(ninja_name) {}
  SubstitutionType(const SubstitutionType&) = delete;
  SubstitutionType& operator=(const SubstitutionType&) = delete;

  // As written, braces included: "{{source}}".
  const char* const name;
  // The Ninja variable it becomes in a rule ("in"); null for the literal.
  const char* const ninja_name;
};

using SubstitutionTypes = std::vector<const SubstitutionType*>;
using SubstitutionTypeList = std::span<const SubstitutionType* const>;
using SubstitutionTypePredicate = bool (*)(const SubstitutionType* type);

// The general placeholders; SubstitutionLiteral stands for plain text.
extern const SubstitutionType SubstitutionLiteral;
extern const SubstitutionType SubstitutionOutput;
extern const SubstitutionType SubstitutionLabel;
extern const SubstitutionType SubstitutionLabelName;
extern const SubstitutionType SubstitutionRootGenDir;
extern const SubstitutionType SubstitutionRootOutDir;
extern const SubstitutionType SubstitutionOutputDir;
extern const SubstitutionType SubstitutionOutputExtension;
extern const SubstitutionType SubstitutionTargetGenDir;
extern const SubstitutionType SubstitutionTargetOutDir;
extern const SubstitutionType SubstitutionTargetOutputName;
extern const SubstitutionType SubstitutionSource;
extern const SubstitutionType SubstitutionSourceNamePart;
extern const SubstitutionType SubstitutionSourceFilePart;
extern const SubstitutionType SubstitutionSourceDir;
extern const SubstitutionType SubstitutionSourceRootRelativeDir;
extern const SubstitutionType SubstitutionSourceGenDir;
extern const SubstitutionType SubstitutionSourceOutDir;
extern const SubstitutionType SubstitutionSourceTargetRelative;
extern const SubstitutionType SubstitutionBundleRootDir;
extern const SubstitutionType SubstitutionBundleContentsDir;
extern const SubstitutionType SubstitutionBundleResourcesDir;
extern const SubstitutionType SubstitutionBundleExecutableDir;
extern const SubstitutionType SubstitutionBundleProductType;
extern const SubstitutionType SubstitutionBundlePartialInfoPlist;
extern const SubstitutionType SubstitutionResponseFileName;

// The placeholders of C-family tools.
extern const SubstitutionType CSubstitutionAsmFlags;
extern const SubstitutionType CSubstitutionCFlags;
extern const SubstitutionType CSubstitutionCFlagsC;
extern const SubstitutionType CSubstitutionCFlagsCc;
extern const SubstitutionType CSubstitutionCFlagsObjC;
extern const SubstitutionType CSubstitutionCFlagsObjCc;
extern const SubstitutionType CSubstitutionDefines;
extern const SubstitutionType CSubstitutionFrameworkDirs;
extern const SubstitutionType CSubstitutionIncludeDirs;
extern const SubstitutionType CSubstitutionInputs;
extern const SubstitutionType CSubstitutionInputsNewline;
extern const SubstitutionType CSubstitutionLdFlags;
extern const SubstitutionType CSubstitutionLibs;
extern const SubstitutionType CSubstitutionSolibs;
extern const SubstitutionType CSubstitutionFrameworks;
extern const SubstitutionType CSubstitutionArFlags;

// The placeholders of Rust tools.
extern const SubstitutionType RustSubstitutionCrateName;
extern const SubstitutionType RustSubstitutionCrateType;
extern const SubstitutionType RustSubstitutionRustDeps;
extern const SubstitutionType RustSubstitutionRustFlags;
extern const SubstitutionType RustSubstitutionRustEnv;
extern const SubstitutionType RustSubstitutionExterns;

// The three lists, each in the order declared above.
extern const std::array<const SubstitutionType*, 26> GeneralSubstitutionTypes;
extern const std::array<const SubstitutionType*, 16> CSubstitutionTypes;
extern const std::array<const SubstitutionType*, 6> RustSubstitutionTypes;

// The lists in lookup order: general, C, Rust.
extern const std::array<SubstitutionTypeList, 3> AllSubstitutionTypeLists;

// The order in which sets of types are held and written out: the C list,
// then the Rust list, then the general list, each in list order.
bool SubstitutionTypeLess(const SubstitutionType* a, const SubstitutionType* b);

// Inserts `type` at its place in that order unless `types` holds it already.
void InsertSubstitutionType(SubstitutionTypes* types,
                            const SubstitutionType* type);

// The literal and the eight "{{source...}}" placeholders.
bool IsValidSourceSubstitution(const SubstitutionType* type);

// What IsValidSourceSubstitution() accepts, and "{{response_file_name}}".
bool IsValidScriptArgsSubstitution(const SubstitutionType* type);

// True when every type passes `predicate`; otherwise sets `err` at `origin`
// for the first that does not and returns false.
bool EnsureValidSubstitutions(const SubstitutionTypes& types,
                              SubstitutionTypePredicate predicate,
                              const ParseNode* origin, Err* err);

#endif  // MODEL_SUBSTITUTION_TYPE_H_
