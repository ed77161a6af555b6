/*
 * Holds the document's life cycle, its play and record switches, its selection and its change
 * notices. The constructor sets up undo, buffers and recorder and then joins the files manager's
 * list; the destructor stops everything and leaves that list before freeing what the audio thread
 * could read. Selection and play settings are written under the DSP lock, and listeners are told
 * after it is released. Edits end in DataChanged when samples changed in place or in FileChanged
 * when the length may have changed; both fall silent once destruction has begun.
 */
#include "document/wave_file_object.h"
#include "audiofile/xs_disk_wave_file.h"
#include "base/folders.h"
#include "base/message_boxes.h"
#include "document/wave_files_manager.h"
#include "engine/program_client.h"
#include "engine/window_timer.h"
#include "options/wave_options.h"
#include "platform/dsp_lock.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The render reads the play settings on the audio thread.
template <class T> void StoreUnderDspLock(T& field, T value) {
    // The guard covers the assignment alone, so the audio thread is held up no longer than one
    // store.
    TDspLockGuard lock;
    field = value;
}

} // namespace

TWaveFileObject::TWaveFileObject() {
    UndoManager = std::make_unique<TUndoManager>();
    UndoManager->SetMemoryMode(false);
    UndoManager->Limit = gWaveOptions != nullptr ? gWaveOptions->AudioUndoLimit : UndoManager->Limit;
    UndoManager->SetExtension(".wav");
    UndoManager->SetFolder(gAudioTempDir);
    // The undo manager asks for the current count through this callback, so an edit that alters
    // the audio has to raise AudioChanges for the change to be seen.
    UndoManager->AudioState = [this] { return AudioChanges; };
    FloatBuffer.resize(kEditBufferBytes / sizeof(float));
    RawBuffer.resize(kEditBufferBytes);
    Info = std::make_unique<TAudioFileInfo>();
    Recorder = std::make_unique<TDSEAudioRecorder>(&gProgramEngineClient);
    Recorder->OnAudio = [this](TSPAudioBlock& block) { RecordCallback(block); };
    if (gWaveFilesManager != nullptr) {
        // Done last, when the members above are set up, because others can reach the document
        // through the list from here on.
        gWaveFilesManager->AddFile(this);
    }
}

TWaveFileObject::~TWaveFileObject() {
    // Set first, because stopping playback and recording below can report changes, and the notice
    // methods return at once when they see it. The raised counters also keep DrawWave from
    // drawing.
    Destroying = true;
    ++UpdateCount;
    ++GraphicUpdateCount;
    GraphicInvalid = false;
    CancelPostbacks(PostbackHandler());
    // The member is emptied before the window is deleted, so code that runs during the deletion
    // finds null and not a dying window.
    delete std::exchange(EditorWindow, nullptr);
    StopPlayback();
    StopRecording();
    Recording = false;
    // Out of the list before anything of the document goes, so that neither the audio thread
    // nor the list's readers meet a document that is half freed.
    if (gWaveFilesManager != nullptr) {
        gWaveFilesManager->RemoveFile(this);
    }
    // The effect goes whoever holds it: the audio thread no longer renders the document.
    EffectTimer.reset();
    EffectLoader.reset();
    Views.clear();
    Recorder.reset();
    Work.Close();
    std::error_code ignored;
    // In direct editing the work file is the user's own file and bears the same name as Filename;
    // only a separate work copy may be deleted.
    if (!Work.FileName().empty() && Work.FileName() != Filename && fs::exists(Work.FileName(), ignored)) {
        fs::remove(Work.FileName(), ignored);
    }
    // A new document that was not saved owns its file, so the file goes with it, along with its
    // graphic cache.
    if (IsNewFile && !Filename.empty()) {
        fs::remove(GraphicCacheName(), ignored);
        fs::remove(Filename, ignored);
    }
    Info.reset();
    FreeGraphicData();
    UndoManager.reset();
    FreeTakeFile();
}

void TWaveFileObject::SetFilename(const std::string& name) {
    if (name != Filename) {
        OpenFile(name);
    }
}

void TWaveFileObject::SetModified(bool value) {
    Modified = value;
    if (value) {
        // Stays set when Modified is later cleared, so it tells whether the document was modified
        // at some point.
        EverModified = true;
    }
}

void TWaveFileObject::AddView(TWaveFileView* view) {
    Views.push_back(view);
}

void TWaveFileObject::RemoveView(TWaveFileView* view) {
    const auto it = std::find(Views.begin(), Views.end(), view);
    if (it != Views.end()) {
        Views.erase(it);
    }
}

// Straight to each view's entry point on this thread; the count is read once, as a view may
// remove itself while it handles the message.
void TWaveFileObject::NotifyViews(uint32_t message) {
    const size_t count = Views.size();
    // The fixed count keeps views added meanwhile from prolonging the loop; the test against the
    // current size keeps the index in range after a removal.
    for (size_t i = 0; i < count && i < Views.size(); ++i) {
        TWaveFileMessage msg{message, kWaveFileWParam, kWaveFileLParam, 0};
        Views[i]->WaveFileMessage(msg);
    }
}

void TWaveFileObject::SetPlaying(bool value) {
    if (value == Playing) {
        return;
    }
    // Recording and playback exclude each other: a start is refused with a message, and any other
    // change is ignored until recording ends.
    if (Recording) {
        if (value) {
            ShowInfo("Cannot start playback during recording .");
        }
        return;
    }
    if (value) {
        // Without a working output the document would stay "playing" and never reach its end.
        std::string failure;
        if (gWaveFilesManager != nullptr && !gWaveFilesManager->OutputReady(failure)) {
            ShowError(failure);
            return;
        }
        StartPlayback();
    } else {
        StopPlayback();
    }
}

void TWaveFileObject::SetRecording(bool value) {
    if (value == Recording) {
        return;
    }
    if (value && Playing) {
        ShowError("Cannot start recording during playback .");
        return;
    }
    // Set ahead of StartRecording and taken back below if the recorder is not running afterwards.
    Recording = value;
    if (value) {
        StartRecording();
        // The record dialog was cancelled.
        if (!RecordRunning) {
            Recording = false;
        }
    } else {
        StopRecording();
    }
    StateChanged();
}

int64_t TWaveFileObject::LengthInFrames() const {
    // Without an opened file the length is 0, so ranges cut to it become empty.
    return Info->Opened ? Info->FrameCount : 0;
}

int TWaveFileObject::Channels() const {
    // At least 1, even while the format still holds 0 channels.
    return std::max<int>(1, Info->WorkFormat.nChannels);
}

void TWaveFileObject::SetPlayPosition(double position) {
    if (position == PlayPosition) {
        return;
    }
    EnterDspLock();
    // Positions outside the file are pulled to its ends: with 1000 frames, 1200.0 becomes 1000.0
    // and -5.0 becomes 0.0.
    PlayPosition = std::clamp(position, 0.0, static_cast<double>(LengthInFrames()));
    LeaveDspLock();
    NotifyViews(WM_WAVEFILE_CHANGE);
}

void TWaveFileObject::SetLoopStart(int64_t frame) {
    if (frame != LoopStart) {
        EnterDspLock();
        LoopStart = frame;
        LeaveDspLock();
        SelectionChanged();
    }
}

void TWaveFileObject::SetLoopEnd(int64_t frame) {
    if (frame != LoopEnd) {
        EnterDspLock();
        LoopEnd = frame;
        LeaveDspLock();
        SelectionChanged();
    }
}

void TWaveFileObject::SetLoop(int64_t start, int64_t end) {
    if (start != LoopStart || end != LoopEnd) {
        EnterDspLock();
        // The ends may come in either order: 500 and 200 are stored as 200 to 500. Both are
        // written under one lock, so the audio thread cannot meet a new start with an old end.
        // SetLoopStart and SetLoopEnd store their value as given, without ordering.
        LoopStart = std::min(start, end);
        LoopEnd = std::max(start, end);
        LeaveDspLock();
        SelectionChanged();
    }
}

void TWaveFileObject::SetPaused(bool value) {
    Paused = value;
}

void TWaveFileObject::SetPlayMode(uint8_t mode) {
    StoreUnderDspLock(PlayMode, mode);
}

void TWaveFileObject::SetFastForward(bool value) {
    StoreUnderDspLock(FastForward, value);
}

void TWaveFileObject::SetRewind(bool value) {
    StoreUnderDspLock(Rewind, value);
}

void TWaveFileObject::SetOutputAmp(double value) {
    StoreUnderDspLock(OutputAmp, value);
}

void TWaveFileObject::RequestClip() {
    // An empty selection is reported first, then an unsaved file; the request goes out only when
    // both tests pass and a handler is set.
    if (LoopStart == LoopEnd) {
        ShowInfo("The selection is not defined. Select the part of the file you want as a clip and then "
                 "repeat the command.");
    } else if (IsNewFile) {
        ShowInfo("Please save the wave before using sections of it in the sequencer!");
    } else if (OnClipRequest) {
        OnClipRequest(*this);
    }
}

void TWaveFileObject::StateChanged() {
    if (Destroying) {
        return;
    }
    if (gWaveFilesManager != nullptr) {
        gWaveFilesManager->DoFilesChanged(this);
    }
    if (OnStateChange) {
        OnStateChange(*this);
    }
    RefreshEditorWindow();
}

void TWaveFileObject::DataChanged(bool changed) {
    // Callers can pass the result of their write, as Silence does: a failed one sends no notice
    // and sets no modified mark.
    if (Destroying || !changed) {
        return;
    }
    InvalidateGraphicData();
    StateChanged();
    NotifyViews(WM_WAVEFILE_CHANGE);
    if (OnChange) {
        OnChange(*this);
    }
    SetModified(true);
}

void TWaveFileObject::FileChanged() {
    if (Destroying) {
        return;
    }
    if (Work.IsOpen()) {
        // The data size in Info is brought up to date first, so that the callbacks and views below
        // work with the file as it now is. With the work file closed the old size stays.
        Info->SetDataSize(Work.DataBytes());
    }
    UpdateFileBytes();
    InvalidateGraphicData();
    StateChanged();
    if (OnWaveChange) {
        OnWaveChange(*this);
    }
    if (OnChange) {
        OnChange(*this);
    }
    RefreshEditorWindow();
    // Unlike DataChanged, this leaves the modified mark to the caller.
    NotifyViews(WM_WAVEFILE_CHANGE);
}

void TWaveFileObject::UpdateFileBytes() {
    FileBytes = Work.Size();
}
