/*
 * Runs a document's undo history as a list of steps, with Current as the border between undo and
 * redo steps. NewStep makes a step and its files, the creator fills it, and Push or Keep parks it
 * and passes it to Append, which drops the redo steps, adds it and trims the list. Undo and Redo
 * share Apply, which restores the step's streams, runs its callback and parks them again; they
 * move Current only when the callback reports success, then note the audio state that CanRedo
 * compares.
 */
#include "document/undo_manager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "base/file_helpers.h"
#include "base/folders.h"

namespace fs = std::filesystem;

std::string gUndoDefaultDir;

namespace {
// The name is cleared even when removal fails, so a second call does nothing.
void RemoveFile(std::string& name) {
    if (!name.empty()) {
        std::error_code ignored;
        fs::remove(name, ignored);
        name.clear();
    }
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A stream that could not be parked is given from its start, as one read back from its file.
void LoadParked(std::unique_ptr<TUndoStream>& info, const std::string& fileName) {
    if (info) {
        info->Seek(0, 0);
        return;
    }
    auto loaded = std::make_unique<TUndoStream>();
    loaded->LoadFromFile(fileName);
    info = std::move(loaded);
}

// A step that cannot be parked (a full disk) stays in memory, its data files closed as a parked
// step's, until it is parked after its next use: it is whole there, and its edit is done.
void ParkOrHold(TUndoRedo& step) {
    try {
        step.Park();
    } catch (const std::exception&) {
        step.CloseDataStreams();
    }
}
} // namespace

TUndoRedo::TUndoRedo(TUndoManager* manager) : Manager(manager) {}

TUndoRedo::~TUndoRedo() {
    // The streams close first because some systems refuse to remove a file that is still open.
    CloseDataStreams();
    DeleteStepFiles();
}

void TUndoRedo::SetName(const std::string& text) {
    Name = Trimmed(text);
    if (Name.empty()) {
        Name = "Untitled";
    }
}

// Takes a free name and creates the file at once, so that the next name taken differs.
std::string TUndoRedo::TakeFileName(const std::string& prefix) const {
    return GetUniqueFileName(prefix, Manager->GetFolder(), Manager->Extension);
}

void TUndoRedo::CreateFiles() {
    UndoInfoFile = TakeFileName("tempUndo");
    UndoInfo = std::make_unique<TUndoStream>();
    UndoInfo->SaveToFile(UndoInfoFile);
    RedoInfoFile = TakeFileName("tempRedo");
    RedoInfo = std::make_unique<TUndoStream>();
    RedoInfo->SaveToFile(RedoInfoFile);
}

void TUndoRedo::Park() {
    if (UndoInfo) {
        UndoInfo->SaveToFile(UndoInfoFile);
    }
    if (RedoInfo) {
        RedoInfo->SaveToFile(RedoInfoFile);
    }
    UndoInfo.reset();
    RedoInfo.reset();
}

void TUndoRedo::Restore() {
    LoadParked(UndoInfo, UndoInfoFile);
    LoadParked(RedoInfo, RedoInfoFile);
}

void TUndoRedo::CloseDataStreams() {
    for (auto& stream : DataStreams) {
        stream.reset();
    }
}

void TUndoRedo::DeleteStepFiles() {
    RemoveFile(UndoInfoFile);
    RemoveFile(RedoInfoFile);
    for (auto& name : DataFiles) {
        RemoveFile(name);
    }
}

void TFileUndoRedo::CreateFiles() {
    TUndoRedo::CreateFiles();
    for (int i = 0; i < 4; ++i) {
        // Indexes 0 and 1 get "tempUndo" names, 2 and 3 "tempRedo", matching DataIndex.
        DataFiles[i] = TakeFileName(i < RedoData0 ? "tempUndo" : "tempRedo");
        DataStreams[i] = std::make_unique<TWaveFileStream>(DataFiles[i], fmCreate);
    }
}

void TFileUndoRedo::Park() {
    // When this throws, the data streams stay open, so whoever holds the step can still read the
    // audio copies; ParkOrHold closes them itself.
    TUndoRedo::Park();
    CloseDataStreams();
}

void TFileUndoRedo::Restore() {
    TUndoRedo::Restore();
    CloseDataStreams();
    for (int i = 0; i < 4; ++i) {
        DataStreams[i] = std::make_unique<TWaveFileStream>(DataFiles[i], fmOpenReadWriteShared);
    }
}

TUndoManager::TUndoManager() {
    gUndoDefaultDir = gDataDir + "Work/UndoRedo/";
    std::error_code ignored;
    fs::create_directories(gUndoDefaultDir, ignored);
}

TUndoManager::~TUndoManager() {
    Clear();
}

std::string TUndoManager::GetFolder() const {
    return Folder.empty() ? gUndoDefaultDir : Folder;
}

TUndoRedo* TUndoManager::GetStep(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return static_cast<TUndoRedo*>(Get(index));
}

void TUndoManager::Clear() {
    // The list holds plain pointers that Append released from their owners, so the steps are
    // deleted here before it is emptied.
    for (int i = 0; i < Count(); ++i) {
        delete GetStep(i);
    }
    TXSList::Clear();
    Current = -1;
}

std::unique_ptr<TUndoRedo> TUndoManager::NewStep(const std::string& name, int16_t kind, void* owner,
                                                 TUndoApplyEvent callback) {
    std::unique_ptr<TUndoRedo> step =
        MemoryMode ? std::make_unique<TUndoRedo>(this) : std::make_unique<TFileUndoRedo>(this);
    step->OnApply = std::move(callback);
    step->Owner = owner;
    step->SetName(name);
    step->Kind = kind;
    step->CreateFiles();
    return step;
}

void TUndoManager::Push(std::unique_ptr<TUndoRedo>&& step) {
    step->Park();
    Append(std::move(step));
}

void TUndoManager::Keep(std::unique_ptr<TUndoRedo> step) {
    ParkOrHold(*step);
    Append(std::move(step));
}

void TUndoManager::Append(std::unique_ptr<TUndoRedo> step) {
    // Must precede Add: the new step has to land right after Current, where the redo steps were.
    TruncateRedo();
    Add(step.release());
    Current = Count() - 1;
    EnforceLimit();
    NoteAudioState();
}

void TUndoManager::NoteAudioState() {
    RedoState = AudioState ? AudioState() : 0;
}

bool TUndoManager::Apply(int index, bool undo) {
    TUndoRedo* step = GetStep(index);
    if (step == nullptr || !step->OnApply) {
        return false;
    }
    step->Restore();
    bool applied = false;
    try {
        // The callback may read and write the step's streams, so they are parked afterwards
        // whether it succeeds, refuses or throws.
        applied = step->OnApply(*step, undo);
    } catch (...) {
        ParkOrHold(*step);
        throw;
    }
    ParkOrHold(*step);
    return applied;
}

// Redo steps recorded on other audio go before the step undone becomes the first one.
bool TUndoManager::Undo() {
    if (!CanUndo()) {
        return false;
    }
    // NoteAudioState below would make outdated redo steps look valid again, so they go first. With
    // no redo steps this does nothing.
    if (!CanRedo()) {
        TruncateRedo();
    }
    if (!Apply(Current, true)) {
        return false;
    }
    --Current;
    // Current has already moved down, so Current + 1 is the step just undone, and truncating
    // removes it too.
    if (!GetStep(Current + 1)->Redoable) {
        TruncateRedo();
    }
    NoteAudioState();
    return true;
}

bool TUndoManager::Redo() {
    if (!CanRedo() || !Apply(Current + 1, false)) {
        return false;
    }
    ++Current;
    NoteAudioState();
    return true;
}

void TUndoManager::TruncateRedo() {
    if (Count() > 0) {
        // With 7 steps and Current 4, steps 6 and 5 go. With 5 steps the range is 4 down to 5,
        // which DeleteSteps takes as empty.
        DeleteSteps(Count() - 1, Current + 1);
    }
}

// Deletes steps a down to b, both included, and leaves Current to the caller.
void TUndoManager::DeleteSteps(int a, int b) {
    if (a < b) {
        return;
    }
    for (int i = a; i >= b; --i) {
        delete GetStep(i);
        Put(i, nullptr);
    }
    Pack();
}

// Redo steps are dropped before undo steps, and Current never goes below -1.
void TUndoManager::EnforceLimit() {
    // A 65th step under a limit of 64 arrives with Current 64 and no redo steps, so step 0 goes
    // and Current becomes 63. A limit of 0 or less removes even the step just added.
    const int limit = std::max(Limit, 0);
    while (Count() > limit) {
        if (CanRedo()) {
            DeleteSteps(Count() - 1, Count() - 1);
        } else {
            DeleteSteps(0, 0);
            Current = std::max(Current - 1, -1);
        }
    }
}
