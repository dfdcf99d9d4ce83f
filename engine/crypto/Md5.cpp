/*
 * Computes an MD5 digest in one call. Of feeds the whole 64-byte blocks of the input to Compress,
 * then a padded tail that carries the length, and finally writes out the four state words as
 * bytes. Compress updates the state in place, so blocks must be passed in message order.
 */
#include "engine/crypto/Md5.h"

#include <bit>
#include <cstddef>

namespace engine {

namespace {

// Per-round shift amounts and the sines' integer parts, as RFC 1321 gives them.
constexpr std::array<uint32_t, 64> Shifts = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20,
    5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::array<uint32_t, 64> Sines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

using State = std::array<uint32_t, 4>;

void Compress(State& state, const uint8_t* block) {
    std::array<uint32_t, 16> words{};
    // Assembles little-endian words by shifts, so the result does not depend on the host's byte
    // order.
    for (size_t i = 0; i < 16; ++i)
        words[i] = uint32_t{block[4 * i]} | uint32_t{block[4 * i + 1]} << 8 | uint32_t{block[4 * i + 2]} << 16 |
                   uint32_t{block[4 * i + 3]} << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (size_t i = 0; i < 64; ++i) {
        uint32_t f = 0;
        size_t g = 0;
        switch (i / 16) {
        case 0:
            // A bitwise choice: where b has a 1 the bit comes from c, elsewhere from d. The next
            // case does the same with d choosing between b and c.
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            // Visits the words in steps of 5: i = 16 gives 1, i = 17 gives 6. Steps of 5, 3 and 7
            // share no factor with 16, so each group of sixteen uses every word once.
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        // Sums wrap modulo 2^32, as the algorithm requires, hence the unsigned 32-bit types.
        const uint32_t rotated = std::rotl(a + f + Sines[i] + words[g], static_cast<int>(Shifts[i]));
        // The order matters: each variable is handed on before it is overwritten, and rotated
        // already holds the old a.
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // Adds to the incoming state instead of replacing it, which links each block to those before.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

Md5::Digest Md5::Of(std::span<const uint8_t> bytes) {
    State state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    size_t whole = bytes.size() / 64 * 64;
    for (size_t at = 0; at < whole; at += 64) Compress(state, bytes.data() + at);

    // The tail, a 0x80 byte, zeros to 56 mod 64, then the length in bits
    // (little-endian, modulo 2^64): one or two more blocks.
    std::array<uint8_t, 128> tail{};
    // Between 0 and 63: 130 bytes leave 2 after two whole blocks. Empty input still gets one tail
    // block.
    const size_t rest = bytes.size() - whole;
    for (size_t i = 0; i < rest; ++i) tail[i] = bytes[whole + i];
    tail[rest] = 0x80;
    // The marker and the length take 9 bytes, so 55 left-over bytes just fill one block and 56
    // need a second.
    const size_t tailSize = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    for (size_t i = 0; i < 8; ++i) tail[tailSize - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t at = 0; at < tailSize; at += 64) Compress(state, tail.data() + at);

    Digest digest{};
    // Low byte of each word first, matching how Compress reads its words.
    for (size_t i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

} // namespace engine
