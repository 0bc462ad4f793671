#ifndef UTIL_DIRECTORY_MAKER_H_
#define UTIL_DIRECTORY_MAKER_H_

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "util/side_thread.h"

// Makes directories on a thread of its own, in the order they are asked
// for, so that writers that put files into them later find them made
// instead of making thousands side by side, each queueing on the lock of
// their shared parent. Only a head start: it reports nothing, and a writer
// that finds its directory missing still makes it and reports a failure.
// When the first directories asked for all exist already (a build
// directory made before), it stops taking requests.
class DirectoryMaker {
 public:
  DirectoryMaker() = default;
  // Stop().
  ~DirectoryMaker();

  DirectoryMaker(const DirectoryMaker&) = delete;
  DirectoryMaker& operator=(const DirectoryMaker&) = delete;

  // Whether Add() still takes requests, so that a caller can spare working
  // out a path it would drop. Any thread.
  bool accepting() const { return accepting_.load(std::memory_order_relaxed); }

  // Asks for the directory and every missing parent. Any thread. Without a
  // thread to make them (none could be started) nothing is made.
  void Add(std::string path);

  // Drops what is still asked for and returns once the directory being
  // made, if any, is done. Later calls to Add() are ignored.
  void Stop();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> pending_;
  bool waiting_ = false;  // The thread sleeps until enough are asked for.
  bool stopped_ = false;
  bool started_ = false;  // Whether the first Add() tried to start it.
  bool running_ = false;  // Whether `thread_` is to be joined.
  std::atomic<bool> accepting_{true};
  SideThread thread_;
};

#endif  // UTIL_DIRECTORY_MAKER_H_
