/*
 * Checks Md5Digest against known digests in hex, and Md5ProcessBlock against the state it leaves
 * after one block. ToHex turns the raw digest into text, so that expected values read as usual and
 * failures are legible. The inputs cover short texts, lengths around the block boundary, NUL bytes
 * and a long run.
 */
#include "base/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The high four bits come first, so the byte 0xd4 becomes "d4" and 16 bytes give 32 characters.
std::string ToHex(const std::array<uint8_t, kMd5DigestSize>& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xf]);
  }
  return hex;
}

TEST(Md5Test, Rfc1321Suite) {
  struct Case {
    const char* input;
    const char* digest;
  };
  const Case kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890"
       "1234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.digest, ToHex(Md5Digest(c.input))) << '"' << c.input << '"';
}

// Lengths around the block size: the padding and length fit in the last
// block, or spill into one more.
TEST(Md5Test, PaddingBoundaries) {
  struct Case {
    size_t length;
    const char* digest;
  };
  // Padding takes one marker byte and eight length bytes. 55 + 1 + 8 = 64 just fills a block,
  // while 56 needs a second; 119 and 120 repeat this one block later. 1000000 is 15625 whole
  // blocks, so the padding gets a block to itself.
  const Case kCases[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"},
      {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"},
      {64, "014842d480b571495a4a0363793f7367"},
      {65, "c743a45e0d2e6a95cb859adae0248435"},
      {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
      {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
      {128, "e510683b3f5ffe4093d021808bc6ff70"},
      {1000000, "7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.digest, ToHex(Md5Digest(std::string(c.length, 'a'))))
        << c.length << " bytes";
  }
}

TEST(Md5Test, EmbeddedNulIsPartOfTheInput) {
  // The explicit length 3 is needed: built from the bare literal, the string would stop at the NUL
  // and equal "a".
  EXPECT_NE(ToHex(Md5Digest(std::string("a\0b", 3))),
            ToHex(Md5Digest(std::string("a"))));
  EXPECT_EQ("93b885adfe0da089cdf634904fd59f71",
            ToHex(Md5Digest(std::string(1, '\0'))));
}

TEST(Md5Test, ProcessBlockIsOneCompression) {
  // The padded block of "abc", compressed from the initial state, is the
  // whole digest of "abc".
  uint8_t block[64] = {'a', 'b', 'c', 0x80};
  // The message length is stored in bits, low byte first: 3 bytes are 24 bits, and the other
  // length bytes stay zero.
  block[56] = 24;
  uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  Md5ProcessBlock(state, block);
  // The digest holds each state word low byte first, so 0x98500190 is the "90015098" that opens
  // the digest of "abc" above.
  EXPECT_EQ(0x98500190u, state[0]);
  EXPECT_EQ(0xb04fd23cu, state[1]);
  EXPECT_EQ(0x7d3f96d6u, state[2]);
  EXPECT_EQ(0x727fe128u, state[3]);
}

}  // namespace
