#ifndef DESCRIPTION_CONFIG_DESCRIPTION_BUILDER_H_
#define DESCRIPTION_CONFIG_DESCRIPTION_BUILDER_H_

#include <string>

#include "base/values.h"

class Config;

// The description of the resolved `config`: its toolchain, its direct
// sub-configs and the flag lists it sets after merging its sub-configs, as
// a dictionary under fixed keys. `what` names the one key wanted, or is
// empty for the whole summary.
GenericValue DescribeConfig(const Config* config, const std::string& what);

#endif  // DESCRIPTION_CONFIG_DESCRIPTION_BUILDER_H_
