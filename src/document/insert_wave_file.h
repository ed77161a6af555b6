#pragma once

#include <cstdint>
#include <string>

class TWaveFileObject;

// Inserts the audio of a WAV file at frame (a paste in insert mode). A paste that fails, a file
// error included (it is shown), after it made room takes that room out again, so that a failure
// leaves the document as it was. frames gets the number of inserted frames.
bool InsertWaveFile(TWaveFileObject& document, int64_t frame, const std::string& fileName,
                    int64_t* frames = nullptr);

// Puts the frames of a WAV file over the document's frames from frame on (replace mode).
bool ReplaceWithWaveFile(TWaveFileObject& document, int64_t frame, const std::string& fileName);
