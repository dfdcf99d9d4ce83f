/*
 * Encrypts and decrypts single 16-byte blocks with AES-128. The constructor expands the key into
 * eleven round keys, which Encrypt uses from first to last and Decrypt from last to first. Both
 * work on a local copy of the block through the small step functions, so after construction the
 * round keys are only read. The inverse table and inverse column mix must stay exact opposites of
 * the forward ones, or Decrypt no longer returns what Encrypt was given.
 */
#include "engine/crypto/Aes128.h"

#include <cstddef>

namespace engine {

namespace {

constexpr std::array<uint8_t, 256> SBox = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76, 0xca, 0x82, 0xc9,
    0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f,
    0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15, 0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07,
    0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3,
    0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58,
    0xcf, 0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8, 0x51, 0xa3,
    0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, 0xcd, 0x0c, 0x13, 0xec, 0x5f,
    0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, 0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88,
    0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac,
    0x62, 0x91, 0x95, 0xe4, 0x79, 0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a,
    0xae, 0x08, 0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a, 0x70,
    0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e, 0xe1, 0xf8, 0x98, 0x11,
    0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, 0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42,
    0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16};

// Derived at compile time from SBox so the two cannot drift apart. SBox[0] is 0x63, so entry 0x63
// here is 0; SBox holds each byte value once, so every slot gets filled.
constexpr std::array<uint8_t, 256> InvertedSBox = [] {
    std::array<uint8_t, 256> inverse{};
    for (size_t i = 0; i < 256; ++i) inverse[SBox[i]] = static_cast<uint8_t>(i);
    return inverse;
}();

// Multiplication by x (that is, 2) in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t Times2(uint8_t b) { return static_cast<uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0)); }

// Shift-and-add in the field: a doubles on each pass and is XORed in where b has a bit set. For
// 0x80 times 9, the doublings are 0x1b, 0x36 and 0x6c, and 0x80 ^ 0x6c gives 0xec.
constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (; b != 0; b >>= 1) {
        if (b & 1) product ^= a;
        a = Times2(a);
    }
    return product;
}

using Block = Aes128::Block;

// The state is the block as it comes, column after column: byte 4c + r is
// row r of column c.
void AddRoundKey(Block& state, const Block& key) {
    // XOR undoes itself, so encryption and decryption share this step.
    for (size_t i = 0; i < 16; ++i) state[i] ^= key[i];
}

void SubBytes(Block& state, const std::array<uint8_t, 256>& box) {
    for (uint8_t& b : state) b = box[b];
}

// Row r moves r columns to the left (or right, undoing it).
void ShiftRows(Block& state, bool inverse) {
    // Bytes move within the same array, so the sources are read from a copy. Row 0 does not move
    // and keeps its value from state.
    const Block before = state;
    for (size_t row = 1; row < 4; ++row)
        for (size_t column = 0; column < 4; ++column) {
            // Adding 4 before subtracting keeps the unsigned value from wrapping: for row 1,
            // column 0, the inverse reads column (0 + 4 - 1) % 4 = 3.
            const size_t from = inverse ? (column + 4 - row) % 4 : (column + row) % 4;
            state[4 * column + row] = before[4 * from + row];
        }
}

void MixColumns(Block& state) {
    for (size_t c = 0; c < 4; ++c) {
        uint8_t* col = state.data() + 4 * c;
        // Each output byte needs all four original bytes, so they are saved before the column is
        // overwritten.
        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        // Times2(a1) ^ a1 is a1 times 3, so this row has factors 2, 3, 1, 1; each later row is the
        // same set turned one place. A column of four equal bytes comes out unchanged, a handy
        // check.
        col[0] = static_cast<uint8_t>(Times2(a0) ^ Times2(a1) ^ a1 ^ a2 ^ a3);
        col[1] = static_cast<uint8_t>(a0 ^ Times2(a1) ^ Times2(a2) ^ a2 ^ a3);
        col[2] = static_cast<uint8_t>(a0 ^ a1 ^ Times2(a2) ^ Times2(a3) ^ a3);
        col[3] = static_cast<uint8_t>(Times2(a0) ^ a0 ^ a1 ^ a2 ^ Times2(a3));
    }
}

void InvertMixColumns(Block& state) {
    for (size_t c = 0; c < 4; ++c) {
        uint8_t* col = state.data() + 4 * c;
        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        // Factors 14, 11, 13, 9 undo the 2, 3, 1, 1 of MixColumns, again turned one place per row.
        // They XOR to 1, so four equal bytes stay unchanged here too.
        col[0] = Multiply(a0, 14) ^ Multiply(a1, 11) ^ Multiply(a2, 13) ^ Multiply(a3, 9);
        col[1] = Multiply(a0, 9) ^ Multiply(a1, 14) ^ Multiply(a2, 11) ^ Multiply(a3, 13);
        col[2] = Multiply(a0, 13) ^ Multiply(a1, 9) ^ Multiply(a2, 14) ^ Multiply(a3, 11);
        col[3] = Multiply(a0, 11) ^ Multiply(a1, 13) ^ Multiply(a2, 9) ^ Multiply(a3, 14);
    }
}

} // namespace

Aes128::Aes128(const Key& key) {
    // The key itself is round key 0, and each later key is computed from the one before, so the
    // rounds must run upward.
    m_RoundKeys[0] = key;
    uint8_t roundConstant = 1;
    for (size_t round = 1; round <= Rounds; ++round) {
        const Block& previous = m_RoundKeys[round - 1];
        Block& next = m_RoundKeys[round];
        // The first word: the previous key's last word rotated, substituted
        // and given the round constant; each later word adds the one before.
        const std::array<uint8_t, 4> word = {static_cast<uint8_t>(SBox[previous[13]] ^ roundConstant),
                                             SBox[previous[14]], SBox[previous[15]], SBox[previous[12]]};
        for (size_t i = 0; i < 4; ++i) next[i] = previous[i] ^ word[i];
        // next[i - 4] was written earlier in this constructor pass, so i has to ascend.
        for (size_t i = 4; i < 16; ++i) next[i] = previous[i] ^ next[i - 4];
        // Runs 1, 2, 4 up to 0x80 in round 8, then 0x1b and 0x36 through the field reduction.
        roundConstant = Times2(roundConstant);
    }
}

Aes128::Block Aes128::Encrypt(const Block& plain) const {
    Block state = plain;
    AddRoundKey(state, m_RoundKeys[0]);
    for (size_t round = 1; round <= Rounds; ++round) {
        SubBytes(state, SBox);
        ShiftRows(state, false);
        // The last round has no column mix, and Decrypt relies on that by starting without an
        // inverse one.
        if (round != Rounds) MixColumns(state);
        AddRoundKey(state, m_RoundKeys[round]);
    }
    return state;
}

Aes128::Block Aes128::Decrypt(const Block& cipher) const {
    Block state = cipher;
    AddRoundKey(state, m_RoundKeys[Rounds]);
    // Round 10 here removes round 10's shift and substitution, then key 9, then round 9's mix. The
    // index is unsigned, so the loop stops at 1 and never has to go below 0.
    for (size_t round = Rounds; round >= 1; --round) {
        ShiftRows(state, true);
        SubBytes(state, InvertedSBox);
        AddRoundKey(state, m_RoundKeys[round - 1]);
        // Key 0 went on before any mixing, so nothing is left to undo after it.
        if (round != 1) InvertMixColumns(state);
    }
    return state;
}

} // namespace engine
