/*
 * Holds the key map of the program, reads and writes it as a small binary file, and converts
 * between key codes and characters for showing and editing. Loading overwrites entries in place,
 * so whatever a file does not supply keeps the value the caller's map had. PCKeyText and
 * PCKeyCodeOf share the punctuation table but are not exact inverses, since the numeric pad's
 * digits read like the ordinary ones.
 */
#include "plugin/pc_key_map.h"

#include "base/file_helpers.h"
#include "base/folders.h"

#include <filesystem>
#include <fstream>

TPCKeyMap gPCKeyMap = [] {
    TPCKeyMap map{};
    SetDefaultPCKeyMap(map);
    return map;
}();

namespace {

// The codes whose character differs from the code itself; letters and digits are their own codes.
constexpr std::pair<uint16_t, char> kPunctuation[] = {{219, '['}, {187, '='}, {221, ']'}};
// The digit keys of the numeric pad, which lowercase letters stand for in a map (a = pad 1).
constexpr uint16_t kNumPad0 = 96;

} // namespace

void SetDefaultPCKeyMap(TPCKeyMap& Map) {
    // Two full octaves of 12 keys start at Z (90) and Q (81), and 8 more keys follow from I (73).
    // The zeros fill entries 32 to 35, then come left, right, up and down arrow.
    constexpr TPCKeyMap defaults = {90, 83,  88,  68,  67, 86, 71, 66, 72, 78, 74, 77, 81, 50,
                                    87, 51,  69,  82,  53, 84, 54, 89, 55, 85, 73, 57, 79, 48,
                                    80, 219, 187, 221, 0,  0,  0,  0,  37, 39, 38, 40};
    Map = defaults;
}

void LoadPCKeyMap(const std::string& FileName, TPCKeyMap& Map) {
    std::error_code error;
    // A check that fails with an error also answers false and so gives the default layout.
    if (!std::filesystem::exists(FileName, error)) {
        SetDefaultPCKeyMap(Map);
        return;
    }
    std::ifstream in(FileName, std::ios::binary);
    unsigned char count[4] = {};
    // A file too short for its count leaves the map as it was.
    if (!in.read(reinterpret_cast<char*>(count), 4)) {
        return;
    }
    // Put together byte by byte, so the result does not depend on the machine's byte order. A
    // count with the top bit set becomes negative and the loop below reads nothing.
    const int32_t stored =
        static_cast<int32_t>(static_cast<uint32_t>(count[0]) | static_cast<uint32_t>(count[1]) << 8 |
                             static_cast<uint32_t>(count[2]) << 16 | static_cast<uint32_t>(count[3]) << 24);
    for (int32_t k = 0; k < stored && k < static_cast<int32_t>(kPCKeyMapEntries); ++k) {
        unsigned char code[2] = {};
        if (!in.read(reinterpret_cast<char*>(code), 2)) {
            return;
        }
        // Reached only with both bytes read, so half an entry is never stored.
        Map[static_cast<std::size_t>(k)] = static_cast<uint16_t>(code[0] | code[1] << 8);
    }
}

bool SavePCKeyMap(const std::string& FileName, const TPCKeyMap& Map) {
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    const unsigned char count[4] = {kPCKeyMapEntries, 0, 0, 0};
    out.write(reinterpret_cast<const char*>(count), 4);
    for (const uint16_t code : Map) {
        const unsigned char bytes[2] = {static_cast<unsigned char>(code & 0xFF),
                                        static_cast<unsigned char>(code >> 8)};
        out.write(reinterpret_cast<const char*>(bytes), 2);
    }
    // Closing flushes the buffer, so the result below also covers a write that fails only at this
    // point.
    out.close();
    return static_cast<bool>(out);
}

std::string PCKeyMapFile(const std::string& Name) {
    std::string name = MakeValidFileName(Name);
    // Made valid, a name has no separator left; a name of dots alone would still be a folder.
    if (name.find_first_not_of('.') == std::string::npos) {
        // For example "..." becomes "___".
        name = std::string(name.size(), '_');
    }
    return gPCKeyboardMapsDir + name + ".kbd";
}

std::string PCKeyText(uint16_t Code) {
    if ((Code >= 'A' && Code <= 'Z') || (Code >= '0' && Code <= '9')) {
        return std::string(1, static_cast<char>(Code));
    }
    if (Code >= kNumPad0 && Code <= kNumPad0 + 9) {
        // Code 97 gives "1", the same text as code 49.
        return std::string(1, static_cast<char>('0' + Code - kNumPad0));
    }
    for (const auto& [code, character] : kPunctuation) {
        if (code == Code) {
            return std::string(1, character);
        }
    }
    return {};
}

uint16_t PCKeyCodeOf(char32_t Character) {
    // Must come before the general rule: "[" has the character code 91, but its key is 219.
    for (const auto& [code, character] : kPunctuation) {
        if (static_cast<char32_t>(character) == Character) {
            return code;
        }
    }
    if (Character <= U' ' || Character == 0x7F || Character > 0xFFFF) {
        return 0;
    }
    return static_cast<uint16_t>(Character);
}
