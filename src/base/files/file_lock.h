#ifndef BASE_FILES_FILE_LOCK_H_
#define BASE_FILES_FILE_LOCK_H_

#include <functional>
#include <string>

// Takes an exclusive lock (flock) on the file at `path`, creating the file
// when it is missing, and keeps it until the process ends. When another
// process holds the lock, `on_wait` (optional) is called once and the call
// waits for it. False with `*error_number` (optional) set to the errno value
// when the file cannot be opened or locked.
bool HoldExclusiveFileLock(const std::string& path,
                           const std::function<void()>& on_wait,
                           int* error_number);

#endif  // BASE_FILES_FILE_LOCK_H_
