#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/console_output.h"
#include "base/heap_advice.h"
#include "base/string_util.h"
#include "commands/command_table.h"
#include "commands/header_checker.h"
#include "commands/switches.h"
#include "commands/version.h"
#include "functions/install.h"
#include "lang/err.h"
#include "lang/location.h"
#include "util/main_task_loop.h"

namespace {

constexpr char kHelpCommand[] = "help";

// glibc grows a worker thread's heap a few pages at a time, each step an
// mprotect that takes the process-wide memory-map lock: with every worker
// allocating at once, thousands of them queue behind each other. A top pad
// as large as a thread's heap (64 MiB) maps each new one read-write whole,
// in one step: past a smaller pad the heap would grow page by page again,
// and the pages at the moving end of its mapping could only be small ones.
// Only address space is reserved; pages still become resident when first
// touched, in huge pages where the kernel grants them (the workers advise
// their own heaps).
//
// Setting the pad also fixes the mmap threshold at its smallest, 128 KiB,
// where glibc would otherwise raise it as large blocks are freed: every
// target's Ninja text above that size would be a fresh mapping, faulted in
// a zeroed page at a time and unmapped again, about a tenth of a run on a
// tree with long link lines. Blocks up to the largest threshold come from
// the heaps instead and are reused.
void TuneAllocator() {
#if defined(__GLIBC__)
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  AdviseHugePagesForMainHeap();
}

// A --threads value the worker pool cannot honour would otherwise be dropped
// silently for the default count; reject it before anything runs.
bool CheckThreadsSwitch(const CommandLine& command_line) {
  if (!command_line.HasSwitch(kSwitchThreads)) return true;
  std::string value = command_line.GetSwitchValue(kSwitchThreads);
  int32_t count = 0;
  if (ParseInt32(value, &count) && count > 0) return true;
  PrintError("Invalid value \"" + value + "\" for --threads.",
             "The number of worker threads must be a positive integer, for "
             "example --threads=4.");
  return false;
}

// With standard output closed (qb ls out >&-) the first file the command
// opens would get descriptor 1 and take in the output meant for the user.
// A descriptor open for reading only keeps the place, and writes to it fail
// as writes to the closed one would.
void KeepStandardDescriptorsTaken() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
      open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
}

// Output that could not be written (a full disk, a closed descriptor) fails
// the command: a caller reading it would otherwise take a part for the
// whole. A reader that stopped early (qb help | head -1) is no error.
int CheckStandardOutput(int result) {
  errno = 0;
  bool flushed = std::fflush(stdout) == 0;
  int error_number = errno;
  if (flushed && !std::ferror(stdout)) return result;
  if (error_number == EPIPE) return result;
  std::string reason =
      error_number ? std::strerror(error_number) : "write error";
  std::fprintf(stderr, "ERROR Unable to write to standard output (%s).\n",
               reason.c_str());
  return 1;
}

int RunMain(int argc, char** argv) {
  CommandLine::Init(argc, argv);
  const CommandLine& command_line = *CommandLine::Current();
  SetConsoleMode(ChooseConsoleMode(&command_line, isatty(STDOUT_FILENO) == 1));
  InstallBuiltinFunctions();
  InstallHeaderChecker();
  std::vector<std::string> args = command_line.GetArgs();

  // Help wins over everything else and keeps the arguments whole, so
  // "qb gen --help" asks the help command about gen.
  bool help_requested =
      command_line.HasSwitch("help") || command_line.HasSwitch("h");
  std::string command_name;
  if (help_requested)
    command_name = kHelpCommand;
  else if (!args.empty())
    command_name = args.front();

  // The help command reads switches as its question ("qb help --threads"),
  // so only the other paths, --version included, require a usable value.
  if (command_name != kHelpCommand && !CheckThreadsSwitch(command_line))
    return 1;

  if (!help_requested) {
    if (command_line.HasSwitch(kSwitchVersion)) {
      PrintDecorated(std::string(kQbVersion) + "\n", TextDecoration::Plain);
      return 0;
    }
    if (args.empty()) {
      PrintError("No command specified.",
                 "Most commonly you want \"qb gen <out_dir>\" to make a build "
                 "dir.\nOr try \"qb help\" for more commands.");
      return 1;
    }
    args.erase(args.begin());
  }

  const CommandTable& commands = GetCommandTable();
  auto found = commands.find(command_name);
  if (found == commands.end()) {
    PrintError("Command \"" + command_name + "\" unknown.", std::string());
    PrintDecorated(
        "Available commands (type \"qb help <command>\" for more details):\n",
        TextDecoration::Plain);
    for (const auto& [name, info] : commands)
      PrintHelpSummaryLine(info.help_short, std::string_view());
    return 1;
  }

  // Installed for the main thread while the command runs; tasks still
  // queued when it returns are dropped unrun.
  MainTaskLoop loop;
  return found->second.runner(args);
}

}  // namespace

int main(int argc, char** argv) {
  TuneAllocator();
  KeepStandardDescriptorsTaken();
  int result = CheckStandardOutput(RunMain(argc, argv));
  // Most runners leave their worker threads idle behind them; the process
  // ends here, and they with it, after the exit handlers have run.
  std::exit(result);
}
