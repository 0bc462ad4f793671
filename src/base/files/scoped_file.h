#ifndef BASE_FILES_SCOPED_FILE_H_
#define BASE_FILES_SCOPED_FILE_H_

// Owns one file descriptor (-1 for none) and closes it exactly once: when it
// is destroyed or given another descriptor.
class ScopedFileDescriptor {
 public:
  ScopedFileDescriptor() = default;
  explicit ScopedFileDescriptor(int fd) : fd_(fd) {}
  ~ScopedFileDescriptor();

  ScopedFileDescriptor(ScopedFileDescriptor&& other) noexcept;
  ScopedFileDescriptor& operator=(ScopedFileDescriptor&& other) noexcept;
  ScopedFileDescriptor(const ScopedFileDescriptor&) = delete;
  ScopedFileDescriptor& operator=(const ScopedFileDescriptor&) = delete;

  // Closes a descriptor. Closing one that is not open is a failed check.
  static void Close(int fd);

  // The descriptor held, -1 for none.
  int get() const { return fd_; }
  bool is_valid() const { return fd_ >= 0; }

  // Closes the descriptor held, if any, and takes |fd|.
  void Reset(int fd = -1);

  // Gives up ownership without closing; returns the descriptor.
  int Release();

 private:
  int fd_ = -1;
};

#endif  // BASE_FILES_SCOPED_FILE_H_
