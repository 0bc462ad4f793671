#ifndef UTIL_TASK_H_
#define UTIL_TASK_H_

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "base/logging.h"

class Task;

// What a Task may wrap: anything callable with no arguments, other than a
// Task itself (which moves instead).
template <typename F>
concept TaskCallable = !std::same_as<std::remove_cvref_t<F>, Task> &&
                       std::invocable<std::remove_cvref_t<F>&>;

// A unit of work: a callable taking no arguments and returning nothing. It is
// moved into a queue and run once; it is never copied, so it may own what it
// works on (for example a std::unique_ptr captured by a lambda).
class Task {
 public:
  // An empty task; running it is a programming error.
  Task() = default;

  // Wraps any callable that can be called with no arguments.
  // Implicit, so lambdas convert where a Task is expected.
  template <TaskCallable F>
  Task(F&& f)  // NOLINT(google-explicit-constructor)
      : callable_(std::make_unique<Holder<std::remove_cvref_t<F>>>(
            std::forward<F>(f))) {}

  Task(Task&&) noexcept = default;
  Task& operator=(Task&&) noexcept = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() = default;

  // Whether the task holds a callable.
  explicit operator bool() const { return callable_ != nullptr; }

  // Calls the wrapped callable.
  void operator()() {
    CHECK(callable_);
    callable_->Run();
  }

 private:
  struct Callable {
    virtual ~Callable() = default;
    virtual void Run() = 0;
  };

  template <typename F>
  struct Holder final : Callable {
    template <typename G>
    explicit Holder(G&& g) : f(std::forward<G>(g)) {}
    void Run() override { f(); }
    F f;
  };

  std::unique_ptr<Callable> callable_;
};

#endif  // UTIL_TASK_H_
