#include "commands/query_setup.h"

#include <memory>
#include <vector>

#include "base/command_line.h"
#include "run/setup.h"

Setup* MakeLongLivedSetup() {
  static auto& setups = *new std::vector<std::unique_ptr<Setup>>;
  setups.push_back(std::make_unique<Setup>());
  return setups.back().get();
}

Setup* RunSetupForBuildDir(const std::string& build_dir) {
  Setup* setup = MakeLongLivedSetup();
  const CommandLine& command_line = *CommandLine::Current();
  if (!setup->DoSetup(build_dir, false, command_line)) return nullptr;
  if (!setup->Run(command_line)) return nullptr;
  return setup;
}
