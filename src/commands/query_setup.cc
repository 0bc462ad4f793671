#include "commands/query_setup.h"

#include <memory>
#include <vector>

#include "base/command_line.h"
#include "run/setup.h"

Setup* RunSetupForBuildDir(const std::string& build_dir) {
  // The process ends right after the command returns, with the worker
  // threads idle; keeping the run reachable lets leak checkers see it as
  // live.
  static auto& setups = *new std::vector<std::unique_ptr<Setup>>;
  setups.push_back(std::make_unique<Setup>());
  Setup* setup = setups.back().get();
  const CommandLine& command_line = *CommandLine::Current();
  if (!setup->DoSetup(build_dir, false, command_line)) return nullptr;
  if (!setup->Run(command_line)) return nullptr;
  return setup;
}
