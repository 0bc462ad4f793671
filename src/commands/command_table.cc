#include "commands/command_table.h"

#include <initializer_list>

#include "base/logging.h"
#include "commands/command_analyze.h"
#include "commands/command_args.h"
#include "commands/command_check.h"
#include "commands/command_clean.h"
#include "commands/command_desc.h"
#include "commands/command_format.h"
#include "commands/command_gen.h"
#include "commands/command_help.h"
#include "commands/command_ls.h"
#include "commands/command_meta.h"
#include "commands/command_outputs.h"
#include "commands/command_path.h"
#include "commands/command_refs.h"

namespace {

struct CommandEntry {
  std::string_view name;
  CommandInfo info;
};

// Every command of the program, one line each. A command's own header
// declares its name, its two help texts and its runner, for example
//   {kGen, {kGen_HelpShort, kGen_Help, &RunGenCommand}},
// and the command joins the program by adding that line here. The map sorts
// the entries, so the order of the lines does not matter.
void FillCommandTable(CommandTable* table) {
  const std::initializer_list<CommandEntry> entries = {
      {kAnalyze, {kAnalyze_HelpShort, kAnalyze_Help, &RunAnalyzeCommand}},
      {kArgs, {kArgs_HelpShort, kArgs_Help, &RunArgsCommand}},
      {kCheck, {kCheck_HelpShort, kCheck_Help, &RunCheckCommand}},
      {kClean, {kClean_HelpShort, kClean_Help, &RunCleanCommand}},
      {kDesc, {kDesc_HelpShort, kDesc_Help, &RunDescCommand}},
      {kFormat, {kFormat_HelpShort, kFormat_Help, &RunFormatCommand}},
      {kGen, {kGen_HelpShort, kGen_Help, &RunGenCommand}},
      {kHelp, {kHelp_HelpShort, kHelp_Help, &RunHelpCommand}},
      {kLs, {kLs_HelpShort, kLs_Help, &RunLsCommand}},
      {kMeta, {kMeta_HelpShort, kMeta_Help, &RunMetaCommand}},
      {kOutputs, {kOutputs_HelpShort, kOutputs_Help, &RunOutputsCommand}},
      {kPath, {kPath_HelpShort, kPath_Help, &RunPathCommand}},
      {kRefs, {kRefs_HelpShort, kRefs_Help, &RunRefsCommand}},
  };
  for (const CommandEntry& entry : entries) {
    bool inserted = table->emplace(entry.name, entry.info).second;
    CHECK(inserted) << "Command registered twice: " << entry.name;
  }
}

}  // namespace

const CommandTable& GetCommandTable() {
  static CommandTable table;
  if (table.empty()) FillCommandTable(&table);
  return table;
}
