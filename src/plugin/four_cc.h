#pragma once

#include <cstdint>

// A four-character code as one integer, the first character in the highest byte: written
// big-endian it reads as the four characters in order ("CcnK").
constexpr int32_t MakeFourCC(char c1, char c2, char c3, char c4) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(c1)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c2)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c3)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(c4)));
}
