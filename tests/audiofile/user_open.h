#pragma once

#include <string>

#include "audiofile/audio_file_info.h"
#include "base/file_messages.h"

// Opens a file the way a document does: what the file layer raises is told to the user.
inline void OpenTelling(TAudioFileInfo& info, const std::string& name) {
    TellFileErrors([&] {
        info.Open(name);
        return true;
    });
}
