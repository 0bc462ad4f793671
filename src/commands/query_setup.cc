/*
 * Creates runs for the query commands and keeps them alive in a list that only grows.
 */
#include "commands/query_setup.h"

#include <memory>
#include <vector>

#include "base/command_line.h"
#include "commands/switches.h"
#include "run/setup.h"
#include "util/worker_pool.h"

int WorkerThreadCount(const CommandLine& command_line) {
  return WorkerPool::ThreadCount(command_line.GetSwitchValue(kSwitchThreads));
}

Setup* MakeLongLivedSetup(const CommandLine& command_line) {
  // The vector is never deleted, so its Setups are not destroyed at exit; holding them by
  // unique_ptr keeps returned pointers valid when the vector reallocates.
  static auto& setups = *new std::vector<std::unique_ptr<Setup>>;
  setups.push_back(std::make_unique<Setup>(WorkerThreadCount(command_line)));
  return setups.back().get();
}

Setup* RunSetupForBuildDir(const std::string& build_dir) {
  const CommandLine& command_line = *CommandLine::Current();
  Setup* setup = MakeLongLivedSetup(command_line);
  if (!setup->DoSetup(build_dir, false, command_line)) return nullptr;
  if (!setup->Run(command_line)) return nullptr;
  return setup;
}
