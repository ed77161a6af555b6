/*
 * Gives a device its identity, from its ALSA hint or as the default device, and carries a failure
 * from the polling thread to the window thread: Fail posts a record, and ShowFailure later reports
 * it.
 */
#include "engine/ds_device.h"

#include "engine/ds_devices.h"
#include "engine/ds_errors.h"

TDSoundDevice::TDSoundDevice(TDSoundDevices* owner, std::optional<AlsaPcmHint> entry, int16_t number)
    : TAudioDevice(owner), Entry(std::move(entry)), fList(owner),
      fShowFailure(PostbackMethod<TDSoundDevice, &TDSoundDevice::ShowFailure>(this)) {
    SetNumber(number);
}

TDSoundDevice::~TDSoundDevice() {
    // Polling stops first, because it could still post a failure; the cancel then removes one that
    // would call into the destroyed device.
    StopPolling();
    CancelPostbacks(fShowFailure);
}

std::string TDSoundDevice::GetName() {
    return Entry ? Entry->Description : "Default";
}

int32_t TDSoundDevice::GetDriverVersion() {
    return Entry ? Number : 1;
}

std::string TDSoundDevice::PcmName() const {
    return Entry ? Entry->Name : "default";
}

void TDSoundDevice::Fail(const char* operation, int error) {
    Running.store(false, std::memory_order_release);
    if (fFailureReported.exchange(true))
        return;
    // Only the pointer to the operation's name travels, so the text must outlive the postback, as
    // a string literal does.
    PostbackCall(error, const_cast<char*>(operation), fShowFailure, 0.0f, 0);
}

void TDSoundDevice::ShowFailure(const TPostbackRecord& record) {
    ReportDirectSoundError(static_cast<const char*>(record.Pointer), record.RequestCode);
}
