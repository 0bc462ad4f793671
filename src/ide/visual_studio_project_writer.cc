/*
 * Writes a target as a Visual Studio project whose build and clean steps are handed to Ninja,
 * together with the filters file that arranges its sources in folders. WriteVcxproj translates the
 * target's configs into MSBuild properties, using ParseClCompileFlag to sort compiler flags into
 * named settings, and records each source with its element type in a list. WriteVcxprojFilters has
 * to run afterwards with that list, so that both files name the same items in the same way. Values
 * are escaped in layers, first for MSBuild and then for XML.
 */
#include "ide/visual_studio_project_writer.h"

#include <set>
#include <sstream>

#include "base/string_util.h"
#include "ide/visual_studio_utils.h"
#include "lang/build_area.h"
#include "lang/err.h"
#include "lang/location.h"
#include "lang/output_file.h"
#include "model/build_settings.h"
#include "model/compiler_flags.h"
#include "model/config_values.h"
#include "model/escape.h"
#include "model/settings.h"
#include "model/target.h"

namespace {

constexpr char kXmlDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr char kMsBuildNamespace[] =
    "http://schemas.microsoft.com/developer/msbuild/2003";
// Quoted, as the build directory's path may hold blanks; the "." keeps the
// trailing backslash of $(OutDir) from escaping the closing quote.
constexpr char kNinjaCommandStart[] = "call ninja.exe -C \"$(OutDir).\" ";
// The size of this array counts the terminating null, so code that skips the prefix subtracts one.
constexpr char kSubsystemPrefix[] = "/SUBSYSTEM:";

// A child element holding only `text`.
void TextElement(XmlElementWriter* parent, std::string tag,
                 std::string_view text) {
  parent->SubElement(std::move(tag))->Text(EscapeXmlText(text));
}

// "Unicode" or "MultiByte", by whichever of the two defines comes first.
const char* CharacterSet(const Target* target) {
  // Null means that neither define has been seen yet, which is how the first match wins over later
  // ones.
  const char* result = nullptr;
  ForEachConfigValues(target, [&result](const ConfigValues& values) {
    for (const std::string& define : values.defines()) {
      // This leaves only the lambda; later config values are still visited, but stop here at their
      // first define.
      if (result) return;
      if (define == "_UNICODE") result = "Unicode";
      if (define == "_MBCS") result = "MultiByte";
    }
  });
  // A target with neither define counts as Unicode.
  return result ? result : "Unicode";
}

// The MSBuild project type, or null when Visual Studio has none.
const char* ConfigurationType(OutputType type) {
  // A source set has no counterpart in Visual Studio and is shown as a static library. Null makes
  // WriteVcxproj fail with an error that names the output type.
  switch (type) {
    case OutputType::Group:
      return "Utility";
    case OutputType::Executable:
      return "Application";
    case OutputType::SharedLibrary:
    case OutputType::LoadableModule:
      return "DynamicLibrary";
    case OutputType::StaticLibrary:
    case OutputType::SourceSet:
      return "StaticLibrary";
    default:
      return nullptr;
  }
}

// The directory the project file goes in: the label's directory in the
// object area of the target's toolchain.
SourceDir ProjectDir(const Target* target) {
  // Both writers take this directory as the base of their relative item paths, so a change here
  // moves the paths in the two files together.
  const BuildSettings* build_settings = target->settings()->build_settings();
  std::string rel =
      BuildSubdirForDir(BuildAreaContextFor(target->settings()),
                        target->label().dir(), BuildAreaKind::Obj);
  return BuildDirRelativeToSourceDir(rel, build_settings->build_dir().value());
}

// The target's dependency output as Ninja is asked for it, MSBuild-escaped.
std::string NinjaTargetName(const VisualStudioWriter& writer,
                            const Target* target) {
  // Ninja's escaping is applied first and MSBuild's around it, because MSBuild undoes its own
  // layer before the command reaches Ninja. XML escaping is left to the callers, which put the
  // name into both text and attributes.
  std::ostringstream out;
  writer.ninja_path_writer.WriteEscaped(
      out, target->dependency_output_file().value());
  std::string name = out.str();
  // A leading "./" is dropped, so "./app.exe" is passed as "app.exe".
  if (name.starts_with("./")) name.erase(0, 2);
  return EscapeMsBuild(name);
}

std::string WritePathToString(const BuildPathWriter& path_writer,
                              std::string_view path) {
  std::ostringstream out;
  path_writer.WritePath(out, path);
  return out.str();
}

// Include directories and defines are written in config order, while flags are first folded into a
// ClCompileSettings so that each setting becomes one element however many flags affect it.
void WriteClCompile(const VisualStudioWriter& writer,
                    const BuildPathWriter& project_dir_writer,
                    const Target* target, XmlElementWriter* cl_compile) {
  std::ostringstream include_dirs;
  ForEachConfigValues(target, [&](const ConfigValues& values) {
    for (const SourceDir& dir : values.include_dirs()) {
      std::ostringstream dir_out;
      project_dir_writer.WriteDir(dir_out, dir);
      include_dirs << EscapeMsBuild(dir_out.str()) << ';';
    }
  });
  // The target's own directories come first and therefore win the header search; the inherited
  // list comes last. The Windows Kits string is followed directly by the next entry, so unless it
  // is empty it has to end in its own semicolon.
  include_dirs << writer.windows_kits_include_dirs
               << "$(VSInstallDir)\\VC\\atlmfc\\include;"
               << "%(AdditionalIncludeDirectories)";
  TextElement(cl_compile, "AdditionalIncludeDirectories", include_dirs.str());

  ClCompileSettings settings;
  // The order of the flags matters: a later flag replaces an earlier one in a single-valued
  // setting, while the list settings grow.
  ForEachConfigValues(target, [&settings](const ConfigValues& values) {
    for (const auto* list :
         {&values.cflags(), &values.cflags_c(), &values.cflags_cc()}) {
      for (const std::string& flag : *list) ParseClCompileFlag(flag, &settings);
    }
  });
  // An empty setting gets no element at all, which leaves MSBuild's default in force; an empty
  // element would override it. The suffix appends the inherited value, so "4996;" becomes
  // "4996;%(DisableSpecificWarnings)".
  auto optional = [cl_compile](const char* tag, const std::string& value,
                               std::string_view suffix = {}) {
    if (!value.empty())
      TextElement(cl_compile, tag, value + std::string(suffix));
  };
  optional("AdditionalOptions", settings.additional_options,
           "%(AdditionalOptions)");
  optional("BufferSecurityCheck", settings.buffer_security_check);
  // This and the other literal values below do not depend on the target's flags. A flag such as
  // /EHsc still shows up in AdditionalOptions.
  TextElement(cl_compile, "CompileAsWinRT", "false");
  TextElement(cl_compile, "DebugInformationFormat", "ProgramDatabase");
  optional("DisableSpecificWarnings", settings.disabled_warnings,
           "%(DisableSpecificWarnings)");
  TextElement(cl_compile, "ExceptionHandling", "false");
  optional("ForcedIncludeFiles", settings.forced_include_files);
  TextElement(cl_compile, "MinimalRebuild", "false");
  optional("Optimization", settings.optimization);
  TextElement(cl_compile, "PrecompiledHeader", "NotUsing");

  std::string defines;
  ForEachConfigValues(target, [&defines](const ConfigValues& values) {
    // Each define ends in a semicolon, so FOO and BAR give "FOO;BAR;%(PreprocessorDefinitions)"
    // and a target without defines gives just the inherited reference.
    for (const std::string& define : values.defines())
      defines += EscapeXmlDefine(EscapeMsBuild(define)) + ";";
  });
  // Already escaped, with the references MSBuild needs for defines.
  cl_compile->SubElement("PreprocessorDefinitions")
      ->Text(defines + "%(PreprocessorDefinitions)");
  optional("RuntimeLibrary", settings.runtime_library);
  optional("TreatWarningAsError", settings.warnings_as_errors);
  optional("WarningLevel", settings.warning_level);
}

// The last subsystem flag in config order wins, and without one the element is left out.
void WriteLink(const Target* target, XmlElementWriter* link) {
  std::string subsystem;
  ForEachConfigValues(target, [&subsystem](const ConfigValues& values) {
    for (const std::string& flag : values.ldflags()) {
      if (!flag.starts_with(kSubsystemPrefix)) continue;
      // The part after the comma is a version, which has no place in this element:
      // "/SUBSYSTEM:WINDOWS,5.02" yields "WINDOWS". A flag with nothing after the colon gives no
      // pieces and keeps the earlier value.
      std::vector<std::string> pieces = SplitOnChar(
          std::string_view(flag).substr(sizeof(kSubsystemPrefix) - 1), ',',
          SplitWhitespace::kTrim, SplitEmpty::kDrop);
      if (!pieces.empty()) subsystem = pieces[0];
    }
  });
  if (!subsystem.empty())
    TextElement(link, "SubSystem", EscapeMsBuild(subsystem));
}

// A source that the build turns into an output becomes a CustomBuild item, whose command has Ninja
// make just that output; others are listed as None. The items keep pointers to the target's own
// file entries, so the target has to outlive them.
void WriteSources(const BuildPathWriter& project_dir_writer,
                  const Target* target, const std::string& ninja_extra_args,
                  XmlElementWriter* group,
                  std::vector<ProjectSourceItem>* items) {
  for (const SourceFile& file : target->sources()) {
    const char* tool_type = nullptr;
    std::vector<OutputFile> outputs;
    // Groups are ruled out before they are asked for outputs, and the check for an empty list
    // protects the access to the first output below.
    if (target->output_type() != OutputType::Group &&
        target->GetOutputFilesForSource(file, &tool_type, &outputs) &&
        !outputs.empty()) {
      std::unique_ptr<XmlElementWriter> item = SubElementWithPath(
          group, "CustomBuild", "Include", project_dir_writer, file);
      const std::string output = EscapeMsBuild(outputs[0].value());
      TextElement(item.get(), "Command",
                  kNinjaCommandStart + ninja_extra_args + " " + output);
      // No separator is added, because $(OutDir) already ends in a backslash.
      TextElement(item.get(), "Outputs", "$(OutDir)" + output);
      items->push_back({&file, "CustomBuild"});
    } else {
      SubElementWithPath(group, "None", "Include", project_dir_writer, file);
      items->push_back({&file, "None"});
    }
  }
}

}  // namespace

// Sorts one flag into a setting. Values of /FI and /wd are appended to lists, exact matches set a
// single field, and what is not recognized is passed on in additional_options, so an unknown flag
// is not lost.
void ParseClCompileFlag(std::string_view flag, ClCompileSettings* settings) {
  struct Exact {
    const char* flag;
    std::string ClCompileSettings::*field;
    const char* value;
  };
  // Each row pairs a flag with the field it sets, so supporting another fixed flag takes one more
  // row. Rows for the same field override one another: /W3 followed by /W4 leaves Level4.
  static const Exact kExact[] = {
      {"/GS", &ClCompileSettings::buffer_security_check, "true"},
      {"/GS-", &ClCompileSettings::buffer_security_check, "false"},
      {"/MT", &ClCompileSettings::runtime_library, "MultiThreaded"},
      {"/MTd", &ClCompileSettings::runtime_library, "MultiThreadedDebug"},
      {"/MD", &ClCompileSettings::runtime_library, "MultiThreadedDLL"},
      {"/MDd", &ClCompileSettings::runtime_library, "MultiThreadedDebugDLL"},
      {"/O1", &ClCompileSettings::optimization, "MinSpace"},
      {"/O2", &ClCompileSettings::optimization, "MaxSpeed"},
      {"/Od", &ClCompileSettings::optimization, "Disabled"},
      {"/Ox", &ClCompileSettings::optimization, "Full"},
      {"/W0", &ClCompileSettings::warning_level, "Level0"},
      {"/W1", &ClCompileSettings::warning_level, "Level1"},
      {"/W2", &ClCompileSettings::warning_level, "Level2"},
      {"/W3", &ClCompileSettings::warning_level, "Level3"},
      {"/W4", &ClCompileSettings::warning_level, "Level4"},
      {"/WX", &ClCompileSettings::warnings_as_errors, "true"},
  };
  // The shortest flags known here, such as /GS, have three characters. Flags spelled with a dash
  // skip this block and are passed on unchanged apart from escaping.
  if (flag.size() >= 3 && flag[0] == '/') {
    // A value must follow the prefix: "/FIpre.h" adds "pre.h;", but a bare "/FI" falls through to
    // the additional options.
    if (flag.size() > 3 && flag.starts_with("/FI")) {
      settings->forced_include_files += EscapeMsBuild(flag.substr(3)) + ";";
      return;
    }
    if (flag.size() > 3 && flag.starts_with("/wd")) {
      settings->disabled_warnings += EscapeMsBuild(flag.substr(3)) + ";";
      return;
    }
    // These two are dropped entirely and reach neither a setting nor the additional options.
    if (flag == "/TC" || flag == "/TP") return;
    for (const Exact& exact : kExact) {
      // The whole flag has to match, so /MTd is not mistaken for /MT.
      if (flag == exact.flag) {
        settings->*exact.field = exact.value;
        return;
      }
    }
  }
  // The trailing blank separates this flag from the next one and from the inherited reference: /Zi
  // and /EHsc end up as "/Zi /EHsc %(AdditionalOptions)".
  settings->additional_options += EscapeMsBuild(flag) + " ";
}

std::unique_ptr<XmlElementWriter> SubElementWithPath(
    XmlElementWriter* parent, std::string tag, std::string_view attribute,
    const BuildPathWriter& path_writer, const SourceFile& file) {
  // XML escaping has to be the outer layer, because the XML parser decodes the attribute before
  // MSBuild interprets its own escapes.
  std::string path = EscapeXmlAttribute(
      EscapeMsBuild(WritePathToString(path_writer, file.value())));
  return parent->SubElement(std::move(tag), XmlAttributes(attribute, path));
}

// The order of the elements is part of the format, since MSBuild evaluates properties and imports
// from top to bottom. On failure the stream already holds the start of the document, so its
// content is usable only when this returns true.
bool WriteVcxproj(const VisualStudioWriter& writer, std::ostream& out,
                  const SolutionProject& project, const Target* target,
                  const std::string& ninja_extra_args,
                  std::vector<ProjectSourceItem>* items, Err* err) {
  // Paths are written without shell or Ninja escaping, as they are escaped for MSBuild and XML
  // where they are inserted.
  const BuildPathWriter project_dir_writer(ProjectDir(target),
                                           writer.build_settings->root_path(),
                                           EscapingMode::None);
  const std::string ninja_target = NinjaTargetName(writer, target);
  // This copy is for the attribute; the Platform element below takes the raw value, because
  // TextElement escapes its text itself and would otherwise do it twice.
  const std::string platform = EscapeXmlAttribute(project.platform);

  out << kXmlDeclaration;
  XmlElementWriter root(out, "Project",
                        XmlAttributes("DefaultTargets", "Build")
                            .Add("ToolsVersion", writer.tools_version)
                            .Add("xmlns", kMsBuildNamespace));
  {
    // The elements share one output stream, so each block ends the lifetime of its group before
    // the next sibling begins.
    std::unique_ptr<XmlElementWriter> configurations = root.SubElement(
        "ItemGroup", XmlAttributes("Label", "ProjectConfigurations"));
    std::string include =
        std::string(kVisualStudioConfiguration) + "|" + platform;
    std::unique_ptr<XmlElementWriter> configuration =
        configurations->SubElement("ProjectConfiguration",
                                   XmlAttributes("Include", include));
    TextElement(configuration.get(), "Configuration",
                kVisualStudioConfiguration);
    TextElement(configuration.get(), "Platform", project.platform);
  }
  {
    std::unique_ptr<XmlElementWriter> globals =
        root.SubElement("PropertyGroup", XmlAttributes("Label", "Globals"));
    TextElement(globals.get(), "ProjectGuid", project.guid);
    TextElement(globals.get(), "Keyword", "Win32Proj");
    TextElement(globals.get(), "RootNamespace",
                EscapeMsBuild(target->label().name()));
    // Sources of the same name in different directories would otherwise draw a warning from
    // MSBuild.
    TextElement(globals.get(), "IgnoreWarnCompileDuplicatedFilename", "true");
    TextElement(globals.get(), "PreferredToolArchitecture", "x64");
    TextElement(globals.get(), "WindowsTargetPlatformVersion",
                writer.windows_sdk_version);
  }
  root.SubElement(
      "Import", XmlAttributes("Project",
                              "$(VCTargetsPath)\\Microsoft.Cpp.Default.props"));
  {
    // This group sits between the two imports on purpose: Microsoft.Cpp.props reads the
    // configuration type and toolset, so they have to be set before it is imported.
    std::unique_ptr<XmlElementWriter> configuration = root.SubElement(
        "PropertyGroup", XmlAttributes("Label", "Configuration"));
    TextElement(configuration.get(), "CharacterSet", CharacterSet(target));
    const char* type = ConfigurationType(target->output_type());
    if (!type) {
      *err = Err(
          Location(),
          "Visual Studio doesn't support '" + target->label().name() +
              "' target output type: " + OutputTypeName(target->output_type()));
      return false;
    }
    TextElement(configuration.get(), "ConfigurationType", type);
  }
  {
    std::unique_ptr<XmlElementWriter> locals =
        root.SubElement("PropertyGroup", XmlAttributes("Label", "Locals"));
    TextElement(locals.get(), "PlatformToolset", writer.toolset_name);
  }
  root.SubElement(
      "Import",
      XmlAttributes("Project", "$(VCTargetsPath)\\Microsoft.Cpp.props"));
  root.SubElement(
      "Import",
      XmlAttributes("Project",
                    "$(VCTargetsPath)\\BuildCustomizations\\masm.props"));
  root.SubElement("ImportGroup", XmlAttributes("Label", "ExtensionSettings"));
  {
    std::unique_ptr<XmlElementWriter> sheets = root.SubElement(
        "ImportGroup", XmlAttributes("Label", "PropertySheets"));
    // The condition lets the project load on machines that have no user property sheet.
    sheets->SubElement(
        "Import",
        XmlAttributes("Condition",
                      "exists('$(UserRootDir)\\Microsoft.Cpp.$(Platform)."
                      "user.props')")
            .Add("Label", "LocalAppDataPlatform")
            .Add("Project",
                 "$(UserRootDir)\\Microsoft.Cpp.$(Platform).user.props"));
  }
  root.SubElement("PropertyGroup", XmlAttributes("Label", "UserMacros"));
  {
    std::unique_ptr<XmlElementWriter> properties =
        root.SubElement("PropertyGroup");
    // The Ninja commands run in $(OutDir), so this makes the solution's directory the build
    // directory.
    TextElement(properties.get(), "OutDir", "$(SolutionDir)");
    TextElement(properties.get(), "TargetName", "$(ProjectName)");
    // A group produces no binary that could be named here.
    if (target->output_type() != OutputType::Group)
      TextElement(properties.get(), "TargetPath", "$(OutDir)\\" + ninja_target);
  }
  {
    std::unique_ptr<XmlElementWriter> definitions =
        root.SubElement("ItemDefinitionGroup");
    // The temporary element lives until the end of the full expression, so ClCompile stays open
    // during the call and is finished before Link starts.
    WriteClCompile(writer, project_dir_writer, target,
                   definitions->SubElement("ClCompile").get());
    WriteLink(target, definitions->SubElement("Link").get());
  }
  WriteSources(project_dir_writer, target, ninja_extra_args,
               root.SubElement("ItemGroup").get(), items);
  root.SubElement(
      "Import",
      XmlAttributes("Project", "$(VCTargetsPath)\\Microsoft.Cpp.targets"));
  root.SubElement(
      "Import",
      XmlAttributes("Project",
                    "$(VCTargetsPath)\\BuildCustomizations\\masm.targets"));
  root.SubElement("ImportGroup", XmlAttributes("Label", "ExtensionTargets"));
  const std::string build_command = EscapeXmlAttribute(
      kNinjaCommandStart + ninja_extra_args + " " + ninja_target);
  // MSBuild uses the last definition of a target, so Build and Clean have to follow the import of
  // Microsoft.Cpp.targets to replace the ones defined there.
  root.SubElement("Target", XmlAttributes("Name", "Build"))
      ->SubElement("Exec", XmlAttributes("Command", build_command));
  // The extra arguments are for building and are not passed to the clean tool, which is limited to
  // this target's outputs.
  const std::string clean_command = EscapeXmlAttribute(
      std::string(kNinjaCommandStart) + "-tclean " + ninja_target);
  root.SubElement("Target", XmlAttributes("Name", "Clean"))
      ->SubElement("Exec", XmlAttributes("Command", clean_command));
  return true;
}

// Expects the items that WriteVcxproj recorded for the same target; their types become the element
// names here, so an item has the same type in both files.
void WriteVcxprojFilters(const VisualStudioWriter& writer, std::ostream& out,
                         const Target* target,
                         const std::vector<ProjectSourceItem>& items) {
  const std::string& root_path = writer.build_settings->root_path();
  const BuildPathWriter project_dir_writer(ProjectDir(target), root_path,
                                           EscapingMode::None);
  // Two bases are needed: item paths are relative to the project file, as in the project itself,
  // while folders are relative to the target's directory.
  const BuildPathWriter target_dir_writer(target->label().dir(), root_path,
                                          EscapingMode::None);

  out << kXmlDeclaration;
  XmlElementWriter project(
      out, "Project",
      XmlAttributes("ToolsVersion", "4.0").Add("xmlns", kMsBuildNamespace));
  // The files are collected on the side so that the filters come first.
  std::ostringstream files_out;
  {
    std::unique_ptr<XmlElementWriter> filter_group =
        project.SubElement("ItemGroup");
    // Files and filters are produced in one pass over the items, but only the filters go straight
    // to the output. The element starts at indent 2 because its text is later placed inside the
    // project element.
    XmlElementWriter file_group(files_out, "ItemGroup", XmlAttributes(), 2);
    // The transparent comparison allows lookups by string view without building a string for each.
    std::set<std::string, std::less<>> seen;
    for (const ProjectSourceItem& item : items) {
      const std::string path =
          WritePathToString(target_dir_writer, item.file->value());
      std::string_view filter = ParentPathOf(path);
      // Walks from the file's folder up through its parents and writes those not yet declared. For
      // folder y inside x, y comes first and then x. Stopping at a known folder is enough, because
      // its parents were declared when it was first met.
      for (std::string_view current = filter;
           !current.empty() && seen.find(current) == seen.end();
           current = ParentPathOf(current)) {
        // The set stores its own copy, since the view refers to a path that ends with this
        // iteration.
        seen.emplace(current);
        const std::string include = EscapeXmlAttribute(EscapeMsBuild(current));
        std::unique_ptr<XmlElementWriter> element = filter_group->SubElement(
            "Filter", XmlAttributes("Include", include));
        TextElement(element.get(), "UniqueIdentifier",
                    MakeVisualStudioGuid(current, kGuidSeedFilter));
      }
      std::unique_ptr<XmlElementWriter> element = SubElementWithPath(
          &file_group, item.type, "Include", project_dir_writer, *item.file);
      // A file directly in the target's directory has no parent folder and is shown at the top
      // level.
      if (!filter.empty())
        TextElement(element.get(), "Filter", EscapeMsBuild(filter));
    }
  }
  // The file group's scope has ended, so the buffer holds the complete element; it is inserted as
  // it is because its values are already escaped.
  project.StartContent(true) << files_out.str();
}
