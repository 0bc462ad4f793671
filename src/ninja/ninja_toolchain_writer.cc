#include "ninja/ninja_toolchain_writer.h"

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/file_util.h"
#include "base/path_util.h"
#include "lang/file_writing.h"
#include "lang/filesystem_utils.h"
#include "model/build_settings.h"
#include "model/c_tool.h"
#include "model/label.h"
#include "model/pool.h"
#include "model/settings.h"
#include "model/substitution_pattern.h"
#include "model/substitution_writer.h"
#include "model/tool.h"
#include "model/toolchain.h"
#include "ninja/ninja_utils.h"
#include "run/trace.h"

bool NinjaToolchainWriter::WriteFile(const Settings* settings,
                                     const Toolchain* toolchain,
                                     const std::vector<TargetRulePair>& rules,
                                     Err* err) {
  const BuildSettings* build_settings = settings->build_settings();
  std::string path = SourcePathToSystemPath(
      ToolchainNinjaFilePath(settings).value(), build_settings->root_path());

  std::unique_ptr<ScopedTrace> trace;
  if (g_trace_log)
    trace = std::make_unique<ScopedTrace>(TraceItemType::FileWrite, path);

  std::ostringstream rules_out;
  WriteRules(toolchain, ToolchainRulePrefix(settings),
             settings->default_toolchain_label(), rules_out);
  // Thousands of targets' texts, written as they are rather than copied
  // into one string first.
  const std::string head = std::move(rules_out).str();
  std::vector<std::string_view> pieces;
  pieces.reserve(rules.size() + 1);
  pieces.push_back(head);
  for (const TargetRulePair& pair : rules) pieces.push_back(pair.second);

  // Replaced whole: a file cut short by a full disk or a kill would stop
  // Ninja, and its regeneration with it.
  return WriteFileFromPiecesWithErr(path, pieces, err);
}

void NinjaToolchainWriter::WriteRules(const Toolchain* toolchain,
                                      const std::string& prefix,
                                      const Label& default_toolchain,
                                      std::ostream& out) {
  for (const Tool* tool : toolchain->GetTools()) {
    if (tool->name() == Tool::kToolAction) continue;
    WriteRule(tool, prefix, default_toolchain, out);
  }
  out << "\n";
}

void NinjaToolchainWriter::WriteRule(const Tool* tool,
                                     const std::string& prefix,
                                     const Label& default_toolchain,
                                     std::ostream& out) {
  // A rule without a command is left out: Ninja then rejects every statement
  // that uses it ("unknown build rule") instead of running nothing for it
  // and reporting success.
  if (tool->command().empty()) return;

  // Tool patterns are already shell text: only '$' needs escaping for Ninja.
  const EscapeOptions options = EscapeOptionsFor(EscapingMode::NinjaRawCommand);
  out << "rule " << prefix << tool->name() << "\n";

  out << "  command = ";
  if (!tool->command_launcher().empty()) out << tool->command_launcher() << " ";
  WritePatternWithNinjaVariables(tool->command(), options, out);
  out << "\n";

  WriteRulePattern("description", tool->description(), options, out);
  WriteRulePattern("rspfile", tool->rspfile(), options, out);
  WriteRulePattern("rspfile_content", tool->rspfile_content(), options, out);

  const CTool* c_tool = tool->AsC();
  if (c_tool && c_tool->depsformat() == CTool::DepsFormat::kMsvc) {
    // MSVC reports includes on its output; a depfile would never be written.
    out << "  deps = msvc\n";
  } else if (!tool->depfile().empty()) {
    WriteRulePattern("depfile", tool->depfile(), options, out);
    out << "  deps = gcc\n";
  }

  if (tool->pool().ptr)
    out << "  pool = " << tool->pool().ptr->GetNinjaName(default_toolchain)
        << "\n";
  if (tool->restat()) out << "  restat = 1\n";
}

void NinjaToolchainWriter::WriteRulePattern(std::string_view name,
                                            const SubstitutionPattern& pattern,
                                            const EscapeOptions& options,
                                            std::ostream& out) {
  if (pattern.empty()) return;
  out << "  " << name << " = ";
  WritePatternWithNinjaVariables(pattern, options, out);
  out << "\n";
}
