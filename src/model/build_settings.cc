/*
 * Defines the defaulted constructor and destructor with the header for Item included.
 */
#include "model/build_settings.h"

#include "model/item.h"

BuildSettings::BuildSettings() = default;

BuildSettings::~BuildSettings() = default;
