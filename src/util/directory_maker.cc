#include "util/directory_maker.h"

#include <sys/stat.h>

#include <utility>

#include "base/files/file_util.h"

namespace {

// Requests gathered before the thread is woken: waking it for each costs
// the asking thread more than the stat that tells most of them apart.
constexpr size_t kWakeBatch = 16;
// Directories asked for first that, all found made already, show a build
// directory made before, whose writers need no head start.
constexpr int kExistingToRetire = 32;

}  // namespace

DirectoryMaker::~DirectoryMaker() { Stop(); }

void DirectoryMaker::Add(std::string path) {
  bool wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_ || !accepting()) return;
    if (!started_) {
      started_ = true;
      running_ = thread_.Start([this] { Run(); });
      if (!running_) accepting_.store(false, std::memory_order_relaxed);
    }
    if (!running_) return;
    pending_.push_back(std::move(path));
    wake = waiting_ && pending_.size() >= kWakeBatch;
  }
  if (wake) wake_.notify_one();
}

void DirectoryMaker::Stop() {
  bool join;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    accepting_.store(false, std::memory_order_relaxed);
    pending_.clear();
    join = running_;
    running_ = false;
  }
  wake_.notify_one();
  if (join) thread_.Join();
}

void DirectoryMaker::Run() {
  // Targets side by side in one directory ask for it in turn.
  std::string last;
  int existing = 0;
  std::deque<std::string> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      waiting_ = true;
      wake_.wait(lock,
                 [this] { return stopped_ || pending_.size() >= kWakeBatch; });
      waiting_ = false;
      if (stopped_) return;
      batch.swap(pending_);
    }
    for (std::string& path : batch) {
      if (path == last) continue;
      struct stat info;
      if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        if (existing >= 0 && ++existing == kExistingToRetire) {
          std::lock_guard<std::mutex> lock(mutex_);
          accepting_.store(false, std::memory_order_relaxed);
          pending_.clear();
          return;
        }
      } else {
        existing = -1;  // A directory was missing: the run needs the help.
        CreateMissingDirectoryTree(path, nullptr);
      }
      last = std::move(path);
    }
    batch.clear();
  }
}
