#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/dse_recorder.h"

// The preview of the media file dialogs: the file is opened through the program's readers into a
// raw float copy in the audio temporary folder and played from its start through an engine output
// source on the program's engine client. A file that cannot be read is refused without a message.
class TMediaPreviewPlayer {
public:
    // Client: the program's engine connection, or nil (then nothing can be played).
    explicit TMediaPreviewPlayer(TSoundEngineClient* client);
    ~TMediaPreviewPlayer();
    TMediaPreviewPlayer(const TMediaPreviewPlayer&) = delete;
    TMediaPreviewPlayer& operator=(const TMediaPreviewPlayer&) = delete;

    // False, quietly, when no reader opens and decodes the file.
    bool Open(const std::string& fileName);
    void Close();
    bool IsOpen() const { return fFile >= 0; }
    // Opened, and there is an engine to play through.
    bool CanPlay() const;
    // Plays from the start.
    void Play();
    void Stop();
    bool Playing() const { return fPlayer.Active; }
    // Frames handed to the engine since the last Play.
    int64_t FramesPlayed() const { return fPosition.load(std::memory_order_acquire); }

private:
    void Render(TSPAudioBlock& block);

    TDSEAudioPlayer fPlayer;
    std::string fWorkFile;
    int fFile = -1;
    int fChannels = 0;
    int64_t fFrames = 0;
    std::atomic<int64_t> fPosition{0};
    std::vector<float> fScratch;
};
