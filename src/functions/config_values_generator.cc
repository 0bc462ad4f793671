/*
 * Fills one ConfigValues from the variables of a block scope. Run calls the readers one after
 * another; they share the destination, the scope, the input directory and one Err, and a false
 * return tells Run to stop. A variable that is not set counts as success and leaves its
 * destination as it was. Text is checked for ninja before it is stored, as command text or as a
 * path depending on where the value ends up. Libs and externs share one rule for telling library
 * names from files.
 */
#include "functions/config_values_generator.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lang/err.h"
#include "lang/scope.h"
#include "lang/source_file.h"
#include "lang/value.h"
#include "model/build_settings.h"
#include "model/config_values.h"
#include "model/framework_name.h"
#include "model/lib_file.h"
#include "model/ninja_text_check.h"
#include "model/settings.h"
#include "model/value_extractors.h"

namespace {

// A config value that names a library is a file when it holds a path
// separator, else a name the linker looks up.
LibFile MakeLibFile(const SourceDir& input_dir, const Value& value,
                    std::string_view source_root, Err* err) {
  // A name is only a word of the link command; a file is also an input of
  // the link statement.
  bool is_file = value.string_value().find('/') != std::string::npos;
  // The check follows the same split: "m" is checked as command text, "lib/libz.a" as a path. The
  // callers look only at err, not at the returned LibFile, so a failure here has to be visible
  // there.
  if (!CheckNinjaValue(
          value, is_file ? NinjaTextUse::Path : NinjaTextUse::Command, err))
    return LibFile();
  // A name is kept as written and never joined to input_dir, so "libz.a" stays a name even when a
  // file of that name lies beside the build file; "./libz.a" has a separator and is resolved.
  if (!is_file) return LibFile(value.string_value());
  SourceFile file = input_dir.ResolveFile(value, err, source_root);
  if (err->has_error()) return LibFile();
  return LibFile(file);
}

}  // namespace

// The three pointers are kept but not owned, so the destination, the scope and the error must
// outlive this object. The input directory is copied.
ConfigValuesGenerator::ConfigValuesGenerator(ConfigValues* dest_values,
                                             Scope* scope,
                                             const SourceDir& input_dir,
                                             Err* err)
    : config_values_(dest_values),
      scope_(scope),
      input_dir_(input_dir),
      err_(err) {}

ConfigValuesGenerator::~ConfigValuesGenerator() = default;

const BuildSettings* ConfigValuesGenerator::build_settings() const {
  return scope_->settings()->build_settings();
}

const std::string& ConfigValuesGenerator::source_root() const {
  return build_settings()->root_path();
}

// Adds to whatever `dest` already holds: with "-a" stored and cflags = [ "-b" ], the result is
// "-a", "-b". The lookup also marks the variable as used, so it is not reported as unused later.
bool ConfigValuesGenerator::ReadStrings(std::string_view var,
                                        std::vector<std::string>* dest) {
  const Value* value = scope_->LookupValue(var, true);
  if (!value) return true;
  // This check does not insist on a list. A plain string such as cflags = "-O2" gets through it
  // and is refused by the extraction below.
  if (!CheckNinjaValue(*value, NinjaTextUse::Command, err_)) return false;
  return ExtractListOfStringValues(*value, dest, err_);
}

bool ConfigValuesGenerator::ReadDirs(std::string_view var,
                                     std::vector<SourceDir>* dest) {
  const Value* value = scope_->LookupValue(var, true);
  if (!value) return true;
  // Directories reach commands only, as flags.
  if (!CheckNinjaValue(*value, NinjaTextUse::Command, err_)) return false;
  ExtractListOfRelativeDirs(build_settings(), *value, input_dir_, dest, err_);
  // The outcome is read from err_ and not from the extraction, so err_ must hold no error when the
  // reading starts.
  return !err_->has_error();
}

bool ConfigValuesGenerator::ReadInputs() {
  const Value* value = scope_->LookupValue("inputs", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;
  return ExtractListOfRelativeFiles(build_settings(), *value, input_dir_,
                                    &config_values_->inputs(), err_);
}

bool ConfigValuesGenerator::ReadLibs() {
  const Value* value = scope_->LookupValue("libs", true);
  if (!value) return true;
  // list_value() below is meaningful for a list only, so the type is settled first.
  if (!value->CheckType(ValueType::kList, err_)) return false;

  const std::vector<Value>& entries = value->list_value();
  std::vector<LibFile>& libs = config_values_->libs();
  // Replaces earlier libs, unlike the string lists, which are appended to. The slots are made
  // first and filled by index: for [ "m", true ] slot 0 is filled and slot 1 is still a default
  // LibFile when the error returns.
  libs.assign(entries.size(), LibFile());
  for (size_t i = 0; i < entries.size(); ++i) {
    // MakeLibFile searches the string for a separator without looking at the type, so the type has
    // to be checked here.
    if (!entries[i].CheckType(ValueType::kString, err_)) return false;
    libs[i] = MakeLibFile(input_dir_, entries[i], source_root(), err_);
    if (err_->has_error()) return false;
  }
  return true;
}

bool ConfigValuesGenerator::ReadExterns() {
  const Value* value = scope_->LookupValue("externs", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kList, err_)) return false;

  const std::vector<Value>& entries = value->list_value();
  std::vector<std::pair<std::string, LibFile>>& externs =
      config_values_->externs();
  // As with libs, earlier externs are replaced and the order of the list is kept.
  externs.assign(entries.size(), {});
  for (size_t i = 0; i < entries.size(); ++i) {
    const Value& entry = entries[i];
    if (!entry.CheckType(ValueType::kScope, err_)) return false;

    // The Rust writer needs both parts of every extern, so an entry that
    // leaves one out is refused rather than kept empty.
    const Scope::Record* crate_name = nullptr;
    // Both records stay null when the entry has no scope object, so that case ends in the same
    // error as an empty scope.
    const Scope::Record* path = nullptr;
    if (const Scope* entry_scope = entry.scope_value()) {
      crate_name = entry_scope->FindOwnValue("crate_name");
      path = entry_scope->FindOwnValue("path");
    }
    // When both are missing, crate_name is the one named: {} gives "This externs entry has no
    // crate_name."
    if (!crate_name || !path) {
      *err_ = Err(entry,
                  std::string("This externs entry has no ") +
                      (crate_name ? "path" : "crate_name") + ".",
                  "Every scope in \"externs\" must set both \"crate_name\" "
                  "and \"path\".");
      return false;
    }
    if (!crate_name->value.CheckType(ValueType::kString, err_) ||
        !path->value.CheckType(ValueType::kString, err_)) {
      return false;
    }
    if (!CheckNinjaValue(crate_name->value, NinjaTextUse::Command, err_))
      return false;

    // The path follows the rule for libs: under //base/, "rust/liblog.rlib" becomes the file
    // //base/rust/liblog.rlib, while "libserde.rlib" stays a name.
    LibFile lib = MakeLibFile(input_dir_, path->value, source_root(), err_);
    if (err_->has_error()) return false;
    externs[i] = {crate_name->value.string_value(), std::move(lib)};
  }
  return true;
}

bool ConfigValuesGenerator::ReadFrameworks() {
  const Value* value = scope_->LookupValue("frameworks", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Command, err_)) return false;

  // Collected in a local list, so the destination keeps its old frameworks until the last name has
  // passed.
  std::vector<std::string> frameworks;
  if (!ExtractListOfStringValues(*value, &frameworks, err_)) return false;
  for (const std::string& framework : frameworks) {
    // An empty result means the name is refused, as for "Foo", "dir/Foo.framework" and
    // ".framework". The error points at the whole list, since the extracted strings no longer
    // carry a location.
    if (FrameworkNameFromFile(framework).empty()) {
      *err_ = Err(*value, "This frameworks value is wrong.",
                  "All listed frameworks names must not include any\n"
                  "path component and have \".framework\" extension.");
      return false;
    }
  }
  config_values_->frameworks() = std::move(frameworks);
  return true;
}

bool ConfigValuesGenerator::ReadPrecompiledHeader() {
  const Value* value = scope_->LookupValue("precompiled_header", true);
  if (!value) return true;
  if (!value->CheckType(ValueType::kString, err_)) return false;
  if (!CheckNinjaValue(*value, NinjaTextUse::Command, err_)) return false;

  // The compiler matches this text against #include lines, so it is kept as
  // written; a source-absolute name would never match.
  const std::string& header = value->string_value();
  // Comparing from position 0 is valid for short text too: "" and "a" differ from "//" and are
  // accepted by this test.
  if (header.compare(0, 2, "//") == 0) {
    *err_ = Err(*value, "This precompiled_header value is wrong.",
                "You need to specify a string that the compiler will match "
                "against\nthe #include lines rather than a QB-style file "
                "name.\n");
    return false;
  }
  config_values_->set_precompiled_header(header);
  return true;
}

bool ConfigValuesGenerator::ReadPrecompiledSource() {
  const Value* value = scope_->LookupValue("precompiled_source", true);
  if (!value) return true;
  if (!CheckNinjaValue(*value, NinjaTextUse::Path, err_)) return false;
  // In //base/, "pch.cc" becomes //base/pch.cc. Failure shows only in err_, so it is tested before
  // the file is stored.
  SourceFile source = input_dir_.ResolveFile(*value, err_, source_root());
  if (err_->has_error()) return false;
  config_values_->set_precompiled_source(source);
  return true;
}

void ConfigValuesGenerator::Run() {
  ConfigValues* v = config_values_;
  // The order decides which error is reported when several values are bad;
  // nothing after the first bad one is read.
  if (!ReadStrings("arflags", &v->arflags())) return;
  if (!ReadStrings("asmflags", &v->asmflags())) return;
  if (!ReadStrings("cflags", &v->cflags())) return;
  if (!ReadStrings("cflags_c", &v->cflags_c())) return;
  if (!ReadStrings("cflags_cc", &v->cflags_cc())) return;
  if (!ReadStrings("cflags_objc", &v->cflags_objc())) return;
  if (!ReadStrings("cflags_objcc", &v->cflags_objcc())) return;
  if (!ReadStrings("defines", &v->defines())) return;
  if (!ReadDirs("framework_dirs", &v->framework_dirs())) return;
  if (!ReadDirs("include_dirs", &v->include_dirs())) return;
  if (!ReadStrings("ldflags", &v->ldflags())) return;
  if (!ReadDirs("lib_dirs", &v->lib_dirs())) return;
  if (!ReadStrings("rustflags", &v->rustflags())) return;
  if (!ReadStrings("rustenv", &v->rustenv())) return;
  if (!ReadInputs()) return;
  if (!ReadLibs()) return;
  if (!ReadExterns()) return;
  if (!ReadFrameworks()) return;
  if (!ReadPrecompiledHeader()) return;
  // The result needs no test, because nothing follows and a failure is already in err_.
  ReadPrecompiledSource();
}
