/*
 * Checks the SHA-1 code against known digests, at lengths where the padding changes shape, and by
 * calling the block function directly. The first two tests go through Sha1Digest and compare
 * lowercase hex text from ToHex; the last builds a padded block by hand and compares the raw state
 * words.
 */
#include "base/sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ToHex(const std::array<uint8_t, kSha1DigestSize>& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : digest) {
    // The high half goes first, so byte 0xa9 gives "a9" as in the expected strings.
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xf]);
  }
  return hex;
}

TEST(Sha1Test, Fips180Vectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case kCases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {std::string(1, '\0'), "5ba93c9db0cff93f52b521d7420e43f6eda2784f"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.digest, ToHex(Sha1Digest(c.input)))
        << c.input.size() << " bytes";
  }
}

// Lengths around the block size: the padding and length fit in the last
// block, or spill into one more.
TEST(Sha1Test, PaddingBoundaries) {
  struct Case {
    size_t length;
    const char* digest;
  };
  // With 55 bytes the marker reaches 56 and the length just fits; with 56 it does not, and a
  // second block is needed. Lengths 119 and 120 meet the same edge one block later.
  const Case kCases[] = {
      {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
      {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
      {65, "11655326c708d70319be2610e8a57d9a5b959d3b"},
      {119, "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
      {120, "f34c1488385346a55709ba056ddd08280dd4c6d6"},
      {128, "ad5b3fdbcb526778c2839d2f151ea753995e26a0"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.digest, ToHex(Sha1Digest(std::string(c.length, 'a'))))
        << c.length << " bytes";
  }
}

TEST(Sha1Test, ProcessBlockCompressesAndEmptiesTheBuffer) {
  // The padded block of "abc", compressed from the initial state, is the
  // whole digest of "abc".
  Sha1State state;
  state.block[0] = 'a';
  state.block[1] = 'b';
  state.block[2] = 'c';
  state.block[3] = 0x80;
  // Three bytes are 24 bits, which fits in the last length byte; the rest of the block is zero by
  // default.
  state.block[63] = 24;
  state.block_fill = 64;
  Sha1ProcessBlock(&state);
  EXPECT_EQ(0u, state.block_fill);
  const uint32_t kExpected[5] = {0xa9993e36, 0x4706816a, 0xba3e2571, 0x7850c26c,
                                 0x9cd0d89d};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(kExpected[i], state.words[i]) << i;
}

}  // namespace
