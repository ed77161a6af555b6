// effect_unit_file MODULE INPUT [NAME=VALUE ...]: one built-in effect unit, made by the factory
// registered under its module file name and prepared as the effect loader prepares it, renders
// every frame of a stereo 16-bit PCM WAV file through ProcessBuffer in one-millisecond blocks of
// floats, the file read as it goes and the output discarded; prints the CPU seconds of the whole
// run, the allocations made by ProcessBuffer after the first block (which sizes the lines of the
// units that size them lazily) and a checksum. A "_" in NAME stands for a space of the
// parameter's name.
#include "base/folders.h"
#include "dsp/signal_constants.h"
#include "effects/effect_family.h"
#include "engine/postback.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/params_info_manager.h"
#include "stereo16_wav.h"
#include "support/allocation_counter.h"
#include "universalfx/section_units.h"
#include "universalfx/universal_fx.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

bool SetParameters(TDSPPLuginX& unit, int argc, char** argv) {
    for (int a = 3; a < argc; ++a) {
        const std::string setting = argv[a];
        const auto equals = setting.find('=');
        std::string name = setting.substr(0, equals);
        std::replace(name.begin(), name.end(), '_', ' ');
        bool found = false;
        for (int32_t p = 0; p < unit.NumParams && equals != std::string::npos; ++p) {
            if (unit.ParamInfo(p).Name == name) {
                unit.SetParamValue(p, std::stof(setting.substr(equals + 1)));
                found = true;
            }
        }
        if (!found) {
            std::fprintf(stderr, "No parameter %s\n", setting.c_str());
            return false;
        }
    }
    return true;
}

// The read samples as floats in one pass, eight a step: the compiler then converts them as
// vectors, which it does not for a loop whose count is known only at run time.
void ConvertSamples(const int16_t* Raw, float* Samples, uint64_t Count) {
    uint64_t k = 0;
    for (; k + 8 <= Count; k += 8) {
        for (uint64_t j = k; j < k + 8; ++j)
            Samples[j] = Raw[j] * (1.0f / 32768);
    }
    for (; k < Count; ++k)
        Samples[k] = Raw[k] * (1.0f / 32768);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: effect_unit_file MODULE INPUT [NAME=VALUE ...]\n");
        return 2;
    }
    const double start = CpuSeconds();
    std::ifstream in(argv[2], std::ios::binary);
    const uint64_t dataBytes = FindStereo16Data(in);
    if (dataBytes == 0) {
        std::fprintf(stderr, "%s is no stereo 16-bit PCM WAV file\n", argv[2]);
        return 1;
    }
    InitAppPaths();
    CreateParamsInfoManager();
    InitPostbackWindow();
    CreateSignalConstants();
    InitDefaultContexts();
    EffectUnitsStartup();
    SectionUnitsStartup();
    UniversalFxStartup();
    const TEffectFactory factory = FindEffectFactory(argv[1]);
    if (factory == nullptr) {
        std::fprintf(stderr, "No effect unit %s\n", argv[1]);
        return 2;
    }
    std::unique_ptr<TDSPPLuginX> unit(*factory());
    unit->HostedByDocument = true;
    unit->SetSampleRate(44100, -1);
    unit->HandleHostMessage(2057, {}, 0, 0, 0, 0);
    unit->InitPlugin();
    unit->UpdateAllParams();
    unit->SetParamValue(TDSPPLuginX::kParamVolume, 127);
    if (!SetParameters(*unit, argc, argv)) {
        return 2;
    }

    const int32_t frames = unit->BlockLength();
    constexpr int kBlocksPerRead = 1000;
    std::vector<int16_t> raw(static_cast<size_t>(frames) * 2 * kBlocksPerRead);
    std::vector<float> samples(raw.size());
    uint64_t framesLeft = dataBytes / 4;
    double sum = 0;
    int64_t allocations = 0;
    bool first = true;
    while (framesLeft >= static_cast<uint64_t>(frames)) {
        const uint64_t blocks = std::min<uint64_t>(kBlocksPerRead, framesLeft / frames);
        if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(blocks * frames * 4)))
            break;
        ConvertSamples(raw.data(), samples.data(), blocks * frames * 2);
        for (uint64_t b = 0; b < blocks; ++b) {
            float* block = samples.data() + b * frames * 2;
            if (!first) {
                StartCountingAllocations();
            }
            unit->ProcessBuffer(block, 2 * frames);
            if (!first) {
                allocations += StopCountingAllocations();
            }
            first = false;
            sum += block[0] + block[2 * frames - 1];
        }
        framesLeft -= blocks * frames;
    }
    unit.reset();
    DonePostbackWindow();
    FreeParamsInfoManager();
    FreeSignalConstants();
    std::printf("cpu %.4f allocations %lld checksum %g\n", CpuSeconds() - start,
                static_cast<long long>(allocations), sum);
    return 0;
}
