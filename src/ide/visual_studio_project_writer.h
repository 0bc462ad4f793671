#ifndef IDE_VISUAL_STUDIO_PROJECT_WRITER_H_
#define IDE_VISUAL_STUDIO_PROJECT_WRITER_H_

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ide/visual_studio_writer.h"
#include "ide/xml_element_writer.h"
#include "lang/source_file.h"

class BuildPathWriter;
class Err;
class Target;

// What the recognised compiler switches of a target say, as MSBuild texts.
struct ClCompileSettings {
  // Every flag not recognised, each followed by a blank.
  std::string additional_options;
  std::string buffer_security_check;
  // Each followed by ";".
  std::string forced_include_files;
  // Each followed by ";".
  std::string disabled_warnings;
  std::string optimization;
  std::string runtime_library;
  std::string warnings_as_errors;
  std::string warning_level;
};

// How one source file is listed in a project.
struct ProjectSourceItem {
  const SourceFile* file;
  // "CustomBuild" or "None".
  const char* type;
};

// Files one compiler flag into `settings`, MSBuild-escaped.
void ParseClCompileFlag(std::string_view flag, ClCompileSettings* settings);

// A child of `parent` whose single attribute `attribute` is `file` as
// `path_writer` writes it.
std::unique_ptr<XmlElementWriter> SubElementWithPath(
    XmlElementWriter* parent, std::string tag, std::string_view attribute,
    const BuildPathWriter& path_writer, const SourceFile& file);

// Writes the .vcxproj document of `target` and lists its sources in
// `items`. False with `err` set when Visual Studio has no project type for
// the target's output type; the text written is then to be dropped.
bool WriteVcxproj(const VisualStudioWriter& writer, std::ostream& out,
                  const SolutionProject& project, const Target* target,
                  const std::string& ninja_extra_args,
                  std::vector<ProjectSourceItem>* items, Err* err);

// Writes the .vcxproj.filters document that groups `items` by their
// directory below the target's.
void WriteVcxprojFilters(const VisualStudioWriter& writer, std::ostream& out,
                         const Target* target,
                         const std::vector<ProjectSourceItem>& items);

#endif  // IDE_VISUAL_STUDIO_PROJECT_WRITER_H_
