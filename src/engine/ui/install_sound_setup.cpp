/*
 * Registers callbacks through which the engine and its drivers open their setup dialogs without
 * knowing the dialog classes. Each callback builds its dialog on the stack, fills it with Prepare,
 * runs it modally and reports whether the user confirmed.
 */
#include "engine/ui/install_sound_setup.h"

#include "engine/asio_driver.h"
#include "engine/driver_setup_dialogs.h"
#include "engine/engine_services.h"
#include "engine/ui/alsa_setup_dialog.h"
#include "engine/ui/default_sound_setup_dialog.h"
#include "engine/ui/jack_setup_dialog.h"
#include "engine/ui/sound_setup_dialog.h"

#include "controls/ui/quick_button_x.h"

#include <QApplication>

namespace {

template <class Dialog, class... Args> bool RunModal(Args&&... args) {
    // The active window is appended as the last argument, so each dialog's constructor must take
    // its parent last.
    Dialog dialog(std::forward<Args>(args)..., QApplication::activeWindow());
    dialog.Prepare();
    return dialog.exec() == mrOk;
}

} // namespace

void InstallSoundSetupDialogs() {
    // Starts from the current services and replaces one entry, so the others survive the write
    // back.
    SoundEngineServices services = CurrentSoundEngineServices();
    services.showSoundSetup = [](TSPSoundEngine& engine) { return RunModal<TAForm_SoundSetup>(&engine); };
    SetSoundEngineServices(services);
    DriverSetupDialogs dialogs;
    dialogs.alsaSetup = [](TCustomSPDriver& driver, TSPAudioDevices& inputs, TSPAudioDevices& outputs) {
        return RunModal<TAForm_DirectSound>(driver, inputs, outputs);
    };
    dialogs.defaultDeviceSetup = [](TCustomSPDriver& driver, TSPAudioDevices& inputs,
                                    TSPAudioDevices& outputs) {
        return RunModal<TAForm_DefaultSoundSetup>(driver, inputs, outputs);
    };
    dialogs.jackSetup = [](TCustomSPDriver& driver) {
        // A driver of another type gives null here, and the callback returns false without opening
        // a dialog.
        auto* jack = dynamic_cast<TSPASIODriver*>(&driver);
        return jack && RunModal<TAForm_ASIOSetup>(*jack);
    };
    SetDriverSetupDialogs(dialogs);
}
