#ifndef RUN_ARGS_H_
#define RUN_ARGS_H_

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lang/scope.h"
#include "lang/value.h"

class Err;
class Settings;

// The host processor's name in the build language ("x64", "arm64", ...) for
// the machine field and system name that uname reports. A machine the table
// does not know keeps its own name, so a new architecture still runs; an
// empty machine (uname failed) gives "unknown".
std::string HostCpuForMachine(std::string_view machine,
                              std::string_view system_name);

// The build arguments of one run: the values the user set (the dot file's
// default_args, then --args or args.qb), the toolchain_args of every
// toolchain, the arguments each toolchain declared, and the six system
// variables. Shared by every thread; each public operation holds the one
// lock for its whole body and takes no other lock meanwhile.
class Args {
 public:
  // The arguments each toolchain declared, with their defaults, by the
  // toolchain's Settings.
  using DeclaredArgs = std::unordered_map<const Settings*, Scope::KeyValueMap>;

  Args();
  ~Args();

  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  // The dot file's default_args: overridable by the user, never reported
  // as unused.
  void SetDefaultOverrides(const Scope::KeyValueMap& overrides);

  // The values of the build-argument text; later names replace earlier
  // ones, and each is reported when nothing declares it.
  void SetUserOverrides(const Scope::KeyValueMap& overrides);

  // Before a toolchain's build config runs in `scope` (its base config):
  // sets and declares the system variables, then applies the user's and the
  // toolchain's own overrides to them.
  void SetSystemVars(Scope* scope,
                     const Scope::KeyValueMap& toolchain_overrides);

  // Declares the values of one declare_args() block in the toolchain of
  // `scope` and sets each in `scope` from the toolchain's overrides, else
  // the user's, else the default. False with `err` set for an argument
  // already declared from another place.
  bool DeclareArgs(const Scope::KeyValueMap& args, Scope* scope, Err* err);

  // The "target_os" the user or a toolchain set, or null. Stays valid for
  // the life of the Args.
  const Value* GetTargetOsOverride() const;

  // False with `err` ("Build argument has no effect.") for the first value
  // set by the build-argument text or a toolchain_args that no toolchain
  // declared.
  bool CheckOverridesDeclared(Err* err) const;

  // Copies for the args command: every override (default_args and the
  // build-argument text), and the declarations of every toolchain.
  Scope::KeyValueMap GetAllOverrides() const;
  DeclaredArgs GetDeclaredArguments() const;

 private:
  // Sets in `scope` each value of `values` that its toolchain declared.
  // Called with the lock held.
  void ApplyOverrides(const Scope::KeyValueMap& values, Scope* scope);

  Scope::KeyValueMap global_overrides_;
  mutable std::mutex lock_;
  Scope::KeyValueMap reported_overrides_;
  DeclaredArgs declared_by_toolchain_;
  std::unordered_map<const Settings*, Scope::KeyValueMap>
      toolchain_args_by_toolchain_;
};

#endif  // RUN_ARGS_H_
