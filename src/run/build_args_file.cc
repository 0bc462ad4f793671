#include "run/build_args_file.h"

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/files/file_replace.h"
#include "base/files/file_util.h"
#include "base/path_util.h"
#include "lang/filesystem_utils.h"
#include "printer/build_file_printer.h"
#include "lang/err.h"
#include "lang/input_file.h"
#include "lang/parser.h"
#include "lang/tokenizer.h"
#include "run/setup.h"
#include "run/trace.h"

SourceFile ArgsFileForBuildDir(std::string_view build_dir) {
  std::string path(build_dir);
  path.append("args.qb");
  return SourceFile(std::move(path));
}

std::string Setup::ArgsFilePath() const {
  return SourcePathToSystemPath(
      ArgsFileForBuildDir(build_settings_.build_dir().value()).value(),
      build_settings_.root_path());
}

bool Setup::ReadBuildArguments(const CommandLine& cmdline) {
  const std::string path = ArgsFilePath();
  // Taken as given: a value with non-ASCII bytes (a UTF-8 path in a string)
  // is still the user's text, and must not be mistaken for an empty one
  // that would wipe args.qb.
  const std::string text = cmdline.GetSwitchValue("args");

  if (cmdline.HasSwitch("args") ||
      (create_missing_args_file_ && access(path.c_str(), F_OK) != 0)) {
    if (!TakeArgsText(text.empty() ? std::string(kArgsFileHeader) : text))
      return false;
    return WriteArgsFile();
  }
  return ReadArgsFile();
}

bool Setup::TakeArgsText(const std::string& text) {
  arg_input_ = std::make_unique<InputFile>(std::string());
  arg_input_->SetContents(text);
  arg_input_->set_friendly_name("the command-line \"--args\"");
  return ParseArgs();
}

bool Setup::WriteArgsFile() {
  ScopedTrace trace(TraceItemType::Setup, "Save args file");

  const std::string path = ArgsFilePath();

  // Printed from the tree ParseArgs() made rather than from the text, which
  // would only be tokenized and parsed the same way a second time.
  const std::string contents = FormatParsedFile(arg_tree_.get(), arg_tokens_);

  // Going on without the file would leave the next run (Ninja's
  // regeneration included) reading other arguments than this one used;
  // replacing the file whole keeps a cut-off value from being read as one.
  FileError error = kFileOk;
  if (!ReplaceFile(path, contents, ReplaceMode::kAlways, nullptr, &error)) {
    Err(Location(), "Args file could not be written.",
        "The file is \"" + path + "\" (" + FileErrorName(error) +
            "). The previous file, if any, was kept.")
        .Print();
    return false;
  }
  scheduler_.AddGenDependency(path);
  return true;
}

bool Setup::ReadArgsFile() {
  ScopedTrace trace(TraceItemType::Setup, "Load args file");

  const std::string path = ArgsFilePath();
  std::string contents;
  // Opening a FIFO would wait for a writer, and a device may never end.
  if (IsSpecialFile(path)) {
    Err(Location(), "Unable to load \"" + path + "\".", "Not a regular file.")
        .Print();
    return false;
  }
  if (!ReadWholeFile(path, &contents)) return true;
  scheduler_.AddGenDependency(path);
  if (contents.empty()) return true;

  arg_input_ = std::make_unique<InputFile>(
      ArgsFileForBuildDir(build_settings_.build_dir().value()).value());
  arg_input_->SetContents(std::move(contents));
  arg_input_->set_friendly_name(
      "build arg file (use \"qb args <out_dir>\" to edit)");
  trace.Finish();
  return ParseArgs();
}

bool Setup::ParseArgs() {
  ScopedTrace trace(TraceItemType::Setup, "Parse args");

  Err err;
  arg_tokens_ = Tokenizer::ReadTokens(arg_input_.get(), &err);
  if (!err.has_error()) arg_tree_ = Parser::ParseFile(arg_tokens_, &err);
  if (err.has_error()) {
    err.Print();
    return false;
  }

  // Relative paths in the text are the user's, typed in the directory the
  // program was started in.
  Scope arg_scope(&dot_settings_);
  arg_scope.SetSourceDir(SourceDirForWorkingDir(build_settings_.root_path()));
  arg_tree_->Evaluate(&arg_scope, &err);
  if (err.has_error()) {
    err.Print();
    return false;
  }

  args_.SetUserOverrides(arg_scope.GetOwnValues());
  const std::set<SourceFile>& imported = arg_scope.build_dependency_files();
  build_settings_.set_build_args_dependency_files(
      std::vector<SourceFile>(imported.begin(), imported.end()));
  return true;
}
