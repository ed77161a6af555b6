#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "document/wave_files_list.h"
#include "engine/dse_recorder.h"
#include "engine/window_timer.h"

class TWaveFileObject;

// The one list of open documents of the program. It tells the main frame when the list or a
// document's state changes, moves the views' play cursors every 25 ms while a document plays or
// records, decides whether the program may close, and owns the engine output source through which
// every playing document is heard: once per output block, on the audio thread, it mixes every
// playing document into the block.
class TWaveFilesManager {
public:
    // The player is made on the program's engine client record and stays registered with the
    // engine for the manager's whole life.
    explicit TWaveFilesManager(TSoundEngineClient* client);
    // Leaves the engine, then frees every document still listed.
    ~TWaveFilesManager();
    TWaveFilesManager(const TWaveFilesManager&) = delete;
    TWaveFilesManager& operator=(const TWaveFilesManager&) = delete;

    // Documents add themselves when made and remove themselves when freed.
    void AddFile(TWaveFileObject* document);
    void RemoveFile(TWaveFileObject* document);
    // The list or the document's state changed.
    void DoFilesChanged(TWaveFileObject* document);
    void UpdateState();
    // Every 25 ms while some document plays or records: their views move the play cursor.
    void Tick();
    // The audio thread: when some document plays, clears the block and adds every document's
    // sound to it; otherwise leaves the block as the mixer gave it.
    void PlayerCallback(TSPAudioBlock& block);
    // Refused (with a message) while a document records or plays; asks to save modified ones.
    bool CanCloseAll();
    // The listed document of the file, compared by canonical path; nil when none.
    TWaveFileObject* FindFile(const std::string& fileName) const;
    // The sample rate of the engine's output device, 0 while none is published.
    int32_t OutputSampleRate() const;
    // Whether what the player renders is heard: when the engine's output failed, its driver tries
    // once more. False, with the driver's words in Failure, when it still fails.
    bool OutputReady(std::string& failure);

    std::function<void(TWaveFileObject* sender)> OnFilesChanged;
    std::atomic<bool> AnyPlaying{false};
    TDSEAudioPlayer Player;
    TWindowTimer Timer;
    TWaveFilesList Files;

    static constexpr int32_t kTickMs = 25;

private:
    bool fClosing = false;
};

// The single instance while the program runs, else nil.
extern TWaveFilesManager* gWaveFilesManager;

// Start-up (true: made on the program's engine client record, when there is none yet) and
// shut-down (false: freed, with every document still open).
void InitWaveFilesManager(bool active);
