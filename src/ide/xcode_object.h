#ifndef IDE_XCODE_OBJECT_H_
#define IDE_XCODE_OBJECT_H_

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The objects of an Xcode project file (project.pbxproj, an old-style
// property list) and their printing. The project owns the whole tree; objects
// name each other by their ids, which are derived from names and visit order
// so that regenerating an unchanged build gives the same file.

// The class of an object; the numbers follow the alphabetical order of the
// isa names, which is also the order of the file's sections.
enum class PBXObjectClass {
  PBXAggregateTarget = 0,
  PBXBuildFile,
  PBXContainerItemProxy,
  PBXFileReference,
  PBXFrameworksBuildPhase,
  PBXGroup,
  PBXNativeTarget,
  PBXProject,
  PBXShellScriptBuildPhase,
  PBXSourcesBuildPhase,
  PBXTargetDependency,
  XCBuildConfiguration,
  XCConfigurationList,
};

// The isa name of a class.
const char* ToString(PBXObjectClass cls);

// Whether a source file's build file asks the compiler for its help text
// (which makes Xcode treat the file as a test source without compiling it).
enum class PbxCompilerFlags {
  None = 0,
  Help = 1,
};

// Setting name -> value, in byte order of the names.
using PBXAttributes = std::map<std::string, std::string>;

class PBXObject;

// Walks every object of a tree once (see PBXObject::Visit).
class PBXObjectVisitor {
 public:
  virtual ~PBXObjectVisitor();
  virtual void Visit(PBXObject* object) = 0;
};

// The read-only form of PBXObjectVisitor.
class PBXObjectVisitorConst {
 public:
  virtual ~PBXObjectVisitorConst();
  virtual void Visit(const PBXObject* object) = 0;
};

// The base of every object of the file.
class PBXObject {
 public:
  PBXObject();
  virtual ~PBXObject();
  PBXObject(const PBXObject&) = delete;
  PBXObject& operator=(const PBXObject&) = delete;

  // 24 upper-case hexadecimal digits once ids are assigned, empty before.
  const std::string& id() const { return id_; }
  void SetId(std::string id) { id_ = std::move(id); }

  // How other objects name this one: the id, then the comment in /* */
  // (with any "*/" inside it broken up).
  std::string Reference() const;

  virtual PBXObjectClass Class() const = 0;
  virtual std::string Name() const = 0;
  // The text shown after the id; Name() unless a class says otherwise.
  virtual std::string Comment() const;
  // Calls the visitor with this object, then with what it owns, in a fixed
  // order.
  virtual void Visit(PBXObjectVisitor& visitor);
  virtual void Visit(PBXObjectVisitorConst& visitor) const;
  // Writes the object's entry of the "objects" dictionary at `indent` tabs.
  virtual void Print(std::ostream& out, unsigned indent) const = 0;

 private:
  std::string id_;
};

class PBXBuildPhase : public PBXObject {};

class PBXFileReference;
class PBXProject;
class PBXSourcesBuildPhase;
class PBXTargetDependency;
class XCBuildConfiguration;
class XCConfigurationList;

// The base of aggregate and native targets.
class PBXTarget : public PBXObject {
 public:
  // Gives the target a configuration list of one configuration and, when
  // `shell_script` is not empty, a phase that runs it.
  PBXTarget(const std::string& name, const std::string& shell_script,
            const std::string& config_name, const PBXAttributes& attributes);
  ~PBXTarget() override;

  void AddDependency(std::unique_ptr<PBXTargetDependency> dependency);

  const std::vector<std::unique_ptr<PBXBuildPhase>>& build_phases() const {
    return build_phases_;
  }
  const std::vector<std::unique_ptr<PBXTargetDependency>>& dependencies()
      const {
    return dependencies_;
  }
  // Null for an aggregate target.
  PBXSourcesBuildPhase* source_build_phase() const {
    return source_build_phase_;
  }
  const XCConfigurationList* configurations() const {
    return configurations_.get();
  }

  std::string Name() const override;
  void Visit(PBXObjectVisitor& visitor) override;
  void Visit(PBXObjectVisitorConst& visitor) const override;

 protected:
  std::unique_ptr<XCConfigurationList> configurations_;
  std::vector<std::unique_ptr<PBXBuildPhase>> build_phases_;
  std::vector<std::unique_ptr<PBXTargetDependency>> dependencies_;
  PBXSourcesBuildPhase* source_build_phase_ = nullptr;
  std::string name_;
};

// A target without product that only runs its script.
class PBXAggregateTarget : public PBXTarget {
 public:
  PBXAggregateTarget(const std::string& name, const std::string& shell_script,
                     const std::string& config_name,
                     const PBXAttributes& attributes);
  ~PBXAggregateTarget() override;

  PBXObjectClass Class() const override;
  void Print(std::ostream& out, unsigned indent) const override;
};

// A source file's entry in a "Sources" phase.
class PBXBuildFile : public PBXObject {
 public:
  PBXBuildFile(const PBXFileReference* file_reference,
               const PBXSourcesBuildPhase* build_phase,
               PbxCompilerFlags compiler_flag);
  ~PBXBuildFile() override;

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  const PBXFileReference* file_reference_;
  const PBXSourcesBuildPhase* build_phase_;
  PbxCompilerFlags compiler_flag_;
};

// The link from a target dependency to the target it depends on.
class PBXContainerItemProxy : public PBXObject {
 public:
  PBXContainerItemProxy(const PBXProject* project, const PBXTarget* target);
  ~PBXContainerItemProxy() override;

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  const PBXProject* project_;
  const PBXTarget* target_;
};

// A file: a source file in the navigator, or a product (with an explicit
// type) in the build products directory.
class PBXFileReference : public PBXObject {
 public:
  PBXFileReference(const std::string& name, const std::string& path,
                   const std::string& type);
  ~PBXFileReference() override;

  const std::string& path() const { return path_; }

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  std::string name_;
  std::string path_;
  std::string type_;
};

// The always empty link phase of a native target.
class PBXFrameworksBuildPhase : public PBXBuildPhase {
 public:
  PBXFrameworksBuildPhase();
  ~PBXFrameworksBuildPhase() override;

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Print(std::ostream& out, unsigned indent) const override;
};

// A folder of the navigator.
class PBXGroup : public PBXObject {
 public:
  explicit PBXGroup(const std::string& path = std::string(),
                    const std::string& name = std::string());
  ~PBXGroup() override;

  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<PBXObject>>& children() const {
    return children_;
  }

  // Whether the path is printed (only the group of the source root has it).
  void set_is_source(bool is_source) { is_source_ = is_source; }
  // Whether new children are put in group order (groups first, then by
  // name) instead of being appended.
  void set_autosorted(bool autosorted) { autosorted_ = autosorted; }

  // Takes the child and returns it.
  PBXObject* AddChild(std::unique_ptr<PBXObject> child);

  // The reference of the file at `source_path`, under the groups that the
  // "/"-separated `navigator_path` names, each created on first use.
  PBXFileReference* AddSourceFile(const std::string& navigator_path,
                                  const std::string& source_path);

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Visit(PBXObjectVisitor& visitor) override;
  void Visit(PBXObjectVisitorConst& visitor) const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  std::vector<std::unique_ptr<PBXObject>> children_;
  std::string name_;
  std::string path_;
  bool is_source_ = false;
  bool autosorted_ = true;
};

// A target that builds a product: an application, a bundle, a tool.
class PBXNativeTarget : public PBXTarget {
 public:
  // Adds the "Sources" and "Frameworks" phases after the script's.
  PBXNativeTarget(const std::string& name, const std::string& shell_script,
                  const std::string& config_name,
                  const PBXAttributes& attributes,
                  const std::string& product_type,
                  const std::string& product_name,
                  const PBXFileReference* product_reference);
  ~PBXNativeTarget() override;

  // Adds the file to the "Sources" phase.
  void AddFileForIndexing(const PBXFileReference* file_reference,
                          PbxCompilerFlags compiler_flag);

  PBXObjectClass Class() const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  const PBXFileReference* product_reference_;
  std::string product_type_;
  std::string product_name_;
};

// The root object: groups, targets and the project's configuration.
class PBXProject : public PBXObject {
 public:
  // `source_path` is the source root relative to the build directory.
  PBXProject(const std::string& name, const std::string& config_name,
             const std::string& source_path, const PBXAttributes& attributes);
  ~PBXProject() override;

  const std::string& config_name() const { return config_name_; }
  const PBXGroup* main_group() const { return main_group_.get(); }
  const std::vector<std::unique_ptr<PBXTarget>>& targets() const {
    return targets_;
  }

  // Adds the file under the "Source" group and, when it is compiled
  // (c, cc, cpp, cxx, m, mm), to `target`'s "Sources" phase.
  void AddSourceFile(const std::string& navigator_path,
                     const std::string& source_path,
                     PbxCompilerFlags compiler_flag, PBXNativeTarget* target);
  // AddSourceFile() for the "sources" target that makes Xcode index every
  // file; the target is made on first use.
  void AddSourceFileToIndexingTarget(const std::string& navigator_path,
                                     const std::string& source_path,
                                     PbxCompilerFlags compiler_flag);
  void AddAggregateTarget(const std::string& name,
                          const std::string& shell_script);
  // A target whose product is `output_name` (relative to the build
  // directory). `type` is the product's file type, or empty to take it from
  // the output's extension.
  PBXNativeTarget* AddNativeTarget(const std::string& name,
                                   const std::string& type,
                                   const std::string& output_name,
                                   const std::string& product_type,
                                   const std::string& output_dir,
                                   const std::string& shell_script,
                                   const PBXAttributes& extra_attributes);

  PBXObjectClass Class() const override;
  std::string Name() const override;
  std::string Comment() const override;
  void Visit(PBXObjectVisitor& visitor) override;
  void Visit(PBXObjectVisitorConst& visitor) const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  PBXAttributes attributes_;
  std::unique_ptr<XCConfigurationList> configurations_;
  std::unique_ptr<PBXGroup> main_group_;
  std::string project_dir_path_;
  std::string project_root_;
  std::vector<std::unique_ptr<PBXTarget>> targets_;
  std::string name_;
  std::string config_name_;

  PBXGroup* sources_ = nullptr;
  PBXGroup* products_ = nullptr;
  PBXNativeTarget* target_for_indexing_ = nullptr;
};

// A build phase that runs a shell script.
class PBXShellScriptBuildPhase : public PBXBuildPhase {
 public:
  PBXShellScriptBuildPhase(const std::string& name,
                           const std::string& shell_script);
  ~PBXShellScriptBuildPhase() override;

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  std::string name_;
  std::string shell_script_;
};

// The "Sources" phase of a native target.
class PBXSourcesBuildPhase : public PBXBuildPhase {
 public:
  PBXSourcesBuildPhase();
  ~PBXSourcesBuildPhase() override;

  void AddBuildFile(std::unique_ptr<PBXBuildFile> build_file);

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Visit(PBXObjectVisitor& visitor) override;
  void Visit(PBXObjectVisitorConst& visitor) const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  std::vector<std::unique_ptr<PBXBuildFile>> files_;
};

// One target's dependency on another (a test bundle on its host).
class PBXTargetDependency : public PBXObject {
 public:
  PBXTargetDependency(const PBXTarget* target,
                      std::unique_ptr<PBXContainerItemProxy> container);
  ~PBXTargetDependency() override;

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Visit(PBXObjectVisitor& visitor) override;
  void Visit(PBXObjectVisitorConst& visitor) const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  const PBXTarget* target_;
  std::unique_ptr<PBXContainerItemProxy> container_;
};

// One named configuration with its build settings.
class XCBuildConfiguration : public PBXObject {
 public:
  XCBuildConfiguration(const std::string& name,
                       const PBXAttributes& attributes);
  ~XCBuildConfiguration() override;

  const PBXAttributes& attributes() const { return attributes_; }

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  PBXAttributes attributes_;
  std::string name_;
};

// The configurations of a project or a target (always exactly one here).
class XCConfigurationList : public PBXObject {
 public:
  XCConfigurationList(const std::string& name, const PBXAttributes& attributes,
                      const PBXObject* owner_reference);
  ~XCConfigurationList() override;

  const std::vector<std::unique_ptr<XCBuildConfiguration>>& configurations()
      const {
    return configurations_;
  }

  PBXObjectClass Class() const override;
  std::string Name() const override;
  void Visit(PBXObjectVisitor& visitor) override;
  void Visit(PBXObjectVisitorConst& visitor) const override;
  void Print(std::ostream& out, unsigned indent) const override;

 private:
  std::vector<std::unique_ptr<XCBuildConfiguration>> configurations_;
  const PBXObject* owner_reference_;
};

// Gives every object of the tree its id: the first 12 bytes of the SHA-1 of
// "<seed> <name> <counter>", the remaining 8 folded in by XOR, in hex. The
// counter follows the visit order, so equal names still get distinct ids.
class PBXObjectIdVisitor : public PBXObjectVisitor {
 public:
  explicit PBXObjectIdVisitor(std::string seed);
  ~PBXObjectIdVisitor() override;

  void Visit(PBXObject* object) override;

 private:
  std::string seed_;
  uint64_t counter_ = 0;
};

// Gathers every object of the tree by class, for the file's sections.
class PBXObjectCollectVisitor : public PBXObjectVisitorConst {
 public:
  PBXObjectCollectVisitor();
  ~PBXObjectCollectVisitor() override;

  void Visit(const PBXObject* object) override;

  const std::map<PBXObjectClass, std::vector<const PBXObject*>>& objects()
      const {
    return objects_;
  }

 private:
  std::map<PBXObjectClass, std::vector<const PBXObject*>> objects_;
};

// A string as the file writes it: bare when it is made only of letters,
// digits, "$", ".", "/" and "_" (and is neither empty nor holds "___"),
// otherwise quoted with C-like escapes.
std::string EncodePbxprojString(std::string_view value);

// The Xcode file type of a file name by its extension; "text" when it has
// none or an unknown one.
const char* GetXcodeFileType(std::string_view file_name);

// Sorts objects by id, in byte order.
void SortObjectsById(std::vector<const PBXObject*>* objects);

// The whole project.pbxproj text of a project whose ids are assigned.
std::string PrintPbxprojFile(const PBXProject& project);

#endif  // IDE_XCODE_OBJECT_H_
