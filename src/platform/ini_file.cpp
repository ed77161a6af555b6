/*
 * Keeps an ini file as a list of its text lines and answers reads and writes by searching those
 * lines, with no parsed table beside them. Each read or write first goes through Refresh, which
 * reloads the lines when the file's stat differs from the last snapshot; the indexes FindSection
 * and FindKey return hold only until the next reload. A write edits a copy of the lines and passes
 * it to Store, which replaces the file and drops the loaded state, so the next access reads the
 * new text back.
 */
#include "platform/ini_file.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The result is a view into s, so it lives no longer than the text behind it; a string of blanks
// gives an empty view.
std::string_view Trim(std::string_view s) {
    auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// Folds only the ASCII letters, independent of the locale; bytes of other characters must match
// exactly.
bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The name inside "[...]", or false when the line is no section header.
bool SectionHeader(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return false;
    // The first "]" ends the name and what follows it is ignored: "[ Main ] x" gives "Main".
    auto close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// Splits "Key=Value"; false for lines without "=" and for comments.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    auto t = Trim(line);
    if (t.empty() || t.front() == ';')
        return false;
    // Splits at the first "=", so a value may hold more of them: "Path=a=b" gives the key "Path"
    // and the value "a=b".
    auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

// The size check keeps a lone quote character from counting as both ends of a pair. Quotes that
// differ, or stand at one end only, stay in the value.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Cuts at most kMaxIniValueLength bytes, never inside a UTF-8 sequence.
std::string_view LimitLength(std::string_view v) {
    if (v.size() <= kMaxIniValueLength)
        return v;
    // v[n] is the first byte cut off. While it is a continuation byte its character began earlier,
    // so the cut moves back to that character's first byte and drops it whole.
    size_t n = kMaxIniValueLength;
    while (n > 0 && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80)
        --n;
    return v.substr(0, n);
}

std::string OneLine(std::string_view s) {
    std::string out(s);
    std::ranges::replace(out, '\r', ' ');
    std::ranges::replace(out, '\n', ' ');
    return out;
}

bool ParseDigits(std::string_view digits, unsigned base, uint64_t limit, uint64_t& value) {
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else
            return false;
        if (d >= base)
            return false;
        value = value * base + d;
        // Checking after each digit keeps value far below the 64-bit range, however long the text
        // is. On failure value may hold a partial number.
        if (value > limit)
            return false;
    }
    return true;
}

} // namespace

bool TryParseIniInteger(std::string_view text, int32_t& value) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    if (text.starts_with('$') || text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(text.front() == '$' ? 1 : 2);
        if (!ParseDigits(text, 16, std::numeric_limits<uint32_t>::max(), magnitude))
            return false;
        uint32_t bits = static_cast<uint32_t>(magnitude);
        // The sign negates modulo 2^32, so "-$1" gives -1 and "-$FFFFFFFF" gives 1.
        value = static_cast<int32_t>(negative ? 0u - bits : bits);
        return true;
    }
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not. That
    // magnitude does not fit int32_t, hence the 64-bit negation below.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int32_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int32_t>::max());
    if (!ParseDigits(text, 10, limit, magnitude))
        return false;
    value =
        negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

TIniFile::TIniFile(std::filesystem::path fileName) : fFileName(std::move(fileName)) {}

// Anything but a regular file counts as missing and leaves no lines. The stat is taken before the
// text is read, so a file replaced in between differs from the snapshot at the next access.
void TIniFile::Refresh() const {
    struct stat st {};
    Snapshot now;
    if (::stat(fFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        now = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    }
    // A reference to the old snapshot, so the comparison has to come before fSnapshot is
    // overwritten.
    const Snapshot& was = fSnapshot;
    if (fLoaded && now.exists == was.exists && now.device == was.device && now.inode == was.inode &&
        now.size == was.size && now.modified.tv_sec == was.modified.tv_sec &&
        now.modified.tv_nsec == was.modified.tv_nsec) {
        return;
    }
    fSnapshot = now;
    fLoaded = true;
    fLines.clear();
    fCrlf = true;
    fBom = false;
    if (!now.exists)
        return;
    std::ifstream in(fFileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.starts_with(kBom)) {
        fBom = true;
        text.erase(0, kBom.size());
    }
    auto firstBreak = text.find('\n');
    // The first line break decides for the whole file; one with mixed endings gets that ending
    // throughout at the next write.
    fCrlf = firstBreak == std::string::npos || (firstBreak > 0 && text[firstBreak - 1] == '\r');
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        fLines.push_back(std::move(line));
    }
}

// Of several sections with the same name the first one is found, so keys in the later ones are not
// reached.
int TIniFile::FindSection(std::string_view section) const {
    std::string_view name;
    for (size_t i = 0; i < fLines.size(); ++i) {
        if (SectionHeader(fLines[i], name) && SameName(name, section))
            return int(i);
    }
    return -1;
}

// The search stops at the next header of whatever name, and the first of duplicate keys wins.
// header must be an index FindSection found, not -1.
int TIniFile::FindKey(int header, std::string_view key) const {
    std::string_view name, k, v;
    for (size_t i = size_t(header) + 1; i < fLines.size(); ++i) {
        if (SectionHeader(fLines[i], name))
            break;
        if (KeyLine(fLines[i], k, v) && SameName(k, key))
            return int(i);
    }
    return -1;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 const std::string& Default) const {
    Refresh();
    int header = FindSection(section);
    if (header < 0)
        return Default;
    int line = FindKey(header, key);
    if (line < 0)
        return Default;
    std::string_view k, v;
    KeyLine(fLines[size_t(line)], k, v);
    // Quotes come off after the trimming in KeyLine, so blanks inside them survive; the length
    // limit applies to the text without quotes.
    return std::string(LimitLength(Unquote(v)));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t Default) const {
    int32_t value;
    // value is set only when the parse succeeds, so it is not looked at otherwise.
    return TryParseIniInteger(ReadString(section, key, ""), value) ? value : Default;
}

// Words such as "true" or "yes" are no integers and give Default.
bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool Default) const {
    return ReadInteger(section, key, Default ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    Refresh();
    std::vector<std::string> keys;
    int header = FindSection(section);
    if (header < 0)
        return keys;
    std::string_view name, k, v;
    for (size_t i = size_t(header) + 1; i < fLines.size(); ++i) {
        if (SectionHeader(fLines[i], name))
            break;
        if (!KeyLine(fLines[i], k, v))
            continue;
        // Names differing only in case count as one, and the spelling that comes first in the file
        // is kept.
        bool seen = std::ranges::any_of(keys, [&](const std::string& s) { return SameName(s, k); });
        if (!seen)
            keys.emplace_back(k);
    }
    return keys;
}

bool TIniFile::SectionExists(std::string_view section) const {
    Refresh();
    return FindSection(section) >= 0;
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Refresh();
    // Edits go into a copy, so a failed Store leaves fLines matching the file. The indexes found
    // in fLines below fit the copy as well.
    std::vector<std::string> lines = fLines;
    const std::string sectionName = OneLine(section);
    const std::string keyName = OneLine(key);
    const std::string entry = keyName + "=" + OneLine(value);
    int header = FindSection(sectionName);
    if (header < 0) {
        lines.push_back("[" + sectionName + "]");
        lines.push_back(entry);
        return Store(lines);
    }
    if (int line = FindKey(header, keyName); line >= 0) {
        std::string_view k, v;
        KeyLine(lines[size_t(line)], k, v);
        // The key keeps the spelling it has in the file, whatever case the caller used. k points
        // into the line being replaced, which works because the new text is complete before it is
        // assigned.
        lines[size_t(line)] = std::string(k) + "=" + OneLine(value);
        return Store(lines);
    }
    // A new key goes after the last non-blank line of its section.
    size_t insertAt = size_t(header) + 1;
    std::string_view name;
    // For "[A]", "x=1", "", "[B]" a new key of A goes to index 2, so the blank line still
    // separates the sections. In a section without such lines it follows the header directly.
    for (size_t i = insertAt; i < lines.size() && !SectionHeader(lines[i], name); ++i) {
        if (!Trim(lines[i]).empty())
            insertAt = i + 1;
    }
    lines.insert(lines.begin() + std::ptrdiff_t(insertAt), entry);
    return Store(lines);
}

bool TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

// Puts back what Refresh stripped: the byte order mark and the line endings. The last line gets an
// ending too, even if the file had none there.
bool TIniFile::Store(const std::vector<std::string>& lines) {
    const std::string_view eol = fCrlf ? "\r\n" : "\n";
    std::string text = fBom ? std::string(kBom) : std::string();
    for (const auto& line : lines) {
        text += line;
        text += eol;
    }
    if (!WriteFileAtomically(fFileName, text))
        return false;
    // The next access reads the file back, as it reads any file that changed on disk.
    fLoaded = false;
    return true;
}
