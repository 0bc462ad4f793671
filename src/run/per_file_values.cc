/*
 * Turns a variable name into a Value for the scope a provider is attached to. ProvideValue() picks
 * a getter by name, and the getter fills its own slot through Cached() with text derived from the
 * scope's settings, so a later read returns the same pointer. Directory values pass through
 * DirStringWithoutSlash() before they are stored.
 */
#include "run/per_file_values.h"

#include <string>

#include "lang/build_area.h"
#include "lang/filesystem_utils.h"
#include "lang/source_dir.h"
#include "model/build_settings.h"
#include "model/label.h"
#include "model/settings.h"

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to this file.
const int64_t kQbVersionValue = 1;

namespace {

constexpr std::string_view kCurrentToolchain = "current_toolchain";
constexpr std::string_view kDefaultToolchain = "default_toolchain";
constexpr std::string_view kQbVersionName = "qb_version";
constexpr std::string_view kPythonPath = "python_path";
constexpr std::string_view kRootBuildDir = "root_build_dir";
constexpr std::string_view kRootGenDir = "root_gen_dir";
constexpr std::string_view kRootOutDir = "root_out_dir";
constexpr std::string_view kTargetGenDir = "target_gen_dir";
constexpr std::string_view kTargetOutDir = "target_out_dir";

std::unique_ptr<Value> StringValue(std::string text) {
  return std::make_unique<Value>(nullptr, std::move(text));
}

// The toolchain's root or gen area in the build directory.
std::unique_ptr<Value> RootAreaValue(const Settings* settings,
                                     BuildAreaKind kind) {
  const SourceDir& build_dir = settings->build_settings()->build_dir();
  // The name counts only for a toolchain that is not the default: with build directory
  // //out/Debug, root_out_dir is //out/Debug in the default toolchain and //out/Debug/other in
  // //tc:other.
  std::string prefix = BuildDirPrefix(settings->toolchain_label().name(),
                                      settings->is_default(), kind);
  return StringValue(DirStringWithoutSlash(
      BuildDirRelativeToSourceDir(prefix, build_dir.value())));
}

// The area of the scope's directory in the build directory.
std::unique_ptr<Value> TargetAreaValue(const Scope* scope, BuildAreaKind kind) {
  // The settings select the toolchain's part of the path and the scope its directory:
  // target_gen_dir for //x in //tc:other is //out/Debug/other/gen/x.
  return StringValue(DirStringWithoutSlash(
      BuildDirForScope(BuildAreaContextFor(scope->settings()), scope, kind)));
}

// Caches what `make` computes in `slot` on first use.
template <typename Make>
const Value* Cached(std::unique_ptr<Value>* slot, Make make) {
  // A filled slot is not replaced, which keeps pointers from earlier lookups valid. The check
  // takes no lock, hence the one-thread rule.
  if (!*slot) *slot = make();
  return slot->get();
}

}  // namespace

// Computes nothing yet: the settings are first read when a value is asked for.
PerFileValueProvider::PerFileValueProvider(Scope* scope,
                                           bool target_vars_enabled)
    : ScopeValueProvider(scope), target_vars_enabled_(target_vars_enabled) {}

PerFileValueProvider::~PerFileValueProvider() = default;

const Value* PerFileValueProvider::ProvideValue(std::string_view name) {
  // std::string_view equality already compares lengths before bytes.
  if (name == kCurrentToolchain) return GetCurrentToolchain();
  if (name == kDefaultToolchain) return GetDefaultToolchain();
  if (name == kQbVersionName) return GetQbVersion();
  if (name == kPythonPath) return GetPythonPath();
  if (name == kRootBuildDir) return GetRootBuildDir();
  if (name == kRootGenDir) return GetRootGenDir();
  if (name == kRootOutDir) return GetRootOutDir();
  // Without target variables these two names fall through to null like an unknown name, while the
  // root_* names are still answered.
  if (target_vars_enabled_) {
    if (name == kTargetGenDir) return GetTargetGenDir();
    if (name == kTargetOutDir) return GetTargetOutDir();
  }
  return nullptr;
}

const Value* PerFileValueProvider::GetCurrentToolchain() {
  return Cached(&current_toolchain_, [this] {
    return StringValue(
        scope()->settings()->toolchain_label().GetUserVisibleName(false));
  });
}

// In //tc:other this still reads //tc:default, while current_toolchain reads //tc:other.
const Value* PerFileValueProvider::GetDefaultToolchain() {
  return Cached(&default_toolchain_, [this] {
    return StringValue(
        scope()->settings()->default_toolchain_label().GetUserVisibleName(
            false));
  });
}

const Value* PerFileValueProvider::GetQbVersion() {
  return Cached(&qb_version_, [] {
    return std::make_unique<Value>(nullptr, kQbVersionValue);
  });
}

const Value* PerFileValueProvider::GetPythonPath() {
  return Cached(&python_path_, [this] {
    return StringValue(scope()->settings()->build_settings()->python_path());
  });
}

// Takes no account of the toolchain, unlike root_out_dir.
const Value* PerFileValueProvider::GetRootBuildDir() {
  return Cached(&root_build_dir_, [this] {
    return StringValue(DirStringWithoutSlash(
        scope()->settings()->build_settings()->build_dir()));
  });
}

const Value* PerFileValueProvider::GetRootGenDir() {
  return Cached(&root_gen_dir_, [this] {
    return RootAreaValue(scope()->settings(), BuildAreaKind::Gen);
  });
}

const Value* PerFileValueProvider::GetRootOutDir() {
  return Cached(&root_out_dir_, [this] {
    return RootAreaValue(scope()->settings(), BuildAreaKind::ToolchainRoot);
  });
}

const Value* PerFileValueProvider::GetTargetGenDir() {
  return Cached(&target_gen_dir_, [this] {
    return TargetAreaValue(scope(), BuildAreaKind::Gen);
  });
}

// Uses the Obj area, whereas root_out_dir uses ToolchainRoot, so the two differ by more than the
// scope's directory.
const Value* PerFileValueProvider::GetTargetOutDir() {
  return Cached(&target_out_dir_, [this] {
    return TargetAreaValue(scope(), BuildAreaKind::Obj);
  });
}
