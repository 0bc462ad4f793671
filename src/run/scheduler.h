#ifndef RUN_SCHEDULER_H_
#define RUN_SCHEDULER_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "lang/output_file.h"
#include "lang/source_file.h"
#include "model/resolution_services.h"
#include "util/task.h"
#include "util/worker_pool.h"

class Err;
class InputFileStore;
class Label;
class MainTaskLoop;
class Target;

// The hub of one run: posts tasks to the main loop and the worker pool,
// counts the run's outstanding work and ends the main loop when none is
// left, records and prints the first failure, prints verbose log lines, and
// keeps the lists of files that generation depends on or produces. One per
// run, reachable from every thread through g_scheduler. While it exists it
// is also the installed ResolutionServices of the build graph.
class Scheduler : public ResolutionServices {
 public:
  // Main thread only, with a current MainTaskLoop. Starts `thread_count`
  // worker threads, sets g_scheduler and installs itself as the resolution
  // services.
  explicit Scheduler(int thread_count);
  // The same with the thread count of a run without --threads.
  Scheduler();
  // Waits for unfinished worker tasks, clears g_scheduler (and the
  // resolution services when they are this scheduler), then stops the pool.
  ~Scheduler() override;

  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // The main loop every main-thread task of the run goes to.
  MainTaskLoop* main_loop() const { return main_loop_; }

  // The run's one worker pool, which also takes the work that fans out
  // after the run (the header check, the compilation database).
  WorkerPool* worker_pool() { return &worker_pool_; }

  // The run's store of loaded build files.
  InputFileStore* input_file_store() const { return input_file_store_.get(); }

  // Set from -v before the first load; callers test it before Log().
  bool verbose_logging() const { return verbose_logging_; }
  void set_verbose_logging(bool verbose) { verbose_logging_ = verbose; }

  // Any thread: prints "<verb> <text>" on the main thread, the verb yellow.
  void Log(const std::string& verb, const std::string& text);

  // Any thread: the first failure of the run is printed on the main thread
  // and ends the main loop; later failures, and any once the loop has ended,
  // are dropped.
  void FailWithError(const Err& err);
  // Any thread: claims the run's failure for an error whose text is not
  // final yet, exactly where FailWithError would have; false when the run
  // has failed already (the error is then dropped). The claimer must hand
  // the error to PrintReservedFailure on the main thread before the work
  // runs out. A later FailWithError, whose own error is dropped, posts
  // `flush` to the main loop once: the work it stands for may never finish,
  // so the claimer must print without waiting for it.
  bool ReserveFailure(Task flush);
  // Main thread: prints the claimed failure and ends the main loop.
  void PrintReservedFailure(const Err& err);

  // Any thread: runs `work` on the worker pool as one unit of work.
  void ScheduleWork(Task work);
  // The same for work that finishes what is already there (writing an
  // output) rather than finding more: it starts before any queued through
  // ScheduleWork, so it never waits behind the remaining loads.
  void ScheduleWorkAhead(Task work);

  // Any thread: take and give back one unit of work. Giving back the last
  // one quits the main loop after the tasks already queued on it.
  void IncrementWorkCount();
  void DecrementWorkCount();

  // Main thread only: runs the main loop until all work is done or the
  // first failure has been printed, then waits for every worker task posted
  // through ScheduleWork. True when no failure was recorded.
  bool RunUntilDone();

  // Bookkeeping; any thread. The getters return copies.

  // A file-system path that generation depends on (build.ninja.d).
  void AddGenDependency(const std::string& path);
  std::vector<std::string> GetGenDependencies() const;

  // A file that write_file() wrote.
  void AddWrittenFile(const SourceFile& file);

  // An input of `target` in the build directory that no dependency
  // generates; kept after earlier entries of the same file.
  void AddUnknownGeneratedInput(const Target* target,
                                const SourceFile& file) override;
  // The unknown generated inputs, less every file that write_file() wrote.
  std::multimap<SourceFile, const Target*> GetUnknownGeneratedInputs() const;

  // A target whose write_runtime_deps output is set.
  void AddWriteRuntimeDepsTarget(const Target* target) override;
  std::vector<const Target*> GetWriteRuntimeDepsTargets() const;
  // Whether `file` is, byte for byte, the write_runtime_deps output of a
  // recorded target.
  bool IsFileGeneratedByWriteRuntimeDeps(const OutputFile& file) const override;

  // A file that a generated_file target writes; a repeat is ignored.
  void AddGeneratedFile(const SourceFile& file) override;
  bool IsFileGeneratedByTarget(const SourceFile& file) const override;

  // Times a target's on-resolved step; null when tracing is off.
  std::unique_ptr<ResolutionServices::Trace> BeginOnResolvedTrace(
      const Label& label) override;

 private:
  // Worker thread: runs one task posted through ScheduleWork and gives back
  // its unit of work.
  void RunWorkItem(Task work);
  // Main thread: all work is done.
  void OnWorkDone();
  // Main thread: prints the first failure and ends the loop.
  void PrintFailure(const Err& err);
  // Main thread.
  static void PrintLogLine(const std::string& verb, const std::string& text);
  // Posts a quit task behind whatever is queued on the main loop.
  void PostQuit();
  // Blocks until every task posted through ScheduleWork has finished.
  void WaitForWorkerTasks();

  MainTaskLoop* main_loop_;
  std::shared_ptr<InputFileStore> input_file_store_;
  bool verbose_logging_ = false;

  std::atomic<int32_t> work_count_{0};
  // Posted through ScheduleWork and not yet finished, queued or running.
  std::atomic<int32_t> unfinished_worker_tasks_{0};
  // Used only to wait for unfinished_worker_tasks_ to reach 0.
  std::mutex worker_tasks_mutex_;
  std::condition_variable worker_tasks_cv_;

  // Declared after the members its tasks use, so it stops (running what is
  // still queued) before they go.
  WorkerPool worker_pool_;

  // Guards every member below.
  mutable std::mutex lock_;
  bool failed_ = false;
  // Set while a reserved failure waits to be printed; posted at most once.
  Task reserved_flush_;
  bool shutting_down_ = false;
  std::vector<std::string> gen_dependencies_;
  std::vector<SourceFile> written_files_;
  std::vector<const Target*> write_runtime_deps_targets_;
  std::multimap<SourceFile, const Target*> unknown_generated_inputs_;
  std::set<SourceFile> generated_files_;
};

// The current run's scheduler; set and cleared by the Scheduler itself.
extern Scheduler* g_scheduler;

#endif  // RUN_SCHEDULER_H_
