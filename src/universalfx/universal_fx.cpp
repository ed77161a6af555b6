/*
 * Makes the multi-effect engine a loadable effect unit: it supplies the unit's identity, feeds
 * audio input to the engine and saves the tuner with the bank. Each block, CollectInputs settles
 * the silence count, then ProcessSamples splits the input into two channels and runs the engine
 * and its output. A bank chunk is the base's data followed by a 14-byte tuner record, which is
 * checked for damage before the base reads anything. Start-up registers the same identity row that
 * the constructor copies from.
 */
#include "universalfx/universal_fx.h"

#include "base/stream_errors.h"
#include "base/stream_helpers.h"
#include "dsp/framework_tables.h"
#include "effects/effect_family.h"
#include "plugin/effect_factories.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char kStateTag[4] = {'G', 'F', 'X', 'i'};
constexpr int16_t kStateVersion = 1;
// Tag, version, note and shape.
constexpr int32_t kStateBytes = 14;
// An input sample above this wakes the engine.
constexpr double kInputActivity = 0.00001;
constexpr int32_t kVolTrackAmountParam = 325;
constexpr int32_t kVolTrackTypeParam = 326;
constexpr int32_t kFirstVolTrackVersion = 12;

} // namespace

const TEffectUnitInfo& TUniversalFX::Info() {
    // The description ends with the framework's acknowledgements.
    static const std::string description = "Multi effect unit with reverb, delay, chorus, flanger, filter "
                                           "and more. See https://sonwick.org for latest "
                                           "news and updates." +
                                           CreditsText;
    // Takes the text of description, which is static and built before it, so the pointer stays
    // valid until the program ends.
    static const TEffectUnitInfo info{"UNIT01.DLL",
                                      "UniversalFX1",
                                      "TUniversalFX",
                                      CreateUniversalFX1,
                                      "Zaviruduz AR V 1.01",
                                      "Universal",
                                      description.c_str(),
                                      4102,
                                      "UVFX",
                                      kFrameworkParams + kGfxEngineParams,
                                      772,
                                      314};
    return info;
}

// Name, editor size, identifier and parameter count come from Info, so an instance agrees with its
// registered row.
TUniversalFX::TUniversalFX() {
    const TEffectUnitInfo& info = Info();
    PluginName = info.Name;
    DisplayName = info.DisplayName;
    Description = info.Description;
    PluginKind = 2;
    VendorName = "Vantrel";
    ProgramVersion = 1;
    HelpContext = info.HelpContext;
    HasGUI = true;
    EditorWidth = info.EditorWidth;
    EditorHeight = info.EditorHeight;
    SetUniqueID(info.Id[0], info.Id[1], info.Id[2], info.Id[3]);
    SetNumParams(info.Params);
}

void TUniversalFX::CreateSPGUIExtras() {
    // Makes a second call harmless: the parameter map and the modulation targets are built once.
    if (EngineReady) {
        return;
    }
    EngineReady = true;
    for (int32_t id = 0; id < kGfxEngineParams; ++id) {
        // The engine's ids start at 0 but its parameters come after the framework's, so id 3 maps
        // to kFrameworkParams + 3.
        ParamOfId[static_cast<std::size_t>(id)] = static_cast<int16_t>(id + kFrameworkParams);
    }
    BuildModulationTargets();
}

void TUniversalFX::InitParameters() {
    TSynthCardSynthBase::InitParameters();
    PlaceControls(true);
}

void TUniversalFX::InitPlugin() {
    TSynthCardSynthBase::InitPlugin();
    // The base marks input 0 as no audio, as for an instrument. This unit processes sound, so the
    // mark is reversed, which has to happen after the base call.
    if (!Inputs.empty()) {
        Inputs[0].IsAudio = true;
    }
}

// The base call may change IdleBlocks, so the count is saved before it and put back when the input
// was silent. A count of 100 stays 100 through a silent block and becomes 0 as soon as input
// sounds.
bool TUniversalFX::CollectInputs() {
    // The engine keeps its own count of silent blocks; input that sounds wakes it.
    const int32_t idle = IdleBlocks;
    const bool sounded = TSynthCardSynthBase::CollectInputs();
    IdleBlocks = sounded ? 0 : idle;
    return sounded;
}

void TUniversalFX::ProcessSamples() {
    const int32_t frames = Context->BlockLength;
    const double* input = Inputs[0].Input->SumBuffer.data();
    // Cleared before the scan, so one loud sample in either channel is enough to set it and a
    // silent block leaves it false.
    OutputActive = false;
    for (int32_t i = 0; i < frames; ++i) {
        // The input is interleaved: frame 5 is found at positions 10 and 11.
        const double l = input[2 * i];
        const double r = input[2 * i + 1];
        LeftBlock[static_cast<std::size_t>(i)] = l;
        RightBlock[static_cast<std::size_t>(i)] = r;
        if (std::abs(l) > kInputActivity || std::abs(r) > kInputActivity) {
            OutputActive = true;
        }
    }
    ProcessBlock();
    ProcessOutput();
}

void TUniversalFX::ProgramLoaded(int32_t Index, int32_t Version) {
    TSynthCardSynthBase::ProgramLoaded(Index, Version);
    // A program of version 11 or older gets the defaults of these two parameters, whatever the
    // base's loading left in them.
    if (Version < kFirstVolTrackVersion) {
        SetParamDefault(Index, kVolTrackAmountParam);
        SetParamDefault(Index, kVolTrackTypeParam);
    }
}

int32_t TUniversalFX::WriteChunk(TStream& Stream, bool ProgramOnly) {
    int32_t written = TSynthCardSynthBase::WriteChunk(Stream, ProgramOnly);
    // The tuner belongs to the bank as a whole, so a single program is written without the record.
    if (!ProgramOnly) {
        Stream.WriteBuffer(kStateTag, 4);
        WriteInt16(Stream, kStateVersion);
        WriteInt32(Stream, OutStage.TunerNote);
        WriteInt32(Stream, OutStage.TunerShape);
        written += kStateBytes;
    }
    return written;
}

void TUniversalFX::CheckStateRecord(TStream& Stream, int32_t Size) {
    // The record closes the chunk. One cut short is damage, found before the base reader applies
    // anything, so that the unit stays as it was.
    const int64_t start = Stream.Position();
    // A negative size counts as 0, and a size beyond the stream's end is cut to what remains.
    const int64_t size = std::clamp<int64_t>(Size, 0, Stream.Remaining());
    // One byte less than a full record. A complete record has its tag 14 bytes before the end,
    // just outside this window, so a tag found inside means that bytes are missing. With only 10
    // bytes left of the record, the tag is found at offset 3 of 13.
    const int64_t tail = std::min<int64_t>(size, kStateBytes - 1);
    char bytes[kStateBytes - 1];
    Stream.SetPosition(start + size - tail);
    Stream.ReadBuffer(bytes, tail);
    // The base reader has to start where the chunk does, so the position is restored before the
    // tag is searched.
    Stream.SetPosition(start);
    for (int64_t at = 0; at + 4 <= tail; ++at) {
        if (std::memcmp(bytes + at, kStateTag, 4) == 0) {
            throw EReadError("The tuner's record ends after " + std::to_string(tail - at) +
                             " of its 14 bytes.");
        }
    }
}

int32_t TUniversalFX::ReadChunk(TStream& Stream, int32_t Size, bool ProgramOnly) {
    if (!ProgramOnly) {
        // Told and refused here as the base reader tells its own damage: a chunk handed over
        // directly has no file reader around it to catch it.
        try {
            CheckStateRecord(Stream, Size);
        } catch (const EReadError& error) {
            ReportDamage("bank", error);
            return 0;
        }
    }
    int32_t read = TSynthCardSynthBase::ReadChunk(Stream, Size, ProgramOnly);
    // Zero means that the base took nothing, so no record is looked for behind it.
    if (read == 0 || ProgramOnly) {
        return read;
    }
    const int64_t left = std::min<int64_t>(Size - read, Stream.Remaining());
    // A chunk without a record is accepted, and the tuner keeps its settings.
    if (left < 4) {
        return read;
    }
    char tag[4];
    Stream.ReadBuffer(tag, 4);
    if (std::memcmp(tag, kStateTag, 4) != 0) {
        // Steps back over the four bytes, so that the stream's position agrees with the count
        // returned.
        Stream.Seek(-4, soCurrent);
        return read;
    }
    int16_t version = 0;
    int32_t note = 0;
    int32_t shape = 0;
    ReadInt16(Stream, version);
    ReadInt32(Stream, note);
    ReadInt32(Stream, shape);
    // A note outside the MIDI range gave an infinite tone frequency.
    OutStage.TunerNote = std::clamp(note, 0, 127);
    // Keeps the shape within the four that the tuner menu offers.
    OutStage.TunerShape = std::clamp(shape, 0, 3);
    return read + kStateBytes;
}

TDSPPLuginX* const* CreateUniversalFX1() {
    // The new unit is not deleted here; the caller receives only its handle.
    return (new TUniversalFX)->GetPluginHandle();
}

// Has to run before the unit can be found in the family table or made through the registered
// factory.
void UniversalFxStartup() {
    AddEffectUnit(TUniversalFX::Info());
    RegisterEffectFactory(TUniversalFX::Info().ModuleFileName, TUniversalFX::Info().Factory);
}
