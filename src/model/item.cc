/*
 * Gives every item defaults that a kind overrides for itself: null casts and a resolve step that
 * succeeds.
 */
#include "model/item.h"

// Copies the file set, so later additions to the caller's set don't reach the item.
Item::Item(const Settings* settings, const Label& label,
           const std::set<SourceFile>& build_dependency_files)
    : settings_(settings),
      label_(label),
      build_dependency_files_(build_dependency_files) {}

Item::~Item() = default;

// A kind must override both its overloads; one left out still returns null.
Config* Item::AsConfig() { return nullptr; }
const Config* Item::AsConfig() const { return nullptr; }
Pool* Item::AsPool() { return nullptr; }
const Pool* Item::AsPool() const { return nullptr; }
Target* Item::AsTarget() { return nullptr; }
const Target* Item::AsTarget() const { return nullptr; }
Toolchain* Item::AsToolchain() { return nullptr; }
const Toolchain* Item::AsToolchain() const { return nullptr; }

bool Item::OnResolved(Err*) { return true; }
