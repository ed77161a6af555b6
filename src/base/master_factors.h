#pragma once

#include <atomic>

// The master volume and speed of the main frame's track bars. The window thread writes them; the
// output mixer (volume) and every document's playback (speed) read them on the audio threads.
extern std::atomic<float> gMasterVolume;
extern std::atomic<float> gMasterSpeed;
