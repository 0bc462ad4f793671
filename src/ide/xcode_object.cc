/*
 * Builds the object tree of an Xcode project and prints it as the text of a pbxproj file.
 * PBXProject owns its groups, targets and configurations, and these own what is below them; links
 * across the tree, such as from a build file to its file reference, are plain pointers. Files and
 * targets are added first, then a walk with PBXObjectIdVisitor gives the objects their ids, and
 * then PrintPbxprojFile() collects them by class and prints them. The ids have to be set before
 * printing, because objects refer to each other by id. They also depend on the order of the walk,
 * so a change to a Visit() method changes them.
 */
#include "ide/xcode_object.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "base/sha1.h"

namespace {

// How a property is laid out: each on its own line after `level` tabs, or
// all on one line separated by spaces.
struct PbxPrintStyle {
  // When this is set no tabs are written, so level has no effect.
  bool one_line = false;
  unsigned level = 0;
};

// Extensions are stored without the dot and compared byte for byte, so "H" does not match "h". A
// new entry has to go in its sorted place, with a prefix before the longer word, as xcdatamodel
// stands before xcdatamodeld.
struct FileTypeEntry {
  std::string_view extension;
  const char* type;
};

// Sorted by extension for the binary search.
constexpr FileTypeEntry kFileTypes[] = {
    {"a", "archive.ar"},
    {"app", "wrapper.application"},
    {"appex", "wrapper.app-extension"},
    {"bdic", "file"},
    {"bundle", "wrapper.cfbundle"},
    {"c", "sourcecode.c.c"},
    {"cc", "sourcecode.cpp.cpp"},
    {"cpp", "sourcecode.cpp.cpp"},
    {"css", "text.css"},
    {"cxx", "sourcecode.cpp.cpp"},
    {"dylib", "compiled.mach-o.dylib"},
    {"framework", "wrapper.framework"},
    {"h", "sourcecode.c.h"},
    {"hxx", "sourcecode.cpp.h"},
    {"icns", "image.icns"},
    {"java", "sourcecode.java"},
    {"js", "sourcecode.javascript"},
    {"kext", "wrapper.kext"},
    {"m", "sourcecode.c.objc"},
    {"mm", "sourcecode.cpp.objcpp"},
    {"nib", "wrapper.nib"},
    {"o", "compiled.mach-o.objfile"},
    {"pdf", "image.pdf"},
    {"pl", "text.script.perl"},
    {"plist", "text.plist.xml"},
    {"pm", "text.script.perl"},
    {"png", "image.png"},
    {"py", "text.script.python"},
    {"quill", "sourcecode"},
    {"r", "sourcecode.rez"},
    {"rez", "sourcecode.rez"},
    {"s", "sourcecode.asm"},
    {"storyboard", "file.storyboard"},
    {"strings", "text.plist.strings"},
    {"swift", "sourcecode.swift"},
    {"ttf", "file"},
    {"xcassets", "folder.assetcatalog"},
    {"xcconfig", "text.xcconfig"},
    {"xcdatamodel", "wrapper.xcdatamodel"},
    {"xcdatamodeld", "wrapper.xcdatamodeld"},
    {"xib", "file.xib"},
    {"y", "sourcecode.yacc"},
};

// The extension of a name ("" after a final "."), or nothing when a path
// separator or the start comes before any ".".
std::optional<std::string_view> FindExtension(std::string_view name) {
  // Scans from the end, so the last dot counts. In "main.cc" the dot is at index 4, found when i
  // is 5, and substr(5) gives "cc". In "v1.2/README" the slash is met first, so the dot in the
  // directory is not taken for the start of an extension.
  for (size_t i = name.size(); i > 0; --i) {
    char c = name[i - 1];
    if (c == '.') return name.substr(i);
    if (c == '/' || c == '\\') break;
  }
  return std::nullopt;
}

// Decides which files PBXProject::AddSourceFile() puts in a target's sources phase. The match is
// exact, so headers, "s" and "swift" files, and upper-case forms such as "CC" are left out.
bool IsCompiledExtension(std::string_view path) {
  std::optional<std::string_view> ext = FindExtension(path);
  if (!ext) return false;
  for (std::string_view compiled : {"c", "cc", "cpp", "cxx", "m", "mm"}) {
    if (*ext == compiled) return true;
  }
  return false;
}

// The bytes that may stand in the file without quotes. The ranges are spelled out so that the
// answer does not depend on the locale. A space, '-', '<' and bytes above 127 are outside them and
// force quotes, so "<group>" is written quoted.
bool IsBareByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '$' || c == '.' || c == '/' || c == '_';
}

void WriteTabs(std::ostream& out, unsigned count) {
  for (unsigned i = 0; i < count; ++i) out << '\t';
}

// Goes with Separator(): a property begins with its tabs and ends with a line break, or begins
// with nothing and ends with a space.
void WritePrefix(std::ostream& out, const PbxPrintStyle& style) {
  if (!style.one_line) WriteTabs(out, style.level);
}

const char* Separator(const PbxPrintStyle& style) {
  return style.one_line ? " " : "\n";
}

// A single string looks the same in both styles, so the style is taken just to match the other
// overloads.
void PrintValue(std::ostream& out, const PbxPrintStyle&, const char* value) {
  out << EncodePbxprojString(value);
}

// Entries sit one tab deeper than the property and the closing brace returns to the property's
// level. On one line the result reads { COMPILER_FLAGS = "--help"; }.
void PrintValue(std::ostream& out, const PbxPrintStyle& style,
                const PBXAttributes& values) {
  out << "{" << Separator(style);
  for (const auto& [key, value] : values) {
    if (!style.one_line) WriteTabs(out, style.level + 1);
    // Keys such as CODE_SIGN_IDENTITY[sdk=iphoneos*] need quotes as much as
    // values do.
    out << EncodePbxprojString(key) << " = " << EncodePbxprojString(value)
        << ";" << Separator(style);
  }
  if (!style.one_line) WriteTabs(out, style.level);
  out << "}";
}

// Writes references, not the objects themselves; their bodies are printed in the section of their
// class. The last element has a comma too, and an empty list still gets its pair of parentheses.
template <typename T>
void PrintValue(std::ostream& out, const PbxPrintStyle& style,
                const std::vector<std::unique_ptr<T>>& objects) {
  out << "(" << Separator(style);
  for (const auto& object : objects) {
    if (!style.one_line) WriteTabs(out, style.level + 1);
    out << object->Reference() << "," << Separator(style);
  }
  if (!style.one_line) WriteTabs(out, style.level);
  out << ")";
}

// The PrintProperty() overloads are told apart by the type of the value, and each ends the
// property with a semicolon and the style's separator.
template <typename T>
void PrintProperty(std::ostream& out, const PbxPrintStyle& style,
                   const char* name,
                   const std::vector<std::unique_ptr<T>>& objects) {
  WritePrefix(out, style);
  out << name << " = ";
  PrintValue(out, style, objects);
  out << ";" << Separator(style);
}

void PrintProperty(std::ostream& out, const PbxPrintStyle& style,
                   const char* name, const PBXAttributes& values) {
  WritePrefix(out, style);
  out << name << " = ";
  PrintValue(out, style, values);
  out << ";" << Separator(style);
}

// String literals land here and not in the std::string overload, because decay to a pointer ranks
// above a user-defined conversion.
void PrintProperty(std::ostream& out, const PbxPrintStyle& style,
                   const char* name, const char* value) {
  WritePrefix(out, style);
  out << name << " = ";
  PrintValue(out, style, value);
  out << ";" << Separator(style);
}

// A literal 0 picks this overload as an exact match, although it could also convert to a null
// pointer for the pointer overloads.
void PrintProperty(std::ostream& out, const PbxPrintStyle& style,
                   const char* name, int value) {
  WritePrefix(out, style);
  out << name << " = " << value << ";" << Separator(style);
}

void PrintProperty(std::ostream& out, const PbxPrintStyle& style,
                   const char* name, const std::string& value) {
  WritePrefix(out, style);
  out << name << " = " << EncodePbxprojString(value) << ";" << Separator(style);
}

// The value must not be null, and its id has to be set already, since the reference is built from
// it.
void PrintProperty(std::ostream& out, const PbxPrintStyle& style,
                   const char* name, const PBXObject* value) {
  WritePrefix(out, style);
  out << name << " = " << value->Reference() << ";" << Separator(style);
}

// The Print() methods call this first, so isa leads the properties of an object.
void PrintIsaProperty(std::ostream& out, const PbxPrintStyle& style,
                      PBXObjectClass cls) {
  PrintProperty(out, style, "isa", ToString(cls));
}

// A list of plain strings, laid out like a list of objects.
void PrintStringListProperty(std::ostream& out, const PbxPrintStyle& style,
                             const char* name,
                             const std::vector<std::string>& values) {
  // Unlike object references, the strings go through EncodePbxprojString(). For an object printed
  // at indent 2 the property has three tabs, its strings four, and the closing parenthesis three
  // again.
  WritePrefix(out, style);
  out << name << " = (" << Separator(style);
  for (const std::string& value : values) {
    if (!style.one_line) WriteTabs(out, style.level + 1);
    out << EncodePbxprojString(value) << "," << Separator(style);
  }
  if (!style.one_line) WriteTabs(out, style.level);
  out << ");" << Separator(style);
}

// An object spread over several lines: the style for its properties.
PbxPrintStyle OpenMultiLine(std::ostream& out, const PBXObject& object,
                            unsigned indent) {
  // The returned style is one level deeper than the object. CloseMultiLine() must get the same
  // indent as this call, or the closing brace will not line up with the opening line.
  WriteTabs(out, indent);
  out << object.Reference() << " = {\n";
  return PbxPrintStyle{false, indent + 1};
}

void CloseMultiLine(std::ostream& out, unsigned indent) {
  WriteTabs(out, indent);
  out << "};\n";
}

// Nothing follows the brace, so the first property touches it, as in {isa = PBXBuildFile; and so
// on. The level in the returned style is not used.
PbxPrintStyle OpenOneLine(std::ostream& out, const PBXObject& object,
                          unsigned indent) {
  WriteTabs(out, indent);
  out << object.Reference() << " = {";
  return PbxPrintStyle{true, 0};
}

// The last property has already left a space, so the line ends in "; };".
void CloseOneLine(std::ostream& out) { out << "};\n"; }

// Stands in for lists that have to appear in the output but hold nothing. Its element type matters
// just for choosing the template.
const std::vector<std::unique_ptr<PBXObject>> kNoObjects;

}  // namespace

// The names are part of the file format: they are written as isa values and in the section
// headings. There is no default label, so a compiler can warn when an enumerator is added without
// a case; the return at the end is for values outside the enumeration.
const char* ToString(PBXObjectClass cls) {
  switch (cls) {
    case PBXObjectClass::PBXAggregateTarget:
      return "PBXAggregateTarget";
    case PBXObjectClass::PBXBuildFile:
      return "PBXBuildFile";
    case PBXObjectClass::PBXContainerItemProxy:
      return "PBXContainerItemProxy";
    case PBXObjectClass::PBXFileReference:
      return "PBXFileReference";
    case PBXObjectClass::PBXFrameworksBuildPhase:
      return "PBXFrameworksBuildPhase";
    case PBXObjectClass::PBXGroup:
      return "PBXGroup";
    case PBXObjectClass::PBXNativeTarget:
      return "PBXNativeTarget";
    case PBXObjectClass::PBXProject:
      return "PBXProject";
    case PBXObjectClass::PBXShellScriptBuildPhase:
      return "PBXShellScriptBuildPhase";
    case PBXObjectClass::PBXSourcesBuildPhase:
      return "PBXSourcesBuildPhase";
    case PBXObjectClass::PBXTargetDependency:
      return "PBXTargetDependency";
    case PBXObjectClass::XCBuildConfiguration:
      return "XCBuildConfiguration";
    case PBXObjectClass::XCConfigurationList:
      return "XCConfigurationList";
  }
  return "";
}

// Returns the value unchanged when it can stand bare, and otherwise in quotes with escapes.
// main.cc stays as it is, a b becomes "a b", and a quote inside the value gets a backslash. Three
// underscores in a row force quotes even though '_' itself is a bare byte.
std::string EncodePbxprojString(std::string_view value) {
  // The test for empty is needed because all_of() is true for an empty range. Without it an empty
  // value would print as nothing after the equals sign, instead of as a pair of quotes.
  bool bare = !value.empty() && value.find("___") == std::string_view::npos &&
              std::all_of(value.begin(), value.end(), [](char c) {
                return IsBareByte(static_cast<unsigned char>(c));
              });
  if (bare) return std::string(value);

  std::string result = "\"";
  for (char c : value) {
    // Where char is signed, the bytes of UTF-8 text are negative and would pass the test for
    // control characters below. As unsigned values they are 128 or more and are copied unchanged.
    unsigned char byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\\':
      case '"':
        result += '\\';
        result += c;
        break;
      case 7:
        result += "\\a";
        break;
      case 8:
        result += "\\b";
        break;
      case 9:
        result += "\\t";
        break;
      // Carriage return and line feed share one escape, so the output does not tell them apart.
      case 10:
      case 13:
        result += "\\n";
        break;
      case 11:
        result += "\\v";
        break;
      case 12:
        result += "\\f";
        break;
      default:
        // Control bytes without a short escape are written with four hex digits: 27 becomes
        // \U001b. That is six characters and a terminator, which fits the buffer of eight.
        if (byte < 32) {
          char buffer[8];
          std::snprintf(buffer, sizeof(buffer), "\\U%04x", byte);
          result += buffer;
        } else {
          result += c;
        }
    }
  }
  result += '"';
  return result;
}

// "text" is the answer both for a name without an extension and for an extension that is not in
// the table, so the result is never empty.
const char* GetXcodeFileType(std::string_view file_name) {
  std::optional<std::string_view> ext = FindExtension(file_name);
  if (!ext) return "text";
  auto it =
      std::lower_bound(std::begin(kFileTypes), std::end(kFileTypes), *ext,
                       [](const FileTypeEntry& entry, std::string_view key) {
                         return entry.extension < key;
                       });
  // lower_bound() finds the first entry not less than the key, which need not be equal to it:
  // "hpp" lands on "hxx". Hence the comparison, after the check for the end that a key such as "z"
  // reaches.
  if (it == std::end(kFileTypes) || it->extension != *ext) return "text";
  return it->type;
}

// Compares the ids as strings. Objects that have no id yet compare equal, and std::sort() then
// leaves their order open.
void SortObjectsById(std::vector<const PBXObject*>* objects) {
  std::sort(
      objects->begin(), objects->end(),
      [](const PBXObject* a, const PBXObject* b) { return a->id() < b->id(); });
}

std::string PrintPbxprojFile(const PBXProject& project) {
  PBXObjectCollectVisitor collector;
  // This walk just gathers pointers. The project is const here, so the ids must come from an
  // earlier walk with PBXObjectIdVisitor.
  project.Visit(collector);

  std::ostringstream out;
  out << "// !$*UTF8*$!\n"
      << "{\n"
      << "\tarchiveVersion = 1;\n"
      << "\tclasses = {\n"
      << "\t};\n"
      << "\tobjectVersion = 46;\n"
      << "\tobjects = {\n";
  // The sections follow the order of the collector's container, and within a section the objects
  // are ordered by id. The list is copied first because the binding is const and the sort works in
  // place.
  for (const auto& [cls, objects] : collector.objects()) {
    std::vector<const PBXObject*> sorted = objects;
    SortObjectsById(&sorted);
    out << "\n/* Begin " << ToString(cls) << " section */\n";
    for (const PBXObject* object : sorted) object->Print(out, 2);
    out << "/* End " << ToString(cls) << " section */\n";
  }
  out << "\t};\n"
      << "\trootObject = " << project.Reference() << ";\n"
      << "}\n";
  return out.str();
}

// PBXObjectVisitor ----------------------------------------------------------

PBXObjectVisitor::~PBXObjectVisitor() = default;
PBXObjectVisitorConst::~PBXObjectVisitorConst() = default;

// PBXObject -----------------------------------------------------------------

PBXObject::PBXObject() = default;
PBXObject::~PBXObject() = default;

// The form used both where an object is defined and where others point to it: the id, then the
// comment for human readers. With an empty comment the id stands alone, as for the product
// references that PBXProject creates with an empty name.
std::string PBXObject::Reference() const {
  std::string comment = Comment();
  if (comment.empty()) return id_;
  // Names come from labels, which may hold "*/"; that would end the comment
  // early and leave the rest of the name as file syntax.
  for (size_t pos = comment.find("*/"); pos != std::string::npos;
       pos = comment.find("*/", pos + 3))
    comment.replace(pos, 2, "* /");
  return id_ + " /* " + comment + " */";
}

// PBXProject overrides this, so its comment differs from its name.
std::string PBXObject::Comment() const { return Name(); }

// Hands over just the object itself. Classes that own other objects call this first and then pass
// the visitor on, so an owner is visited before what it owns.
void PBXObject::Visit(PBXObjectVisitor& visitor) { visitor.Visit(this); }

// The overloads for const objects have to reach the same objects as the others. Ids are given
// through the non-const walk and printing collects through this one, so a child missing from one
// of them would lack an id or be left out of the file.
void PBXObject::Visit(PBXObjectVisitorConst& visitor) const {
  visitor.Visit(this);
}

// PBXTarget -----------------------------------------------------------------

PBXTarget::PBXTarget(const std::string& name, const std::string& shell_script,
                     const std::string& config_name,
                     const PBXAttributes& attributes)
    : configurations_(
          std::make_unique<XCConfigurationList>(config_name, attributes, this)),
      name_(name) {
  // The script phase goes in before the phases that a derived class adds, so it is first in the
  // list. An empty script adds no phase. The configuration list above receives this while the
  // target is still being built, which works because its constructor just stores the pointer.
  if (!shell_script.empty()) {
    build_phases_.push_back(std::make_unique<PBXShellScriptBuildPhase>(
        "Action \"Compile and copy " + name + " via ninja\"", shell_script));
  }
}

PBXTarget::~PBXTarget() = default;

void PBXTarget::AddDependency(std::unique_ptr<PBXTargetDependency> dependency) {
  dependencies_.push_back(std::move(dependency));
}

std::string PBXTarget::Name() const { return name_; }

// The order of configurations, dependencies and phases feeds the counter in PBXObjectIdVisitor, so
// swapping them would change the ids.
void PBXTarget::Visit(PBXObjectVisitor& visitor) {
  PBXObject::Visit(visitor);
  configurations_->Visit(visitor);
  for (const auto& dependency : dependencies_) dependency->Visit(visitor);
  for (const auto& phase : build_phases_) phase->Visit(visitor);
}

void PBXTarget::Visit(PBXObjectVisitorConst& visitor) const {
  PBXObject::Visit(visitor);
  configurations_->Visit(visitor);
  for (const auto& dependency : dependencies_) dependency->Visit(visitor);
  for (const auto& phase : build_phases_) phase->Visit(visitor);
}

// PBXAggregateTarget --------------------------------------------------------

PBXAggregateTarget::PBXAggregateTarget(const std::string& name,
                                       const std::string& shell_script,
                                       const std::string& config_name,
                                       const PBXAttributes& attributes)
    : PBXTarget(name, shell_script, config_name, attributes) {}

PBXAggregateTarget::~PBXAggregateTarget() = default;

PBXObjectClass PBXAggregateTarget::Class() const {
  return PBXObjectClass::PBXAggregateTarget;
}

// An aggregate target has no product of its own, so the target's name also serves as the product
// name.
void PBXAggregateTarget::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "buildConfigurationList", configurations_.get());
  PrintProperty(out, style, "buildPhases", build_phases_);
  PrintProperty(out, style, "dependencies", kNoObjects);
  PrintProperty(out, style, "name", name_);
  PrintProperty(out, style, "productName", name_);
  CloseMultiLine(out, indent);
}

// PBXBuildFile --------------------------------------------------------------

PBXBuildFile::PBXBuildFile(const PBXFileReference* file_reference,
                           const PBXSourcesBuildPhase* build_phase,
                           PbxCompilerFlags compiler_flag)
    : file_reference_(file_reference),
      build_phase_(build_phase),
      compiler_flag_(compiler_flag) {}

PBXBuildFile::~PBXBuildFile() = default;

PBXObjectClass PBXBuildFile::Class() const {
  return PBXObjectClass::PBXBuildFile;
}

// Gives names such as "main.cc in Sources", which appear in the comments and go into the id. Both
// pointers must still be valid whenever the name is asked for.
std::string PBXBuildFile::Name() const {
  return file_reference_->Name() + " in " + build_phase_->Name();
}

void PBXBuildFile::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenOneLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "fileRef", file_reference_);
  // The settings property is written for this one flag value; with other values the build file has
  // just isa and fileRef.
  if (compiler_flag_ == PbxCompilerFlags::Help) {
    PrintProperty(out, style, "settings",
                  PBXAttributes{{"COMPILER_FLAGS", "--help"}});
  }
  CloseOneLine(out);
}

// PBXContainerItemProxy -----------------------------------------------------

PBXContainerItemProxy::PBXContainerItemProxy(const PBXProject* project,
                                             const PBXTarget* target)
    : project_(project), target_(target) {}

PBXContainerItemProxy::~PBXContainerItemProxy() = default;

PBXObjectClass PBXContainerItemProxy::Class() const {
  return PBXObjectClass::PBXContainerItemProxy;
}

std::string PBXContainerItemProxy::Name() const {
  return "PBXContainerItemProxy";
}

// The proxy points to the project and the target without owning them. The target is written twice,
// once as a reference by id and once as its plain name.
void PBXContainerItemProxy::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenOneLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "containerPortal", project_);
  PrintProperty(out, style, "proxyType", 1);
  PrintProperty(out, style, "remoteGlobalIDString", target_);
  PrintProperty(out, style, "remoteInfo", target_->Name());
  CloseOneLine(out);
}

// PBXFileReference ----------------------------------------------------------

PBXFileReference::PBXFileReference(const std::string& name,
                                   const std::string& path,
                                   const std::string& type)
    : name_(name), path_(path), type_(type) {}

PBXFileReference::~PBXFileReference() = default;

PBXObjectClass PBXFileReference::Class() const {
  return PBXObjectClass::PBXFileReference;
}

std::string PBXFileReference::Name() const { return name_; }

// An empty type_ means a source file: its type is looked up from the name and its path is relative
// to the enclosing group. A type that is set means a build product, which is kept out of the index
// and placed under BUILT_PRODUCTS_DIR.
void PBXFileReference::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenOneLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  if (!type_.empty()) {
    PrintProperty(out, style, "explicitFileType", type_);
    PrintProperty(out, style, "includeInIndex", 0);
  } else {
    // The lookup uses the name, not the path, so the name has to carry the extension. Names ending
    // in .quill get their table entry as an explicit type, the rest as the last known one.
    std::optional<std::string_view> ext = FindExtension(name_);
    const char* property =
        ext && *ext == "quill" ? "explicitFileType" : "lastKnownFileType";
    PrintProperty(out, style, property, GetXcodeFileType(name_));
  }
  // Products are created with an empty name, so for them the path alone is written.
  if (!name_.empty()) PrintProperty(out, style, "name", name_);
  PrintProperty(out, style, "path", path_);
  PrintProperty(out, style, "sourceTree",
                type_.empty() ? "<group>" : "BUILT_PRODUCTS_DIR");
  CloseOneLine(out);
}

// PBXFrameworksBuildPhase ---------------------------------------------------

PBXFrameworksBuildPhase::PBXFrameworksBuildPhase() = default;
PBXFrameworksBuildPhase::~PBXFrameworksBuildPhase() = default;

PBXObjectClass PBXFrameworksBuildPhase::Class() const {
  return PBXObjectClass::PBXFrameworksBuildPhase;
}

std::string PBXFrameworksBuildPhase::Name() const { return "Frameworks"; }

void PBXFrameworksBuildPhase::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "buildActionMask", 0x7fffffff);
  // This phase has no files of its own, but the property is still written as an empty list.
  PrintProperty(out, style, "files", kNoObjects);
  PrintProperty(out, style, "runOnlyForDeploymentPostprocessing", 0);
  CloseMultiLine(out, indent);
}

// PBXGroup ------------------------------------------------------------------

PBXGroup::PBXGroup(const std::string& path, const std::string& name)
    : name_(name), path_(path) {}

PBXGroup::~PBXGroup() = default;

namespace {

// The navigator order: groups before files, groups by name, others by
// Name().
bool ComesBefore(const PBXObject& a, const PBXObject& b) {
  // Putting groups ahead of files relies on PBXGroup having a higher value than PBXFileReference
  // in PBXObjectClass. Reordering the enumerators would change the navigator.
  if (a.Class() != b.Class()) return a.Class() > b.Class();
  // The casts are valid because both classes are known to be equal at this point, and this test
  // shows that they are groups.
  if (a.Class() == PBXObjectClass::PBXGroup) {
    return static_cast<const PBXGroup&>(a).name() <
           static_cast<const PBXGroup&>(b).name();
  }
  return a.Name() < b.Name();
}

}  // namespace

// Takes ownership and returns a plain pointer to the child. The pointer stays valid when the
// vector grows or shifts, because the vector moves the unique_ptr and not the object.
PBXObject* PBXGroup::AddChild(std::unique_ptr<PBXObject> child) {
  PBXObject* added = child.get();
  // Without sorting, children keep the order in which they were added.
  if (!autosorted_) {
    children_.push_back(std::move(child));
    return added;
  }
  // The binary search works only on a list that is already in ComesBefore() order, so sorting has
  // to be switched off before the first child or not at all. A child equal to existing ones is
  // placed before them.
  auto position =
      std::lower_bound(children_.begin(), children_.end(), child,
                       [](const std::unique_ptr<PBXObject>& existing,
                          const std::unique_ptr<PBXObject>& inserted) {
                         return ComesBefore(*existing, *inserted);
                       });
  children_.insert(position, std::move(child));
  return added;
}

// Takes one directory off the navigator path per call and recurses into the group for it. For
// a/b/x.cc this finds or creates group a, in it group b, and in that the file x.cc. The source
// path is passed down unchanged and ends up as the path of the reference.
PBXFileReference* PBXGroup::AddSourceFile(const std::string& navigator_path,
                                          const std::string& source_path) {
  size_t slash = navigator_path.find('/');
  if (slash != std::string::npos) {
    std::string dir = navigator_path.substr(0, slash);
    std::string rest = navigator_path.substr(slash + 1);
    PBXGroup* group = nullptr;
    // An existing group of that name is used again, so files from the same directory end up
    // together.
    for (const auto& child : children_) {
      if (child->Class() == PBXObjectClass::PBXGroup &&
          static_cast<PBXGroup*>(child.get())->name() == dir) {
        group = static_cast<PBXGroup*>(child.get());
        break;
      }
    }
    if (!group) {
      // AddChild() returns the base type; the cast is right because the object passed in is a
      // group.
      group = static_cast<PBXGroup*>(
          AddChild(std::make_unique<PBXGroup>(dir, dir)));
    }
    return group->AddSourceFile(rest, source_path);
  }

  // The same name with the same source path returns the existing reference, so several targets can
  // share it. The same name with another source path counts as a different file and gets its own
  // entry.
  for (const auto& child : children_) {
    if (child->Class() != PBXObjectClass::PBXFileReference) continue;
    auto* file = static_cast<PBXFileReference*>(child.get());
    if (file->Name() == navigator_path && file->path() == source_path)
      return file;
  }
  // The empty type marks the reference as a source file, which PBXFileReference::Print() relies
  // on.
  return static_cast<PBXFileReference*>(AddChild(
      std::make_unique<PBXFileReference>(navigator_path, source_path, "")));
}

PBXObjectClass PBXGroup::Class() const { return PBXObjectClass::PBXGroup; }

// Falls back to the path, so a group has no comment only if both are empty.
std::string PBXGroup::Name() const { return name_.empty() ? path_ : name_; }

void PBXGroup::Visit(PBXObjectVisitor& visitor) {
  PBXObject::Visit(visitor);
  for (const auto& child : children_) child->Visit(visitor);
}

void PBXGroup::Visit(PBXObjectVisitorConst& visitor) const {
  PBXObject::Visit(visitor);
  for (const auto& child : children_) child->Visit(visitor);
}

void PBXGroup::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "children", children_);
  if (!name_.empty()) PrintProperty(out, style, "name", name_);
  // The path is written just for groups marked as source, as PBXProject does for its "Source"
  // group. Other groups show their name alone.
  if (is_source_ && !path_.empty()) PrintProperty(out, style, "path", path_);
  PrintProperty(out, style, "sourceTree", "<group>");
  CloseMultiLine(out, indent);
}

// PBXNativeTarget -----------------------------------------------------------

PBXNativeTarget::PBXNativeTarget(const std::string& name,
                                 const std::string& shell_script,
                                 const std::string& config_name,
                                 const PBXAttributes& attributes,
                                 const std::string& product_type,
                                 const std::string& product_name,
                                 const PBXFileReference* product_reference)
    : PBXTarget(name, shell_script, config_name, attributes),
      product_reference_(product_reference),
      product_type_(product_type),
      product_name_(product_name) {
  // The plain pointer is taken before the move, because AddFileForIndexing() needs the phase
  // later. It points into build_phases_, which keeps the phase alive. The phases end up as script
  // (if there is one), sources, frameworks.
  auto sources = std::make_unique<PBXSourcesBuildPhase>();
  source_build_phase_ = sources.get();
  build_phases_.push_back(std::move(sources));
  build_phases_.push_back(std::make_unique<PBXFrameworksBuildPhase>());
}

PBXNativeTarget::~PBXNativeTarget() = default;

// Makes a new build file on each call and does not look for an earlier one, so adding the same
// reference twice lists it twice. The reference itself stays owned by its group.
void PBXNativeTarget::AddFileForIndexing(const PBXFileReference* file_reference,
                                         PbxCompilerFlags compiler_flag) {
  source_build_phase_->AddBuildFile(std::make_unique<PBXBuildFile>(
      file_reference, source_build_phase_, compiler_flag));
}

PBXObjectClass PBXNativeTarget::Class() const {
  return PBXObjectClass::PBXNativeTarget;
}

void PBXNativeTarget::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "buildConfigurationList", configurations_.get());
  PrintProperty(out, style, "buildPhases", build_phases_);
  PrintProperty(out, style, "buildRules", kNoObjects);
  PrintProperty(out, style, "dependencies", dependencies_);
  PrintProperty(out, style, "name", name_);
  PrintProperty(out, style, "productName", product_name_);
  // Called for its id, so the product reference given to the constructor must not be null.
  PrintProperty(out, style, "productReference",
                static_cast<const PBXObject*>(product_reference_));
  PrintProperty(out, style, "productType", product_type_);
  CloseMultiLine(out, indent);
}

// PBXProject ----------------------------------------------------------------

PBXProject::PBXProject(const std::string& name, const std::string& config_name,
                       const std::string& source_path,
                       const PBXAttributes& attributes)
    : name_(name), config_name_(config_name) {
  // attributes_ belongs to the project object itself. The parameter attributes is something else:
  // it becomes the build settings of the project's configuration below.
  attributes_["BuildIndependentTargetsInParallel"] = "YES";

  main_group_ = std::make_unique<PBXGroup>();
  // Has to happen before children are added. In sorted order "Products" would come before
  // "Source".
  main_group_->set_autosorted(false);

  // PBXGroup takes the path first and the name second.
  auto sources = std::make_unique<PBXGroup>(source_path, "Source");
  sources->set_is_source(true);
  // sources_ and products_ are shortcuts into main_group_, which owns both groups.
  sources_ = static_cast<PBXGroup*>(main_group_->AddChild(std::move(sources)));
  products_ = static_cast<PBXGroup*>(
      main_group_->AddChild(std::make_unique<PBXGroup>("", "Products")));

  configurations_ =
      std::make_unique<XCConfigurationList>(config_name, attributes, this);
}

PBXProject::~PBXProject() = default;

// The file appears in the navigator whatever its kind, but it joins the target just when its
// source path has a compiled extension. A header therefore leaves the target untouched.
void PBXProject::AddSourceFile(const std::string& navigator_path,
                               const std::string& source_path,
                               PbxCompilerFlags compiler_flag,
                               PBXNativeTarget* target) {
  PBXFileReference* file = sources_->AddSourceFile(navigator_path, source_path);
  if (IsCompiledExtension(source_path))
    target->AddFileForIndexing(file, compiler_flag);
}

void PBXProject::AddSourceFileToIndexingTarget(
    const std::string& navigator_path, const std::string& source_path,
    PbxCompilerFlags compiler_flag) {
  // The target for indexing is made at the first call and used again afterwards, so a project
  // without such files has no "sources" target. Its place among the targets depends on when that
  // first call comes.
  if (!target_for_indexing_) {
    PBXAttributes attributes;
    attributes["EXECUTABLE_PREFIX"] = "";
    attributes["HEADER_SEARCH_PATHS"] = sources_->path();
    attributes["PRODUCT_NAME"] = "sources";

    auto* product = static_cast<PBXFileReference*>(
        products_->AddChild(std::make_unique<PBXFileReference>(
            "", "sources", "compiled.mach-o.executable")));
    // The empty script means that PBXTarget adds no script phase here, unlike the targets made
    // with a script.
    auto target = std::make_unique<PBXNativeTarget>(
        "sources", "", config_name_, attributes, "com.apple.product-type.tool",
        "sources", product);
    target_for_indexing_ = target.get();
    targets_.push_back(std::move(target));
  }
  AddSourceFile(navigator_path, source_path, compiler_flag,
                target_for_indexing_);
}

// The target's name doubles as PRODUCT_NAME, and the script is the one build phase the target can
// have.
void PBXProject::AddAggregateTarget(const std::string& name,
                                    const std::string& shell_script) {
  PBXAttributes attributes;
  attributes["CODE_SIGNING_REQUIRED"] = "NO";
  attributes["CONFIGURATION_BUILD_DIR"] = ".";
  attributes["PRODUCT_NAME"] = name;
  targets_.push_back(std::make_unique<PBXAggregateTarget>(
      name, shell_script, config_name_, attributes));
}

PBXNativeTarget* PBXProject::AddNativeTarget(
    const std::string& name, const std::string& type,
    const std::string& output_name, const std::string& product_type,
    const std::string& output_dir, const std::string& shell_script,
    const PBXAttributes& extra_attributes) {
  // The file type is not empty in either case, because the lookup falls back to "text".
  // PBXFileReference::Print() therefore treats the reference as a build product.
  std::string file_type = type.empty() ? GetXcodeFileType(output_name) : type;
  auto* product = static_cast<PBXFileReference*>(products_->AddChild(
      std::make_unique<PBXFileReference>("", output_name, file_type)));

  // The directory goes first and the last extension after it: out.d/Foo.app becomes Foo.app and
  // then Foo. In the other order a name without an extension, such as out.d/tool, would be cut at
  // the dot of its directory. Just one extension is removed, so libx.1.dylib gives libx.1.
  std::string_view product_name = output_name;
  size_t separator = product_name.find_last_of("/\\");
  if (separator != std::string_view::npos)
    product_name.remove_prefix(separator + 1);
  size_t dot = product_name.rfind('.');
  if (dot != std::string_view::npos) product_name = product_name.substr(0, dot);

  // The fixed settings are assigned after the copy, so they win over entries with the same keys in
  // extra_attributes.
  PBXAttributes attributes = extra_attributes;
  attributes["CODE_SIGNING_REQUIRED"] = "NO";
  attributes["CONFIGURATION_BUILD_DIR"] = output_dir;
  attributes["PRODUCT_NAME"] = std::string(product_name);

  auto target = std::make_unique<PBXNativeTarget>(
      name, shell_script, config_name_, attributes, product_type,
      std::string(product_name), product);
  // The caller gets a pointer it does not own, for adding files and dependencies; targets_ keeps
  // the target alive.
  PBXNativeTarget* added = target.get();
  targets_.push_back(std::move(target));
  return added;
}

PBXObjectClass PBXProject::Class() const { return PBXObjectClass::PBXProject; }

std::string PBXProject::Name() const { return name_; }

// References to the project carry this fixed text, while ids and the configuration list still use
// Name().
std::string PBXProject::Comment() const { return "Project object"; }

// The source and product groups are reached through main_group_, and the target for indexing
// through targets_. Visiting the shortcut pointers as well would give those objects a second id
// and print them twice.
void PBXProject::Visit(PBXObjectVisitor& visitor) {
  PBXObject::Visit(visitor);
  configurations_->Visit(visitor);
  main_group_->Visit(visitor);
  for (const auto& target : targets_) target->Visit(visitor);
}

void PBXProject::Visit(PBXObjectVisitorConst& visitor) const {
  PBXObject::Visit(visitor);
  configurations_->Visit(visitor);
  main_group_->Visit(visitor);
  for (const auto& target : targets_) target->Visit(visitor);
}

void PBXProject::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "attributes", attributes_);
  PrintProperty(out, style, "buildConfigurationList", configurations_.get());
  PrintProperty(out, style, "compatibilityVersion", "Xcode 3.2");
  PrintProperty(out, style, "developmentRegion", "English");
  PrintProperty(out, style, "hasScannedForEncodings", 1);
  // The braces build a list with one string, which is printed unquoted because it consists of bare
  // bytes.
  PrintStringListProperty(out, style, "knownRegions", {"en"});
  PrintProperty(out, style, "mainGroup",
                static_cast<const PBXObject*>(main_group_.get()));
  PrintProperty(out, style, "projectDirPath", project_dir_path_);
  PrintProperty(out, style, "projectRoot", project_root_);
  PrintProperty(out, style, "targets", targets_);
  CloseMultiLine(out, indent);
}

// PBXShellScriptBuildPhase --------------------------------------------------

PBXShellScriptBuildPhase::PBXShellScriptBuildPhase(
    const std::string& name, const std::string& shell_script)
    : name_(name), shell_script_(shell_script) {}

PBXShellScriptBuildPhase::~PBXShellScriptBuildPhase() = default;

PBXObjectClass PBXShellScriptBuildPhase::Class() const {
  return PBXObjectClass::PBXShellScriptBuildPhase;
}

std::string PBXShellScriptBuildPhase::Name() const { return name_; }

void PBXShellScriptBuildPhase::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "buildActionMask", 0x7fffffff);
  PrintProperty(out, style, "files", kNoObjects);
  // With no input or output files listed, Xcode has nothing to compare to decide that the script
  // may be skipped.
  PrintProperty(out, style, "inputPaths", kNoObjects);
  PrintProperty(out, style, "name", name_);
  PrintProperty(out, style, "outputPaths", kNoObjects);
  PrintProperty(out, style, "runOnlyForDeploymentPostprocessing", 0);
  PrintProperty(out, style, "shellPath", "/bin/sh");
  // Quoting turns line breaks into \n and escapes quotes, so a script of several lines still takes
  // one line in the file.
  PrintProperty(out, style, "shellScript", shell_script_);
  PrintProperty(out, style, "showEnvVarsInLog", 0);
  CloseMultiLine(out, indent);
}

// PBXSourcesBuildPhase ------------------------------------------------------

PBXSourcesBuildPhase::PBXSourcesBuildPhase() = default;
PBXSourcesBuildPhase::~PBXSourcesBuildPhase() = default;

// The build file should have been made with this phase as its build_phase, since its name is put
// together from the phase's name.
void PBXSourcesBuildPhase::AddBuildFile(
    std::unique_ptr<PBXBuildFile> build_file) {
  files_.push_back(std::move(build_file));
}

PBXObjectClass PBXSourcesBuildPhase::Class() const {
  return PBXObjectClass::PBXSourcesBuildPhase;
}

std::string PBXSourcesBuildPhase::Name() const { return "Sources"; }

// Build files are reached through this phase alone. The file references they point to are not
// visited here, because the groups own them and pass the visitor on.
void PBXSourcesBuildPhase::Visit(PBXObjectVisitor& visitor) {
  PBXObject::Visit(visitor);
  for (const auto& file : files_) file->Visit(visitor);
}

void PBXSourcesBuildPhase::Visit(PBXObjectVisitorConst& visitor) const {
  PBXObject::Visit(visitor);
  for (const auto& file : files_) file->Visit(visitor);
}

void PBXSourcesBuildPhase::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "buildActionMask", 0x7fffffff);
  PrintProperty(out, style, "files", files_);
  PrintProperty(out, style, "runOnlyForDeploymentPostprocessing", 0);
  CloseMultiLine(out, indent);
}

// PBXTargetDependency -------------------------------------------------------

PBXTargetDependency::PBXTargetDependency(
    const PBXTarget* target, std::unique_ptr<PBXContainerItemProxy> container)
    : target_(target), container_(std::move(container)) {}

PBXTargetDependency::~PBXTargetDependency() = default;

PBXObjectClass PBXTargetDependency::Class() const {
  return PBXObjectClass::PBXTargetDependency;
}

std::string PBXTargetDependency::Name() const { return "PBXTargetDependency"; }

// Passes the visitor to the proxy, which this object owns, but not to the target. The project
// visits that one, and a second visit would replace its id.
void PBXTargetDependency::Visit(PBXObjectVisitor& visitor) {
  PBXObject::Visit(visitor);
  container_->Visit(visitor);
}

void PBXTargetDependency::Visit(PBXObjectVisitorConst& visitor) const {
  PBXObject::Visit(visitor);
  container_->Visit(visitor);
}

void PBXTargetDependency::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "target", static_cast<const PBXObject*>(target_));
  PrintProperty(out, style, "targetProxy",
                static_cast<const PBXObject*>(container_.get()));
  CloseMultiLine(out, indent);
}

// XCBuildConfiguration ------------------------------------------------------

XCBuildConfiguration::XCBuildConfiguration(const std::string& name,
                                           const PBXAttributes& attributes)
    : attributes_(attributes), name_(name) {}

XCBuildConfiguration::~XCBuildConfiguration() = default;

PBXObjectClass XCBuildConfiguration::Class() const {
  return PBXObjectClass::XCBuildConfiguration;
}

std::string XCBuildConfiguration::Name() const { return name_; }

// The settings go through the attribute overload, which quotes keys as well as values where
// needed.
void XCBuildConfiguration::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "buildSettings", attributes_);
  PrintProperty(out, style, "name", name_);
  CloseMultiLine(out, indent);
}

// XCConfigurationList -------------------------------------------------------

XCConfigurationList::XCConfigurationList(const std::string& name,
                                         const PBXAttributes& attributes,
                                         const PBXObject* owner_reference)
    : owner_reference_(owner_reference) {
  // The name given to the constructor is that of the single configuration, not of the list; the
  // list's own name is derived from its owner.
  configurations_.push_back(
      std::make_unique<XCBuildConfiguration>(name, attributes));
}

XCConfigurationList::~XCConfigurationList() = default;

PBXObjectClass XCConfigurationList::Class() const {
  return PBXObjectClass::XCConfigurationList;
}

// For a project called all this gives: Build configuration list for PBXProject "all". It makes
// virtual calls on the owner, so it must not be used before the owner is fully constructed.
std::string XCConfigurationList::Name() const {
  return std::string("Build configuration list for ") +
         ToString(owner_reference_->Class()) + " \"" +
         owner_reference_->Name() + "\"";
}

void XCConfigurationList::Visit(PBXObjectVisitor& visitor) {
  PBXObject::Visit(visitor);
  for (const auto& configuration : configurations_)
    configuration->Visit(visitor);
}

void XCConfigurationList::Visit(PBXObjectVisitorConst& visitor) const {
  PBXObject::Visit(visitor);
  for (const auto& configuration : configurations_)
    configuration->Visit(visitor);
}

void XCConfigurationList::Print(std::ostream& out, unsigned indent) const {
  PbxPrintStyle style = OpenMultiLine(out, *this, indent);
  PrintIsaProperty(out, style, Class());
  PrintProperty(out, style, "buildConfigurations", configurations_);
  PrintProperty(out, style, "defaultConfigurationIsVisible", 1);
  // The default is the first configuration. front() is valid because the constructor puts one in
  // the list.
  PrintProperty(out, style, "defaultConfigurationName",
                configurations_.front()->Name());
  CloseMultiLine(out, indent);
}

// PBXObjectIdVisitor --------------------------------------------------------

PBXObjectIdVisitor::PBXObjectIdVisitor(std::string seed)
    : seed_(std::move(seed)) {}

PBXObjectIdVisitor::~PBXObjectIdVisitor() = default;

// The id is a hash of the seed, the object's name and a running number: with seed s, a first
// object named all hashes "s all 0". The number keeps objects of the same name apart. The same
// tree and seed give the same ids again, but an object inserted early shifts the numbers, and so
// the ids, of those visited after it.
void PBXObjectIdVisitor::Visit(PBXObject* object) {
  std::string text =
      seed_ + " " + object->Name() + " " + std::to_string(counter_);
  ++counter_;
  std::array<uint8_t, kSha1DigestSize> digest = Sha1Digest(text);

  // The five 4-byte groups of the digest fold into the id's three.
  uint8_t folded[12] = {};
  // Of the 20 digest bytes, 12 to 19 are combined by XOR with 0 to 7, while 8 to 11 are taken as
  // they are.
  for (size_t i = 0; i < kSha1DigestSize; ++i) folded[i % 12] ^= digest[i];

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string id;
  // The high half of a byte comes first, so 0x3F gives "3F". Twelve bytes make an id of 24
  // upper-case hex digits.
  for (uint8_t byte : folded) {
    id += kHex[byte >> 4];
    id += kHex[byte & 0xf];
  }
  object->SetId(std::move(id));
}

// PBXObjectCollectVisitor ---------------------------------------------------

PBXObjectCollectVisitor::PBXObjectCollectVisitor() = default;
PBXObjectCollectVisitor::~PBXObjectCollectVisitor() = default;

// The list for a class is created when its first object arrives, so PrintPbxprojFile() writes no
// section for a class without objects. Objects are kept in the order of the walk; the printer
// sorts its own copy.
void PBXObjectCollectVisitor::Visit(const PBXObject* object) {
  objects_[object->Class()].push_back(object);
}
