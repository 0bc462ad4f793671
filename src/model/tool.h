#ifndef MODEL_TOOL_H_
#define MODEL_TOOL_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/label.h"
#include "model/substitution_list.h"
#include "model/substitution_pattern.h"
#include "model/substitution_type.h"
#include "model/value_extractors.h"

class CTool;
class Err;
class GeneralTool;
class ParseNode;
class Pool;
class RustTool;
class Scope;
class Toolchain;
class Value;

// A reference to a pool by label; the builder fills in the pool.
using LabelPoolPair = LabelPtrPair<Pool>;

// One kind of build step of a toolchain, read from a tool() block: the
// command that becomes a Ninja rule, the outputs of the step and the rule's
// settings. A tool is filled on the worker thread that runs its toolchain's
// build file, completed when the toolchain stores it, and only read after.
class Tool {
 public:
  // The tool names. A tool keeps a pointer to one of these arrays, and names
  // are compared by that pointer, never by text, once a tool is created.
  static constexpr char kToolNone[] = "";
  static constexpr char kToolCc[] = "cc";
  static constexpr char kToolCxx[] = "cxx";
  static constexpr char kToolObjC[] = "objc";
  static constexpr char kToolObjCxx[] = "objcxx";
  static constexpr char kToolRc[] = "rc";
  static constexpr char kToolAsm[] = "asm";
  static constexpr char kToolAlink[] = "alink";
  static constexpr char kToolSolink[] = "solink";
  static constexpr char kToolSolinkModule[] = "solink_module";
  static constexpr char kToolLink[] = "link";
  static constexpr char kToolAction[] = "action";
  static constexpr char kToolStamp[] = "stamp";
  static constexpr char kToolCopy[] = "copy";
  static constexpr char kToolCopyBundleData[] = "copy_bundle_data";
  static constexpr char kToolCompileXCAssets[] = "compile_xcassets";
  static constexpr char kToolRustBin[] = "rust_bin";
  static constexpr char kToolRustCdylib[] = "rust_cdylib";
  static constexpr char kToolRustDylib[] = "rust_dylib";
  static constexpr char kToolRustMacro[] = "rust_macro";
  static constexpr char kToolRustRlib[] = "rust_rlib";
  static constexpr char kToolRustStaticlib[] = "rust_staticlib";

  virtual ~Tool();

  Tool(const Tool&) = delete;
  Tool& operator=(const Tool&) = delete;

  // Creates the tool named `name` and reads its variables from `scope`, the
  // executed block of the tool() call `function` inside the definition of
  // `toolchain`. Every variable read is marked used. Null with `err` set for
  // an unknown name or a bad variable.
  static std::unique_ptr<Tool> CreateTool(const ParseNode* function,
                                          std::string_view name, Scope* scope,
                                          const Toolchain* toolchain, Err* err);

  // Whether `name` is one of this kind's name constants.
  virtual bool ValidateName(const char* name) const = 0;

  // Ends the set-up: marks the tool complete and gathers the placeholders
  // its patterns use.
  virtual void SetComplete() = 0;

  // Whether this tool accepts `type` in its patterns.
  virtual bool ValidateSubstitution(const SubstitutionType* type) const = 0;

  // The tool as its kind, or null when it is another kind.
  virtual CTool* AsC();
  virtual const CTool* AsC() const;
  virtual GeneralTool* AsGeneral();
  virtual const GeneralTool* AsGeneral() const;
  virtual RustTool* AsRust();
  virtual const RustTool* AsRust() const;

  // The tool() call that defined the tool; not owned.
  const ParseNode* defined_from() const { return defined_from_; }
  void set_defined_from(const ParseNode* node) { defined_from_ = node; }

  // One of the name constants.
  const char* name() const { return name_; }

  const SubstitutionPattern& command() const { return command_; }
  void set_command(SubstitutionPattern command);

  const std::string& command_launcher() const { return command_launcher_; }
  void set_command_launcher(std::string launcher);

  // Empty or beginning with '.'.
  const std::string& default_output_extension() const {
    return default_output_extension_;
  }
  void set_default_output_extension(std::string extension);

  const SubstitutionPattern& default_output_dir() const {
    return default_output_dir_;
  }
  void set_default_output_dir(SubstitutionPattern dir);

  const SubstitutionPattern& depfile() const { return depfile_; }
  void set_depfile(SubstitutionPattern depfile);

  const SubstitutionPattern& description() const { return description_; }
  void set_description(SubstitutionPattern description);

  // The prefixes the flag writers put before frameworks, framework
  // directories, libraries, library directories and linker arguments.
  const std::string& framework_switch() const { return framework_switch_; }
  void set_framework_switch(std::string s);
  const std::string& framework_dir_switch() const {
    return framework_dir_switch_;
  }
  void set_framework_dir_switch(std::string s);
  const std::string& lib_switch() const { return lib_switch_; }
  void set_lib_switch(std::string s);
  const std::string& lib_dir_switch() const { return lib_dir_switch_; }
  void set_lib_dir_switch(std::string s);
  const std::string& linker_arg() const { return linker_arg_; }
  void set_linker_arg(std::string s);

  const SubstitutionList& outputs() const { return outputs_; }
  void set_outputs(SubstitutionList outputs);

  const SubstitutionList& runtime_outputs() const { return runtime_outputs_; }
  void set_runtime_outputs(SubstitutionList outputs);

  const std::string& output_prefix() const { return output_prefix_; }
  void set_output_prefix(std::string prefix);

  bool restat() const { return restat_; }
  void set_restat(bool restat);

  const SubstitutionPattern& rspfile() const { return rspfile_; }
  void set_rspfile(SubstitutionPattern rspfile);

  const SubstitutionPattern& rspfile_content() const {
    return rspfile_content_;
  }
  void set_rspfile_content(SubstitutionPattern content);

  // A null label means no pool. The builder fills in the pool after the
  // tool is complete.
  const LabelPoolPair& pool() const { return pool_; }
  void set_pool(LabelPoolPair pool) { pool_ = std::move(pool); }

  bool complete() const { return complete_; }

  // The placeholders the tool's patterns use, each once, in
  // SubstitutionTypeLess() order; filled by SetComplete().
  const SubstitutionTypes& required_types() const { return required_types_; }

 protected:
  // `name` must be one of the name constants.
  explicit Tool(const char* name);

  // Reads the variables every kind has.
  bool ReadCommonVariables(Scope* scope, const Toolchain* toolchain, Err* err);

  // Reads the optional string pattern `var` into `field`; absent leaves it.
  bool ReadPatternVariable(Scope* scope, std::string_view var,
                           SubstitutionPattern* field, Err* err);

  // Reads the optional list "outputs" into outputs(). Absent or empty is an
  // error when `required`. Every placeholder must pass `allowed`.
  bool ReadOutputsPatternList(Scope* scope, bool required,
                              SubstitutionTypePredicate allowed, Err* err);

  // True when every type passes ValidateSubstitution(); otherwise sets `err`
  // at `origin` for the first that does not.
  bool CheckSubstitutionsAllowed(const SubstitutionTypes& types,
                                 const Value& origin, Err* err) const;

  // The part of SetComplete() every kind shares.
  void SetToolComplete();

  // Adds the placeholders of `pattern` to required_types().
  void AddRequiredTypes(const SubstitutionPattern& pattern);

 private:
  const ParseNode* defined_from_ = nullptr;
  const char* name_;
  SubstitutionPattern command_;
  std::string command_launcher_;
  std::string default_output_extension_;
  SubstitutionPattern default_output_dir_;
  SubstitutionPattern depfile_;
  SubstitutionPattern description_;
  std::string framework_switch_;
  std::string framework_dir_switch_;
  std::string lib_switch_;
  std::string lib_dir_switch_;
  std::string linker_arg_;
  SubstitutionList outputs_;
  SubstitutionList runtime_outputs_;
  std::string output_prefix_;
  bool restat_ = false;
  SubstitutionPattern rspfile_;
  SubstitutionPattern rspfile_content_;
  LabelPoolPair pool_;
  bool complete_ = false;
  SubstitutionTypes required_types_;
};

// The placeholders every kind of tool accepts: the literal, "{{output}}",
// "{{label}}", "{{label_name}}", the root and target directories and
// "{{target_output_name}}".
bool IsValidToolSubstitution(const SubstitutionType* type);

// Whether one of `patterns` equals `pattern`: range by range the same type
// and the same literal text.
bool PatternListContains(const std::vector<SubstitutionPattern>& patterns,
                         const SubstitutionPattern& pattern);

#endif  // MODEL_TOOL_H_
