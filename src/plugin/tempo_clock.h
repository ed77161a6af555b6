#pragma once

#include <cstdint>

// The clock of a tempo-aware plug-in: its tick period and rate, the tempo-sync mode it follows
// and where it stands.
struct TTempoClock {
    double Position = 0.0;
    double StartPosition = 0.0;
    double Period = 0.0; // milliseconds per tick
    float Rate = 0.0f;   // ticks per millisecond
    int32_t Mode = 0;    // 1 host coarse, 2, 6 own clock
    bool Active = false;
    bool Running = false;
    bool HasPosition = false;
};

// Sets Clock up with Period (milliseconds per tick; 0 gives the rate 0.001). Mode 0 is the global
// tempo-sync option. The clock stands at Value when it is enabled and running and does not keep
// its own clock (mode 6); otherwise at 0, without a position.
void SetupClock(TTempoClock& Clock, int32_t Mode, bool Enabled, bool Running, double Period, double Value);
