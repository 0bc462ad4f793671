/*
 * Computes SHA-1 over a byte string that is wholly in memory. Sha1Digest starts from a default
 * state and feeds the data, the padding and the bit length through Sha1Update. That function
 * copies bytes into the 64-byte block and runs Sha1ProcessBlock each time it is full, so how the
 * input is cut into calls does not change the digest.
 */
#include "base/sha1.h"

#include <cstring>

namespace {

// n must stay between 1 and 31, since shifting a 32-bit value by 32 is undefined.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Appends bytes to the block, compressing each block as it fills.
void Sha1Update(Sha1State* state, const uint8_t* data, size_t size) {
  while (size > 0) {
    size_t chunk = sizeof(state->block) - state->block_fill;
    if (chunk > size) chunk = size;
    memcpy(state->block + state->block_fill, data, chunk);
    state->block_fill += chunk;
    data += chunk;
    size -= chunk;
    // Compression sets block_fill back to 0, so the next chunk has room and the loop keeps
    // advancing.
    if (state->block_fill == sizeof(state->block)) Sha1ProcessBlock(state);
  }
}

}  // namespace

void Sha1ProcessBlock(Sha1State* state) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    w[i] = static_cast<uint32_t>(state->block[4 * i]) << 24 |
           static_cast<uint32_t>(state->block[4 * i + 1]) << 16 |
           static_cast<uint32_t>(state->block[4 * i + 2]) << 8 |
           static_cast<uint32_t>(state->block[4 * i + 3]);
  }
  for (int i = 16; i < 80; ++i)
    w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

  uint32_t a = state->words[0];
  uint32_t b = state->words[1];
  uint32_t c = state->words[2];
  uint32_t d = state->words[3];
  uint32_t e = state->words[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f;
    uint32_t k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5a827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ed9eba1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8f1bbcdc;
    } else {
      f = b ^ c ^ d;
      k = 0xca62c1d6;
    }
    uint32_t temp = RotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = temp;
  }
  // Adding the words from before the rounds chains this block to the ones already compressed.
  state->words[0] += a;
  state->words[1] += b;
  state->words[2] += c;
  state->words[3] += d;
  state->words[4] += e;
  state->block_fill = 0;
}

std::array<uint8_t, kSha1DigestSize> Sha1Digest(std::string_view data) {
  Sha1State state;
  Sha1Update(&state, reinterpret_cast<const uint8_t*>(data.data()),
             data.size());

  // The 0x80 marker, zeros up to the last eight bytes of a block (spilling
  // into one more block when they do not fit), then the bit length.
  uint64_t bit_length = static_cast<uint64_t>(data.size()) * 8;
  const uint8_t marker = 0x80;
  Sha1Update(&state, &marker, 1);
  const uint8_t zero = 0;
  // Three data bytes and the marker fill 4, so 52 zeros follow; 56 data bytes and the marker fill
  // 57, so zeros finish that block and run to 56 in the next.
  while (state.block_fill != sizeof(state.block) - 8)
    Sha1Update(&state, &zero, 1);
  uint8_t length_bytes[8];
  for (int i = 0; i < 8; ++i)
    length_bytes[i] = static_cast<uint8_t>(bit_length >> (8 * (7 - i)));
  Sha1Update(&state, length_bytes, sizeof(length_bytes));

  std::array<uint8_t, kSha1DigestSize> digest;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<uint8_t>(state.words[i] >> (8 * (3 - j)));
  }
  return digest;
}
