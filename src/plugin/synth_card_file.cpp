/*
 * Reads a synth-card bank from disk: it checks the signature, steps over an optional style marker
 * and version, then takes the bank name, the two counts and the presets. Everything is gathered in
 * locals and handed to the members at the end.
 */
#include "plugin/synth_card_file.h"

#include "base/memory_stream.h"
#include "base/string_helpers.h"
#include "plugin/data_reader.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr char kMagic[] = "QvlmSCPR";
constexpr char kNewStyle[] = "newstyle";
constexpr int kBankNameField = 65;    // a short string of up to 64 characters
constexpr int kPresetNameField = 129; // a short string of up to 128 characters

std::string ShortStringField(TDataReader& in, int size) {
    std::string field(static_cast<std::size_t>(size), '\0');
    in.Bytes(field.data(), size);
    // The first byte states the length, limited to the field: 200 in a 65-byte field gives 64.
    const auto length = std::min<std::size_t>(static_cast<unsigned char>(field[0]), field.size() - 1);
    return field.substr(1, length);
}

} // namespace

bool TSynthCardFile::Load() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(FileName, error)) {
        return false;
    }
    TMemoryStream file;
    file.LoadFromFile(FileName);
    TDataReader in(file);
    if (!in.Tag(kMagic, 8)) {
        return false;
    }
    if (in.Remaining() >= 8) {
        std::string style(8, '\0');
        in.Bytes(style.data(), 8);
        if (Trim(style) == kNewStyle) {
            in.Int32(); // the version, not used
        } else {
            in.Back(8); // old files: these bytes begin the bank name
        }
    }
    const std::string bankName = ShortStringField(in, kBankNameField);
    const int32_t presets = in.Int32();
    const int32_t values = in.Int32();
    in.CheckCount(values, 4, "value");
    // The value count is checked first because it sets the size of a preset: 10 values make 129 +
    // 40 = 169 bytes. The 64-bit product cannot overflow.
    in.CheckCount(presets, kPresetNameField + 4 * int64_t{values}, "preset");
    std::vector<TSynthCardPreset> read(static_cast<std::size_t>(presets));
    for (TSynthCardPreset& preset : read) {
        preset.Name = ShortStringField(in, kPresetNameField);
        for (int32_t i = 0; i < values; ++i) {
            const int32_t value = in.Int32();
            // With SkipCount 2 and 5 values, the last 3 are kept.
            if (i >= SkipCount) {
                preset.Values.push_back(value);
            }
        }
    }
    BankName = bankName;
    Presets = std::move(read);
    return true;
}
