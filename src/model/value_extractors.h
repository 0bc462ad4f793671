#ifndef MODEL_VALUE_EXTRACTORS_H_
#define MODEL_VALUE_EXTRACTORS_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/unique_vector.h"
#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/label.h"
#include "model/label_pattern.h"

class Config;
class Err;
class ParseNode;
class Target;
class Value;
class BuildSettings;

// A reference to an item by label: the label, the item once the builder has
// resolved it (null before), and the list element that named it, where
// errors about the reference are placed. Equality and hash are the label's,
// so pairs can live in unique vectors.
template <typename T>
struct LabelPtrPair {
  LabelPtrPair() = default;
  explicit LabelPtrPair(const Label& l) : label(l) {}

  bool operator==(const LabelPtrPair& other) const {
    return label == other.label;
  }
  bool operator!=(const LabelPtrPair& other) const { return !(*this == other); }

  Label label;
  const T* ptr = nullptr;
  const ParseNode* origin = nullptr;
};

template <typename T>
struct std::hash<LabelPtrPair<T>> {
  size_t operator()(const LabelPtrPair<T>& pair) const {
    return static_cast<size_t>(pair.label.hash());
  }
};

using LabelTargetPair = LabelPtrPair<Target>;
using LabelConfigPair = LabelPtrPair<Config>;
using LabelTargetVector = std::vector<LabelTargetPair>;

// Readers of build-language list values. Each first requires `value` to be a
// list (leaving the output unchanged when it is not), resolves paths and
// labels against `current_dir` with the source root of `build_settings`, and
// places errors at the offending element.

// Appends the strings of the list to `dest`.
bool ExtractListOfStringValues(const Value& value,
                               std::vector<std::string>* dest, Err* err);

// `dest` becomes the files the list names; stops at the first bad element.
bool ExtractListOfRelativeFiles(const BuildSettings* build_settings,
                                const Value& value,
                                const SourceDir& current_dir,
                                std::vector<SourceFile>* dest, Err* err);

// `dest` becomes the directories the list names. Every element is resolved;
// a bad one stays null and `err` holds the error of the last bad one, so
// callers test `err`.
void ExtractListOfRelativeDirs(const BuildSettings* build_settings,
                               const Value& value, const SourceDir& current_dir,
                               std::vector<SourceDir>* dest, Err* err);

// `dest` becomes the labels the list names, each with its element as origin
// and no resolved target; labels without toolchain get `current_toolchain`.
bool ExtractListOfLabels(const BuildSettings* build_settings,
                         const Value& value, const SourceDir& current_dir,
                         const Label& current_toolchain,
                         LabelTargetVector* dest, Err* err);

// Appends the labels the list names to `dest`; a label `dest` already holds is
// an error ("Duplicate item in list").
bool ExtractListOfUniqueLabels(const BuildSettings* build_settings,
                               const Value& value, const SourceDir& current_dir,
                               const Label& current_toolchain,
                               UniqueVector<Label>* dest, Err* err);

// The same for config references, each with its element as origin.
bool ExtractListOfUniqueConfigLabels(const BuildSettings* build_settings,
                                     const Value& value,
                                     const SourceDir& current_dir,
                                     const Label& current_toolchain,
                                     UniqueVector<LabelConfigPair>* dest,
                                     Err* err);

// `dest` becomes the label patterns of the list; stops at the first bad one.
bool ExtractListOfLabelPatterns(const BuildSettings* build_settings,
                                const Value& value,
                                const SourceDir& current_dir,
                                std::vector<LabelPattern>* dest, Err* err);

#endif  // MODEL_VALUE_EXTRACTORS_H_
