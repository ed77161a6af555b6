#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audiofile/wave_file_stream.h"
#include "base/xs_list.h"
#include "document/undo_stream.h"

class TUndoManager;
class TUndoRedo;

// Called to apply a step: undo true = undo, false = redo. Answers whether the step was applied.
using TUndoApplyEvent = std::function<bool(TUndoRedo& step, bool undo)>;

// The folder of undo step files when a manager names none: gDataDir + "Work/UndoRedo/".
extern std::string gUndoDefaultDir;

// One undo step: two small information streams (how to undo, how to redo) that are parked in
// files between uses. The creator gives them their meaning; the manager never reads them. A step
// whose streams cannot be parked (a full disk) keeps them in memory until it is next parked.
class TUndoRedo {
public:
    enum DataIndex { UndoData0 = 0, UndoData1 = 1, RedoData0 = 2, RedoData1 = 3 };

    explicit TUndoRedo(TUndoManager* manager);
    virtual ~TUndoRedo();
    TUndoRedo(const TUndoRedo&) = delete;
    TUndoRedo& operator=(const TUndoRedo&) = delete;

    void SetName(const std::string& text);
    virtual void CreateFiles();
    // Writes both info streams to their files before it lets either go: when a write fails (it
    // throws), the step stays whole in memory.
    virtual void Park();
    // Reads back what is parked.
    virtual void Restore();
    virtual void DeleteStepFiles();
    void CloseDataStreams();

    TUndoManager* Manager = nullptr;
    TUndoApplyEvent OnApply;
    std::string Name;
    std::string UndoInfoFile;
    std::string RedoInfoFile;
    int16_t Kind = 0;
    void* Owner = nullptr;
    std::unique_ptr<TUndoStream> UndoInfo;
    std::unique_ptr<TUndoStream> RedoInfo;
    std::array<std::unique_ptr<TWaveFileStream>, 4> DataStreams;
    std::array<std::string, 4> DataFiles;
    // False when the callback's last undo of the step could not keep what its redo needs: the step
    // and the redo steps after it go as soon as it is undone.
    bool Redoable = true;

protected:
    std::string TakeFileName(const std::string& prefix) const;
};

// A step that also keeps four data files for copies of audio (undo data 0 and 1, redo data 0
// and 1), open while the step is in memory.
class TFileUndoRedo : public TUndoRedo {
public:
    explicit TFileUndoRedo(TUndoManager* manager) : TUndoRedo(manager) {}
    void CreateFiles() override;
    void Park() override;
    void Restore() override;
};

// The list of a document's undo steps, oldest first. Current is the step Undo applies next;
// the steps after it are the redo steps. At most Limit steps are kept.
class TUndoManager : public TXSList {
public:
    TUndoManager();
    ~TUndoManager() override;
    TUndoManager(const TUndoManager&) = delete;
    TUndoManager& operator=(const TUndoManager&) = delete;

    void Clear() override;
    // The step is not yet in the list: its creator fills it, then pushes or deletes it. The redo
    // steps stay until it is pushed, so that an edit that is refused (a full disk) leaves them.
    std::unique_ptr<TUndoRedo> NewStep(const std::string& name, int16_t kind, void* owner,
                                       TUndoApplyEvent callback);
    // Parks the step, drops the redo steps and appends it. The step is taken only once it is
    // parked: when parking throws, the list, its redo steps included, is as it was and the caller
    // still holds the step, so that it can put back what the step's copies hold.
    void Push(std::unique_ptr<TUndoRedo>&& step);
    // As Push, for a step that must not be lost (the edit it undoes is done): one that cannot be
    // parked goes on the list as it is in memory, to be parked after its next use.
    void Keep(std::unique_ptr<TUndoRedo> step);
    bool Undo();
    bool Redo();
    bool CanUndo() const { return Current >= 0; }
    // Redo steps are offered only on the audio they were recorded on: while AudioState, when
    // given, answers what it answered when the last step was kept, undone or redone. After an edit
    // that was refused once it had changed the audio, they are not offered, and the next Undo or
    // kept step drops them.
    bool CanRedo() const { return Current + 1 < Count() && (!AudioState || AudioState() == RedoState); }
    TUndoRedo* GetStep(int index) const;
    void TruncateRedo();
    void DeleteSteps(int a, int b);
    void EnforceLimit();

    void SetMemoryMode(bool value) { MemoryMode = value; }
    void SetExtension(const std::string& value) { Extension = value; }
    void SetFolder(const std::string& value) { Folder = value; }
    std::string GetFolder() const;

    // The state of the audio the steps change, a count of its changes, given by their owner.
    std::function<uint64_t()> AudioState;
    bool MemoryMode = false;
    std::string Extension = ".tmp";
    std::string Folder;
    int32_t Limit = 64;
    int32_t Current = -1;

private:
    void Append(std::unique_ptr<TUndoRedo> step);
    bool Apply(int index, bool undo);
    void NoteAudioState();

    uint64_t RedoState = 0;
};
