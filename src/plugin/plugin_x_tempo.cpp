#include "plugin/dsp_plugin_x.h"

namespace {

constexpr double kStartTempo = 100.0;
constexpr int32_t kTicksPerBeat = 120;

} // namespace

void TDSPPLuginX::ProcessStarted() {
    if (!TempoAware || TempoStarted) {
        return;
    }
    TempoStarted = true;
    TempoClock.Running = true;
    if (TimeSigNumerator != 4 || TimeSigDenominator != 4) {
        TimeSigNumerator = 4;
        TimeSigDenominator = 4;
        TimeSignatureChanged();
    }
    // The clock starts from its beginning, at the tick period of the tempo in force.
    if (Tempo != kStartTempo || SyncTempo != kStartTempo) {
        Tempo = SyncTempo = kStartTempo;
        // The tick is a 32-bit 1/120 of the beat, as stored tick lengths were made with it.
        MsPerTick = 60000.0 / kStartTempo * static_cast<double>(1.0f / kTicksPerBeat);
        SetupClock(TempoClock, TempoSyncMode, true, false, MsPerTick, 0.0);
        TempoChanged();
    } else {
        SetupClock(TempoClock, TempoSyncMode, true, false, MsPerTick, 0.0);
    }
    // A play state that changed before the first block reaches the unit now that it runs.
    if (PlayStatePending) {
        PlayStatePending = false;
        PlayStateChanged();
    }
}
