#ifndef BASE_SHA1_H_
#define BASE_SHA1_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Size in bytes of a SHA-1 digest.
inline constexpr size_t kSha1DigestSize = 20;

// SHA-1 working state: the five chaining words and the block being filled.
struct Sha1State {
  uint32_t words[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476,
                       0xc3d2e1f0};
  uint8_t block[64] = {};
  size_t block_fill = 0;
};

// Applies the SHA-1 compression function to the buffered block and empties
// the buffer.
void Sha1ProcessBlock(Sha1State* state);

// Returns the SHA-1 digest of the exact bytes of `data`.
std::array<uint8_t, kSha1DigestSize> Sha1Digest(std::string_view data);

#endif  // BASE_SHA1_H_
