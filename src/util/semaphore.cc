#include "util/semaphore.h"

#include "base/logging.h"

Semaphore::Semaphore() { sem_init(&sem_, 0, 0); }

Semaphore::~Semaphore() { sem_destroy(&sem_); }

void Semaphore::Signal() {
  int result = sem_post(&sem_);
  CHECK_EQ(0, result);
}

void Semaphore::Wait() {
  // An interrupted wait has not taken the count, so it is simply repeated.
  while (sem_wait(&sem_) != 0) {
  }
}
