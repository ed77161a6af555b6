// vst_file host|bare|calls PLUGIN INPUT [NAME=VALUE ...]: runs a VST 2 effect over every frame of
// a stereo 16-bit PCM WAV file in one-millisecond blocks and prints the CPU and wall seconds of
// the processing loop ("cpu C wall W checksum S"). "host" drives the plug-in through the
// program's host, one Process call a block; "bare" calls the plug-in's processReplacing straight
// from the loop, so that the difference is the host's cost per block; "calls" makes the bare
// loop's block the host's calls into the plug-in, effStartProcess, processReplacing and
// effStopProcess, so that the difference to "host" is the host's own code alone. NAME=VALUE sets
// the parameter of that name to a normalised value first.
#include "stereo16_wav.h"
#include "vsthost/vst_plugin.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

void SetParameters(TVSTPlugin& host, int argc, char** argv) {
    for (int a = 4; a < argc; ++a) {
        const std::string setting = argv[a];
        const auto equals = setting.find('=');
        bool found = false;
        for (int p = 0; p < host.ParamCount() && equals != std::string::npos; ++p)
            if (host.GetParamName(p) == setting.substr(0, equals)) {
                host.SetParameter(p, std::stof(setting.substr(equals + 1)));
                found = true;
            }
        if (!found)
            std::fprintf(stderr, "No parameter %s\n", setting.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc < 4 ? "" : argv[1];
    if (mode != "host" && mode != "bare" && mode != "calls") {
        std::fprintf(stderr, "usage: vst_file host|bare|calls PLUGIN INPUT [NAME=VALUE ...]\n");
        return 2;
    }
    std::ifstream in;
    const uint64_t dataBytes = OpenStereo16Data(in, argv[3]);
    if (dataBytes == 0)
        return 1;
    TVSTPlugin host;
    host.LoadPlugin(argv[2]);
    if (!host.Loaded() || !host.CanReplacing()) {
        std::fprintf(stderr, "%s cannot be hosted: %s\n", argv[2], host.FailureReason().c_str());
        return 1;
    }
    TDSPContext context;
    SetupDSPContext(context, 44100, 44);
    host.SetAudioFormat({2, 44100, 32}, context);
    SetParameters(host, argc, argv);

    const int frames = host.BlockLength();
    AEffect* effect = host.Effect();
    const bool withCalls = mode == "calls";
    float* const* inputs = host.Inputs();
    float* const* outputs = host.Outputs();
    double sum = 0;
    // The host's loop holds nothing but its call, so that the loop's own cost is the yardstick's.
    const TLoopSeconds busy = mode == "host"
                                  ? RunStereo16Blocks(in, dataBytes, frames, inputs, outputs, sum,
                                                      [&] { host.Process(TVstProcessMode::Offline); })
                                  : RunStereo16Blocks(in, dataBytes, frames, inputs, outputs, sum, [&] {
                                        if (withCalls)
                                            effect->dispatcher(effect, effStartProcess, 0, 0, nullptr, 0);
                                        effect->processReplacing(effect, const_cast<float**>(inputs),
                                                                 const_cast<float**>(outputs), frames);
                                        if (withCalls)
                                            effect->dispatcher(effect, effStopProcess, 0, 0, nullptr, 0);
                                    });
    std::printf("cpu %.4f wall %.4f checksum %g\n", busy.cpu, busy.wall, sum);
    return 0;
}
