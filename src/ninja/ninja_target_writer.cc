#include "ninja/ninja_target_writer.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <set>
#include <streambuf>

#include "base/logging.h"
#include "lang/build_area.h"
#include "lang/err.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "lang/location.h"
#include "lang/source_file.h"
#include "model/build_settings.h"
#include "model/config.h"
#include "model/config_values_walk.h"
#include "model/escape.h"
#include "model/settings.h"
#include "model/substitution_list.h"
#include "model/substitution_writer.h"
#include "model/target.h"
#include "model/target_outputs.h"
#include "model/target_walk.h"
#include "model/toolchain.h"
#include "ninja/ninja_action_target_writer.h"
#include "ninja/ninja_binary_target_writer.h"
#include "ninja/ninja_bundle_data_target_writer.h"
#include "ninja/ninja_copy_target_writer.h"
#include "ninja/ninja_create_bundle_target_writer.h"
#include "ninja/ninja_generated_file_target_writer.h"
#include "ninja/ninja_group_target_writer.h"
#include "ninja/ninja_utils.h"
#include "run/scheduler.h"
#include "run/trace.h"

namespace {

bool EndsWithStampCaseInsensitive(const std::string& text) {
  static constexpr std::string_view kSuffix = ".stamp";
  if (text.size() < kSuffix.size()) return false;
  std::string_view tail(text.data() + text.size() - kSuffix.size(),
                        kSuffix.size());
  for (size_t i = 0; i < kSuffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kSuffix[i])
      return false;
  }
  return true;
}

// The buffer of a target's text: everything goes straight onto one string,
// which is moved out at the end. A target's text can be megabytes (its
// lists name every library below it), and a string stream would copy it
// once more to hand it over; the list writers below also append to the
// string directly instead of going through the stream. It keeps no put
// area, so the string always holds everything written so far.
class TargetTextBuffer : public std::streambuf {
 public:
  std::string& text() { return text_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return traits_type::not_eof(c);
    text_.push_back(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    text_.append(data, static_cast<size_t>(size));
    return size;
  }

 private:
  std::string text_;
};

// The string under `out` when it writes into one, for appending directly.
std::string* DirectText(std::ostream& out) {
  auto* buffer = dynamic_cast<TargetTextBuffer*>(out.rdbuf());
  return buffer ? &buffer->text() : nullptr;
}

// The .ninja file of a binary target's own, in its object directory.
SourceFile OwnNinjaFile(const Target* target) {
  SourceDir obj_dir = BuildDirRelativeToSourceDir(
      TargetObjDir(target),
      target->settings()->build_settings()->build_dir().value());
  return SourceFile(obj_dir.value() + target->label().name() + ".ninja");
}

// Writes the text of a binary target into its own .ninja file and returns
// the line that pulls that file into toolchain.ninja. When the file cannot
// be written the run fails: a subninja line naming a missing or stale file
// would break or silently mislead the build.
std::string WriteOwnNinjaFile(const Target* target, const std::string& text) {
  const BuildSettings* build_settings = target->settings()->build_settings();
  SourceFile ninja_file = OwnNinjaFile(target);

  std::string system_path =
      SourcePathToSystemPath(ninja_file.value(), build_settings->root_path());
  Err err;
  if (!WriteFileWithErr(system_path, text, &err, ReplaceMode::kIfChanged)) {
    if (g_scheduler) g_scheduler->FailWithError(err);
    return std::string();
  }

  std::string line = "subninja ";
  const EscapeOptions options = EscapeOptionsFor(EscapingMode::Ninja);
  line += EscapeString(
      RebasePathString(ninja_file.value(), build_settings->build_dir(),
                       build_settings->root_path()),
      options);
  line += "\n";
  return line;
}

}  // namespace

NinjaTargetWriter::NinjaTargetWriter(const Target* target, std::ostream& out)
    : settings_(target->settings()),
      target_(target),
      out_(out),
      path_writer_(settings_->build_settings()->build_dir(),
                   settings_->build_settings()->root_path(),
                   EscapingMode::Ninja) {
  CHECK(target_->toolchain()) << "Toolchain not set on target "
                              << target_->label().GetUserVisibleName(true);
}

NinjaTargetWriter::~NinjaTargetWriter() = default;

std::string NinjaTargetWriter::OwnNinjaFilePath(const Target* target) {
  if (!target->IsBinary()) return std::string();
  return SourcePathToSystemPath(
      OwnNinjaFile(target).value(),
      target->settings()->build_settings()->root_path());
}

std::string NinjaTargetWriter::WriteTargetFile(const Target* target) {
  ScopedTrace trace(TraceItemType::FileWrite, target->label());
  trace.RecordToolchain(target->settings()->toolchain_label());

  if (g_scheduler && g_scheduler->verbose_logging())
    g_scheduler->Log("Computing", target->label().GetUserVisibleName(true));

  TargetTextBuffer buffer;
  std::ostream rules(&buffer);
  std::unique_ptr<NinjaTargetWriter> writer;
  switch (target->output_type()) {
    case OutputType::Group:
      writer = std::make_unique<NinjaGroupTargetWriter>(target, rules);
      break;
    case OutputType::Copy:
      writer = std::make_unique<NinjaCopyTargetWriter>(target, rules);
      break;
    case OutputType::Action:
    case OutputType::ActionForeach:
      writer = std::make_unique<NinjaActionTargetWriter>(target, rules);
      break;
    case OutputType::BundleData:
      writer = std::make_unique<NinjaBundleDataTargetWriter>(target, rules);
      break;
    case OutputType::CreateBundle:
      writer = std::make_unique<NinjaCreateBundleTargetWriter>(target, rules);
      break;
    case OutputType::GeneratedFile:
      writer = std::make_unique<NinjaGeneratedFileTargetWriter>(target, rules);
      break;
    default:
      if (target->IsBinary())
        writer = std::make_unique<NinjaBinaryTargetWriter>(target, rules);
      break;
  }
  CHECK(writer) << "Output type of target not handled.";
  writer->Run();

  if (!target->IsBinary()) return std::move(buffer.text());
  return WriteOwnNinjaFile(target, buffer.text());
}

void NinjaTargetWriter::WriteSubstitutionVar(const SubstitutionType* type) {
  std::string value;
  TargetSubstitutionValue(target_, type, &value);
  // The values come from the build files' names and land in commands
  // unquoted, so each is quoted as one shell word like the flags are.
  WriteEscapedVariableLine(type->ninja_name, value, out_);
}

void NinjaTargetWriter::WriteCommonVariables(const SubstitutionTypes& types) {
  static const SubstitutionType* const kCommonTypes[] = {
      &SubstitutionLabel,
      &SubstitutionLabelName,
      &SubstitutionRootGenDir,
      &SubstitutionRootOutDir,
      &SubstitutionTargetGenDir,
      &SubstitutionTargetOutDir,
      &SubstitutionTargetOutputName,
  };
  // Every binary target asks this of its toolchain's few types: comparing
  // addresses beats a search in their order, which ranks a type by looking
  // it up in the lists of all types.
  bool written = false;
  for (const SubstitutionType* type : kCommonTypes) {
    if (std::find(types.begin(), types.end(), type) != types.end()) {
      WriteSubstitutionVar(type);
      written = true;
    }
  }
  if (written) out_ << "\n";
}

std::vector<OutputFile> NinjaTargetWriter::WriteInputDepsStamp(
    const std::vector<const Target*>& additional_hard_deps,
    size_t num_stamp_uses) {
  std::vector<const SourceFile*> input_files;
  OutputType type = target_->output_type();
  if (target_->IsAction())
    input_files.push_back(&target_->action_values().script);

  if (!target_->IsBinary()) {
    ForEachConfigValue(
        target_, ConfigValuesGetter<SourceFile>(&ConfigValues::inputs),
        [&](const SourceFile& input) { input_files.push_back(&input); });
  }

  if (type == OutputType::Action) {
    for (const SourceFile& source : target_->sources())
      input_files.push_back(&source);
  }

  std::vector<const Target*> input_targets(
      target_->recursive_hard_deps().begin(),
      target_->recursive_hard_deps().end());
  for (const Target* dep : additional_hard_deps) {
    if (!target_->HasRecursiveHardDep(dep)) input_targets.push_back(dep);
  }
  for (const LabelTargetPair& pair : target_->toolchain()->deps())
    input_targets.push_back(pair.ptr);

  const BuildSettings* build_settings = settings_->build_settings();
  if (input_files.empty() && input_targets.empty()) return {};
  if (input_files.size() == 1 && input_targets.empty()) {
    return {OutputFile(build_settings->build_dir(), build_settings->root_path(),
                       *input_files[0])};
  }
  if (input_files.empty() && input_targets.size() == 1)
    return {input_targets[0]->dependency_output_file()};

  std::vector<OutputFile> deps;
  deps.reserve(input_files.size() + input_targets.size());
  for (const SourceFile* file : input_files) {
    deps.emplace_back(build_settings->build_dir(), build_settings->root_path(),
                      *file);
  }
  SortTargetsByLabel(&input_targets);
  for (const Target* dep : input_targets)
    deps.push_back(dep->dependency_output_file());

  if (num_stamp_uses == 1) return deps;

  OutputFile stamp(TargetObjDir(target_) + target_->label().name() +
                   ".inputdeps.stamp");
  out_ << "build ";
  path_writer_.WriteEscaped(out_, stamp.value());
  out_ << ": " << ToolchainRulePrefix(settings_) << Tool::kToolStamp;
  WriteFileList(deps);
  out_ << "\n";
  return {stamp};
}

void NinjaTargetWriter::WriteTargetStampStart(
    const std::vector<OutputFile>& files) {
  const OutputFile& stamp = target_->dependency_output_file();
  CHECK(EndsWithStampCaseInsensitive(stamp.value()))
      << "Output should end in \".stamp\" for stamp file output. Instead "
         "got: \""
      << stamp.value() << "\"";

  out_ << "build ";
  path_writer_.WriteEscaped(out_, stamp.value());
  out_ << ": " << ToolchainRulePrefix(settings_) << Tool::kToolStamp;
  WriteFileList(files);
}

void NinjaTargetWriter::WriteTargetStamp(
    const std::vector<OutputFile>& files,
    const std::vector<OutputFile>& order_only_deps) {
  WriteTargetStampStart(files);
  WriteDependencyList(" ||", order_only_deps);
  out_ << "\n";
}

void NinjaTargetWriter::WriteTargetStampAfterTargets(
    const std::vector<OutputFile>& files,
    const std::vector<const Target*>& order_only_targets) {
  WriteTargetStampStart(files);
  if (!order_only_targets.empty()) {
    out_ << " ||";
    WriteDependencyOutputs(order_only_targets);
  }
  out_ << "\n";
}

void NinjaTargetWriter::WriteStampOfDependencies() {
  // A group often gathers thousands of targets, and is then the last
  // statement written: the dependencies' paths go straight from the targets
  // into the text instead of through a copied list of their files.
  std::vector<const Target*> deps;
  auto add = [&deps](const LabelTargetPair& pair) { deps.push_back(pair.ptr); };
  deps.reserve(target_->public_deps().size() + target_->private_deps().size());
  ForEachDep(target_, DepKinds::kLinked, add);
  WriteTargetStampStart({});
  WriteDependencyOutputs(deps);
  deps.clear();
  ForEachDep(target_, DepKinds::kData, add);
  if (!deps.empty()) {
    out_ << " ||";
    WriteDependencyOutputs(deps);
  }
  out_ << "\n";
}

void NinjaTargetWriter::WriteScriptCommand(const SourceFile& script,
                                           const SubstitutionList& args) {
  const BuildSettings* build_settings = settings_->build_settings();
  const EscapeOptions word = EscapeOptionsFor(EscapingMode::NinjaCommand);
  out_ << "  command = ";
  EscapeStringToStream(out_, build_settings->python_path(), word);
  out_ << " ";
  BuildPathWriter script_writer(build_settings->build_dir(),
                                build_settings->root_path(),
                                EscapingMode::NinjaCommand);
  script_writer.WritePath(out_, script.value());
  for (const SubstitutionPattern& pattern : args.list()) {
    out_ << " ";
    WritePatternWithNinjaVariables(pattern, word, out_);
  }
  out_ << "\n";
}

namespace {

// Writes " <text>" escaped for every item, in one write: the lists of
// libraries and objects are long, and a stream costs per write.
template <typename Items, typename TextOf>
void WriteEscapedList(std::ostream& out, const Items& items,
                      const EscapeOptions& options, TextOf text_of) {
  thread_local std::string buffered;
  std::string* direct = DirectText(out);
  std::string& list = direct ? *direct : buffered;
  if (!direct) list.clear();
  for (const auto& item : items) {
    list.push_back(' ');
    AppendEscaped(&list, text_of(item), options);
  }
  if (!direct)
    out.write(list.data(), static_cast<std::streamsize>(list.size()));
}

}  // namespace

void NinjaTargetWriter::WriteFileList(const std::vector<OutputFile>& files) {
  WriteEscapedList(out_, files, path_writer_.options(),
                   [](const OutputFile& file) -> const std::string& {
                     return file.value();
                   });
}

std::string* NinjaTargetWriter::DirectOut() { return DirectText(out_); }

void NinjaTargetWriter::WriteDependencyOutputs(
    const std::vector<const Target*>& targets) {
  const EscapeOptions& options = path_writer_.options();
  if (options.mode != EscapingMode::Ninja) {
    WriteEscapedList(out_, targets, options,
                     [](const Target* target) -> const std::string& {
                       return target->dependency_output_file().value();
                     });
    return;
  }
  // A target's list names every library below it, so most paths are
  // written many times: those that escaping leaves alone are copied.
  thread_local std::string buffered;
  std::string* direct = DirectText(out_);
  std::string& list = direct ? *direct : buffered;
  if (!direct) list.clear();
  // Each target and then its path is a cache miss on a large graph: both
  // asked for some targets ahead, the path once the target is there.
  constexpr size_t kAhead = 8;
  const size_t count = targets.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + 2 * kAhead < count)
      targets[i + 2 * kAhead]->PrefetchDependencyFields();
    if (i + kAhead < count) targets[i + kAhead]->PrefetchDependencyOutputText();
    const Target* target = targets[i];
    list.push_back(' ');
    const std::string& path = target->dependency_output_file().value();
    if (target->dependency_output_is_plain())
      list.append(path);
    else
      AppendEscaped(&list, path, options);
  }
  if (!direct)
    out_.write(list.data(), static_cast<std::streamsize>(list.size()));
}

void NinjaTargetWriter::WriteDependencyList(
    std::string_view separator, const std::vector<OutputFile>& files) {
  if (files.empty()) return;
  out_ << separator;
  WriteFileList(files);
}
