/*
 * Runs one callable on a POSIX thread, with joinable_ telling whether a join is still owed.
 */
#include "util/side_thread.h"

#include <utility>

SideThread::~SideThread() { Join(); }

bool SideThread::Start(std::function<void()> run) {
  // Set first: the new thread may call it before pthread_create returns.
  run_ = std::move(run);
  joinable_ = pthread_create(&thread_, nullptr, &SideThread::Main, this) == 0;
  if (!joinable_) run_ = nullptr;
  return joinable_;
}

void SideThread::Join() {
  if (!joinable_) return;
  pthread_join(thread_, nullptr);
  joinable_ = false;
  run_ = nullptr;
}

// static
void* SideThread::Main(void* side) {
  static_cast<SideThread*>(side)->run_();
  return nullptr;
}
