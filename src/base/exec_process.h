#ifndef BASE_EXEC_PROCESS_H_
#define BASE_EXEC_PROCESS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CommandLine;

// Moves descriptors around in a child process between fork and exec.
class FdRemapper {
 public:
  // dup of |fd| into |result|, retried on EINTR.
  virtual bool Duplicate(int* result, int fd) = 0;
  // dup2 of |source| onto |destination|, retried on EINTR.
  virtual bool Remap(int source, int destination) = 0;
  // close, result ignored.
  virtual void Close(int fd) = 0;
  virtual ~FdRemapper();
};

// One planned descriptor move.
struct FdRemapEntry {
  int32_t source;
  int32_t destination;
  bool close_source;
};

// Performs every move of |entries| (no two with the same destination),
// saving a destination that a later entry still reads before overwriting it
// and closing each source only after its last use. Safe between fork and
// exec: allocates nothing and takes no lock. Rewrites |entries| as it goes.
bool PerformInjectiveMultimapDestructive(std::vector<FdRemapEntry>* entries,
                                         FdRemapper* remapper);

// Runs the program of |command_line| (its argv, through a PATH search, no
// shell) in |startup_dir| with standard input from /dev/null, appends what
// it writes to standard output and standard error to |std_out| and
// |std_err|, and waits for it. True when it was started, waited for and
// ended normally; |exit_code| then holds its status (127 when it could not
// be started, also when |startup_dir| cannot be entered). False, with
// |exit_code| 1, for a pipe, fork or wait failure or a child killed by a
// signal.
bool ExecProcess(const CommandLine& command_line, std::string_view startup_dir,
                 std::string* std_out, std::string* std_err,
                 int32_t* exit_code);

#endif  // BASE_EXEC_PROCESS_H_
