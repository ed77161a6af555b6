/*
 * Puts a tempo clock into its starting state, overwriting each field except Running, which stays
 * as the caller left it.
 */
#include "plugin/tempo_clock.h"

#include "plugin/dsp_base_plugin.h"

namespace {

constexpr int32_t kOwnClock = 6;

} // namespace

void SetupClock(TTempoClock& Clock, int32_t Mode, bool Enabled, bool Running, double Period, double Value) {
    Clock.Mode = Mode == 0 ? gTempoSyncMode : Mode;
    Clock.Active = true;
    // A period of 500 gives a rate of 0.002; a period of 0 must not reach the division.
    Clock.Rate = Period == 0.0 ? 0.001f : static_cast<float>(1.0 / Period);
    Clock.Period = Period;
    if (!Enabled || !Running || Clock.Mode == kOwnClock) {
        Clock.Position = Clock.StartPosition = 0.0;
        Clock.HasPosition = false;
    } else {
        Clock.Position = Clock.StartPosition = Value;
        Clock.HasPosition = true;
    }
}
