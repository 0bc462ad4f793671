/*
 * Turns strings given to query commands into graph items and selects targets by label pattern or
 * by a file they name. ResolveCommandLineInputs() tries each string as a pattern, a label and then
 * a file, and collects the hits by kind. The filters match target labels against parsed patterns,
 * and GetTargetsReferencingFile() searches the lists of a target for a file. No state is kept
 * between calls: the graph comes in through Setup or a target list, and results go to the caller's
 * containers. Functions with an Err parameter leave reporting to the caller; the resolvers without
 * one print their errors.
 */
#include "description/command_line_inputs.h"

#include <utility>

#include "base/files/file_util.h"
#include "base/string_util.h"
#include "lang/err.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "lang/source_dir.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/config.h"
#include "model/config_values_walk.h"
#include "model/item.h"
#include "model/settings.h"
#include "model/target.h"
#include "model/toolchain.h"
#include "run/builder.h"
#include "run/builder_record.h"
#include "run/loader.h"
#include "run/setup.h"

bool ListHasFile(const std::vector<SourceFile>& list, const SourceFile& file) {
  for (const SourceFile& entry : list) {
    if (entry == file) return true;
  }
  return false;
}

bool DataHasFile(const Target* target, const SourceFile& file) {
  const std::string& path = file.value();
  for (const std::string& entry : target->data()) {
    if (entry == path) return true;
    // Compares text only, so the trailing slash is what makes an entry a directory: "//data/"
    // matches "//data/deep/file.txt", while "//base/exact.txt" does not match
    // "//base/exact.txt.old". The empty() test comes first because back() needs a character.
    if (!entry.empty() && entry.back() == '/' &&
        path.compare(0, entry.size(), entry) == 0)
      return true;
  }
  return false;
}

namespace {

// Where relative inputs are taken from: the working directory as the tree
// sees it.
SourceDir CurrentDir(const Setup& setup) {
  return SourceDirForWorkingDir(setup.build_settings().root_path());
}

Label DefaultToolchain(const Setup& setup) {
  return setup.loader()->GetDefaultToolchain();
}

// The defined item of `label`, or null.
const Item* FindItem(const Setup& setup, const Label& label) {
  const BuilderRecord* record = setup.builder().GetRecord(label);
  return record ? record->item() : nullptr;
}

// The item a typed label names. Toolchains are filed under labels without a
// toolchain part while a typed label always gets one, so a label that names
// nothing is tried once more as a toolchain.
const Item* FindTypedItem(const Setup& setup, const Label& label) {
  if (const Item* item = FindItem(setup, label)) return item;
  // For example, "//tc:other" becomes //tc:other(//tc:default) when typed, which finds nothing,
  // and the second lookup drops the toolchain part. Anything but a toolchain found that way is
  // turned down.
  const Item* item = FindItem(setup, Label(label.dir(), label.name()));
  return item && item->AsToolchain() ? item : nullptr;
}

bool OutputsHaveFile(const Target* target, const SourceFile& file) {
  std::vector<SourceFile> declared;
  target->action_values().GetOutputsAsSourceFiles(target, &declared);
  if (ListHasFile(declared, file)) return true;
  // Computed outputs are relative to the build directory, so its value is put in front, and it has
  // to end in a slash for the paths to meet: "//out/" and "obj/base/lib.a" give
  // "//out/obj/base/lib.a".
  const std::string& build_dir =
      target->settings()->build_settings()->build_dir().value();
  for (const OutputFile& output : target->computed_outputs()) {
    if (build_dir + output.value() == file.value()) return true;
  }
  return false;
}

// The first list of `target` that names `file`, if any.
bool FindFileReference(const Target* target, const SourceFile& file,
                       FileReferenceKind* kind) {
  // The order of the tests decides the kind reported for a file in several lists: one in both
  // sources and inputs counts as a source. The inputs test also covers the configs of the target,
  // not just its own values. When no list matches, `kind` is left unset, so it may be read only
  // after a true result.
  if (ListHasFile(target->sources(), file)) {
    *kind = FileReferenceKind::kSources;
  } else if (ListHasFile(target->public_headers(), file)) {
    *kind = FileReferenceKind::kPublic;
  } else if (ConfigValuesHave(
                 target, ConfigValuesGetter<SourceFile>(&ConfigValues::inputs),
                 file)) {
    *kind = FileReferenceKind::kInputs;
  } else if (DataHasFile(target, file)) {
    *kind = FileReferenceKind::kData;
  } else if (target->action_values().script == file) {
    *kind = FileReferenceKind::kScript;
  } else if (OutputsHaveFile(target, file)) {
    *kind = FileReferenceKind::kOutputs;
  } else {
    return false;
  }
  return true;
}

// One input that holds a '*': every generated target its pattern matches.
bool ResolvePatternInput(const Setup& setup, const std::string& input,
                         bool default_toolchain_only,
                         UniqueVector<const Target*>* targets) {
  Err err;
  LabelPattern pattern =
      LabelPattern::GetPattern(CurrentDir(setup),
                               setup.build_settings().root_path(),
                               Value(nullptr, input), &err);
  if (err.has_error()) {
    err.Print(false, true);
    return false;
  }
  // A toolchain written in the pattern wins over the flag: "//base:*" is narrowed to the default
  // toolchain, while "//base:*(//tc:other)" still selects the other one.
  if (default_toolchain_only && pattern.toolchain().is_null())
    pattern.set_toolchain(DefaultToolchain(setup));
  FilterTargetsByPatterns(setup.builder().GetAllGeneratedTargets(), {pattern},
                          targets);
  return true;
}

}  // namespace

const Target* ResolveTargetFromCommandLine(const Setup& setup,
                                           const std::string& text) {
  Err err;
  Label label = Label::Resolve(CurrentDir(setup),
                               setup.build_settings().root_path(),
                               DefaultToolchain(setup), Value(nullptr, text),
                               &err);
  if (label.is_null()) {
    err.Print(false, true);
    return nullptr;
  }
  // Uses the plain lookup, without the retry for toolchains, so a toolchain's label ends in "Label
  // not found." and not in "Not a target.".
  const Item* item = FindItem(setup, label);
  if (!item) {
    PrintError("Label not found.",
               label.GetUserVisibleName(false) + " not found.");
    return nullptr;
  }
  const Target* target = item->AsTarget();
  if (!target) {
    PrintError("Not a target.",
               "The \"" + label.GetUserVisibleName(false) +
                   "\" thing\nis not a target. Somebody should probably "
                   "implement this command for other\nitem types.");
    return nullptr;
  }
  return target;
}

SourceDir ResolveDirFromCommandLine(const Setup& setup, const std::string& text,
                                    Err* err) {
  return CurrentDir(setup).ResolveDir(Value(nullptr, text), err,
                                      setup.build_settings().root_path());
}

bool ResolveCommandLineInputs(const Setup& setup,
                              const std::vector<std::string>& inputs,
                              bool default_toolchain_only,
                              CommandLineInputs* out) {
  if (inputs.empty()) {
    PrintError("You need to specify a label, file, or pattern.");
    return false;
  }
  const SourceDir current_dir = CurrentDir(setup);
  const std::string& root = setup.build_settings().root_path();
  for (const std::string& input : inputs) {
    if (input.find('*') != std::string::npos) {
      if (!ResolvePatternInput(setup, input, default_toolchain_only,
                               &out->targets))
        return false;
      continue;
    }

    // A label without a toolchain means the default toolchain whatever
    // `default_toolchain_only` says; a string that names no item is a file.
    Err label_err;
    // `label_err` is never printed: a string that cannot be read as a label may still be a file
    // path, and only a failure of the file step below counts as an error.
    Label label = Label::Resolve(current_dir, root, DefaultToolchain(setup),
                                 Value(nullptr, input), &label_err);
    const Item* item =
        label.is_null() ? nullptr : FindTypedItem(setup, label);
    if (item) {
      if (const Config* config = item->AsConfig()) {
        out->configs.PushBack(config);
      } else if (const Target* target = item->AsTarget()) {
        out->targets.PushBack(target);
      } else if (const Toolchain* toolchain = item->AsToolchain()) {
        out->toolchains.PushBack(toolchain);
      }
      // Reached for a pool as well, which matches none of the three casts and so is dropped
      // instead of being taken for a file path.
      continue;
    }

    Err file_err;
    SourceFile file =
        current_dir.ResolveFile(Value(nullptr, input), &file_err, root);
    if (file_err.has_error()) {
      file_err.Print(false, true);
      return false;
    }
    out->files.PushBack(file);
  }
  return true;
}

void FilterTargetsByPatterns(const std::vector<const Target*>& targets,
                             const std::vector<LabelPattern>& patterns,
                             std::vector<const Target*>* out) {
  for (const Target* target : targets) {
    for (const LabelPattern& pattern : patterns) {
      if (pattern.Matches(target->label())) {
        out->push_back(target);
        // A target that fits several patterns is added once.
        break;
      }
    }
  }
}

void FilterTargetsByPatterns(const std::vector<const Target*>& targets,
                             const std::vector<LabelPattern>& patterns,
                             UniqueVector<const Target*>* out) {
  // Collects into a plain vector first to reuse the overload above; PushBack() then skips targets
  // that an earlier input already added.
  std::vector<const Target*> matches;
  FilterTargetsByPatterns(targets, patterns, &matches);
  for (const Target* target : matches) out->PushBack(target);
}

bool ParseLabelPatternList(const BuildSettings& build_settings,
                           const std::string& text,
                           std::vector<LabelPattern>* out, Err* err) {
  // Patterns are read from the source root, not from the working directory as in
  // ResolvePatternInput(), so a relative pattern means the same wherever the program is started.
  const SourceDir root_dir("//");
  for (const std::string& piece : SplitOnChar(
           text, ';', SplitWhitespace::kTrim, SplitEmpty::kDrop)) {
    LabelPattern pattern =
        LabelPattern::GetPattern(root_dir, build_settings.root_path(),
                                 Value(nullptr, piece), err);
    // Patterns before the bad one are already in `out`. `err` must be clear on entry, as it is the
    // only sign of failure tested.
    if (err->has_error()) return false;
    out->push_back(std::move(pattern));
  }
  return true;
}

bool SelectTargetsByFilters(const BuildSettings& build_settings,
                            std::vector<const Target*> all,
                            const std::string& filters,
                            std::vector<const Target*>* out, Err* err) {
  // Replaces the contents of `out` where the other functions append, and a bad pattern leaves it
  // empty.
  out->clear();
  // Only a text of length zero selects everything. A text such as " ; " goes on, yields no
  // patterns and so selects nothing.
  if (filters.empty()) {
    *out = std::move(all);
    return true;
  }
  std::vector<LabelPattern> patterns;
  if (!ParseLabelPatternList(build_settings, filters, &patterns, err))
    return false;
  FilterTargetsByPatterns(all, patterns, out);
  return true;
}

void GetTargetsReferencingFile(const Label& default_toolchain,
                               const std::vector<const Target*>& targets,
                               const SourceFile& file,
                               bool default_toolchain_only,
                               std::vector<FileReference>* out) {
  for (const Target* target : targets) {
    if (default_toolchain_only &&
        target->label().GetToolchainLabel() != default_toolchain)
      continue;
    FileReferenceKind kind;
    if (FindFileReference(target, file, &kind)) out->push_back({target, kind});
  }
}

bool ReadCommandLineFile(const std::string& path, std::string* contents) {
  // ReadWholeFile() refuses ".." because build files must not climb out of
  // their tree; a path typed by the user is resolved the way the shell
  // would, and only then read.
  std::string absolute = MakeAbsolutePath(path);
  // An empty result counts as failure, and the read is not attempted.
  if (absolute.empty()) return false;
  return ReadWholeFile(absolute, contents);
}
