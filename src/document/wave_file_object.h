#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audiofile/audio_file_info.h"
#include "audiofile/wave_file_stream.h"
#include "audiofile/wave_format.h"
#include "document/document_effect.h"
#include "document/editor_window.h"
#include "document/peak_data.h"
#include "document/undo_manager.h"
#include "document/wave_drawing.h"
#include "document/wave_file_view.h"
#include "document/work_copy.h"
#include "engine/dse_recorder.h"
#include "engine/engine_types.h"
#include "engine/postback.h"

class TWindowTimer;
class TXSDiskWaveFile;

class TWaveFileObject;
using TWaveFileEvent = std::function<void(TWaveFileObject& sender)>;

// Paste modes: the paste dialog's mode group and the recording option share them.
enum TPasteMode : uint8_t { pmInsert = 0, pmReplace = 1, pmMix = 2 };

// How PasteFile puts a file into the document: at Frame, in Mode, its undo data written into Undo
// when given.
struct TPasteFileOptions {
    int64_t Frame = 0;
    TPasteMode Mode = pmInsert;
    bool Normalize = false;
    TUndoRedo* Undo = nullptr;
};

// A range of frames [Start, End).
struct TFrameRange {
    int64_t Start = 0;
    int64_t End = 0;
};

// Requests that commands and the audio thread post to a document; they run on the window thread.
enum TWaveFileRequest : int {
    rqPaste = 12217,
    rqRevert = 12218,
    rqCut = 12219,
    rqCopy = 12220,
    rqDelete = 12221,
    rqEndOfPlay = 12222,
    rqRefresh = 12223,
    rqUndo = 12224,
    rqRedo = 12225,
    rqCopyToFile = 12226,
    rqCopyToNew = 12227,
};

// One open audio document. The audio is never held in memory: the document edits a raw work copy
// of the samples on disk, or a PCM / float WAV file in place, through one work stream. Views are
// told of changes through their message entry point, synchronously on the calling thread.
class TWaveFileObject {
public:
    TWaveFileObject();
    virtual ~TWaveFileObject();
    TWaveFileObject(const TWaveFileObject&) = delete;
    TWaveFileObject& operator=(const TWaveFileObject&) = delete;

    // --- model and notifications ---
    void SetFilename(const std::string& name);
    void SetModified(bool value);
    void SetEverModified(bool value) { EverModified = value; }
    void SetIsNewFile(bool value) { IsNewFile = value; }
    bool FileBusy() const { return BusyCount.load() > 0; }
    void AddView(TWaveFileView* view);
    void RemoveView(TWaveFileView* view);
    void NotifyViews(uint32_t message);
    void SetPlaying(bool value);
    void SetRecording(bool value);
    // The play settings below are read by the render on the audio thread: they change under the
    // DSP lock.
    void SetPaused(bool value);
    void TogglePause() { SetPaused(!Paused); }
    void SetPlayPosition(double position);
    void SetLoopStart(int64_t frame);
    void SetLoopEnd(int64_t frame);
    void SetLoop(int64_t start, int64_t end);
    void SetPlayMode(uint8_t mode);
    void SetFastForward(bool value);
    void SetRewind(bool value);
    void SetOutputAmp(double value);
    // A document without a file (its open failed) offers no edit.
    bool CanEdit() const { return Info && Info->Opened && !Recording && !Playing; }
    void RequestClip();
    void StateChanged();
    void DataChanged(bool changed);
    void FileChanged();
    void UpdateFileBytes();
    int64_t LengthInFrames() const;
    int Channels() const;

    // --- command plumbing ---
    void LockFile();
    void UnlockFile();
    void BeginUpdate();
    void EndUpdate(bool keepGraphic);
    void InvalidateGraphicData();
    void Changed();
    void OrderSelection();
    void SelectionChanged();
    void SelectAll();
    void HandlePostback(const TPostbackRecord& record);
    void ExecuteCommand(const std::string& name);
    void PostRequest(TWaveFileRequest code);
    void PasteRequest() { PostRequest(rqPaste); }
    void RevertRequest() { PostRequest(rqRevert); }
    void CutRequest() { PostRequest(rqCut); }
    void CopyRequest() { PostRequest(rqCopy); }
    void DeleteRequest() { PostRequest(rqDelete); }
    void UndoRequest() { PostRequest(rqUndo); }
    void RedoRequest() { PostRequest(rqRedo); }
    void CopyToFileRequest() { PostRequest(rqCopyToFile); }
    void CopyToNewRequest() { PostRequest(rqCopyToNew); }

    // --- playback ---
    void StartPlayback();
    void StopPlayback();
    // The audio thread: adds the document's sound of one output block (interleaved stereo floats)
    // to the block, when it plays and its play buffers are ready.
    void RenderPlayback(TSPAudioBlock& block);
    void PositionPlayWindow();
    void FillPlayWindow();
    void AllocPlayBuffers();
    void FreePlayBuffers();
    // Gives a loaded effect the engine's output rate; one that cannot run at it is closed.
    void UpdateEffectRate();

    // --- effect loading ---
    // Loads the effect of a built-in module file name or a plug-in file and opens its window.
    // Nothing loaded (a name no effect answers to, an effect without a window) leaves no effect.
    void LoadAndShowEffect(const std::string& moduleFileName);
    // Puts a loader that holds a prepared effect in place of the one there, under the DSP lock:
    // the audio thread never sees a half-made effect, and the old one is freed after the lock.
    void CreateEffectLoader(std::unique_ptr<TDocumentEffect> loader);
    // Nothing while EffectHoldCount holds the effect.
    void FreeEffectLoader();
    // The user closed the effect's window: the effect goes.
    void EffectClosed() { FreeEffectLoader(); }
    // Every 100 ms while an effect is loaded: the effect's idle work, unless playback drives it.
    void EffectIdle();
    bool EffectLoaded() const { return EffectLoader && EffectLoader->HasEffect(); }
    // The Effects menu's commands.
    void LoadVSTCommand();
    void RecentVSTClick(const std::string& fileName) { LoadAndShowEffect(fileName); }
    void ReloadLastEffectCommand();
    // Offers the 32-bit float work copy the effect works best on, then applies the effect.
    void ApplyEffectCommand();
    // Renders the selection through the loaded effect.
    void ApplyEffect();

    // --- undo steps of the edits above ---
    std::unique_ptr<TUndoRedo> BeginUndoStep(const std::string& name, int16_t kind);
    // A step whose copy of the audio its edit writes into undo data 0 itself, as it reads the
    // selection for its own work.
    std::unique_ptr<TUndoRedo> BeginSelfCopiedUndoStep(const std::string& name, int16_t kind);
    // Puts the step of an edit that is done on the undo list, in memory when it cannot be parked.
    void PushUndoStep(std::unique_ptr<TUndoRedo> step);
    // False when the step could not be applied: the undo manager then keeps its place.
    bool ApplyUndoStep(TUndoRedo& step, bool undo);

    // --- opening and creating ---
    // By value: callers pass Filename itself, which closing the old file clears.
    bool OpenFile(std::string name);
    bool NewFile(const WAVEFORMATEX* format = nullptr);
    bool OpenWorkStream(bool reread);
    void CloseWorkStream();
    void CloseFile();

    // --- peak data ---
    void BuildGraphicData();
    void ScanPeaks(int64_t start, int64_t count, float& leftMin, float& leftMax, float& rightMin,
                   float& rightMax);
    void FreeGraphicData();
    std::string GraphicCacheName() const;
    // Deletes the peak cache file, scans the peaks again and tells the views.
    void RecreateGraphicData();

    // --- waveform drawing ---
    // Draws nothing while the work stream is closed, an edit holds it or an update is open.
    void DrawWave(TLineCanvas& canvas, const TWaveDrawArgs& args);

    // --- sample access and edits ---
    bool ReadFrames(float* buffer, uint8_t* raw, int64_t count, int64_t start);
    bool WriteFrames(const float* buffer, uint8_t* raw, int64_t count, int64_t start);
    // Puts count frames of bytes in the work format over the frames from start on, telling
    // nobody; false when not all of them were written.
    bool WriteWorkFrames(const void* raw, int64_t count, int64_t start);
    bool ReadStereoFrames(float* buffer, uint8_t* raw, int64_t count, int64_t start);
    float ReadSample(int64_t index);
    // Zeros (128 in 8-bit samples) over count bytes of the data from offset on.
    bool WriteZeroBytes(int64_t offset, int64_t count);
    // Silence of bytes past the end of the data, whose room is taken before anything changes, as
    // is that of the frames from writtenFrom on, which are to be written over: false when the disk
    // cannot hold it, after the user was told, the data as they were.
    bool AppendSilence(int64_t bytes, int64_t writtenFrom);
    // Takes the disk space of the frames [start, end), which are to be written over in place, so
    // that a file with holes (a sparse file) cannot meet a full disk half-way through the writes:
    // raises EWriteError, no byte changed, when the disk cannot hold them. RoomForFrames tells it
    // and answers false.
    void TakeRoomOfFrames(int64_t start, int64_t end);
    bool RoomForFrames(int64_t start, int64_t end);
    bool Silence(int64_t start, int64_t end);
    bool DeleteRange(int64_t start, int64_t end, bool moveLoop);
    bool DeleteFrames(int64_t start, int64_t end, bool moveLoop);
    bool InsertSpace(int64_t start, int64_t end, bool atStart);
    // --- edits of a file edited in place that change its length ---
    // Each builds the new version of the file whole beside it, which then replaces it: a refusal
    // (a full disk, raised) leaves the file as it was, and a kill leaves the old version or the new
    // one, every chunk whole. The pieces of the new audio: the document's own frames [start, end),
    // and all the frames of a WAV file in the work format (frames gets their count).
    // room: the room of the frames is taken in the new version, for they are to be written over.
    TFilePiece OwnFrames(int64_t start, int64_t end, bool room = false) const;
    TFilePiece WaveFileFrames(const std::string& fileName, int64_t& frames) const;
    // The audio becomes pieces; changedFrom is the first frame that may differ.
    void RebuildInPlace(const std::vector<TFilePiece>& pieces, int64_t changedFrom);
    // The frames [start, end) become those of a WAV file in the work format; answers their count.
    int64_t SpliceInPlace(int64_t start, int64_t end, const std::string& fileName);
    // Whether a file edited in place can hold frames frames as a WAV file: false after the user
    // was told that a WAV file holds at most 4 GB, nothing changed. A work copy holds any length.
    bool FileHolds(int64_t frames);
    // The range as a WAV file in the work format. A range too long for one raises EWaveTooLarge
    // before anything is written (before the file is made).
    bool CopyRangeToStream(TWaveFileStream& stream, int64_t start, int64_t end);
    bool CopyRangeToFile(const std::string& fileName, int64_t start, int64_t end);
    bool CopyToFile();
    bool CopyToNew();
    bool CopyToClipboard(int64_t start, int64_t end);
    bool Cut(int64_t start, int64_t end);
    bool Crop(int64_t start, int64_t end);
    bool Revert();
    // Answers the pasted frames in pasted when given.
    bool PasteFile(const std::string& fileName, const TPasteFileOptions& options,
                   TFrameRange* pasted = nullptr);
    bool PasteClipboard(int64_t frame);
    int64_t GetEditPosition() const;
    bool ConvertFormat(const WAVEFORMATEX& format);
    bool ConvertFormatDialog();
    bool ConfirmNoUndo();

    // --- recording ---
    void StartRecording();
    void StopRecording();
    bool ExecuteRecordDialog();
    // The engine's input thread: they touch only the take and the flags Recording, Paused and
    // Destroying, allocate nothing after the first block, never lock and never raise.
    void RecordCallback(TSPAudioBlock& block);
    void RecordBlock(TSPAudioBlock& block);
    void CreateTakeFile(TSPAudioBlock& block);
    void FreeTakeFile();
    bool MergeTake(bool normalize, bool intoNew);
    bool MoveTakeTo(const std::string& name);
    // Any thread: the sample bytes of the take recorded so far (0 without a take).
    int64_t RecordedBytes() const;
    // --- editor window and edit mode ---
    // Makes the editor window through Parent when there is none yet, then shows it.
    void ShowEditorWindow(TEditorWindowParent& parent);
    void ActivateEditorWindow();
    // Forgets the editor window; the window calls it when it is destroyed.
    void DetachEditorWindow() { EditorWindow = nullptr; }
    bool HasEditorWindow() const { return EditorWindow != nullptr; }
    void RefreshEditorWindow();
    // The file name and how it is edited: " ( Destructive Edit )" in place, else the work format.
    std::string GetEditModeCaption() const;
    // An offline work copy becomes 32-bit floats (bits 32) or 16-bit integers; a file edited in
    // place is opened again as an offline copy of bits (OfflineBits when negative), after the user
    // was asked to save it. False when nothing changed: the user kept the file, or the conversion
    // failed, which is shown and leaves the document as it was.
    bool ChangeWorkBits(int32_t bits);
    // They ask first, keep the selection and keep a loaded effect.
    void ForceOfflineCommand();
    void ForceOffline32Command();

    // --- saving ---
    bool Save();
    bool SaveAs();
    bool SaveToFile(const std::string& fileName);
    // The length of the WAV file a save of the work copy writes.
    int64_t SavedFileBytes();
    bool SaveAudio(bool asExport);
    bool SaveModified();
    bool AskSaveChanges();
    std::string GetDefaultSaveName() const;
    // A file edited in place gets the chunks round its data as the document holds them (its
    // sampler chunk); false after the user was told why not (a full disk), the file as it was.
    bool FlushDirectFile();
    // The same, raising what failed instead of telling it; false when the file could not be opened
    // again afterwards, which was told.
    bool RewriteDirectFile();
    // Puts source, the audio of a file edited in place converted to another format, in place of
    // target with target's chunks; false after the user was told why not, target as it was.
    bool ReplaceDirectFile(const std::string& source, const std::string& target);
    void DeleteGraphicCache();

    // --- data (see the field list of the document) ---
    std::unique_ptr<TDocumentEffect> EffectLoader;
    // Runs EffectIdle while an effect is loaded.
    std::unique_ptr<TWindowTimer> EffectTimer;
    uint8_t DrawStyle = 1;
    TWaveFileEvent OnWaveChange;
    std::unique_ptr<TAudioFileInfo> Info;
    TWaveFileEvent OnChange;
    TWaveFileEvent OnSaved;
    int64_t FileBytes = 0;
    int32_t EffectHoldCount = 0;
    std::atomic<int32_t> BusyCount{0};
    int32_t WorkBits = -1;
    uint8_t WaveWidth = 1;
    bool EndOfPlayPending = false;
    std::atomic<bool> Destroying{false};
    bool Modified = false;
    bool IsNewFile = false;
    bool AskOpenExported = true;
    bool EverModified = false;
    bool ForceDirect = false;
    bool GraphicBuilt = false;
    bool GraphicEnabled = true;
    // The work data are exactly the samples of the file on disk (just opened or saved, no edit
    // since): only then may peaks be stored in the cache file beside it.
    bool DiskMatchesWork = false;
    // Counts the changes of the audio. The undo manager offers Redo only on the count at which its
    // redo steps were recorded; an edit that failed after it changed the audio leaves a count they
    // were not recorded at, and one that put every frame back as it was gives the count back.
    uint64_t AudioChanges = 0;
    // The last save clipped the work copy's samples to the file's integer format.
    bool SaveClipped = false;
    std::unique_ptr<TUndoManager> UndoManager;
    // The work copy and the peak data. An edit lowers the peaks' valid frames to its first
    // changed frame, so that a rebuild scans only from there on.
    TWorkCopy Work{Info};
    TPeakData Peaks;
    uint8_t PlayMode = 0;
    std::vector<float> FloatBuffer;
    std::vector<uint8_t> RawBuffer;
    double OutputAmp = 1.0;
    std::vector<TWaveFileView*> Views;
    // Owned; nil until shown, and again after the window detached itself.
    TEditorWindow* EditorWindow = nullptr;
    std::string Filename;
    double Speed = 1.0;
    double PlayPosition = 0;
    double PlayDirection = 1.0;
    double PlayStep = 0;
    // The play window: interleaved stereo floats of the frames WindowStart to WindowEnd and the
    // margin after them, the raw bytes read for it, the block the document renders into before
    // its sound is added to the output, and the play positions of the block's frames. Present
    // only while PlayBuffersReady.
    std::vector<float> PlayWindow;
    std::vector<uint8_t> PlayWindowRaw;
    std::vector<float> PlayScratch;
    std::vector<double> PlayPositions;
    int64_t WindowStart = 0;
    int64_t WindowEnd = 0;
    int32_t WindowLength = kPlayWindowFrames;
    // Window reads since the document was made: the disk is read once per window.
    int64_t PlayWindowReads = 0;
    bool PlayBuffersReady = false;
    int64_t LoopStart = 0;
    int64_t LoopEnd = 0;
    int32_t UpdateCount = 0;
    int32_t GraphicUpdateCount = 0;
    bool PlayRunning = false;
    bool RecordRunning = false;
    bool Playing = false;
    std::atomic<bool> Paused{false};
    std::atomic<bool> Recording{false};
    bool GraphicInvalid = true;
    bool FastForward = false;
    bool Rewind = false;
    TWaveFileEvent OnClipRequest;
    TWaveFileEvent OnAfterSave;
    // Told of every change of play, record, undo or file state: the open-files manager and the
    // editor window follow the document through it.
    TWaveFileEvent OnStateChange;
    // The capture client, on the program's engine client record.
    std::unique_ptr<TDSEAudioRecorder> Recorder;
    // Made by the input thread on the first block, freed by the window thread once the recorder
    // has stopped; owned by the document.
    std::atomic<TXSDiskWaveFile*> TakeFile{nullptr};

    static constexpr int64_t kEditBlockFrames = 8192;
    static constexpr size_t kEditBufferBytes = 66336;
    // The most bytes a range copy moves in one call: large, so that a copy of minutes costs few calls.
    static constexpr int64_t kCopyBlockBytes = 4 << 20;
    static constexpr int32_t kPlayWindowFrames = 4096;
    // Frames the play window stands behind the position, so that short backward moves stay in it.
    static constexpr int64_t kPlayWindowBack = 64;
    // Frames read beyond the window, so that the spline never reads outside it.
    static constexpr int64_t kPlayWindowMargin = 32;

private:
    TPostbackMethod PostbackHandler() {
        return PostbackMethod<TWaveFileObject, &TWaveFileObject::HandlePostback>(this);
    }
    TPeakSource PeakSource() const;
    bool ChangeClosedFile(const std::function<void()>& change);
    // A step with its kind and the selection in both info streams, and nothing more.
    std::unique_ptr<TUndoRedo> NewUndoStep(const std::string& name, int16_t kind);
    // Writes through the work copy, marking the peaks and the file on disk as changed from there.
    int64_t WriteAt(const void* buffer, int64_t count, int64_t position);
    // What a failed write through WriteAt is told as: text, or that the disk is full.
    std::string WriteFailure(const std::string& text) const;
    int LastWriteError = 0;
    bool CopySourceInto(TWaveFileStream& source, int64_t sourceStart, const WAVEFORMATEX& sourceFormat,
                        int64_t bytes, int64_t position, TPasteMode mode, const WAVEFORMATEX& format);
    // Takes back what a paste of frames frames at frame did to the document, length frames long
    // before it: the room an insert made goes again; the frames a replace or mix wrote over come
    // back from the copy of them in its undo record (without one they cannot), and what it added
    // past the end goes. False when the document could not be put back, after the user was told.
    bool PutBackPasted(TPasteMode mode, int64_t frame, int64_t frames, int64_t length, TUndoRedo* undo);
    // Sets SaveClipped when a sample of the work copy lay beyond what the file's format holds, so
    // that the samples written are not the work copy's. Silenced counts the samples that were not
    // finite and were written to an integer format as silence.
    void WriteWaveFile(const std::string& fileName, int64_t& silenced);
    bool MoveEditedFile(const std::string& target);
    void RunRequest(int code);
    void ReportRecordFault();

    // Why the input thread stopped appending to the take; posted once to the window thread.
    enum TRecordFault : uint8_t { rfNone, rfCreate, rfWrite, rfSizeLimit };
    void SetRecordFault(TRecordFault fault);
    std::atomic<uint8_t> fRecordFault{rfNone};
    // The take's choices, read on the window thread when recording starts.
    struct TTakeSettings {
        int16_t Channels = 0;
        int16_t Bits = 0;
        std::string Folder;
    } fTakeSettings;
    void ApplyUndoRequest(bool undo);
};

// RAII guards for the busy lock and the update counts.
class TFileLock {
public:
    explicit TFileLock(TWaveFileObject& document) : document_(document) { document_.LockFile(); }
    ~TFileLock() { document_.UnlockFile(); }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    TWaveFileObject& document_;
};

class TUpdateScope {
public:
    explicit TUpdateScope(TWaveFileObject& document, bool keepGraphic = false)
        : document_(document), keepGraphic_(keepGraphic) {
        document_.BeginUpdate();
    }
    ~TUpdateScope() { document_.EndUpdate(keepGraphic_); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TWaveFileObject& document_;
    bool keepGraphic_;
};
