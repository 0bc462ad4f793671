/*
 * Turns list values of the build language into vectors of strings, files, directories, labels and
 * label patterns. The readers share one path: check that the value is a list, convert its elements
 * in order, and report problems through `err`. Some size the output to the list and fill it slot
 * by slot, others append to what is there; the two unique readers share ExtractUniqueEntries(),
 * which also rejects repeats. Readers that test err->has_error() after an element can't tell a new
 * error from an old one, so callers must pass an `err` that is clear.
 */
#include "model/value_extractors.h"

#include <cstdint>

#include "lang/err.h"
#include "lang/value.h"
#include "model/build_settings.h"

namespace {

// The entry type selects the overload in ExtractUniqueEntries(). A bare label doesn't record where
// it was written, so null is all that can be given; a config pair carries its element's node, even
// when an earlier call added it.
const ParseNode* EarlierEntryOrigin(const Label&) { return nullptr; }
const ParseNode* EarlierEntryOrigin(const LabelConfigPair& pair) {
  return pair.origin;
}

Label MakeEntry(const Label& label, const Value&) { return label; }
// The origin is a plain pointer to the element's parse node, so that node must outlive the pair.
// The item pointer stays null here.
LabelConfigPair MakeConfigEntry(const Label& label, const Value& element) {
  LabelConfigPair pair(label);
  pair.origin = element.origin();
  return pair;
}

// Appends the labels of the list to `dest`, refusing one it already holds.
template <typename T, typename MakeFn>
bool ExtractUniqueEntries(const BuildSettings* build_settings,
                          const Value& value, const SourceDir& current_dir,
                          const Label& current_toolchain, MakeFn make,
                          UniqueVector<T>* dest, Err* err) {
  if (!value.CheckType(ValueType::kList, err)) return false;
  const std::vector<Value>& list = value.list_value();
  // Each element before a duplicate appended exactly one entry, so the entry
  // at position first_new + k came from element k.
  const size_t first_new = dest->size();
  for (const Value& element : list) {
    // Checked before resolving, so a number or a nested list is reported as not being a string.
    if (!element.CheckType(ValueType::kString, err)) return false;
    Label label = Label::Resolve(current_dir, build_settings->root_path(),
                                 current_toolchain, element, err);
    if (err->has_error()) return false;

    T entry = make(label, element);
    // Looked up before appending because the error needs the position of the earlier entry. Config
    // pairs compare by label alone, so two references with different origins still count as
    // duplicates.
    ptrdiff_t earlier = dest->IndexOf(entry);
    if (earlier >= 0) {
      *err = Err(element, "Duplicate item in list");
      size_t index = static_cast<size_t>(earlier);
      // An entry that `dest` held before this list is shown where it was
      // written, when that is known.
      if (index >= first_new) {
        // With three entries held before the call, first_new is 3. For the list ":b", ":c", ":b"
        // the last element finds its twin at index 3, and 3 - 3 = 0 names the first element.
        err->AddSubError(
            Err(list[index - first_new], "This was the previous definition."));
      } else {
        err->AddSubError(Err(EarlierEntryOrigin((*dest)[index]),
                             "This was the previous definition."));
      }
      // Entries appended before the duplicate stay in `dest`; nothing is rolled back.
      return false;
    }
    dest->PushBack(std::move(entry));
  }
  return true;
}

}  // namespace

bool ExtractListOfStringValues(const Value& value,
                               std::vector<std::string>* dest, Err* err) {
  if (!value.CheckType(ValueType::kList, err)) return false;
  const std::vector<Value>& list = value.list_value();
  dest->reserve(dest->size() + list.size());
  for (const Value& element : list) {
    // Strings before a bad element have already been appended and stay: "a", 1, "c" leaves "a"
    // added and never reaches "c".
    if (!element.CheckType(ValueType::kString, err)) return false;
    dest->push_back(element.string_value());
  }
  return true;
}

bool ExtractListOfRelativeFiles(const BuildSettings* build_settings,
                                const Value& value,
                                const SourceDir& current_dir,
                                std::vector<SourceFile>* dest, Err* err) {
  if (!value.CheckType(ValueType::kList, err)) return false;
  const std::vector<Value>& list = value.list_value();
  // Resizing drops surplus old entries, so an empty list empties `dest`, but it doesn't reset the
  // slots that remain.
  dest->resize(list.size());
  for (size_t i = 0; i < list.size(); i++) {
    (*dest)[i] =
        current_dir.ResolveFile(list[i], err, build_settings->root_path());
    // Slots after the failing one keep what they held. If `dest` had three files and the second
    // new element is bad, the third is still the old file, so the contents are not a usable result
    // after a failure.
    if (err->has_error()) return false;
  }
  return true;
}

void ExtractListOfRelativeDirs(const BuildSettings* build_settings,
                               const Value& value, const SourceDir& current_dir,
                               std::vector<SourceDir>* dest, Err* err) {
  if (!value.CheckType(ValueType::kList, err)) return;
  const std::vector<Value>& list = value.list_value();
  dest->resize(list.size());
  // There is no early return on an error, which keeps slot i paired with element i for the whole
  // list.
  for (size_t i = 0; i < list.size(); i++) {
    (*dest)[i] =
        current_dir.ResolveDir(list[i], err, build_settings->root_path());
  }
}

bool ExtractListOfLabels(const BuildSettings* build_settings,
                         const Value& value, const SourceDir& current_dir,
                         const Label& current_toolchain,
                         LabelTargetVector* dest, Err* err) {
  if (!value.CheckType(ValueType::kList, err)) return false;
  const std::vector<Value>& list = value.list_value();
  dest->resize(list.size());
  for (size_t i = 0; i < list.size(); i++) {
    // Tested here as well as through has_error() below, so resolution sees strings alone.
    if (!list[i].CheckType(ValueType::kString, err)) return false;
    (*dest)[i].label = Label::Resolve(current_dir, build_settings->root_path(),
                                      current_toolchain, list[i], err);
    (*dest)[i].origin = list[i].origin();
    if (err->has_error()) return false;
  }
  return true;
}

bool ExtractListOfUniqueLabels(const BuildSettings* build_settings,
                               const Value& value, const SourceDir& current_dir,
                               const Label& current_toolchain,
                               UniqueVector<Label>* dest, Err* err) {
  // The entry is the label itself; the element it came from is not kept, which is why a later call
  // can't say where it was written.
  return ExtractUniqueEntries(build_settings, value, current_dir,
                              current_toolchain, MakeEntry, dest, err);
}

bool ExtractListOfUniqueConfigLabels(const BuildSettings* build_settings,
                                     const Value& value,
                                     const SourceDir& current_dir,
                                     const Label& current_toolchain,
                                     UniqueVector<LabelConfigPair>* dest,
                                     Err* err) {
  // The same walk with a different entry maker, so config references follow the same duplicate
  // rule as plain labels.
  return ExtractUniqueEntries(build_settings, value, current_dir,
                              current_toolchain, MakeConfigEntry, dest, err);
}

bool ExtractListOfLabelPatterns(const BuildSettings* build_settings,
                                const Value& value,
                                const SourceDir& current_dir,
                                std::vector<LabelPattern>* dest, Err* err) {
  if (!value.CheckType(ValueType::kList, err)) return false;
  const std::vector<Value>& list = value.list_value();
  dest->resize(list.size());
  for (size_t i = 0; i < list.size(); i++) {
    (*dest)[i] = LabelPattern::GetPattern(
        current_dir, build_settings->root_path(), list[i], err);
    // The bad element's slot has been assigned by now, and later slots are not parsed.
    if (err->has_error()) return false;
  }
  return true;
}
