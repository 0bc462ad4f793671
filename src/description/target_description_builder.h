#ifndef DESCRIPTION_TARGET_DESCRIPTION_BUILDER_H_
#define DESCRIPTION_TARGET_DESCRIPTION_BUILDER_H_

#include <memory>
#include <string>
#include <string_view>

#include "base/values.h"
#include "description/target_list.h"

class Target;
class TargetDescriptionBuilder;

// The description of the resolved `target`: a dictionary of its settings and
// computed values under fixed keys, the form desc prints and the JSON
// project file stores. `what` names the one key wanted, or is empty for the
// whole summary. `all` lists every transitive dependency under "deps",
// `tree` writes dependencies and configs as indented trees, `blame` says
// where each run of flags and each runtime dependency comes from.
//
// The dependency list goes through `list_switches` (by default none: every
// dependency, as labels); when one of them holds a bad value its error has
// been printed and `*switches_ok` (when given) is set to false. A failure to
// compute the outputs is printed and leaves "outputs" out. A dictionary is
// returned in every case.
GenericValue DescribeTarget(const Target* target, const std::string& what,
                            bool all, bool tree, bool blame,
                            bool* switches_ok = nullptr,
                            const TargetListSwitches& list_switches = {});

// The keys of the whole summary whose lists gather what a target takes from
// its dependencies, in key order: the lists that grow with the tree.
extern const char* const kGatheredListKeys[5];

// The whole summary, DescribeTarget(target, "", false, false, false),
// without the keys of kGatheredListKeys: for a writer that writes those
// lists straight instead of making a value of each item.
GenericValue DescribeTargetWithoutGatheredLists(const Target* target);

// Appends the list under `key` (one of kGatheredListKeys) of the whole
// summary of `target`, as JsonWriter pretty-prints a list; false, with
// nothing appended, when the summary has no such key.
bool AppendGatheredListJson(const Target* target, std::string_view key,
                            std::string* out);

// The keys of a target's entry in the JSON project that
// ProjectTargetDescriber writes as text, in key order: the gathered lists,
// "deps" and "source_outputs", which grow with the tree or the target.
extern const char* const kProjectTextKeys[7];

// The parts of one target's entry in the JSON project, made by one builder
// so that the walks over the target's configs are not repeated part by
// part.
class ProjectTargetDescriber {
 public:
  explicit ProjectTargetDescriber(const Target* target);
  ~ProjectTargetDescriber();

  ProjectTargetDescriber(const ProjectTargetDescriber&) = delete;
  ProjectTargetDescriber& operator=(const ProjectTargetDescriber&) = delete;

  // The whole summary, DescribeTarget(target, "", false, false, false),
  // without the keys of kProjectTextKeys.
  GenericValue DescribeWithoutTextKeys();

  // Appends the value under `key` (one of kProjectTextKeys) as JsonWriter
  // pretty-prints it at `depth`: a gathered list as
  // AppendGatheredListJson() gives it, the "deps" of the whole summary, or
  // the "source_outputs" of DescribeTarget(target, "source_outputs", ...)
  // when that is not empty.
  // False, with nothing appended, when the entry has no such key.
  bool AppendText(std::string_view key, int depth, std::string* out) const;

  // The number of the target's resolved configs, from the list the parts
  // are made of: the gathered lists grow with it.
  size_t ConfigCount() const;

 private:
  std::unique_ptr<TargetDescriptionBuilder> builder_;
};

#endif  // DESCRIPTION_TARGET_DESCRIPTION_BUILDER_H_
