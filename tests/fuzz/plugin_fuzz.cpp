/*
 * Feeds arbitrary bytes to the plug-in's readers for programs, banks, chunks, states, controller
 * maps and sub-presets, and collects a line of text for each rule that is broken. Most readers are
 * wrapped by Checked, which builds a new plug-in, counts the messages shown, compares a failed
 * read with the untouched state and then checks the plug-in's shape. PluginTargets ties each
 * reader to a name and its seeds, and RunPluginInput runs one input through it. RunKeptPluginInput
 * applies the same rules to a plug-in that lives on between inputs and so has to be put back.
 */
#include "plugin_fuzz.h"

#include "base/memory_stream.h"
#include "base/message_boxes.h"
#include "platform/window_messages.h"
#include "plugin/data_reader.h"
#include "plugin/param_ctrl_map.h"
#include "plugin/sub_preset_store.h"
#include "support/test_plugin.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace sw::fuzz {

namespace {

using Bytes = std::vector<uint8_t>;
using sw::test::TTestPlugin;

// The plug-in every input is read into: a global parameter and a controller map, so that a read
// that fails has something to leave unchanged. Few programs keep each run short; the readers
// treat every count of programs alike.
constexpr int32_t kFuzzPrograms = 8;

struct FuzzPlugin : TTestPlugin {
    FuzzPlugin() : TTestPlugin(12, "TestPlug", kFuzzPrograms) {
        MakeGlobal(1);
        ParamStates[1].Value = 0.3f;
        MapParamsByNRPN = true;
        ResetControllerMap();
        ControllerMap.AddMapping(cstPitchBend, 1, 130, 0)->Curve = 3;
        // Programs 0, 3 and 6 get their own names and the values 0, 0.375 and 0.75, so a read that
        // mixes up or clears programs shows in the snapshot.
        for (int i = 0; i < kFuzzPrograms; i += 3) {
            SetProgramName(i, "P" + std::to_string(i));
            Programs[static_cast<std::size_t>(i)].Values[4] = static_cast<float>(i) / kFuzzPrograms;
        }
    }
};

// The bytes are copied out because the stream and its memory end with this call.
template <class Write> Bytes Written(Write write) {
    TMemoryStream stream;
    write(stream);
    const auto* data = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(data, data + stream.Size());
}

// A leading byte that chooses a variant of the read, before the data.
Bytes Prefixed(uint8_t choice, Bytes data) {
    data.insert(data.begin(), choice);
    return data;
}

void Note(std::vector<std::string>& problems, bool broken, const char* what) {
    if (broken) {
        problems.emplace_back(what);
    }
}

// What every plug-in must hold after any read.
void CheckShape(TDSPBasePlugin& plugin, std::vector<std::string>& problems) {
    Note(problems, plugin.Programs.size() != kFuzzPrograms, "the plug-in lost or gained programs");
    for (const TDSPPluginProgram& program : plugin.Programs) {
        Note(problems, static_cast<int32_t>(program.Values.size()) != plugin.NumParams,
             "a program lost values");
        for (const float value : program.Values) {
            // Written as a negated range so that a NaN, which fails every comparison, is reported
            // too.
            if (!(value >= 0 && value <= 1)) {
                problems.push_back("a value outside 0..1: " + std::to_string(value));
            }
        }
    }
    for (const TParamState& state : plugin.ParamStates) {
        Note(problems, !(state.Value >= 0 && state.Value <= 1), "a global value outside 0..1");
    }
    Note(problems, plugin.CurrentProgram() < 0 || plugin.CurrentProgram() >= kFuzzPrograms,
         "the current program is outside");
    TParamCtrlMap& map = plugin.ControllerMap;
    Note(problems, map.CCMappings.size() > kCCNumbers, "the controller table grew past 128");
    Note(problems, map.RPNMappings.size() > kParamNumbers || map.NRPNMappings.size() > kParamNumbers,
         "a parameter-number table grew past 16384");
    // A used index names an entry of the table and a row within it. The order of the tests
    // matters: negative numbers are ruled out before the cast to an unsigned size, then the
    // table's bounds, then an empty entry, and only then are its rows looked at.
    const auto checkUsed = [&](const TCCMappings& table, const TUsedCCIndexArray& used) {
        for (const TUsedCCIndex& index : used) {
            const bool valid = index.Mapping >= 0 && static_cast<std::size_t>(index.Mapping) < table.size() &&
                               table[static_cast<std::size_t>(index.Mapping)] && index.Row >= 0 &&
                               static_cast<std::size_t>(index.Row) <
                                   table[static_cast<std::size_t>(index.Mapping)]->Rows.size();
            Note(problems, !valid, "a used controller row that is not there");
        }
    };
    checkUsed(map.CCMappings, map.UsedCC);
    checkUsed(map.RPNMappings, map.UsedRPN);
    checkUsed(map.NRPNMappings, map.UsedNRPN);
}

std::vector<Bytes> FxpSeeds() {
    FuzzPlugin plugin;
    plugin.SetProgram(9);
    const Bytes chunk = Written([&](TStream& s) { plugin.WriteFxpFile(s); });
    // With chunk mode off the same plug-in is written in its other form, so the fuzzer starts with
    // a valid file for each branch of the reader.
    plugin.ChunkMode = false;
    return {chunk, Written([&](TStream& s) { plugin.WriteFxpFile(s); })};
}

std::vector<Bytes> BankSeeds() {
    FuzzPlugin plugin;
    const Bytes chunk = Written([&](TStream& s) { plugin.WriteBankFile(s); });
    plugin.ChunkMode = false;
    const Bytes params = Written([&](TStream& s) { plugin.WriteBankFile(s); });
    Bytes prefixed = chunk;
    // The four added bytes go with the leading 1, which makes ReadBank pass 2 instead of 28.
    prefixed.insert(prefixed.begin() + 160, {0, 0, 0, 0});
    return {Prefixed(0, chunk), Prefixed(0, params), Prefixed(1, prefixed)};
}

// The leading byte repeats the flag given to WriteChunk, and ReadChunk turns it back into the same
// flag, so each seed is read the way it was written.
std::vector<Bytes> ChunkSeeds() {
    FuzzPlugin plugin;
    return {Prefixed(0, Written([&](TStream& s) { plugin.WriteChunk(s, false); })),
            Prefixed(1, Written([&](TStream& s) { plugin.WriteChunk(s, true); }))};
}

std::vector<Bytes> StateSeeds() {
    FuzzPlugin plugin;
    const Bytes state = Written([&](TStream& s) { plugin.WriteState(s); });
    // The first seed comes from the plug-in's own writer; this one is spelled out by hand so that
    // the fuzzer also knows a block with this tag.
    const Bytes old = {'F', 'X', 'P', 'A', 'T', 'C', 'H', 'B', 'A', 'N', 'K', 'S', 0, 0,  0,
                       0,   1,   0,   0,   0,   3,   0,   0,   0,   1,   0,   0,   0, 'a'};
    return {state, old};
}

std::vector<Bytes> MapSeeds() {
    FuzzPlugin plugin;
    TParamCtrlMap& map = plugin.ControllerMap;
    // The rows differ in kind, range, integer setting, extra values and names, so that one seed
    // reaches many branches of the map reader.
    TParamCtrlRow* row = map.AddMapping(cstCC, 0, 12, 74);
    row->RangeHigh = 3000;
    row->AsInteger = true;
    map.AddMappingExtra(cstRPN, 3, 1, 0, 3)->Extra2 = 2;
    map.AddMapping(cstChannelPressure, 1, 128, 0);
    map.GetMapping(cstCC, 74)->Name = "Cutoff";
    map.GetMapping(cstChannelPressure, 0)->Name = "Pressure";
    return {Written([&](TStream& s) { map.WriteToStream(s); })};
}

// Builds a bank of two presets with six values each. It takes 387 bytes in the plain form: 8 for
// the tag, 65 for the name, 8 for the counts and 153 for each preset. The new style adds 12.
Bytes PchSeed(bool newStyle) {
    Bytes bytes = {'Q', 'v', 'l', 'm', 'S', 'C', 'P', 'R'};
    if (newStyle) {
        // The length is given because the literal contains zero bytes, at which a plain conversion
        // would stop.
        for (const char c : std::string("newstyle\1\0\0\0", 12)) {
            bytes.push_back(static_cast<uint8_t>(c));
        }
    }
    // Text fields have a fixed size and begin with their length: here one byte for the length and
    // room for 64 characters, and 128 in the preset names below.
    Bytes name(65, 0);
    name[0] = 3;
    std::memcpy(&name[1], "Old", 3);
    bytes.insert(bytes.end(), name.begin(), name.end());
    const int32_t counts[] = {2, 6};
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(counts),
                 reinterpret_cast<const uint8_t*>(counts) + 8);
    for (int preset = 0; preset < 2; ++preset) {
        Bytes field(129, 0);
        field[0] = 2;
        field[1] = preset ? '!' : 'A';
        field[2] = preset ? 'e' : 'B';
        bytes.insert(bytes.end(), field.begin(), field.end());
        for (int32_t value = 0; value < 6; ++value) {
            // The stored values run 0, 20, 40 and so on up to 100, as 32-bit integers in the
            // machine's byte order.
            const int32_t stored = value * 20;
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&stored),
                         reinterpret_cast<const uint8_t*>(&stored) + 4);
        }
    }
    return bytes;
}

std::vector<Bytes> PchSeeds() {
    return {PchSeed(true), PchSeed(false)};
}

// Every input starts from the same plug-in, so what a failed read must leave is taken once.
const sw::test::TPluginSnapshot& Fresh() {
    static const sw::test::TPluginSnapshot fresh = [] {
        FuzzPlugin plugin;
        return sw::test::Snapshot(plugin);
    }();
    return fresh;
}

// Each read answers whether it loaded something; a read that did not must change nothing.
using Read = bool (*)(TDSPBasePlugin& plugin, const uint8_t* data, std::size_t size,
                      const std::filesystem::path& folder);

// The reader is a template argument, so each use becomes a plain function that fits the target
// table. The plug-in is built anew each time, so a problem depends on the input alone and can be
// repeated from it.
template <Read read>
void Checked(const uint8_t* data, std::size_t size, const std::filesystem::path& folder,
             std::vector<std::string>& problems) {
    bool loaded = false;
    FuzzPlugin plugin;
    {
        // The inner block ends the counting before the checks: leaving it restores the former
        // handlers and adds the problem of too many messages, if there is one.
        CountedMessages messages(problems);
        loaded = read(plugin, data, size, folder);
    }
    // A successful read may change anything that CheckShape accepts; only a failed one is held to
    // the untouched state.
    Note(problems, !loaded && !(sw::test::Snapshot(plugin) == Fresh()),
         "a read that failed changed the plug-in");
    CheckShape(plugin, problems);
}

bool ReadFxp(TDSPBasePlugin& plugin, const uint8_t* data, std::size_t size, const std::filesystem::path&) {
    InputStream stream(data, size);
    return plugin.ReadFxpStream(stream);
}

bool ReadBank(TDSPBasePlugin& plugin, const uint8_t* data, std::size_t size, const std::filesystem::path&) {
    // The first byte chooses the variant, so an empty input has nothing to choose with and counts
    // as not loaded.
    if (size == 0) {
        return false;
    }
    InputStream stream(data + 1, size - 1);
    return plugin.OpenBankFile(stream, data[0] % 2 ? 2 : 28);
}

bool ReadChunk(TDSPBasePlugin& plugin, const uint8_t* data, std::size_t size, const std::filesystem::path&) {
    if (size == 0) {
        return false;
    }
    InputStream stream(data + 1, size - 1);
    // The declared chunk length is exactly what remains after the choice byte, and a result above
    // 0 means that something was loaded.
    return plugin.ReadChunk(stream, static_cast<int32_t>(size - 1), data[0] % 2 == 1) > 0;
}

bool ReadState(TDSPBasePlugin& plugin, const uint8_t* data, std::size_t size, const std::filesystem::path&) {
    InputStream stream(data, size);
    return plugin.ReadState(stream);
}

bool ReadMap(TDSPBasePlugin& plugin, const uint8_t* data, std::size_t size, const std::filesystem::path&) {
    InputStream stream(data, size);
    // Damaged data is an ordinary refusal here, and the map must then be unchanged. Other
    // exceptions are let through to the fuzzer.
    try {
        return plugin.ControllerMap.ReadFromStream(stream) > 0;
    } catch (const EDamagedData&) {
        return false;
    }
}

bool ReadPch(TDSPBasePlugin& plugin, const uint8_t* data, std::size_t size,
             const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "in.pch";
    {
        // The stream lives in its own block so that the file is flushed and closed before the
        // import opens it by name.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The import reads the file with TSynthCardFile::Load.
    return plugin.ImportPch(file.string());
}

// The sub-preset readers work on a store of two groups whose parameters all read 0.25.
TSubPresetStore SubPresetStore() {
    // The callback supplies a parameter's present value, so storing a preset in group 3 keeps two
    // values of 0.25 and one in group 5 keeps a single value.
    TSubPresetStore store([](int32_t) { return 0.25f; });
    store.AddGroup(3, "Hall");
    store.AddParam(3, 10);
    store.AddParam(3, 11);
    store.AddGroup(5, "Room");
    store.AddParam(5, 12);
    return store;
}

std::vector<Bytes> SubPresetSeeds() {
    // The leading bytes 0, 1 and 2 match the cases of ReadSubPresets, which read one sub-preset, a
    // group and a whole block.
    TSubPresetStore store = SubPresetStore();
    store.Store(3, "Hall");
    store.Store(3, "Plate");
    store.Store(5, "Small");
    return {Prefixed(0, Written([&](TStream& s) { store.WriteSubPreset(s, 3, 1); })),
            Prefixed(1, Written([&](TStream& s) { store.WriteGroup(s, 3); })),
            Prefixed(2, Written([&](TStream& s) { store.WriteBlock(s); }))};
}

// The leading byte picks the reader and its flags.
void ReadSubPresets(const uint8_t* data, std::size_t size, const std::filesystem::path&,
                    std::vector<std::string>& problems) {
    if (size == 0) {
        return;
    }
    TSubPresetStore store = SubPresetStore();
    InputStream stream(data + 1, size - 1);
    {
        CountedMessages messages(problems);
        // The remainder by 3 picks the reader while bits 4 and 8 set its flags. A leading 13 gives
        // remainder 1 with both bits set, so ReadGroup is called with group -1 and true.
        const bool flag = (data[0] & 4) != 0;
        std::string refusal;
        switch (data[0] % 3) {
        case 0:
            store.ReadSubPreset(stream, flag ? 5 : 3, (data[0] & 8) != 0, true, refusal);
            break;
        case 1:
            store.ReadGroup(stream, flag ? -1 : 3, (data[0] & 8) != 0, true, refusal);
            break;
        default:
            store.ReadBlock(stream, flag);
            break;
        }
    }
    // The results of the reads are not used; whatever a read left in the store has to have this
    // shape, whether it succeeded or not.
    for (const TSubPresetGroup& group : store.Groups) {
        for (const TSubPreset& preset : group.SubPresets) {
            Note(problems, preset.Name.size() > TSubPreset::kNameMax, "a sub-preset name longer than 36");
            Note(problems, static_cast<int32_t>(preset.Values.size()) != group.NumParams(),
                 "a sub-preset without one value per parameter");
            for (const float value : preset.Values) {
                Note(problems, !(value >= 0 && value <= 1), "a sub-preset value outside 0..1");
            }
        }
    }
}

} // namespace

// Counts every kind of message and answers No to questions. The handlers point to this object and
// the problems are kept by reference, so the list has to outlive it.
CountedMessages::CountedMessages(std::vector<std::string>& problems) : problems_(problems) {
    previous_ = SetMessageBoxHandler({[this](const std::string&) { ++count_; },
                                      [this](const std::string&) {
                                          ++count_;
                                          return false;
                                      },
                                      [this](const std::string&) { ++count_; },
                                      [this](const std::string&) { ++count_; }});
}

CountedMessages::~CountedMessages() {
    SetMessageBoxHandler(previous_);
    // One message per read is allowed, such as a refusal; more would mean that one input bothered
    // the user repeatedly.
    if (count_ > 1) {
        problems_.push_back(std::to_string(count_) + " messages for one read");
    }
}

// The table is built on first use and stays for the whole run, so pointers to its entries remain
// valid. The sub-preset reader goes in without Checked because it works on a store and not on a
// plug-in.
const std::vector<PluginTarget>& PluginTargets() {
    static const std::vector<PluginTarget> targets{
        {"fxp_reader", FxpSeeds, Checked<ReadFxp>},       {"bank_reader", BankSeeds, Checked<ReadBank>},
        {"plugin_chunk", ChunkSeeds, Checked<ReadChunk>}, {"plugin_state", StateSeeds, Checked<ReadState>},
        {"controller_map", MapSeeds, Checked<ReadMap>},   {"pch_bank", PchSeeds, Checked<ReadPch>},
        {"sub_presets", SubPresetSeeds, ReadSubPresets},
    };
    return targets;
}

// The name has to match exactly; an unknown one gives a null pointer, which the caller must test.
const PluginTarget* FindPluginTarget(const std::string& Name) {
    for (const PluginTarget& target : PluginTargets()) {
        if (Name == target.Name) {
            return &target;
        }
    }
    return nullptr;
}

std::vector<std::string> RunPluginInput(const PluginTarget& Target, const uint8_t* Data, std::size_t Size,
                                        const std::filesystem::path& Folder) {
    std::vector<std::string> problems;
    // An empty list afterwards means that every rule held; reporting the problems is left to the
    // caller.
    Target.Read(Data, Size, Folder, problems);
    // The plug-in's notifications were cancelled when it went; their window messages go here.
    ProcessPostedMessages();
    return problems;
}

// The choice packs reader and variant into one byte: the remainder by 4 picks the reader, bit 4
// its flag, and bit 8 declares a chunk one byte longer than the data. A choice of 14 thus calls
// ReadChunk with the flag set and a length of Size + 1.
bool ReadChosen(TDSPBasePlugin& Plugin, uint8_t Choice, const uint8_t* Data, std::size_t Size) {
    InputStream stream(Data, Size);
    const bool flag = (Choice & 4) != 0;
    switch (Choice % 4) {
    case 0:
        return Plugin.ReadFxpStream(stream);
    case 1:
        return Plugin.OpenBankFile(stream, flag ? 2 : 28);
    case 2:
        return Plugin.ReadChunk(stream, static_cast<int32_t>(Size) + ((Choice & 8) ? 1 : 0), flag) > 0;
    default:
        return Plugin.ReadState(stream);
    }
}

int RunKeptPluginInput(const KeptPlugin& Plugin, const uint8_t* Data, std::size_t Size) {
    // The first byte is the choice handed to the reader, so an empty input is passed over.
    if (Size == 0) {
        return 0;
    }
    std::vector<std::string> problems;
    bool loaded = false;
    {
        CountedMessages messages(problems);
        loaded = Plugin.Read(Data[0], Data + 1, Size - 1);
    }
    // The shape is checked before anything is put back, since it must describe what the read left
    // behind.
    Plugin.CheckShape(problems);
    // A change is normal after a successful load and a problem after a failed one. Either way the
    // plug-in is put back, so that the next input starts from the first state; PutBack answers
    // false when that state was not reached.
    if (!Plugin.Unchanged()) {
        Note(problems, !loaded, "a read that failed changed the plug-in");
        Note(problems, !Plugin.PutBack(), "the plug-in put back from its first state saves another");
    }
    // The plug-in's notifications go here, so none piles up.
    ProcessPostedMessages();
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "%s: %s\n", Plugin.Name, problem.c_str());
    }
    // All problems are printed before the abort, which is how the fuzzer learns that this input
    // failed.
    if (!problems.empty()) {
        std::abort();
    }
    return 0;
}

} // namespace sw::fuzz
