#include "run/post_run_checks.h"

#include <string>

#include "lang/err.h"
#include "model/label.h"
#include "run/builder.h"
#include "run/builder_record.h"

namespace {

HeaderCheckServices* g_header_check_services = nullptr;

}  // namespace

HeaderCheckServices::~HeaderCheckServices() = default;

HeaderCheckServices* SetHeaderCheckServices(HeaderCheckServices* services) {
  HeaderCheckServices* previous = g_header_check_services;
  g_header_check_services = services;
  return previous;
}

HeaderCheckServices* GetHeaderCheckServices() {
  return g_header_check_services;
}

bool ReportUnresolvedItems(const Builder& builder, Err* err) {
  // The walk in label order, thousands of scattered records at the end of
  // every run, is for the report only.
  if (builder.AllWantedResolved()) return true;
  std::vector<const BuilderRecord*> bad;
  std::string depstring;
  for (const auto& [label, record] : builder.records()) {
    if (!record.should_generate() || record.resolved()) continue;
    bad.push_back(&record);
    // The dependencies are ordered by label, so the report reads the same
    // on every run.
    for (const BuilderRecord* dep : record.unresolved_deps()) {
      if (dep->item()) continue;
      depstring += record.label().GetUserVisibleName(true) + "\n  needs " +
                   dep->label().GetUserVisibleName(true) + "\n";
    }
  }

  if (!depstring.empty()) {
    *err = Err(Location(), "Unresolved dependencies.", depstring);
    return false;
  }
  if (bad.empty()) return true;

  // Every dependency is defined, so something waits on itself.
  std::vector<const BuilderRecord*> cycle;
  if (builder.CheckForCycle(bad.front(), &cycle)) {
    std::string text;
    for (size_t i = 0; i < cycle.size(); ++i) {
      text += "  " + cycle[i]->label().GetUserVisibleName(false);
      if (i + 1 != cycle.size()) text += " ->";
      text += "\n";
    }
    *err = Err(Location(), "Dependency cycle:", text);
    return false;
  }

  std::string text =
      "I have no idea what went wrong, but these are unresolved, possibly due "
      "to an\ninternal error:";
  for (const BuilderRecord* record : bad)
    text += "\n\"" + record->label().GetUserVisibleName(false) + "\"";
  *err = Err(Location(), std::string(), text);
  return false;
}
