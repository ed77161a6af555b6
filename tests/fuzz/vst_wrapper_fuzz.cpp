// The VST wrapper's readers on any bytes, hosting the test plug-in with chunks of its own: program
// files, bank files, the plug-in's chunk and the wrapper's state, the leading byte choosing the
// reader. A read tells the user once at most; a read that failed leaves the wrapper and its
// plug-in as they were; after any read the wrapper keeps its parameters and programs, and the
// wrapper put back from its first state saves that state again to the byte.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dsp/dsp_context.h"
#include "fuzz_setup.h"
#include "plugin/midi_names.h"
#include "plugin/params_info_manager.h"
#include "plugin_fuzz.h"
#include "vsthost/vst_plugin_master.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kHostedParams = 8;
constexpr int32_t kPrograms = 4;

std::unique_ptr<TVSTPluginMaster> gWrapper;

// What the wrapper would save, and what the plug-in keeps beside it: its program names.
struct Snapshot {
    Bytes State;
    std::vector<std::string> Names;
    bool operator==(const Snapshot&) const = default;
};

Bytes Written(TMemoryStream& stream) {
    const auto* data = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(data, data + stream.Size());
}

Snapshot Take(TVSTPluginMaster& wrapper) {
    Snapshot snapshot;
    TMemoryStream state;
    wrapper.WriteState(state);
    snapshot.State = Written(state);
    for (int32_t i = 0; i < wrapper.NumPrograms; ++i) {
        snapshot.Names.push_back(wrapper.GetProgramName(i));
    }
    return snapshot;
}

Snapshot gFirst;

// The names first: the plug-in names only its current program, which the state then sets.
bool PutBack(TVSTPluginMaster& wrapper) {
    for (int32_t i = 0; i < wrapper.NumPrograms; ++i) {
        wrapper.Host->SetProgram(i);
        wrapper.Host->SetProgramName(gFirst.Names[static_cast<std::size_t>(i)]);
    }
    sw::fuzz::InputStream state(gFirst.State.data(), gFirst.State.size());
    return wrapper.ReadState(state) && Take(wrapper) == gFirst;
}

Bytes Prefixed(uint8_t choice, TMemoryStream& stream) {
    Bytes bytes = Written(stream);
    bytes.insert(bytes.begin(), choice);
    return bytes;
}

// Every form each reader takes, made by the wrapper's own writers.
std::vector<Bytes> Seeds(TVSTPluginMaster& wrapper) {
    std::vector<Bytes> seeds;
    for (const bool chunks : {true, false}) {
        wrapper.ChunkMode = chunks;
        TMemoryStream program;
        wrapper.WriteFxpFile(program);
        seeds.push_back(Prefixed(0, program));
        TMemoryStream bank;
        wrapper.WriteBankFile(bank);
        seeds.push_back(Prefixed(1, bank));
    }
    wrapper.ChunkMode = true;
    for (const bool programOnly : {false, true}) {
        TMemoryStream chunk;
        wrapper.WriteChunk(chunk, programOnly);
        seeds.push_back(Prefixed(programOnly ? 6 : 2, chunk));
    }
    TMemoryStream state;
    wrapper.WriteState(state);
    seeds.push_back(Prefixed(3, state));
    // A state of the time before the wrapper's own block.
    Bytes older = seeds.back();
    older.resize(older.size() - 7);
    seeds.push_back(older);
    return seeds;
}

void Note(std::vector<std::string>& problems, bool broken, const std::string& what) {
    if (broken) {
        problems.push_back(what);
    }
}

void CheckShape(TVSTPluginMaster& wrapper, std::vector<std::string>& problems) {
    Note(problems, wrapper.NumParams != TVSTPluginMaster::kFirstHostedParam + kHostedParams,
         "the wrapper lost or gained parameters");
    Note(problems, wrapper.NumPrograms != kPrograms || wrapper.Programs.size() != kPrograms,
         "the wrapper lost or gained programs");
    Note(problems, wrapper.CurrentProgram() < 0 || wrapper.CurrentProgram() >= kPrograms,
         "the current program is outside");
    for (int32_t i = 0; i < TVSTPluginMaster::kFirstHostedParam; ++i) {
        const float value = wrapper.GetParamNormalized(i);
        Note(problems, !(value >= 0 && value <= 1),
             "parameter " + std::to_string(i) + " outside 0..1: " + std::to_string(value));
    }
    Note(problems, !(std::isfinite(wrapper.OutputGain) && wrapper.OutputGain >= 0),
         "the output gain is not a gain");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    sw::fuzz::PrepareProgram();
    InitDefaultContexts();
    CreateParamsInfoManager();
    InitXsMidi();
    setenv("SW_TEST_VST_VARIANT", "params8+chunks", 1);
    gWrapper.reset(static_cast<TVSTPluginMaster*>(*CreateVSTPluginMaster()));
    gWrapper->ModuleFileName = SW_TEST_VST_PLUGIN;
    gWrapper->InitPlugin();
    if (!gWrapper->Host->Loaded()) {
        std::fprintf(stderr, "vst_wrapper: the test plug-in %s did not load\n", SW_TEST_VST_PLUGIN);
        std::abort();
    }
    // The wrapper closes its plug-in before the host's registry of live plug-ins goes at exit.
    std::atexit([] { gWrapper.reset(); });
    gWrapper->SetParamNormalized(TVSTPluginMaster::kFirstHostedParam, 0.25f);
    gWrapper->SetParamNormalized(TDSPPLuginX::kParamPan, 0.75f);
    gWrapper->SetProgramName(0, "Warm");
    gFirst = Take(*gWrapper);
    sw::fuzz::WriteSeeds(*argc, *argv, Seeds(*gWrapper));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const sw::fuzz::KeptPlugin kept{
        "vst_wrapper",
        [](uint8_t choice, const uint8_t* input, std::size_t length) {
            return sw::fuzz::ReadChosen(*gWrapper, choice, input, length);
        },
        [](std::vector<std::string>& problems) { CheckShape(*gWrapper, problems); },
        [] { return Take(*gWrapper) == gFirst; }, [] { return PutBack(*gWrapper); }};
    return sw::fuzz::RunKeptPluginInput(kept, data, size);
}
