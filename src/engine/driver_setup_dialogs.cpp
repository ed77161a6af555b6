/*
 * Passes the drivers' requests for a setup dialog on to functions installed from outside.
 * SetDriverSetupDialogs puts a whole set into one shared service slot, and the Show functions look
 * up their member there at the time of the call, so a later installation takes effect at the next
 * call.
 */
#include "engine/driver_setup_dialogs.h"

#include "platform/service_slot.h"

#include <utility>

template <> TSeamDescription<DriverSetupDialogs> DescribeSeam() {
    return {"driver setup dialogs",
            {
                SeamMember<&DriverSetupDialogs::alsaSetup>("alsaSetup"),
                SeamMember<&DriverSetupDialogs::defaultDeviceSetup>("defaultDeviceSetup"),
                SeamMember<&DriverSetupDialogs::jackSetup>("jackSetup"),
            }};
}

namespace {
using DriverSetupSlot = ServiceSlot<DriverSetupDialogs>;
} // namespace

DriverSetupDialogs SetDriverSetupDialogs(DriverSetupDialogs dialogs) {
    return DriverSetupSlot::Instance().Install(std::move(dialogs));
}

bool ShowAlsaSetupDialog(TCustomSPDriver& driver, TSPAudioDevices& inputs, TSPAudioDevices& outputs) {
    // This is a copy of the function, so the call keeps its own callable even if the dialogs are
    // replaced while it runs.
    const auto dialog = DriverSetupSlot::Instance().Current().alsaSetup;
    // An empty std::function tests false and is not called; calling it would throw
    // std::bad_function_call.
    return dialog && dialog(driver, inputs, outputs);
}

bool ShowDefaultDeviceSetupDialog(TCustomSPDriver& driver, TSPAudioDevices& inputs,
                                  TSPAudioDevices& outputs) {
    const auto dialog = DriverSetupSlot::Instance().Current().defaultDeviceSetup;
    return dialog && dialog(driver, inputs, outputs);
}

bool ShowJackSetupDialog(TCustomSPDriver& driver) {
    const auto dialog = DriverSetupSlot::Instance().Current().jackSetup;
    return dialog && dialog(driver);
}
