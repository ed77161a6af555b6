#include "platform/file_name_length.h"

#include <algorithm>
#include <climits>

std::string FitFileName(const std::string& Stem, const std::string& Suffix) {
    const std::size_t room = Suffix.size() < NAME_MAX ? NAME_MAX - Suffix.size() : 0;
    std::size_t length = std::min(Stem.size(), room);
    // A cut inside a character backs off to the byte that starts it.
    while (length > 0 && length < Stem.size() && (static_cast<unsigned char>(Stem[length]) & 0xC0) == 0x80)
        --length;
    return Stem.substr(0, length) + Suffix;
}
