#ifndef UTIL_SEMAPHORE_H_
#define UTIL_SEMAPHORE_H_

#include <semaphore.h>

// A counting semaphore over a POSIX unnamed semaphore, starting at 0.
class Semaphore {
 public:
  Semaphore();
  ~Semaphore();

  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // Increments the count, releasing one waiter. Callable from any thread.
  void Signal();

  // Decrements the count, blocking while it is 0.
  void Wait();

 private:
  sem_t sem_;
};

#endif  // UTIL_SEMAPHORE_H_
