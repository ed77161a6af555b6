/*
 * Serves the channel from memory and copies each change to the settings ini; the value is stored
 * as given, so callers keep it in range.
 */
#include "options/pc_keyboard_channel.h"

#include "base/ini_helpers.h"

namespace {

int32_t gChannel = 0;

} // namespace

int32_t PCKeyboardChannel() {
    return gChannel;
}

void SetPCKeyboardChannel(int32_t Channel) {
    gChannel = Channel;
    IniWriteInteger("KEYBOARD", "CHANNEL", Channel);
}
