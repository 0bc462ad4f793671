#ifndef MODEL_BUILD_SETTINGS_H_
#define MODEL_BUILD_SETTINGS_H_

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lang/source_dir.h"
#include "lang/source_file.h"
#include "model/label.h"

class Args;
class Item;

// What all toolchains of a run share. Owned by the run's set-up, filled while
// it prepares the run and read-only while build files run; every toolchain's
// Settings points here.
class BuildSettings {
 public:
  // Takes ownership of an item a build file defined.
  using ItemDefinedCallback = std::function<void(std::unique_ptr<Item>)>;
  // Prints text on behalf of the build language's print().
  using PrintCallback = std::function<void(const std::string&)>;

  BuildSettings();
  ~BuildSettings();

  BuildSettings(const BuildSettings&) = delete;
  BuildSettings& operator=(const BuildSettings&) = delete;

  // The label of the root target, from the dot file.
  const Label& root_target_label() const { return root_target_label_; }
  void set_root_target_label(const Label& label) { root_target_label_ = label; }

  // The dot file's path; set only when the dot file was named explicitly.
  const std::string& dotfile_name() const { return dotfile_name_; }
  void set_dotfile_name(std::string name) { dotfile_name_ = std::move(name); }

  // The source root as an absolute system path ("/home/me/src"). On POSIX
  // the file-system path and its text are the same string; it is the
  // source-root argument of every path and label resolution.
  const std::string& root_path() const { return root_path_; }
  void set_root_path(std::string path) { root_path_ = std::move(path); }

  // The system path of the secondary source root; empty when there is none.
  const std::string& secondary_source_path() const {
    return secondary_source_path_;
  }
  void set_secondary_source_path(std::string path) {
    secondary_source_path_ = std::move(path);
  }

  // The interpreter of scripts; empty means scripts are run directly.
  const std::string& python_path() const { return python_path_; }
  void set_python_path(std::string path) { python_path_ = std::move(path); }

  // The build config file every toolchain runs first.
  const SourceFile& build_config_file() const { return build_config_file_; }
  void set_build_config_file(const SourceFile& file) {
    build_config_file_ = file;
  }

  // The dot file's template for a new args file; null when not set.
  const SourceFile& arg_file_template_path() const {
    return arg_file_template_path_;
  }
  void set_arg_file_template_path(const SourceFile& file) {
    arg_file_template_path_ = file;
  }

  // The build directory ("//out/Debug/", or system-absolute outside the
  // source tree); every toolchain's output directory lies below it.
  const SourceDir& build_dir() const { return build_dir_; }
  void set_build_dir(const SourceDir& dir) { build_dir_ = dir; }

  // The files allowed to call exec_script(); null when every file may.
  const std::set<SourceFile>* exec_script_whitelist() const {
    return exec_script_whitelist_.get();
  }
  void set_exec_script_whitelist(std::unique_ptr<std::set<SourceFile>> list) {
    exec_script_whitelist_ = std::move(list);
  }

  // The files the build-argument text imported, in that scope's order.
  const std::vector<SourceFile>& build_args_dependency_files() const {
    return build_args_dependency_files_;
  }
  void set_build_args_dependency_files(std::vector<SourceFile> files) {
    build_args_dependency_files_ = std::move(files);
  }

  // Receives every item a build file defined; may be empty.
  const ItemDefinedCallback& item_defined_callback() const {
    return item_defined_callback_;
  }
  void set_item_defined_callback(ItemDefinedCallback callback) {
    item_defined_callback_ = std::move(callback);
  }

  // Empty unless installed.
  const PrintCallback& print_callback() const { return print_callback_; }
  void set_print_callback(PrintCallback callback) {
    print_callback_ = std::move(callback);
  }

  // The run's build arguments (run/args.h), owned by the run's set-up,
  // which outlives these settings; null until installed. Internally
  // synchronized, so handed out mutable from const settings.
  Args* args() const { return args_; }
  void set_args(Args* args) { args_ = args; }

 private:
  Label root_target_label_;
  std::string dotfile_name_;
  std::string root_path_;
  std::string secondary_source_path_;
  std::string python_path_;
  SourceFile build_config_file_;
  SourceFile arg_file_template_path_;
  SourceDir build_dir_;
  std::unique_ptr<std::set<SourceFile>> exec_script_whitelist_;
  std::vector<SourceFile> build_args_dependency_files_;
  ItemDefinedCallback item_defined_callback_;
  PrintCallback print_callback_;
  Args* args_ = nullptr;
};

#endif  // MODEL_BUILD_SETTINGS_H_
