// The multi-effect unit's readers on any bytes: program files, bank files, its chunk (whose
// tuner record closes a whole chunk) and its state, the leading byte choosing the reader. A read
// tells the user once at most; a read that failed leaves the unit as it was; after any read the
// tuner's note and shape stay in their ranges and the unit keeps its parameters and programs;
// the unit put back from its first state is as it was first.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dsp/dsp_context.h"
#include "dsp/signal_constants.h"
#include "effects/effect_family.h"
#include "fuzz_setup.h"
#include "plugin/params_info_manager.h"
#include "plugin_fuzz.h"
#include "support/test_plugin.h"
#include "universalfx/universal_fx.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<TUniversalFX> gUnit;
int32_t gPrograms = 0;

// Everything a read may change, held directly: saving the whole state after every input would
// take most of the run's time.
struct Snapshot {
    sw::test::TPluginSnapshot Plugin;
    Bytes SubPresets;
    int32_t TunerNote = 0;
    int32_t TunerShape = 0;
    bool operator==(const Snapshot&) const = default;
};

Bytes Written(TMemoryStream& stream) {
    const auto* data = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(data, data + stream.Size());
}

Snapshot Take(TUniversalFX& unit) {
    TMemoryStream subPresets;
    unit.WriteSubPresetBlock(subPresets);
    return {sw::test::Snapshot(unit), Written(subPresets), unit.OutStage.TunerNote, unit.OutStage.TunerShape};
}

Snapshot gFirst;

Bytes gFirstState;

bool PutBack(TUniversalFX& unit) {
    sw::fuzz::InputStream state(gFirstState.data(), gFirstState.size());
    return unit.ReadState(state) && Take(unit) == gFirst;
}

Bytes Prefixed(uint8_t choice, TMemoryStream& stream) {
    Bytes bytes = Written(stream);
    bytes.insert(bytes.begin(), choice);
    return bytes;
}

// Every form each reader takes, made by the unit's own writers, and a chunk without the tuner's
// record, as units saved before it had one.
std::vector<Bytes> Seeds(TUniversalFX& unit) {
    std::vector<Bytes> seeds;
    TMemoryStream program;
    unit.WriteFxpFile(program);
    seeds.push_back(Prefixed(0, program));
    TMemoryStream bank;
    unit.WriteBankFile(bank);
    seeds.push_back(Prefixed(1, bank));
    for (const bool programOnly : {false, true}) {
        TMemoryStream chunk;
        unit.WriteChunk(chunk, programOnly);
        seeds.push_back(Prefixed(programOnly ? 6 : 2, chunk));
    }
    Bytes older = seeds[2];
    older.resize(older.size() - 14);
    seeds.push_back(older);
    TMemoryStream state;
    unit.WriteState(state);
    seeds.push_back(Prefixed(3, state));
    return seeds;
}

void Note(std::vector<std::string>& problems, bool broken, const std::string& what) {
    if (broken) {
        problems.push_back(what);
    }
}

void CheckShape(TUniversalFX& unit, std::vector<std::string>& problems) {
    Note(problems, unit.OutStage.TunerNote < 0 || unit.OutStage.TunerNote > 127,
         "a tuner note outside 0..127: " + std::to_string(unit.OutStage.TunerNote));
    Note(problems, unit.OutStage.TunerShape < 0 || unit.OutStage.TunerShape > 3,
         "a tuner shape outside 0..3: " + std::to_string(unit.OutStage.TunerShape));
    Note(problems, unit.NumParams != TUniversalFX::Info().Params, "the unit lost or gained parameters");
    Note(problems, unit.NumPrograms != gPrograms || static_cast<int32_t>(unit.Programs.size()) != gPrograms,
         "the unit lost or gained programs");
    Note(problems, unit.CurrentProgram() < 0 || unit.CurrentProgram() >= gPrograms,
         "the current program is outside");
    for (int32_t i = 0; i < unit.NumParams; ++i) {
        const float value = unit.GetParamNormalized(i);
        Note(problems, !(value >= 0 && value <= 1),
             "parameter " + std::to_string(i) + " outside 0..1: " + std::to_string(value));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    sw::fuzz::PrepareProgram();
    CreateParamsInfoManager();
    CreateSignalConstants();
    InitDefaultContexts();
    gUnit.reset(static_cast<TUniversalFX*>(*CreateUniversalFX1()));
    gUnit->HostedByDocument = true;
    gUnit->PluginId = 1;
    gUnit->ModuleFileName = TUniversalFX::Info().ModuleFileName;
    gUnit->SetSampleRate(44100, -1);
    gUnit->InitPlugin();
    gUnit->UpdateAllParams();
    std::atexit([] { gUnit.reset(); });
    gPrograms = gUnit->NumPrograms;
    // A tuner and a setting of their own, so that a read that changes them shows.
    gUnit->OutStage.TunerNote = 57;
    gUnit->OutStage.TunerShape = 2;
    gUnit->SetParamNormalized(TDSPPLuginX::kFrameworkParams + 1, 0.75f);
    gUnit->SetProgramName(0, "Hall");
    gFirst = Take(*gUnit);
    TMemoryStream state;
    gUnit->WriteState(state);
    gFirstState = Written(state);
    sw::fuzz::WriteSeeds(*argc, *argv, Seeds(*gUnit));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const sw::fuzz::KeptPlugin kept{
        "universal_fx",
        [](uint8_t choice, const uint8_t* input, std::size_t length) {
            return sw::fuzz::ReadChosen(*gUnit, choice, input, length);
        },
        [](std::vector<std::string>& problems) { CheckShape(*gUnit, problems); },
        [] { return Take(*gUnit) == gFirst; }, [] { return PutBack(*gUnit); }};
    return sw::fuzz::RunKeptPluginInput(kept, data, size);
}
