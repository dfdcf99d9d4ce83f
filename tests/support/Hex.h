#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace testing_support {

// Bytes as lowercase hexadecimal, as reference vectors print them.
template <class Bytes> std::string Hex(const Bytes& bytes) {
    std::string out;
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        out += pair;
    }
    return out;
}

} // namespace testing_support
