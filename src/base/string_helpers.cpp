/*
 * Trims text, shortens number text and tests single bits, each without shared state.
 */
#include "base/string_helpers.h"

std::string Trim(const std::string& S) {
    // The unsigned cast matters for UTF-8: bytes from 0x80 up would be negative as signed chars
    // and count as blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t first = 0, last = S.size();
    while (first < last && blank(S[first]))
        ++first;
    while (last > first && blank(S[last - 1]))
        --last;
    return S.substr(first, last - first);
}

std::string TrimFloatZeros(const std::string& S) {
    if (S.find('.') == std::string::npos || S.find_first_of("eE") != std::string::npos)
        return S;
    std::string result = S;
    // The loop cannot pass the point, so "100.00" stops at "100." and keeps its whole part. ".0"
    // shrinks to nothing and is answered as "0".
    while (result.size() >= 2 && result.back() == '0')
        result.pop_back();
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    return result.empty() ? "0" : result;
}

bool TestBit(std::int64_t Index, const void* Bytes) {
    // Index 10 looks at bit 2 of byte 1; the caller must supply at least Index / 8 + 1 bytes.
    const auto* bytes = static_cast<const unsigned char*>(Bytes);
    return (bytes[Index / 8] >> (Index % 8)) & 1;
}
