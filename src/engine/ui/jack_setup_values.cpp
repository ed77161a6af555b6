/*
 * Prepares the texts and rates that the JACK setup dialog lists, from plain values and without
 * touching a server. The caller supplies the port names, version text and period, and a test that
 * decides which probed rates are offered.
 */
#include "engine/ui/jack_setup_values.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

const std::vector<int32_t>& SetupProbeRates() {
    static const std::vector<int32_t> rates = {11025, 16000, 22050, 32000, 44100,
                                               48000, 88200, 96000, 192000};
    return rates;
}

std::vector<int32_t> OfferedSampleRates(const std::function<bool(int32_t rate)>& canRun) {
    std::vector<int32_t> offered;
    // Follows the order of the probe table, so the offered rates come out ascending.
    for (const int32_t rate : SetupProbeRates())
        if (canRun(rate))
            offered.push_back(rate);
    return offered;
}

std::vector<std::string> ChannelPairLines(const std::vector<std::string>& names, bool output) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < names.size(); i += 2) {
        // With an odd number of ports the last has no partner: an output keeps the trailing slash,
        // an input stands alone.
        if (i + 1 < names.size())
            lines.push_back(names[i] + " / " + names[i + 1]);
        else
            lines.push_back(output ? names[i] + " / " : names[i]);
    }
    return lines;
}

namespace {

// Up to three dot-separated numbers, each kept within a byte; all zero unless the text is one.
uint32_t PackedVersion(const std::string& version) {
    std::istringstream in(version);
    uint32_t packed = 0;
    int parts = 0;
    std::string part;
    // A fourth part and anything after it are ignored.
    while (parts < 3 && std::getline(in, part, '.')) {
        if (part.empty() ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 0;
        // More than three characters count as 255 without conversion, so a very long number cannot
        // make std::stoul throw.
        const unsigned long number = part.size() > 3 ? 255 : std::stoul(part);
        packed = packed << 8 | static_cast<uint32_t>(std::min(number, 255ul));
        ++parts;
    }
    // Missing parts become zero bytes at the low end: "1.9.12" packs to 0001090c and "1.9" to
    // 00010900.
    return parts == 0 ? 0 : packed << 8 * (3 - parts);
}

} // namespace

std::string VersionLabelText(const std::string& version) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.8x", PackedVersion(version));
    return std::string("version : $") + digits;
}

std::vector<std::string> BufferSizeLines(int32_t period) {
    const std::string size = std::to_string(period);
    // The server runs at one period, so minimum, maximum and preferred are the same number and
    // there is no step between sizes.
    return {"Minimum : " + size, "Maximum : " + size, "Preferred : " + size, "Granularity : 0"};
}
