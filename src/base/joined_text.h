#ifndef BASE_JOINED_TEXT_H_
#define BASE_JOINED_TEXT_H_

#include <array>
#include <cstddef>

// Joins string literals (or constexpr char arrays) at compile time into one
// NUL-terminated array. Long texts that repeat a block (the same variables
// listed in several help texts) write it once and still end up as one
// constant in read-only data, with nothing to build at start-up:
//   constexpr auto kText = JoinText(R"(head...)", kSharedBlock, R"(tail)");
//   const char* const kFoo_Help = kText.data();
template <std::size_t... N>
consteval std::array<char, (N + ...) - sizeof...(N) + 1> JoinText(
    const char (&... parts)[N]) {
  std::array<char, (N + ...) - sizeof...(N) + 1> joined{};
  std::size_t at = 0;
  // Every part ends in its own NUL; only the joined text keeps one.
  auto append = [&joined, &at](const char* part, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; ++i) joined[at++] = part[i];
  };
  (append(parts, N), ...);
  joined[at] = '\0';
  return joined;
}

#endif  // BASE_JOINED_TEXT_H_
