/*
 * Takes property paths apart. SplitPropertyPath first turns "." and ":" into commas, so that its
 * loop has one separator besides blanks, and then reads quoted or plain elements in turn.
 * ParseIndexSuffix peels an index off a single name.
 */
#include "base/property_path.h"

#include "platform/ini_file.h"

#include <algorithm>

namespace {

bool IsSeparator(char c) {
    // Without the cast, bytes above 127 would be negative where char is signed and would count as
    // blanks.
    return c == ',' || static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::vector<std::string> SplitPropertyPath(const std::string& Path) {
    std::string text = Path;
    std::ranges::replace(text, '.', ',');
    std::ranges::replace(text, ':', ',');
    std::vector<std::string> parts;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != ',')
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::string part;
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                // A doubled quote inside quotes stands for one: "a""b" gives a"b.
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"')
                        ++i;
                    else
                        break;
                }
                part += text[i];
            }
            if (i < text.size())
                ++i;
        } else {
            while (i < text.size() && !IsSeparator(text[i]))
                part += text[i++];
        }
        parts.push_back(part);
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
            // A separator at the very end still announces an element, so "File1." gives "File1"
            // and an empty one.
            if (i == text.size())
                parts.emplace_back();
        }
    }
    return parts;
}

bool ParseIndexSuffix(std::string& Name, int& Index) {
    Index = -1;
    if (Name.empty() || Name.back() != ']')
        return false;
    // Only the last bracket pair is taken: "A[1][2]" becomes "A[1]" with index 2.
    const auto open = Name.rfind('[');
    if (open == std::string::npos)
        return false;
    int32_t value;
    if (!TryParseIniInteger(Name.substr(open + 1, Name.size() - open - 2), value))
        return false;
    Index = value;
    Name.erase(open);
    return true;
}
