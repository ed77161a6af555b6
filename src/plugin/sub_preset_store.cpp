/*
 * Keeps named sets of parameter values for each group and moves them to and from a stream as
 * nested records. Writing goes down from WriteBlock through WriteGroup to WriteSubPreset, and
 * reading from ReadBlock through ReadGroup to ReadRecord; ReadSubPreset enters at the last step.
 * Groups and their parameters have to be added before reading, because values belong to parameters
 * by position alone and data for an absent group is read past without being kept.
 */
#include "plugin/sub_preset_store.h"

#include "base/stream_helpers.h"
#include "base/string_helpers.h"
#include "plugin/data_reader.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr char kRecordTag[] = "sPsT";
constexpr char kGroupTag[] = "SpGp";
constexpr char kBlockTag[] = "SuBpRe";

std::string Folded(const std::string& Name) {
    std::string folded = Trim(Name);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

std::string CutName(const std::string& Name) {
    return Name.substr(0, TSubPreset::kNameMax);
}

// Limits a value to 0..1: -0.5 gives 0 and 1.5 gives 1. The test is negated because every
// comparison with NaN is false.
float Normalised(float Value) {
    if (!(Value > 0)) {
        return 0; // also a value that is no number
    }
    return std::min(Value, 1.0f);
}

// Both names are folded, so " Warm" finds "warm". The first match wins when several sub-presets
// share a name, which ReadGroup can bring about.
int32_t FindByName(const TSubPresetGroup& Group, const std::string& Name) {
    const std::string folded = Folded(Name);
    for (int32_t i = 0; i < Group.NumSubPresets(); ++i) {
        if (Folded(Group.SubPresets[static_cast<std::size_t>(i)].Name) == folded) {
            return i;
        }
    }
    return -1;
}

} // namespace

TSubPresetStore::TSubPresetStore(TCurrentValue CurrentValue) : fCurrentValue(std::move(CurrentValue)) {}

void TSubPresetStore::AddGroup(int32_t Id, const std::string& Name) {
    TSubPresetGroup group;
    group.GroupId = Id;
    group.GroupName = Name.substr(0, 255);
    Groups.push_back(std::move(group));
}

void TSubPresetStore::AddParam(int32_t Id, int16_t Param) {
    if (TSubPresetGroup* group = Find(Id)) {
        group->ParamIndices.push_back(Param);
    }
}

// The pointer goes into Groups, so an AddGroup that makes the vector grow leaves it dangling. Of
// groups with the same Id, the first is found.
TSubPresetGroup* TSubPresetStore::Find(int32_t Id) {
    const auto found =
        std::find_if(Groups.begin(), Groups.end(), [&](const auto& g) { return g.GroupId == Id; });
    return found != Groups.end() ? &*found : nullptr;
}

int32_t TSubPresetStore::Store(int32_t Id, const std::string& Name) {
    TSubPresetGroup* group = Find(Id);
    // Trimming comes before the cut, so leading blanks do not use up the 36 characters.
    const std::string name = CutName(Trim(Name));
    if (group == nullptr || name.empty()) {
        return -1;
    }
    int32_t index = FindByName(*group, name);
    if (index < 0) {
        group->SubPresets.emplace_back();
        index = group->NumSubPresets() - 1;
    }
    TSubPreset& preset = group->SubPresets[static_cast<std::size_t>(index)];
    preset.Name = name;
    // When a sub-preset is overwritten its old values go first, so the list ends up with one value
    // per parameter, in the order of ParamIndices.
    preset.Values.clear();
    for (const int16_t param : group->ParamIndices) {
        preset.Values.push_back(fCurrentValue(param));
    }
    return index;
}

// The group keeps its Id, name and parameters, so it can be filled again at once.
void TSubPresetStore::Clear(TSubPresetGroup& Group) {
    Group.SubPresets.clear();
    Group.CurrentName.clear();
}

void TSubPresetStore::ClearAll() {
    for (TSubPresetGroup& group : Groups) {
        Clear(group);
    }
}

int32_t TSubPresetStore::WriteSubPreset(TStream& Stream, int32_t Id, int32_t Index) {
    TSubPresetGroup* group = Find(Id);
    if (group == nullptr || Index < 0 || Index >= group->NumSubPresets()) {
        return 0;
    }
    const TSubPreset& preset = group->SubPresets[static_cast<std::size_t>(Index)];
    const int64_t start = Stream.Position();
    Stream.WriteBuffer(kRecordTag, 4);
    WriteInt16(Stream, static_cast<int16_t>(kVersion));
    WriteInt16(Stream, static_cast<int16_t>(Id));
    WriteStr16(Stream, preset.Name);
    // The count lets a reader find the end of the record without knowing the group: three values
    // take 4 + 3 * 4 = 16 bytes after the name.
    WriteInt32(Stream, static_cast<int32_t>(preset.Values.size()));
    for (const float value : preset.Values) {
        WriteFloat(Stream, value);
    }
    return static_cast<int32_t>(Stream.Position() - start);
}

int32_t TSubPresetStore::WriteGroup(TStream& Stream, int32_t Id) {
    TSubPresetGroup* group = Find(Id);
    if (group == nullptr) {
        return 0;
    }
    const int64_t start = Stream.Position();
    Stream.WriteBuffer(kGroupTag, 4);
    WriteInt16(Stream, static_cast<int16_t>(kVersion));
    WriteInt16(Stream, static_cast<int16_t>(Id));
    WriteInt32(Stream, group->NumSubPresets());
    for (int32_t i = 0; i < group->NumSubPresets(); ++i) {
        WriteSubPreset(Stream, Id, i);
    }
    return static_cast<int32_t>(Stream.Position() - start);
}

int32_t TSubPresetStore::WriteBlock(TStream& Stream) {
    const int64_t start = Stream.Position();
    Stream.WriteBuffer(kBlockTag, 6);
    WriteInt16(Stream, static_cast<int16_t>(kVersion));
    WriteInt16(Stream, static_cast<int16_t>(Groups.size()));
    for (const TSubPresetGroup& group : Groups) {
        WriteGroup(Stream, group.GroupId);
    }
    return static_cast<int32_t>(Stream.Position() - start);
}

// True means that a record was there, even when it was refused or had no Target; Index stays -1
// unless something was stored. Name and values are collected in locals first, so a read error
// leaves Target unchanged.
bool TSubPresetStore::ReadRecord(TStream& Stream, TSubPresetGroup* Target, bool MatchByName, int32_t Id,
                                 bool Check, int32_t& Index, std::string& Refusal) {
    Index = -1;
    const int64_t start = Stream.Position();
    TDataReader in(Stream);
    std::string name;
    std::vector<float> values;
    try {
        if (!in.Tag(kRecordTag, 4)) {
            return false;
        }
        in.Int16(); // the version
        const int16_t stored = in.Int16();
        // Id is narrowed to 16 bits just as WriteSubPreset narrows it, so both sides compare
        // alike.
        if (Check && stored != static_cast<int16_t>(Id)) {
            Refusal = "That sub-preset file is not for this sub-preset group.";
            return true;
        }
        name = CutName(in.Str16());
        // A count beyond the bytes left is cut to them: the record ends with the stream.
        const int32_t stated = in.Int32();
        // With 10 bytes left a stated count of 1000 becomes 2, and a negative one becomes 0.
        const int64_t count = std::clamp<int64_t>(stated, 0, in.Remaining() / 4);
        for (int64_t j = 0; j < count; ++j) {
            const float value = in.Float();
            // Values beyond the group's parameters are still read, so that the stream stands at
            // the next record afterwards.
            if (Target != nullptr && j < Target->NumParams()) {
                values.push_back(Normalised(value));
            }
        }
    } catch (const EReadError&) {
        Stream.SetPosition(start);
        return false;
    }
    if (Target == nullptr) {
        return true;
    }
    Index = MatchByName ? FindByName(*Target, name) : -1;
    if (Index < 0) {
        Target->SubPresets.emplace_back();
        Index = Target->NumSubPresets() - 1;
    }
    TSubPreset& preset = Target->SubPresets[static_cast<std::size_t>(Index)];
    preset.Name = name;
    preset.Values.resize(Target->ParamIndices.size());
    for (std::size_t i = 0; i < preset.Values.size(); ++i) {
        // A record may hold fewer values than the group has parameters: with 3 values for 5
        // parameters, the last two take their current values.
        preset.Values[i] = i < values.size() ? values[i] : fCurrentValue(Target->ParamIndices[i]);
    }
    return true;
}

int32_t TSubPresetStore::ReadSubPreset(TStream& Stream, int32_t Id, bool MatchByName, bool Check,
                                       std::string& Refusal) {
    int32_t index = -1;
    // The result of ReadRecord is not needed here: index is -1 for an absent record, a refused one
    // and an unknown group alike.
    ReadRecord(Stream, Find(Id), MatchByName, Id, Check, index, Refusal);
    return index;
}

void TSubPresetStore::ReadGroup(TStream& Stream, int32_t Id, bool ClearFirst, bool Check,
                                std::string& Refusal) {
    const int64_t start = Stream.Position();
    TDataReader in(Stream);
    int16_t stored = 0;
    int32_t count = 0;
    try {
        if (!in.Tag(kGroupTag, 4)) {
            return;
        }
        in.Int16(); // the version
        stored = in.Int16();
        if (Check && Id != -1 && Id != stored) {
            Refusal = "The sub-preset bank is not for this sub-preset group.";
            return;
        }
        count = in.Int32();
    } catch (const EReadError&) {
        Stream.SetPosition(start);
        return;
    }
    // With Id -1 the list goes to the group it names; otherwise it goes to group Id, even if it
    // names another and Check is off.
    TSubPresetGroup* target = Find(Id == -1 || Id == stored ? stored : Id);
    if (ClearFirst && target != nullptr) {
        // Clearing waits until the header has been read and accepted, so a missing or refused list
        // does not empty the group.
        Clear(*target);
    }
    int32_t index = -1;
    // The count is only a promise: reading stops at the first record that is not there.
    for (int32_t i = 0; i < count; ++i) {
        // Records are appended without matching names, which keeps the stored order and any
        // duplicates. Their own group ids are not checked, as the target is already settled.
        // Without a target they are still read, so ReadBlock finds the next group.
        if (!ReadRecord(Stream, target, false, stored, false, index, Refusal)) {
            break;
        }
    }
}

void TSubPresetStore::ReadBlock(TStream& Stream, bool ClearFirst) {
    const int64_t start = Stream.Position();
    TDataReader in(Stream);
    int16_t count = 0;
    try {
        if (!in.Tag(kBlockTag, 6)) {
            return;
        }
        in.Int16(); // the version
        count = in.Int16();
    } catch (const EReadError&) {
        Stream.SetPosition(start);
        return;
    }
    for (int16_t g = 0; g < count; ++g) {
        const int64_t before = Stream.Position();
        std::string unchecked; // no check: nothing is refused
        ReadGroup(Stream, -1, ClearFirst, false, unchecked);
        // An unmoved stream means that no group list was there; further rounds would only try the
        // same spot again, up to the stated count.
        if (Stream.Position() == before) {
            break;
        }
    }
}
