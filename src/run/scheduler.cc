/*
 * Coordinates one run: it sends work to the pool, counts what is outstanding, ends the main loop
 * and gathers facts that targets report along the way. Work may finish on any thread, but printing
 * and quitting are posted to the main loop. Two counters are kept apart: work_count_ covers all
 * units of work and ends the run at zero, while unfinished_worker_tasks_ covers pool tasks alone
 * and tells when teardown may go on. The first failure claims the run under lock_ and also ends
 * the loop.
 */
#include "run/scheduler.h"

#include <utility>

#include "base/console_output.h"
#include "base/logging.h"
#include "lang/err.h"
#include "lang/string_expansion.h"
#include "model/label.h"
#include "model/target.h"
#include "run/input_file_store.h"
#include "run/trace.h"
#include "util/main_task_loop.h"

// Set by the constructor and cleared by the destructor if it still points to that scheduler; null
// outside a run.
Scheduler* g_scheduler = nullptr;

namespace {

// Times one on-resolved step for the build graph through the run's trace.
class OnResolvedTrace : public ResolutionServices::Trace {
 public:
  explicit OnResolvedTrace(const Label& label)
      : trace_(TraceItemType::OnResolved, label) {}

  void SetToolchain(std::string_view toolchain) override {
    trace_.RecordToolchain(std::string(toolchain));
  }

 private:
  ScopedTrace trace_;
};

// Text of the run's string expansions that must outlive them lives in the
// store with the run's other files.
InputFile* KeepExpansionText(std::vector<Token>** tokens,
                             std::unique_ptr<ParseNode>** root) {
  if (!g_scheduler) return nullptr;
  return g_scheduler->input_file_store()->AddDynamicInput(SourceFile(), tokens,
                                                          root);
}

}  // namespace

Scheduler::Scheduler() : Scheduler(WorkerPool::ThreadCount("")) {}

Scheduler::Scheduler(int thread_count)
    : main_loop_(MainTaskLoop::Current()),
      input_file_store_(std::make_shared<InputFileStore>()),
      worker_pool_(thread_count) {
  // A main loop must exist on the constructing thread, because failures, log lines and the end of
  // the run are all posted to it.
  CHECK(main_loop_);
  g_scheduler = this;
  SetResolutionServices(this);
  SetExpansionTextKeeper(&KeepExpansionText);
}

Scheduler::~Scheduler() {
  // Waiting comes first, since worker tasks use the members and the global hooks. Each hook is
  // then removed only if it still belongs to this scheduler, so a newer one stays installed.
  WaitForWorkerTasks();
  if (GetResolutionServices() == this) SetResolutionServices(nullptr);
  if (g_scheduler == this) {
    SetExpansionTextKeeper(nullptr);
    g_scheduler = nullptr;
  }
}

void Scheduler::Log(const std::string& verb, const std::string& text) {
  // The strings are captured by value because the caller's may be gone by the time the line is
  // printed.
  main_loop_->PostTask([verb, text] { PrintLogLine(verb, text); });
}

// The first error is printed and later ones are dropped, except while a reservation is open. Then
// the next error posts the reserved flush in place of its own text: after ReserveFailure, error B
// posts the flush, and error C finds it empty and returns.
void Scheduler::FailWithError(const Err& err) {
  Task flush;
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (failed_ || shutting_down_) {
      flush = std::move(reserved_flush_);
      reserved_flush_ = Task();
      if (!flush || shutting_down_) return;
    } else {
      failed_ = true;
    }
  }
  if (flush) {
    main_loop_->PostTask(std::move(flush));
    return;
  }
  main_loop_->PostTask([this, err] { PrintFailure(err); });
}

// Claims the place of the first failure before its text is ready. False means another failure has
// it or the run is ending, and `flush` is then not kept.
bool Scheduler::ReserveFailure(Task flush) {
  std::lock_guard<std::mutex> lock(lock_);
  if (failed_ || shutting_down_) return false;
  failed_ = true;
  reserved_flush_ = std::move(flush);
  return true;
}

void Scheduler::PrintReservedFailure(const Err& err) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Dropping the flush closes the reservation, so a later error cannot post it in addition to
    // this one.
    reserved_flush_ = Task();
  }
  main_loop_->PostTask([this, err] { PrintFailure(err); });
}

void Scheduler::ScheduleWork(Task work) {
  // Both counters rise before the task is posted; a fast worker could otherwise finish it and
  // lower them before they had been raised.
  IncrementWorkCount();
  unfinished_worker_tasks_.fetch_add(1);
  worker_pool_.PostTask([this, work = std::move(work)]() mutable {
    RunWorkItem(std::move(work));
  });
}

void Scheduler::ScheduleWorkAhead(Task work) {
  IncrementWorkCount();
  unfinished_worker_tasks_.fetch_add(1);
  worker_pool_.PostTaskAhead([this, work = std::move(work)]() mutable {
    RunWorkItem(std::move(work));
  });
}

void Scheduler::IncrementWorkCount() { work_count_.fetch_add(1); }

void Scheduler::DecrementWorkCount() {
  // fetch_sub returns the value before the subtraction, hence the extra 1: from a count of 1 it
  // returns 1 and `remaining` is 0, which ends the run.
  int32_t remaining = work_count_.fetch_sub(1) - 1;
  CHECK(remaining >= 0);
  if (remaining == 0) main_loop_->PostTask([this] { OnWorkDone(); });
}

bool Scheduler::RunUntilDone() {
  main_loop_->Run();
  bool failed;
  {
    // The result is read and the shutdown flag set under one lock, so an error from a task that is
    // still running can neither change the result nor be printed.
    std::lock_guard<std::mutex> lock(lock_);
    failed = failed_;
    shutting_down_ = true;
  }
  // Without the lock: the tasks still running may need it.
  WaitForWorkerTasks();
  return !failed;
}

void Scheduler::AddGenDependency(const std::string& path) {
  std::lock_guard<std::mutex> lock(lock_);
  gen_dependencies_.push_back(path);
}

std::vector<std::string> Scheduler::GetGenDependencies() const {
  std::lock_guard<std::mutex> lock(lock_);
  return gen_dependencies_;
}

void Scheduler::AddWrittenFile(const SourceFile& file) {
  std::lock_guard<std::mutex> lock(lock_);
  written_files_.push_back(file);
}

void Scheduler::AddUnknownGeneratedInput(const Target* target,
                                         const SourceFile& file) {
  std::lock_guard<std::mutex> lock(lock_);
  // A multimap inserts after the entries of an equal key.
  unknown_generated_inputs_.insert(std::make_pair(file, target));
}

std::multimap<SourceFile, const Target*> Scheduler::GetUnknownGeneratedInputs()
    const {
  std::lock_guard<std::mutex> lock(lock_);
  std::multimap<SourceFile, const Target*> result = unknown_generated_inputs_;
  // Erasing by key removes every target that listed the file. It works on a copy, so the recorded
  // inputs stay complete for another call.
  for (const SourceFile& file : written_files_) result.erase(file);
  return result;
}

void Scheduler::AddWriteRuntimeDepsTarget(const Target* target) {
  std::lock_guard<std::mutex> lock(lock_);
  write_runtime_deps_targets_.push_back(target);
}

std::vector<const Target*> Scheduler::GetWriteRuntimeDepsTargets() const {
  std::lock_guard<std::mutex> lock(lock_);
  return write_runtime_deps_targets_;
}

bool Scheduler::IsFileGeneratedByWriteRuntimeDeps(
    const OutputFile& file) const {
  std::lock_guard<std::mutex> lock(lock_);
  for (const Target* target : write_runtime_deps_targets_) {
    if (target->write_runtime_deps_output() == file) return true;
  }
  return false;
}

void Scheduler::AddGeneratedFile(const SourceFile& file) {
  std::lock_guard<std::mutex> lock(lock_);
  generated_files_.insert(file);
}

bool Scheduler::IsFileGeneratedByTarget(const SourceFile& file) const {
  std::lock_guard<std::mutex> lock(lock_);
  return generated_files_.count(file) != 0;
}

std::unique_ptr<ResolutionServices::Trace> Scheduler::BeginOnResolvedTrace(
    const Label& label) {
  // Without a trace log no object is made, and callers get null.
  if (!g_trace_log) return nullptr;
  return std::make_unique<OnResolvedTrace>(label);
}

void Scheduler::RunWorkItem(Task work) {
  work();
  // Whatever the task captured goes now, before the run can see it finished
  // and start tearing down what those captures refer to.
  work = Task();
  DecrementWorkCount();
  if (unfinished_worker_tasks_.fetch_sub(1) - 1 == 0) {
    // Taking the mutex keeps the notification from falling between the waiter's test of the count
    // and its sleep, where it would be lost.
    std::lock_guard<std::mutex> lock(worker_tasks_mutex_);
    worker_tasks_cv_.notify_one();
  }
}

void Scheduler::OnWorkDone() { PostQuit(); }

void Scheduler::PrintFailure(const Err& err) {
  err.Print(false, true);
  PostQuit();
}

// static
void Scheduler::PrintLogLine(const std::string& verb, const std::string& text) {
  PrintDecorated(verb, TextDecoration::Yellow, true);
  PrintDecorated(" " + text + "\n", TextDecoration::Plain, true);
}

void Scheduler::PostQuit() {
  // The task captures the loop and not this scheduler, so it does not depend on the scheduler when
  // it runs.
  MainTaskLoop* loop = main_loop_;
  loop->PostTask([loop] { loop->QuitTask(); });
}

void Scheduler::WaitForWorkerTasks() {
  std::unique_lock<std::mutex> lock(worker_tasks_mutex_);
  // The condition is tested before sleeping, so with no tasks outstanding this returns at once,
  // and a second wait from the destructor is harmless.
  worker_tasks_cv_.wait(
      lock, [this] { return unfinished_worker_tasks_.load() == 0; });
}
