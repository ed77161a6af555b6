// vst_minimal PLUGIN INPUT [NAME=VALUE ...]: the least a host does to run a VST 2 effect over every
// frame of a stereo 16-bit PCM WAV file in one-millisecond blocks, as the yardstick of the
// program's host (vst_file host, same arguments, same output). It loads the library itself,
// answers the plug-in's calls with a few fixed values, opens it, tells it the rate and block
// size, switches it on, and then only calls processReplacing; it prints the CPU and wall seconds
// of the processing loop and the same checksum as vst_file.
#include "stereo16_wav.h"
#include "vsthost/vst_interface.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = kRate / 1000;

VstTimeInfo gTime{};

VstIntPtr Host(AEffect*, std::int32_t opcode, std::int32_t, VstIntPtr, void*, float) {
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&gTime);
    case audioMasterGetSampleRate:
        return kRate;
    case audioMasterGetBlockSize:
        return kFrames;
    default:
        return 0;
    }
}

void SetParameters(AEffect* effect, int argc, char** argv) {
    for (int a = 3; a < argc; ++a) {
        const std::string setting = argv[a];
        const auto equals = setting.find('=');
        bool found = false;
        for (int p = 0; p < effect->numParams && equals != std::string::npos; ++p) {
            char name[256] = {};
            effect->dispatcher(effect, effGetParamName, p, 0, name, 0);
            if (setting.compare(0, equals, name) == 0 && std::string(name).size() == equals) {
                effect->setParameter(effect, p, std::stof(setting.substr(equals + 1)));
                found = true;
            }
        }
        if (!found)
            std::fprintf(stderr, "No parameter %s\n", setting.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vst_minimal PLUGIN INPUT [NAME=VALUE ...]\n");
        return 2;
    }
    std::ifstream in;
    const uint64_t dataBytes = OpenStereo16Data(in, argv[2]);
    if (dataBytes == 0)
        return 1;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    auto entry = library ? reinterpret_cast<TVstEntry>(dlsym(library, kVstEntryName)) : nullptr;
    if (library && !entry)
        entry = reinterpret_cast<TVstEntry>(dlsym(library, kVstOldEntryName));
    AEffect* effect = entry ? entry(Host) : nullptr;
    if (!effect || effect->magic != kEffectMagic || !effect->processReplacing || effect->numInputs < 2 ||
        effect->numOutputs < 2 || effect->numInputs > 64 || effect->numOutputs > 64) {
        std::fprintf(stderr, "%s cannot be run here\n", argv[1]);
        return 1;
    }
    gTime.sampleRate = kRate;
    gTime.tempo = 100.0;
    gTime.flags = kVstTempoValid;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    effect->dispatcher(effect, effSetBlockSize, 0, kFrames, nullptr, 0);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    SetParameters(effect, argc, argv);

    std::vector<std::vector<float>> inputBuffers(effect->numInputs, std::vector<float>(kFrames));
    std::vector<std::vector<float>> outputBuffers(effect->numOutputs, std::vector<float>(kFrames));
    std::vector<float*> inputs, outputs;
    for (auto& buffer : inputBuffers)
        inputs.push_back(buffer.data());
    for (auto& buffer : outputBuffers)
        outputs.push_back(buffer.data());

    double sum = 0;
    const TLoopSeconds busy =
        RunStereo16Blocks(in, dataBytes, kFrames, inputs.data(), outputs.data(), sum, [&] {
            effect->processReplacing(effect, inputs.data(), outputs.data(), kFrames);
            gTime.samplePos += kFrames;
        });
    std::printf("cpu %.4f wall %.4f checksum %g\n", busy.cpu, busy.wall, sum);
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    return 0;
}
