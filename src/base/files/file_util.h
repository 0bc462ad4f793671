#ifndef BASE_FILES_FILE_UTIL_H_
#define BASE_FILES_FILE_UTIL_H_

#include <cstdint>
#include <string>
#include <string_view>

// Result code of a file operation.
enum FileError : int32_t {
  kFileOk = 0,
  kFileErrorFailed = -1,
  kFileErrorInUse = -2,
  kFileErrorExists = -3,
  kFileErrorNotFound = -4,
  kFileErrorAccessDenied = -5,
  kFileErrorTooManyOpened = -6,
  kFileErrorNoMemory = -7,
  kFileErrorNoSpace = -8,
  kFileErrorNotADirectory = -9,
  kFileErrorInvalidOperation = -10,
  kFileErrorSecurity = -11,
  kFileErrorAbort = -12,
  kFileErrorNotAFile = -13,
  kFileErrorNotEmpty = -14,
  kFileErrorInvalidUrl = -15,
  kFileErrorIo = -16,
};

// The printed name of a code ("FILE_OK", "FILE_ERROR_EXISTS", ...); the empty
// string for a value that is no code.
const char* FileErrorName(FileError error);

// Maps an errno value to the code that describes it best.
FileError FileErrorFromErrno(int error_number);

// The canonical absolute path (links, "." and ".." resolved); empty when the
// path does not exist or cannot be resolved.
std::string MakeAbsolutePath(std::string_view path);

// Creates the directory and every missing parent (mode 0700). True when the
// directory exists afterwards; otherwise the first failure goes to |error|
// (optional). Levels already made are kept.
bool CreateDirectoryTree(std::string_view path, FileError* error);

// CreateDirectoryTree() for a directory the caller has just found missing
// (an open inside it failed): it begins with the mkdir instead of a look.
bool CreateMissingDirectoryTree(std::string_view path, FileError* error);

// Creates or truncates the file and writes |size| bytes. Returns |size|, or
// -1 on any failure (a partly written file may be left behind).
int32_t WriteFileBytes(std::string_view path, const char* data, int32_t size);

// Reads the whole file into |contents| (optional). False for a path with a
// parent-directory component, a file that cannot be opened, or a read error;
// |contents| then holds whatever was read and errno tells why (0 for a
// refused path).
bool ReadWholeFile(std::string_view path, std::string* contents);

// Whether `path` (links followed) is neither a regular file nor a directory:
// a FIFO, whose opening waits for a writer, a device that may never end, or
// a socket. False when it cannot be examined, such as a missing file.
bool IsSpecialFile(std::string_view path);

#endif  // BASE_FILES_FILE_UTIL_H_
