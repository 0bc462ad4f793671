#ifndef BASE_MD5_H_
#define BASE_MD5_H_

#include <array>
#include <cstdint>
#include <string_view>

// Size in bytes of an MD5 digest.
inline constexpr size_t kMd5DigestSize = 16;

// Applies the MD5 compression function to one 64-byte block.
void Md5ProcessBlock(uint32_t state[4], const uint8_t block[64]);

// Returns the MD5 digest of the exact bytes of `data`.
std::array<uint8_t, kMd5DigestSize> Md5Digest(std::string_view data);

#endif  // BASE_MD5_H_
