/*
 * Runs SetupClock over a table of modes, switches and periods and checks each field it fills. A
 * position is taken over only when the clock is enabled, running and in mode 1 or 2; otherwise
 * both positions become 0.
 */
#include "plugin/dsp_base_plugin.h"
#include "plugin/tempo_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(TempoClockTest, TheClockStandsAtItsValueOnlyWhenRunningOnTheHostsTempo) {
    struct Case {
        const char* What;
        int32_t Mode;
        bool Enabled;
        bool Running;
        double Period;
        int32_t ModeInForce;
        float Rate;
        bool HasPosition;
    };
    // Rate is the reciprocal of the period: 5.0 gives 0.2 and 4.0 gives 0.25, while a period of 0
    // gives 0.001. Mode 0 defers to the global mode, set to 2 below.
    const Case cases[] = {
        {"enabled and running on the host's tempo", 1, true, true, 5.0, 1, 0.2f, true},
        {"the global option (2) in mode 0", 0, true, true, 4.0, 2, 0.25f, true},
        {"not running", 1, true, false, 5.0, 1, 0.2f, false},
        {"not enabled", 1, false, true, 5.0, 1, 0.2f, false},
        {"its own clock", 6, true, true, 5.0, 6, 0.2f, false},
        {"no period", 1, true, true, 0.0, 1, 0.001f, true},
    };
    const int32_t saved = gTempoSyncMode;
    gTempoSyncMode = 2;
    for (const Case& c : cases) {
        TTempoClock clock;
        // Starting from wrong values proves that SetupClock writes these fields even when there is
        // no position.
        clock.Position = clock.StartPosition = 9.0;
        clock.HasPosition = !c.HasPosition;
        SetupClock(clock, c.Mode, c.Enabled, c.Running, c.Period, 3.5);
        EXPECT_TRUE(clock.Active) << c.What;
        EXPECT_EQ(clock.Mode, c.ModeInForce) << c.What;
        EXPECT_EQ(clock.Period, c.Period) << c.What;
        EXPECT_FLOAT_EQ(clock.Rate, c.Rate) << c.What;
        EXPECT_EQ(clock.HasPosition, c.HasPosition) << c.What;
        const double position = c.HasPosition ? 3.5 : 0.0;
        EXPECT_EQ(clock.Position, position) << c.What;
        EXPECT_EQ(clock.StartPosition, position) << c.What;
    }
    gTempoSyncMode = saved;
}

} // namespace
