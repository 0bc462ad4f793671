#include "util/directory_maker.h"

#include <utility>

#include "base/files/file_util.h"

DirectoryMaker::~DirectoryMaker() { Stop(); }

void DirectoryMaker::Add(std::string path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return;
    if (!started_) {
      started_ = true;
      running_ = pthread_create(&thread_, nullptr, &DirectoryMaker::ThreadMain,
                                this) == 0;
    }
    if (!running_) return;
    pending_.push_back(std::move(path));
  }
  wake_.notify_one();
}

void DirectoryMaker::Stop() {
  bool join;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    pending_.clear();
    join = running_;
    running_ = false;
  }
  wake_.notify_one();
  if (join) pthread_join(thread_, nullptr);
}

void* DirectoryMaker::ThreadMain(void* maker) {
  static_cast<DirectoryMaker*>(maker)->Run();
  return nullptr;
}

void DirectoryMaker::Run() {
  // Targets side by side in one directory ask for it in turn.
  std::string last;
  for (;;) {
    std::string path;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopped_ || !pending_.empty(); });
      if (stopped_) return;
      path = std::move(pending_.front());
      pending_.pop_front();
    }
    if (path == last) continue;
    CreateDirectoryTree(path, nullptr);
    last = std::move(path);
  }
}
