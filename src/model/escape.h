#ifndef MODEL_ESCAPE_H_
#define MODEL_ESCAPE_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// The destination that escaped text is written for.
enum class EscapingMode : int32_t {
  None = 0,             // Copied unchanged.
  Space = 1,            // A backslash before every space.
  Ninja = 2,            // '$' before ' ', '$' and ':' (Ninja paths, values).
  Depfile = 3,          // The rules of a Ninja depfile.
  NinjaCommand = 4,     // One shell word inside a Ninja command.
  NinjaRawCommand = 5,  // Already a shell command: only '$' is doubled.
};

// The shell quoting of EscapingMode::NinjaCommand.
enum class EscapePlatform : int32_t {
  Current = 0,  // The host's; POSIX quoting on the hosts this runs on.
  Posix = 1,    // Backslash quoting of a POSIX shell.
  Windows = 2,  // Double-quote quoting of the Windows command-line parser.
};

struct EscapeOptions {
  EscapingMode mode = EscapingMode::None;
  EscapePlatform platform = EscapePlatform::Current;
  // With Windows quoting, leaves out the enclosing double quotes because the
  // caller quotes a larger whole; the backslash rules still apply.
  bool inhibit_quoting = false;
};

// The options of `mode` with the host's quoting.
constexpr EscapeOptions EscapeOptionsFor(EscapingMode mode) {
  EscapeOptions options;
  options.mode = mode;
  return options;
}

// Size of the stack buffer that escaping goes through before the heap.
inline constexpr size_t kEscapeStackBufferSize = 1024;

// The most bytes EscapeToBuffer() can write for `length` input bytes in any
// mode: three per byte, and four for a single byte quoted for Windows.
size_t MaxEscapedLength(size_t length);

// Writes `text` escaped under `options` into `dest` (no terminating zero) and
// returns the number of bytes written. `dest_size` must be at least
// MaxEscapedLength(text.size()); a smaller buffer is a fatal check failure.
// Sets `*needed_quoting` (when given) to true when Windows quoting quoted the
// text, even with inhibit_quoting; never sets it to false.
size_t EscapeToBuffer(std::string_view text, const EscapeOptions& options,
                      char* dest, size_t dest_size,
                      bool* needed_quoting = nullptr);

// Whether EscapingMode::Ninja writes `text` as it is, found without writing
// it.
bool NinjaLeavesUnchanged(std::string_view text);

// EscapeToBuffer() into a new string.
std::string EscapeString(std::string_view text, const EscapeOptions& options,
                         bool* needed_quoting = nullptr);

// EscapeToBuffer() onto the end of `out`.
void AppendEscaped(std::string* out, std::string_view text,
                   const EscapeOptions& options,
                   bool* needed_quoting = nullptr);

// EscapeToBuffer() straight into `out`, in one write.
void EscapeStringToStream(std::ostream& out, std::string_view text,
                          const EscapeOptions& options,
                          bool* needed_quoting = nullptr);

#endif  // MODEL_ESCAPE_H_
