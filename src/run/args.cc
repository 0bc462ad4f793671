/*
 * Decides the value of each build argument and finds overrides that nothing declares. Overrides
 * are stored first; setting up a toolchain's system variables and declaring its arguments then
 * read them and write the winning values into the scope. Scopes are not revisited, so an override
 * stored later does not reach arguments already set. For each toolchain the system variables come
 * before its declarations, because that step also stores the toolchain's own overrides. The check
 * for unused overrides belongs after the declarations it should count.
 */
#include "run/args.h"

#include <sys/utsname.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "lang/spelling.h"
#include "model/label.h"
#include "model/settings.h"

namespace {

// The system variables, in the order they are set.
constexpr std::string_view kHostOs = "host_os";
constexpr std::string_view kTargetOs = "target_os";
constexpr std::string_view kCurrentOs = "current_os";
constexpr std::string_view kHostCpu = "host_cpu";
constexpr std::string_view kTargetCpu = "target_cpu";
constexpr std::string_view kCurrentCpu = "current_cpu";

std::string HostCpu() {
  utsname info;
  // On failure uname leaves nothing usable in the struct, so empty names are passed on.
  if (uname(&info) != 0) return HostCpuForMachine("", "");
  return HostCpuForMachine(info.machine, info.sysname);
}

}  // namespace

// Works in two steps: aliases are folded first, then the folded name is mapped. "i686" becomes
// "x86" and stays "x86"; "amd64" becomes "x86_64" and then "x64". On AIX the system name decides,
// as the machine field need not name a processor.
std::string HostCpuForMachine(std::string_view machine,
                              std::string_view system_name) {
  std::string os_arch(machine);
  if (os_arch == "i386" || os_arch == "i486" || os_arch == "i586" ||
      os_arch == "i686") {
    os_arch = "x86";
  } else if (os_arch == "amd64") {
    os_arch = "x86_64";
  } else if (system_name == "AIX") {
    os_arch = "ppc64";
  }

  if (os_arch == "x86" || os_arch == "BePC") return "x86";
  if (os_arch == "x86_64") return "x64";
  if (os_arch.starts_with("arm")) return "arm";
  if (os_arch == "aarch64") return "arm64";
  if (os_arch == "mips") return "mipsel";
  if (os_arch == "mips64") return "mips64el";
  if (os_arch == "s390x") return "s390x";
  if (os_arch == "ppc64" || os_arch == "ppc64le") return "ppc64";
  if (os_arch == "riscv32") return "riscv32";
  if (os_arch == "riscv64") return "riscv64";
  // A processor the table does not know must not stop the build: its
  // machine name is the best description a build file can test.
  if (os_arch.empty()) return "unknown";
  return os_arch;
}

Args::Args() = default;

Args::~Args() = default;

void Args::SetDefaultOverrides(const Scope::KeyValueMap& overrides) {
  std::lock_guard<std::mutex> guard(lock_);
  // Replaces values already stored, so this must run before SetUserOverrides for the user's values
  // to win.
  for (const auto& [name, value] : overrides)
    global_overrides_.insert_or_assign(name, value);
}

void Args::SetUserOverrides(const Scope::KeyValueMap& overrides) {
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& [name, value] : overrides) {
    // Stored twice: this map supplies the values, the other one records which names must be
    // declared somewhere.
    global_overrides_.insert_or_assign(name, value);
    reported_overrides_.insert_or_assign(name, value);
  }
}

void Args::SetSystemVars(Scope* scope,
                         const Scope::KeyValueMap& toolchain_overrides) {
  std::lock_guard<std::mutex> guard(lock_);

  const std::string host_cpu = HostCpu();
  const std::pair<std::string_view, std::string> system_vars[] = {
      {kHostOs, "linux"},   {kTargetOs, ""},  {kCurrentOs, ""},
      {kHostCpu, host_cpu}, {kTargetCpu, ""}, {kCurrentCpu, ""},
  };

  Scope::KeyValueMap& declared = declared_by_toolchain_[scope->settings()];
  for (const auto& [name, text] : system_vars) {
    // Has no origin, so a declare_args() that names a system variable with an origin of its own
    // counts as a duplicate.
    Value value(nullptr, text);
    scope->SetValue(name, value, nullptr);
    declared.insert_or_assign(name, std::move(value));
    // Build configs need not read every one of them.
    scope->MarkUsed(name);
  }

  // A toolchain's own toolchain_args win over the user's values.
  ApplyOverrides(global_overrides_, scope);
  ApplyOverrides(toolchain_overrides, scope);

  // Kept for DeclareArgs, which runs later for this toolchain. The values stay out of
  // global_overrides_, or they would reach other toolchains too.
  toolchain_args_by_toolchain_[scope->settings()] = toolchain_overrides;
  for (const auto& [name, value] : toolchain_overrides)
    reported_overrides_.insert_or_assign(name, value);
}

// Stops at the first duplicate; arguments handled before it in the same block stay declared and
// set.
bool Args::DeclareArgs(const Scope::KeyValueMap& args, Scope* scope, Err* err) {
  std::lock_guard<std::mutex> guard(lock_);

  Scope::KeyValueMap& declared = declared_by_toolchain_[scope->settings()];
  const Scope::KeyValueMap& toolchain_overrides =
      toolchain_args_by_toolchain_[scope->settings()];

  for (const auto& [name, value] : args) {
    auto previous = declared.find(name);
    if (previous != declared.end()) {
      // The same declare_args() evaluated again, as when a file that holds
      // it is imported twice, declares nothing new.
      if (previous->second.origin() == value.origin()) continue;
      *err = Err(
          value, "Duplicate build argument declaration.",
          "Here you're declaring an argument that was already declared "
          "elsewhere.\nYou can only declare each argument once in the entire "
          "build so there is one\ncanonical place for documentation and the "
          "default value. Either move this\nargument to the build config "
          "file (for visibility everywhere) or to a .qbi file\nthat you "
          "\"import\" from the files where you need it (preferred).");
      err->AddSubError(Err(previous->second, "Previous declaration.",
                           "See also \"qb help buildargs\" for more on how "
                           "build arguments work."));
      return false;
    }
    // Records the default even when an override wins below, so listings can show both.
    declared.emplace(name, value);

    // If the user sets "user" and only toolchain a sets "toolchain" for a name declared as
    // "declared", a gets "toolchain" and b gets "user".
    const Value* chosen = &value;
    auto toolchain_override = toolchain_overrides.find(name);
    if (toolchain_override != toolchain_overrides.end()) {
      chosen = &toolchain_override->second;
    } else {
      auto global_override = global_overrides_.find(name);
      if (global_override != global_overrides_.end())
        chosen = &global_override->second;
    }
    scope->SetValue(name, *chosen, chosen->origin());
    scope->MarkUsed(name);
  }
  return true;
}

const Value* Args::GetTargetOsOverride() const {
  std::lock_guard<std::mutex> guard(lock_);
  // Values from default_args are not in this map, so a target_os set only there gives null.
  auto found = reported_overrides_.find(kTargetOs);
  return found == reported_overrides_.end() ? nullptr : &found->second;
}

bool Args::CheckOverridesDeclared(Err* err) const {
  std::lock_guard<std::mutex> guard(lock_);

  // Works on a copy and strikes out each name that some toolchain declared. With enable_fo and
  // zzz_unrelated set and only enable_foo declared, both remain and enable_fo is reported, being
  // first; one call reports one name.
  Scope::KeyValueMap unused = reported_overrides_;
  for (const auto& [settings, declared] : declared_by_toolchain_) {
    for (const auto& [name, value] : declared) unused.erase(name);
  }
  if (unused.empty()) return true;

  const auto& [name, value] = *unused.begin();
  std::string help = "The variable \"" + std::string(name) +
                     "\" was set as a build argument\nbut never appeared in a "
                     "declare_args() block in any buildfile.\n\nTo view all "
                     "possible args, run \"qb args --list <out_dir>\"";

  // Toolchains are offered in label order so that the suggestion does not
  // depend on hashing.
  std::vector<std::pair<const Settings*, const Scope::KeyValueMap*>> toolchains;
  for (const auto& [settings, declared] : declared_by_toolchain_)
    toolchains.emplace_back(settings, &declared);
  std::sort(toolchains.begin(), toolchains.end(),
            [](const auto& a, const auto& b) {
              return a.first->toolchain_label() < b.first->toolchain_label();
            });
  std::vector<std::string_view> candidates;
  for (const auto& [settings, declared] : toolchains) {
    for (const auto& [declared_name, declared_value] : *declared)
      candidates.push_back(declared_name);
  }
  std::string_view suggestion = FindClosestSpelling(name, candidates);
  if (!suggestion.empty())
    help = "Did you mean \"" + std::string(suggestion) + "\"?\n\n" + help;

  *err = Err(value, "Build argument has no effect.", help);
  return false;
}

// The copy is made before the lock is released, so the caller can read it without locking.
Scope::KeyValueMap Args::GetAllOverrides() const {
  std::lock_guard<std::mutex> guard(lock_);
  return global_overrides_;
}

Args::DeclaredArgs Args::GetDeclaredArguments() const {
  std::lock_guard<std::mutex> guard(lock_);
  return declared_by_toolchain_;
}

// Skips names not declared yet; DeclareArgs applies those overrides once their declaration runs.
// It must not lock again, since std::mutex is not recursive.
void Args::ApplyOverrides(const Scope::KeyValueMap& values, Scope* scope) {
  const Scope::KeyValueMap& declared =
      declared_by_toolchain_[scope->settings()];
  for (const auto& [name, value] : values) {
    if (declared.find(name) != declared.end())
      scope->SetValue(name, value, value.origin());
  }
}
