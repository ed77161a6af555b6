#pragma once

#include "effects/effect_family.h"
#include "support/effect_render.h"
#include "support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The units registered as at start-up, every message box recorded.
class EffectTest : public testing::Test {
protected:
    EffectTest() { EffectUnitsStartup(); }

    // A unit by module file name at Rate, Volume at 127 so that the returned block is the unit's
    // once the output stage's ramp has passed.
    static std::unique_ptr<sw::test::TEffectRender> Open(const std::string& ModuleFileName,
                                                         int32_t Rate = 44100) {
        auto render = std::make_unique<sw::test::TEffectRender>(ModuleFileName, Rate);
        render->Set("Volume", 127);
        return render;
    }

    static double Peak(std::span<const double> Values, std::size_t From = 0,
                       std::size_t To = static_cast<std::size_t>(-1)) {
        double peak = 0;
        for (std::size_t k = From; k < std::min(To, Values.size()); ++k) {
            peak = std::max(peak, std::abs(Values[k]));
        }
        return peak;
    }

    // The root mean square of Values[From, To).
    static double Rms(std::span<const double> Values, std::size_t From, std::size_t To) {
        To = std::min(To, Values.size());
        double sum = 0;
        for (std::size_t k = From; k < To; ++k) {
            sum += Values[k] * Values[k];
        }
        return To > From ? std::sqrt(sum / static_cast<double>(To - From)) : 0.0;
    }

    MessageRecorder messages;
};

// Expects Values to hold Expected at the given frames of a channel and 0 at every other frame.
struct TSpike {
    std::size_t Frame;
    double Value;
};
inline void ExpectSpikes(const std::vector<double>& Channel, const std::vector<TSpike>& Spikes,
                         const std::string& What) {
    std::vector<double> expected(Channel.size(), 0.0);
    for (const TSpike& spike : Spikes) {
        ASSERT_LT(spike.Frame, expected.size()) << What;
        expected[spike.Frame] = spike.Value;
    }
    for (std::size_t k = 0; k < Channel.size(); ++k) {
        ASSERT_NEAR(Channel[k], expected[k], 1e-6) << What << " at frame " << k;
    }
}
