#pragma once

#include <functional>

class TCustomSPDriver;
class TSPAudioDevices;

// The drivers' own setup dialogs. The drivers are headless: the window layer installs the dialogs,
// and a driver's ShowSetupDialog calls the one of its kind. Each answers true when its dialog
// closed with OK; without an installed dialog the answer is false (no dialog).
struct DriverSetupDialogs {
    // Every ALSA device of the driver's two lists, any of them to be marked active.
    std::function<bool(TCustomSPDriver& driver, TSPAudioDevices& inputs, TSPAudioDevices& outputs)> alsaSetup;
    // The default output and capture device.
    std::function<bool(TCustomSPDriver& driver, TSPAudioDevices& inputs, TSPAudioDevices& outputs)>
        defaultDeviceSetup;
    // The JACK server: its ports, rate and the output pair.
    std::function<bool(TCustomSPDriver& driver)> jackSetup;
};

// Replaces the dialogs; returns the ones that were installed before.
DriverSetupDialogs SetDriverSetupDialogs(DriverSetupDialogs dialogs);

bool ShowAlsaSetupDialog(TCustomSPDriver& driver, TSPAudioDevices& inputs, TSPAudioDevices& outputs);
bool ShowDefaultDeviceSetupDialog(TCustomSPDriver& driver, TSPAudioDevices& inputs, TSPAudioDevices& outputs);
bool ShowJackSetupDialog(TCustomSPDriver& driver);
