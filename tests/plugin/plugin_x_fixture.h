#pragma once

#include "../dsp/global_contexts_guard.h"
#include "dsp/signal_constants.h"
#include "plugin_fixture.h"
#include "test_units.h"

#include <vector>

// What a built-in plug-in needs: the start-up environment, the signal constants and the shared
// contexts, which every test leaves as it found them.
class PluginXTest : public testing::Test {
protected:
    PluginXTest() {
        if (ZeroSignal == nullptr) {
            CreateSignalConstants();
        }
    }

    // Frames interleaved stereo frames of distinct values that are not 0, and Spare more values
    // behind them that no call may touch.
    static std::vector<float> Block(int32_t Frames, int32_t Spare = 0) {
        std::vector<float> block(static_cast<std::size_t>(2 * Frames + Spare));
        for (std::size_t k = 0; k < block.size(); ++k) {
            block[k] = 0.001f * static_cast<float>(k + 1) * (k % 2 == 0 ? 1.0f : -1.0f);
        }
        return block;
    }

    GlobalContextsGuard contexts;
    PluginEnvironment environment;
    MessageRecorder messages;
};
