#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The longest value a read hands back, in bytes (cut at a character boundary).
inline constexpr size_t kMaxIniValueLength = 4095;

// Reads a whole number the way the ini files store it: decimal, or hexadecimal after "$" or "0x"
// (either case), with an optional sign. False for anything else or a value outside 32 bits
// (hexadecimal may use all 32 bits: "$FFFFFFFF" is -1).
bool TryParseIniInteger(std::string_view text, int32_t& value);

// An ini file with the semantics the program relies on: "[Section]" headers and "Key=Value"
// lines; section and key names match without regard to case; a missing file, section or key reads
// as the caller's default; every write goes to disk before it returns (the whole file is
// replaced atomically), so another process sharing the file sees each value once written.
// Reads always reflect the file on disk. Lines the class does not touch, comments included, stay
// as they are. Both LF and CRLF files are read; a write keeps the file's line ending (CRLF for a
// new file). An object is used by one thread at a time.
class TIniFile {
public:
    explicit TIniFile(std::filesystem::path fileName);

    const std::filesystem::path& FileName() const { return fFileName; }

    // The stored text without surrounding blanks and without one pair of enclosing quotes, at most
    // kMaxIniValueLength bytes; Default when the key is missing. A key with an empty value reads
    // as the empty string.
    std::string ReadString(std::string_view section, std::string_view key, const std::string& Default) const;
    // The stored integer; Default when the key is missing or holds no integer.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t Default) const;
    // Read as an integer, non-zero meaning true; Default when missing or no integer.
    bool ReadBool(std::string_view section, std::string_view key, bool Default) const;

    // Each write is on disk when it returns true; false when the file could not be written (the
    // file is then unchanged). A line break inside a name or value would split the line and
    // corrupt the file, so each one is stored as a space.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);

    // The names of the keys of a section in file order (each name once).
    std::vector<std::string> ReadSection(std::string_view section) const;
    bool SectionExists(std::string_view section) const;

private:
    struct Snapshot {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
    };

    // Re-reads the file when it changed on disk since the last read.
    void Refresh() const;
    // Index of the section's header line, -1 when missing.
    int FindSection(std::string_view section) const;
    // Index of the key's line within the section starting at header, -1 when missing.
    int FindKey(int header, std::string_view key) const;
    bool Store(const std::vector<std::string>& lines);

    std::filesystem::path fFileName;
    mutable std::vector<std::string> fLines;
    mutable Snapshot fSnapshot;
    mutable bool fLoaded = false;
    mutable bool fCrlf = true;
    mutable bool fBom = false;
};
