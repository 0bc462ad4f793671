/*
 * Prints a greeting built from the "settings" table, then dumps each table in kAllTables, and ends
 * with a farewell. APP_SPARKLE and APP_FIREWORKS each guard both an include and its call, so the
 * two places must change together.
 */
#include <cstdio>
#include <cstring>

#include "app/all_tables.h"

#ifdef APP_SPARKLE
#include "app/sparkle.h"
#endif
#ifdef APP_FIREWORKS
#include "app/fireworks.h"
#endif

namespace {

const char* Lookup(const char* table, const char* key) {
  for (const TableRef& ref : kAllTables) {
    // A key missing here does not end the search: a later table of the same name is still tried.
    if (std::strcmp(ref.name, table) != 0) continue;
    for (int i = 0; i < ref.size; ++i) {
      if (std::strcmp(ref.entries[i].key, key) == 0)
        return ref.entries[i].value;
    }
  }
  // A visible placeholder rather than null, because callers pass the result straight to %s.
  return "?";
}

}  // namespace

int main() {
  std::printf("%s from greeter %s (%s, major version %d)\n",
              Lookup("settings", "greeting"), Lookup("settings", "version"),
              Lookup("settings", "channel"), APP_VERSION_MAJOR);
  for (const TableRef& ref : kAllTables) {
    std::printf("%s:", ref.name);
    for (int i = 0; i < ref.size; ++i)
      std::printf(" %s=%s", ref.entries[i].key, ref.entries[i].value);
    std::printf("\n");
  }
#ifdef APP_SPARKLE
  std::printf("%s\n", Sparkle("sparkle").c_str());
#endif
  std::printf("%s!\n", Lookup("settings", "farewell"));
#ifdef APP_FIREWORKS
  Fireworks();
#endif
  return 0;
}
