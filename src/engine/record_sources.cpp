/*
 * Builds the list of selectable recording sources by passing one shared list through the
 * registered handlers in the order they were added. RebuildRecordSources empties the list first,
 * while NotifyRecordSourceHandlers alone appends to what is there. AddAudioInRecordSources has the
 * form of such a handler and adds three entries per input device.
 */
#include "engine/record_sources.h"

#include "engine/sound_engine.h"

#include <string_view>

TXRecordSources RecordSourceList;
bool RecordSourcesChanged = false;

namespace {

struct TRecordSourceEnumProcData {
    TRecordSourceHandler Handler;
    void* UserData;
};

std::vector<TRecordSourceEnumProcData> gHandlers;

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// At most length bytes of text, never ending inside a UTF-8 character.
std::string Shortened(const std::string& text, std::size_t length) {
    if (text.size() <= length)
        return text;
    // text[length] is the first byte cut off; while it is a continuation byte, the cut moves back.
    // "aé" (3 bytes) limited to 2 becomes "a".
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

} // namespace

void AddRecordSourceHandler(TRecordSourceHandler handler, void* userData) {
    gHandlers.push_back({handler, userData});
}

void ClearRecordSourceHandlers() {
    gHandlers.clear();
}

void RebuildRecordSources() {
    // Cleared before the handlers run, so a change flagged during the rebuild is kept.
    RecordSourcesChanged = false;
    RecordSourceList.clear();
    NotifyRecordSourceHandlers();
}

void NotifyRecordSourceHandlers() {
    // A handler must not add or clear handlers here, since that would invalidate the iteration.
    for (const TRecordSourceEnumProcData& entry : gHandlers)
        entry.Handler(RecordSourceList, entry.UserData);
}

void AddAudioInRecordSources(TXRecordSources& list, void*) {
    const TSPSoundEngine* engine = SoundEngine();
    if (!engine || !engine->DeviceInfo.Input)
        return;
    static constexpr std::string_view kPrefix = "AUDIO IN: ";
    static constexpr std::pair<std::string_view, uint8_t> kChannels[] = {
        {" - Stereo", 0}, {" - Left", 1}, {" - Right", 2}};
    const TSPDeviceInfo& inputs = *engine->DeviceInfo.Input;
    for (int32_t a = 0; a < inputs.Count(); ++a) {
        std::string device = Trimmed(inputs.Entries[static_cast<std::size_t>(a)].Name);
        if (device.empty())
            device = "AudioIn?";
        for (const auto& [suffix, channel] : kChannels) {
            // The device part gives way, so that sources of long device names stay distinguishable.
            const std::size_t room = kRecordSourceNameLength - kPrefix.size() - suffix.size();
            // The prefix takes 10 bytes and " - Stereo" 9, leaving the device 19 less than the
            // limit. Trimming again removes a space the cut may have left before the suffix.
            const std::string name =
                std::string(kPrefix) + Trimmed(Shortened(device, room)) + std::string(suffix);
            list.push_back({a, name, channel, kRecordSourceAudioIn});
        }
    }
}
