/*
 * Wraps the C library's environment calls; lookups fall back to one second spelling in the
 * opposite case, while changes touch just the exact name given.
 */
#include "base/env_vars.h"

#include <stdlib.h>

namespace {

// A variable set to an empty string counts as found; when none is found, the value is left
// untouched.
bool GetExact(const std::string& name, std::string* value) {
  const char* found = getenv(name.c_str());
  if (!found) return false;
  if (value) *value = found;
  return true;
}

}  // namespace

EnvVars::~EnvVars() = default;

bool EnvVars::Get(std::string_view name, std::string* value) const {
  std::string spelling(name);
  if (GetExact(spelling, value)) return true;

  // Only the whole name in the opposite case of its first letter is tried.
  if (spelling.empty()) return false;
  char first = spelling[0];
  bool to_upper;
  if (first >= 'a' && first <= 'z')
    to_upper = true;
  else if (first >= 'A' && first <= 'Z')
    to_upper = false;
  else
    return false;
  // Letters already in the target case and other characters stay, so "qB_1" becomes "QB_1".
  for (char& c : spelling) {
    if (to_upper && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (!to_upper && c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return GetExact(spelling, value);
}

bool EnvVars::Has(std::string_view name) const { return Get(name, nullptr); }

bool EnvVars::Set(std::string_view name, std::string_view value) {
  // The copies supply the terminating NUL that a view may lack.
  return setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

bool EnvVars::Unset(std::string_view name) {
  return unsetenv(std::string(name).c_str()) == 0;
}
