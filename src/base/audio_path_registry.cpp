/*
 * Stores the audio path in the key store; a failed write shows a message, and SetAudioPaths runs
 * either way.
 */
#include "base/folders.h"
#include "base/message_boxes.h"
#include "platform/key_store.h"

void WriteAudioPathToRegistry(const std::string& Path) {
    if (!KeyStoreWriteString(kAudioPathKey, kAudioPathValue, Path))
        ShowMessage("Failed to write AudioPath into Registry");
    SetAudioPaths();
}
