/*
 * Saves the audio path in the key store and then calls SetAudioPaths.
 */
#include "platform/key_store.h"
#include "shell/core/folders.h"
#include "shell/core/message_boxes.h"

void WriteAudioPathToRegistry(const std::string& Path) {
    if (!KeyStoreWriteString(kAudioPathKey, kAudioPathValue, Path))
        ShowMessage("Failed to write AudioPath into Registry");
    // Runs after a failed write too, once the message has been given.
    SetAudioPaths();
}
