/*
 * Gathers the include directories and defines of the default toolchain's targets and writes them
 * as an XML settings file for Eclipse CDT in the build directory. Run() merges the values of all
 * these targets into one sorted set and one sorted map, so the settings hold for the project as a
 * whole and not per target. WriteDocument() then renders both into memory, and the text goes to
 * disk in a single write at the end.
 */
#include "ide/eclipse_cdt_writer.h"

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/path_util.h"
#include "ide/xml_element_writer.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "model/build_settings.h"
#include "model/compiler_flags.h"
#include "model/config_values.h"
#include "model/label.h"
#include "model/target.h"
#include "run/builder.h"
#include "run/loader.h"

namespace {

// Each name gets a full copy of the entries, since the merged values are not kept apart by
// language: ten include paths make sixty includepath elements.
constexpr const char* kLanguages[] = {
    "C++ Source File", "C Source File", "Assembly Source File",
    "GNU C++",         "GNU C",         "Assembly",
};

constexpr char kIncludePathsSection[] =
    "org.eclipse.cdt.internal.ui.wizards.settingswizards.IncludePaths";
constexpr char kMacrosSection[] =
    "org.eclipse.cdt.internal.ui.wizards.settingswizards.Macros";
constexpr char kLibraryHolder[] = "holder for library settings";

// One settings section: the library holder, then every language with the
// entries `fill` writes into it.
template <typename Fill>
void WriteSection(XmlElementWriter& root, const char* name, const Fill& fill) {
  // Kept in a variable so that the section stays open while its languages are written inside it.
  // The same holds for `element` below while `fill` runs.
  std::unique_ptr<XmlElementWriter> section =
      root.SubElement("section", XmlAttributes("name", name));
  section->SubElement("language", XmlAttributes("name", kLibraryHolder));
  for (const char* language : kLanguages) {
    std::unique_ptr<XmlElementWriter> element =
        section->SubElement("language", XmlAttributes("name", language));
    // Called once per language, so `fill` must write the same entries every time and not use up
    // its data.
    fill(element.get());
  }
}

// Both containers are sorted, so the order of entries does not depend on the order in which
// targets were visited. Paths, names and values are escaped because a define may hold characters
// such as "<" or "&" that would break the XML.
void WriteDocument(const std::set<std::string>& include_paths,
                   const std::map<std::string, std::string>& macros,
                   std::ostream& out) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  XmlElementWriter root(out, "cdtprojectproperties", XmlAttributes());
  WriteSection(root, kIncludePathsSection, [&](XmlElementWriter* language) {
    for (const std::string& path : include_paths) {
      language
          ->SubElement("includepath", XmlAttributes("workspace_path", "false"))
          ->Text(EscapeXmlText(path));
    }
  });
  WriteSection(root, kMacrosSection, [&](XmlElementWriter* language) {
    for (const auto& [name, value] : macros) {
      std::unique_ptr<XmlElementWriter> macro = language->SubElement("macro");
      macro->SubElement("name")->Text(EscapeXmlText(name));
      macro->SubElement("value")->Text(EscapeXmlText(value));
    }
  });
}

}  // namespace

bool EclipseCdtWriter::Run(const BuildSettings* build_settings,
                           const Builder& builder, const Loader& loader,
                           Err* err) {
  const std::string& root = build_settings->root_path();
  const std::string path = PathAppend(
      SourcePathToSystemPath(build_settings->build_dir().value(), root),
      "eclipse-cdt-settings.xml");

  // Targets of other toolchains are left out, so that their defines and directories do not mix
  // into the one list.
  const Label default_toolchain = loader.GetDefaultToolchain();
  std::vector<const Target*> targets;
  for (const Target* target : builder.GetAllGeneratedTargets()) {
    if (target->label().GetToolchainLabel() == default_toolchain)
      targets.push_back(target);
  }

  // Holds system paths, so a directory named by several targets appears once.
  std::set<std::string> include_paths;
  for (const Target* target : targets) {
    ForEachConfigValues(target, [&](const ConfigValues& values) {
      for (const SourceDir& dir : values.include_dirs())
        include_paths.insert(SourcePathToSystemPath(dir.value(), root));
    });
  }
  // A macro defined more than once keeps the last value met.
  std::map<std::string, std::string> macros;
  for (const Target* target : targets) {
    ForEachConfigValues(target, [&](const ConfigValues& values) {
      for (const std::string& define : values.defines()) {
        // Only the first "=" splits: "F=a=b" gives F the value "a=b". A define without "=" gets an
        // empty value, the same as "F=", and also replaces a value met earlier.
        size_t equals = define.find('=');
        if (equals == std::string::npos) {
          macros[define] = std::string();
        } else {
          macros[define.substr(0, equals)] = define.substr(equals + 1);
        }
      }
    });
  }

  std::ostringstream out;
  WriteDocument(include_paths, macros, out);
  // The only step that can make Run() fail; `err` is not touched before it. WriteDocument() has
  // returned by now, so its element writers are gone and the text is complete.
  return WriteFileWithErr(path, out.str(), err, ReplaceMode::kAlways);
}
