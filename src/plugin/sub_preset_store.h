#pragma once

#include "base/stream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A named set of normalised values of a group's parameters, in the group's order.
struct TSubPreset {
    static constexpr std::size_t kNameMax = 36;
    std::string Name;
    std::vector<float> Values;
};

// A group of a plug-in's parameters (for example one section of an effect) with its own list of
// sub-presets.
struct TSubPresetGroup {
    int32_t GroupId = 0;
    std::string GroupName;
    std::vector<int16_t> ParamIndices;
    std::vector<TSubPreset> SubPresets;
    std::string CurrentName; // the sub-preset last selected
    int32_t NumParams() const { return static_cast<int32_t>(ParamIndices.size()); }
    int32_t NumSubPresets() const { return static_cast<int32_t>(SubPresets.size()); }
};
using TSubPresetGroups = std::vector<TSubPresetGroup>;

// A plug-in's sub-preset groups and their stored forms: one sub-preset ("sPsT", also an ".spi"
// file), a group's list ("SpGp", also an ".spf" file) and all groups ("SuBpRe", inside a bank
// chunk). Little-endian.
//
// The readers take outside data: they never read past the end of the stream, whatever its counts
// say, bound a count of values by the bytes left, cut names to 36 characters and keep values in
// 0..1. A record without its tag, or one that ends inside its name, is not read and leaves the
// stream where it was.
class TSubPresetStore {
public:
    // The current normalised value of a parameter, for values a record does not hold.
    using TCurrentValue = std::function<float(int32_t Param)>;
    static constexpr uint16_t kVersion = 28;

    explicit TSubPresetStore(TCurrentValue CurrentValue);

    void AddGroup(int32_t Id, const std::string& Name);
    // Nothing when there is no group Id.
    void AddParam(int32_t Id, int16_t Param);
    TSubPresetGroup* Find(int32_t Id);
    // Stores the group's current values under Name (trimmed, at most 36 characters), over a
    // sub-preset of the same name in other letter case or with other blanks, else as a new one.
    // Answers its index, or -1 for a blank name or no group.
    int32_t Store(int32_t Id, const std::string& Name);
    void Clear(TSubPresetGroup& Group);
    void ClearAll();

    // Each answers the bytes written.
    int32_t WriteSubPreset(TStream& Stream, int32_t Id, int32_t Index);
    int32_t WriteGroup(TStream& Stream, int32_t Id);
    int32_t WriteBlock(TStream& Stream);

    // Reads one record into group Id; with MatchByName over the sub-preset of its name, else as a
    // new one. With Check a record of another group is refused: Refusal gets the message for the
    // user, which the caller shows once it holds no lock. Answers the index stored, or -1.
    int32_t ReadSubPreset(TStream& Stream, int32_t Id, bool MatchByName, bool Check, std::string& Refusal);
    // Reads a group's list into group Id (-1: the group the list names), emptied first with
    // Clear. With Check a list of another group than Id is refused, told through Refusal as above.
    void ReadGroup(TStream& Stream, int32_t Id, bool Clear, bool Check, std::string& Refusal);
    // Reads every group's list into the group each names.
    void ReadBlock(TStream& Stream, bool Clear);

    TSubPresetGroups Groups;

private:
    // Reads one record into Target (none: read past); false, and the stream where it was, when
    // there is no record.
    bool ReadRecord(TStream& Stream, TSubPresetGroup* Target, bool MatchByName, int32_t Id, bool Check,
                    int32_t& Index, std::string& Refusal);
    TCurrentValue fCurrentValue;
};
