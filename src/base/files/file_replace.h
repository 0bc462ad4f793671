#ifndef BASE_FILES_FILE_REPLACE_H_
#define BASE_FILES_FILE_REPLACE_H_

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/file_util.h"

// Whether ReplaceFile() may skip a file that already holds the text.
enum class ReplaceMode {
  kIfChanged,  // Leave a file that holds exactly the text untouched.
  kAlways,     // Write the file even when it holds the text already.
};

// Makes the file at `path` hold exactly `contents`, creating missing parent
// directories. The text goes to a fresh file beside it that is then renamed
// over `path`, so a reader, and the next run after a failure, finds either
// the old file or the new one whole, never a part of one. True on success;
// `*written` (optional) says whether the file was written. On failure the
// old file is left as it was, no temporary file stays behind, `*error`
// (optional) gets the cause and `*failed_path` (optional) the path that
// failed: the directory that could not be made, or `path` itself. A device
// or pipe at `path` (/dev/stdout, say) is written in place instead.
bool ReplaceFile(std::string_view path, std::string_view contents,
                 ReplaceMode mode, bool* written, FileError* error,
                 std::string* failed_path = nullptr);

// ReplaceFile() for contents that are `pieces` in order, written as they
// are: a text made in pieces side by side is never joined only to be
// written.
bool ReplaceFileFromPieces(std::string_view path,
                           std::span<const std::string_view> pieces,
                           ReplaceMode mode, bool* written, FileError* error,
                           std::string* failed_path = nullptr);

// True when the file at `path` exists and holds exactly `contents`; false
// for anything that is not a regular file and for any failure to read it,
// so that the caller writes the file. Unlike ReadWholeFile(), a path with a
// ".." component is read like any other, so whether a write is skipped does
// not depend on how its path is spelt.
bool FileContentsEqual(std::string_view path, std::string_view contents);

// ReplaceFile() for a text handed over in pieces, so that a large generated
// file is never held whole. With ReplaceMode::kIfChanged the pieces are
// compared with the existing file as they come, and the temporary file is
// begun only at the first difference; a file that holds exactly the text is
// left untouched. Links, permissions, devices, missing directories and
// failures are as with ReplaceFile(). Not thread-safe.
class StreamedFileReplace {
 public:
  StreamedFileReplace(std::string_view path, ReplaceMode mode);
  // Without a Commit() the old file stays as it was and the temporary file
  // goes.
  ~StreamedFileReplace();

  StreamedFileReplace(const StreamedFileReplace&) = delete;
  StreamedFileReplace& operator=(const StreamedFileReplace&) = delete;

  // Adds `text` to the end of the new contents. After a failure the pieces
  // are dropped and Commit() reports it.
  void Append(std::string_view text);
  // The same, keeping a large text until its write by swapping it out of
  // `*text` instead of copying it.
  void Append(std::string* text);

  // Whether a failure has happened so far; the pieces still to come can be
  // spared then.
  bool failed() const { return state_ == State::kFailed; }

  // Whether every piece so far matched the existing file, so that what
  // comes next is still compared with it.
  bool comparing() const { return state_ == State::kComparing; }

  // True when the existing file holds exactly `text` at `offset`; false
  // when not comparing, past its end or at a failure to read it. Reads only
  // the state and the existing file's descriptor and size: thread-safe
  // against itself, comparing(), failed() and AcceptMatched(), so that
  // pieces can be compared side by side while matched ones are taken; no
  // other member may run meanwhile.
  bool MatchesAt(uint64_t offset, std::string_view text) const;

  // Takes the next `size` bytes as Append() would take the same bytes of
  // the existing file, which MatchesAt() has found them to be. Only while
  // comparing.
  void AcceptMatched(uint64_t size);

  // Puts the new contents in place, with the results of ReplaceFile().
  // Once only.
  bool Commit(bool* written, FileError* error,
              std::string* failed_path = nullptr);

 private:
  enum class State {
    kComparing,  // Every piece so far matched the existing file.
    kWriting,    // Writing the temporary file.
    kDevice,     // Writing a device or pipe in place.
    kFailed,
    kDone,
  };

  // Opens the temporary file and copies into it the prefix of the existing
  // file that matched so far.
  void StartWriting();
  // Whether `text` is to be written: false when it matched the existing
  // file, which is then taken as matched, and after a failure.
  bool TakesWrite(std::string_view text);
  // Writes the first `size` bytes of the pending text and then `more` at
  // the end of the temporary file or to the device; false with errno set on
  // failure.
  bool WritePending(uint64_t size, std::string_view more = {});
  // Writes the pending text up to the last aligned offset it reaches.
  void WriteAligned();
  bool Flush();
  void SetFailed(int error_number, const std::string& where);
  void CloseFiles();

  std::string path_;    // As given, for reports.
  std::string target_;  // With a link resolved: what gets replaced.
  // Until the constructor settles it: no temporary file is ours yet.
  State state_ = State::kDone;
  int old_fd_ = -1;        // The existing file, while comparing.
  uint64_t old_size_ = 0;  // Its size.
  uint64_t matched_ = 0;   // Its bytes that matched the pieces so far.
  int fd_ = -1;            // The temporary file, or the device.
  uint64_t written_ = 0;   // Bytes written to it.
  uint64_t reserved_ = 0;  // Its disk space set aside from the start.
  bool reserve_ = true;    // False once the file system refused.
  std::string temp_path_;
  mode_t old_mode_ = 0;  // Permissions to keep; 0 when there is no file.
  // The text not yet written, in order: large pieces as they were handed
  // over, small ones gathered into a piece of their own.
  std::deque<std::string> pending_;
  size_t pending_front_ = 0;   // Bytes of the front piece already written.
  uint64_t pending_size_ = 0;  // Bytes not yet written.
  bool gathering_ = false;     // Small texts go into the back piece.
  std::vector<std::string> spares_;  // Gathering storage kept for reuse.
  FileError error_ = kFileOk;
  std::string failed_path_;
};

#endif  // BASE_FILES_FILE_REPLACE_H_
