#pragma once

// Start-up step: the engine gets its three drivers (0 the default ALSA device, 1 every ALSA
// device, 2 a JACK server), with ALSA present when its configuration loads, the bridge library
// present when libjack.so.0 loads and drivers installed when the JACK server answers (or libjack
// does not answer at all, which the JACK driver then tells). Drivers installed before it (a test's
// own driver) stay.
void InstallSoundDrivers();
