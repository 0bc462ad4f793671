#ifndef MODEL_CONFIG_VALUES_WALK_H_
#define MODEL_CONFIG_VALUES_WALK_H_

#include <memory>

#include "model/config.h"
#include "model/config_values.h"
#include "model/target.h"

class ParseNode;

// The config walk of a target: its own values, then those of each config of
// its resolved configs list in order. Every flag list a writer or `desc`
// shows is the concatenation of one list over this walk.

// One step of the walk and where its values come from.
struct ConfigValuesOrigin {
  const ConfigValues* values = nullptr;
  // The config the values belong to; null for the target's own values.
  const Config* config = nullptr;
  // The node that added the config to the list; may be null.
  const ParseNode* origin = nullptr;
};

// Calls `visit` with every step of the walk over `configs`, the target's
// resolved configs list as the caller has it flattened already.
template <typename Visit>
void ForEachConfigValuesOrigin(const Target* target,
                               const Target::FlatConfigs& configs,
                               Visit visit) {
  visit(ConfigValuesOrigin{&target->config_values(), nullptr, nullptr});
  for (const LabelConfigPair* pair : configs) {
    if (pair->ptr) {
      visit(ConfigValuesOrigin{&pair->ptr->resolved_values(), pair->ptr,
                               pair->origin});
    }
  }
}

// Calls `visit` with every step of the walk.
template <typename Visit>
void ForEachConfigValuesOrigin(const Target* target, Visit visit) {
  std::shared_ptr<const Target::FlatConfigs> configs =
      target->ResolvedConfigs();
  ForEachConfigValuesOrigin(target, *configs, visit);
}

// Calls `visit` with the ConfigValues of every step of the walk.
template <typename Visit>
void ForEachConfigValues(const Target* target, Visit visit) {
  ForEachConfigValuesOrigin(target, [&visit](const ConfigValuesOrigin& step) {
    visit(*step.values);
  });
}

// Calls `visit` with every value of one list over the walk.
template <typename T, typename Visit>
void ForEachConfigValue(const Target* target, ConfigValuesGetter<T> getter,
                        Visit visit) {
  ForEachConfigValues(target, [&](const ConfigValues& values) {
    for (const T& value : (values.*getter)()) visit(value);
  });
}

// Whether one list over the walk holds `wanted`.
template <typename T>
bool ConfigValuesHave(const Target* target, ConfigValuesGetter<T> getter,
                      const T& wanted) {
  bool found = false;
  ForEachConfigValue(target, getter,
                     [&](const T& value) { found = found || value == wanted; });
  return found;
}

#endif  // MODEL_CONFIG_VALUES_WALK_H_
