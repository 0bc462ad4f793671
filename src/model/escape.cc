#include "model/escape.h"

#include <array>
#include <cstring>
#include <memory>
#include <ostream>

#include "base/logging.h"

namespace {

// Characters a POSIX shell word may hold unquoted. Bytes of 128 or more are
// outside the table and so always unsafe.
constexpr std::array<bool, 128> MakePosixSafeTable() {
  std::array<bool, 128> table{};
  for (char c = 'a'; c <= 'z'; c++) table[static_cast<size_t>(c)] = true;
  for (char c = 'A'; c <= 'Z'; c++) table[static_cast<size_t>(c)] = true;
  for (char c = '0'; c <= '9'; c++) table[static_cast<size_t>(c)] = true;
  for (char c : std::string_view("+,-./:=@_"))
    table[static_cast<size_t>(c)] = true;
  return table;
}

constexpr std::array<bool, 128> kPosixSafe = MakePosixSafeTable();

constexpr bool IsPosixSafe(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < kPosixSafe.size() && kPosixSafe[u];
}

// Marks the bytes that a mode writes other than as they are.
using ByteTable = std::array<bool, 256>;

constexpr ByteTable MakeNinjaSpecialTable() {
  ByteTable table{};
  for (char c : std::string_view("$ :"))
    table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr ByteTable MakePosixCommandSpecialTable() {
  ByteTable table{};
  for (size_t c = 0; c < table.size(); ++c)
    table[c] = !IsPosixSafe(static_cast<char>(c)) || c == ':';
  return table;
}

constexpr ByteTable kNinjaSpecial = MakeNinjaSpecialTable();
constexpr ByteTable kPosixCommandSpecial = MakePosixCommandSpecialTable();

// Copies the bytes from `*pos` up to the next one marked in `special` (or
// the end) to `dest + *written`, advancing both. Most paths and flags hold
// no marked byte at all, so they go out in one copy.
void CopyPlainRun(std::string_view text, const ByteTable& special,
                  size_t* pos, char* dest, size_t* written) {
  size_t end = *pos;
  while (end < text.size() && !special[static_cast<unsigned char>(text[end])])
    ++end;
  if (end == *pos) return;
  std::memcpy(dest + *written, text.data() + *pos, end - *pos);
  *written += end - *pos;
  *pos = end;
}

size_t EscapeForNinja(std::string_view text, char* dest) {
  size_t i = 0;
  size_t pos = 0;
  while (true) {
    CopyPlainRun(text, kNinjaSpecial, &pos, dest, &i);
    if (pos == text.size()) return i;
    dest[i++] = '$';
    dest[i++] = text[pos++];
  }
}

}  // namespace

bool NinjaLeavesUnchanged(std::string_view text) {
  for (char c : text) {
    if (kNinjaSpecial[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

namespace {

size_t EscapeForSpace(std::string_view text, char* dest) {
  size_t i = 0;
  for (char c : text) {
    if (c == ' ') dest[i++] = '\\';
    dest[i++] = c;
  }
  return i;
}

size_t EscapeForDepfile(std::string_view text, char* dest) {
  size_t i = 0;
  for (char c : text) {
    switch (c) {
      case ' ':
      case '#':
      case '*':
      case '[':
      case '\\':
      case ']':
      case '|':
        dest[i++] = '\\';
        break;
      case '$':
        dest[i++] = '$';
        break;
      default:
        break;
    }
    dest[i++] = c;
  }
  return i;
}

size_t EscapeForNinjaRawCommand(std::string_view text, char* dest) {
  size_t i = 0;
  for (char c : text) {
    if (c == '$') dest[i++] = '$';
    dest[i++] = c;
  }
  return i;
}

size_t EscapeForPosixCommand(std::string_view text, char* dest) {
  size_t i = 0;
  size_t pos = 0;
  while (true) {
    CopyPlainRun(text, kPosixCommandSpecial, &pos, dest, &i);
    if (pos == text.size()) return i;
    char c = text[pos++];
    if (c == ' ' || c == '$') {
      // The backslash is for the shell, the '$' for Ninja.
      dest[i++] = '\\';
      dest[i++] = '$';
    } else if (c == ':') {
      dest[i++] = '$';
    } else if (!IsPosixSafe(c)) {
      dest[i++] = '\\';
    }
    dest[i++] = c;
  }
}

size_t EscapeForWindowsCommand(std::string_view text,
                               const EscapeOptions& options, char* dest,
                               bool* needed_quoting) {
  // A tab separates arguments just like a space, so it needs quotes too.
  if (text.find_first_of(" \t\"") == std::string_view::npos)
    return EscapeForNinja(text, dest);

  size_t i = 0;
  if (!options.inhibit_quoting) dest[i++] = '"';
  size_t pos = 0;
  while (pos < text.size()) {
    size_t run = 0;
    while (pos + run < text.size() && text[pos + run] == '\\') run++;
    pos += run;
    if (pos == text.size()) {
      // Doubled so that the closing quote stays a quote.
      for (size_t k = 0; k < 2 * run; k++) dest[i++] = '\\';
    } else if (text[pos] == '"') {
      for (size_t k = 0; k < 2 * run + 1; k++) dest[i++] = '\\';
      dest[i++] = '"';
      pos++;
    } else {
      for (size_t k = 0; k < run; k++) dest[i++] = '\\';
      char c = text[pos++];
      if (c == '$' || c == ' ' || c == ':') dest[i++] = '$';
      dest[i++] = c;
    }
  }
  if (!options.inhibit_quoting) dest[i++] = '"';
  if (needed_quoting) *needed_quoting = true;
  return i;
}

}  // namespace

size_t MaxEscapedLength(size_t length) { return length == 1 ? 4 : 3 * length; }

size_t EscapeToBuffer(std::string_view text, const EscapeOptions& options,
                      char* dest, size_t dest_size, bool* needed_quoting) {
  CHECK_GE(dest_size, MaxEscapedLength(text.size()));
  switch (options.mode) {
    case EscapingMode::None:
      text.copy(dest, text.size());
      return text.size();
    case EscapingMode::Space:
      return EscapeForSpace(text, dest);
    case EscapingMode::Ninja:
      return EscapeForNinja(text, dest);
    case EscapingMode::Depfile:
      return EscapeForDepfile(text, dest);
    case EscapingMode::NinjaCommand:
      if (options.platform == EscapePlatform::Windows) {
        return EscapeForWindowsCommand(text, options, dest, needed_quoting);
      }
      return EscapeForPosixCommand(text, dest);
    case EscapingMode::NinjaRawCommand:
      return EscapeForNinjaRawCommand(text, dest);
  }
  NOTREACHED();
}

namespace {

// Runs `use` on the escaped text, escaped through the stack buffer when the
// worst case fits and through a heap buffer otherwise.
template <typename Use>
void WithEscaped(std::string_view text, const EscapeOptions& options,
                 bool* needed_quoting, Use use) {
  size_t needed = MaxEscapedLength(text.size());
  if (needed <= kEscapeStackBufferSize) {
    char buffer[kEscapeStackBufferSize];
    size_t len =
        EscapeToBuffer(text, options, buffer, sizeof(buffer), needed_quoting);
    use(std::string_view(buffer, len));
  } else {
    std::unique_ptr<char[]> buffer(new char[needed]);
    size_t len =
        EscapeToBuffer(text, options, buffer.get(), needed, needed_quoting);
    use(std::string_view(buffer.get(), len));
  }
}

}  // namespace

std::string EscapeString(std::string_view text, const EscapeOptions& options,
                         bool* needed_quoting) {
  std::string result;
  WithEscaped(text, options, needed_quoting,
              [&result](std::string_view escaped) { result = escaped; });
  return result;
}

void AppendEscaped(std::string* out, std::string_view text,
                   const EscapeOptions& options, bool* needed_quoting) {
  // Through the stack buffer: growing `out` by the worst case would fill
  // three times the text with zeros first, for every path of a long list.
  WithEscaped(text, options, needed_quoting,
              [out](std::string_view escaped) { out->append(escaped); });
}

void EscapeStringToStream(std::ostream& out, std::string_view text,
                          const EscapeOptions& options, bool* needed_quoting) {
  WithEscaped(text, options, needed_quoting, [&out](std::string_view escaped) {
    out.write(escaped.data(), static_cast<std::streamsize>(escaped.size()));
  });
}
