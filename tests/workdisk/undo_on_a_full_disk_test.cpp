// Every command that keeps an undo step, run with the work folder on a disk filled to a range of
// free room: whatever the room, the command, its Undo, its Redo and its Undo again each leave the
// work data as the original or as the command's result, byte for byte, tell a refusal once, offer
// Undo and Redo only where they work, and leave no file of theirs once the document closes. A
// refused command leaves the undo and redo steps as they were and the document not marked changed;
// an Undo is refused only where the disk cannot hold what it puts back. Redo is offered only on
// the audio its step was recorded on. The table runs on a work copy and on a file edited in place
// on the same disk, with chunks after its data: a refused step leaves that file byte for byte as
// it was, and a step done leaves its chunks whole. It runs once more on such a file whose silence
// is holes (a sparse file), inside the selection too, so that an edit in place needs room for
// what it writes over them.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audiofile/wave_format.h"
#include "base/file_messages.h"
#include "base/folders.h"
#include "document/edit_commands.h"
#include "document/float_document.h"
#include "document/peak_data.h"
#include "document/scripted_effect.h"
#include "document/undo_manager.h"
#include "engine/engine_types.h"
#include "platform/window_messages.h"
#include "small_disk.h"
#include "support/riff_chunks.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// The scripted loader, halving every sample it is given.
class HalvingEffect : public ScriptedEffect {
public:
    HalvingEffect(const EffectScript& script, EffectLog& log) : ScriptedEffect(script, log) {}
    bool ProcessBuffer(float* buffer, int32_t count) override {
        std::for_each(buffer, buffer + count, [](float& v) { v *= 0.5f; });
        return ScriptedEffect::ProcessBuffer(buffer, count);
    }
};

constexpr int64_t kFrames = 88200; // 2 s of stereo float
constexpr int64_t kSilentEdge = 5000;
constexpr int64_t kStart = 20000;
constexpr int64_t kEnd = 60000;
constexpr int64_t kClipFrames = 10000;
constexpr int64_t kTakeFrames = 10000;
// Where a paste or a take reaches 9000 frames past the end.
constexpr int64_t kNearTheEnd = kFrames - 1000;
// What an Undo may need beyond what its restore took when there was room: the pages of the
// step's information as it is parked again.
constexpr int64_t kParkingRoom = 8192;

// Where the document on a sparse file holds silence inside the selection.
constexpr int64_t kHoleStart = 32000;
constexpr int64_t kHoleEnd = 48000;

// Writes bytes as the file name, each page of them that holds only zeros left a hole (not written,
// as a program that seeks past them does); answers the bytes of the holes.
int64_t WriteWithHoles(const std::string& name, const std::vector<uint8_t>& bytes) {
    const int handle = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(handle, 0) << name;
    constexpr size_t kPage = 4096;
    int64_t holes = 0;
    for (size_t at = 0; at < bytes.size(); at += kPage) {
        const size_t count = std::min(kPage, bytes.size() - at);
        const auto page = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        if (count == kPage && std::all_of(page, page + kPage, [](uint8_t b) { return b == 0; })) {
            holes += kPage;
        } else {
            EXPECT_EQ(static_cast<ssize_t>(count), ::pwrite(handle, &*page, count, static_cast<off_t>(at)));
        }
    }
    EXPECT_EQ(0, ::ftruncate(handle, static_cast<off_t>(bytes.size())));
    ::close(handle);
    return holes;
}

// A sampler chunk with one loop and a LIST chunk, as other programs leave after the data.
std::vector<uint8_t> ChunksAfterTheData() {
    std::vector<uint8_t> chunks(8 + 36 + 24);
    std::memcpy(chunks.data(), "smpl", 4);
    PutLE32(chunks.data() + 4, 36 + 24);
    PutLE32(chunks.data() + 8 + 12, 60);       // the MIDI unity note
    PutLE32(chunks.data() + 8 + 28, 1);        // one loop
    PutLE32(chunks.data() + 8 + 36 + 8, 1000); // from frame 1000
    PutLE32(chunks.data() + 8 + 36 + 12, 2000);
    const std::string list("LIST\x1a\0\0\0INFOINAM\x0e\0\0\0A song title\0\0", 34);
    chunks.insert(chunks.end(), list.begin(), list.end());
    return chunks;
}

// What is wrong with a file edited in place: its chunks must lie whole in it, its RIFF size be its
// own, and the chunks before and after the data be those of the original.
std::string RiffFault(const std::vector<uint8_t>& file, const std::vector<uint8_t>& original) {
    std::string fault;
    const std::vector<RiffChunk> chunks = RiffChunks(file, fault);
    if (!fault.empty()) {
        return fault;
    }
    const std::vector<RiffChunk> originalChunks = RiffChunks(original, fault);
    const RiffChunk* data = FindRiffChunk(chunks, "data");
    const RiffChunk* originalData = FindRiffChunk(originalChunks, "data");
    if (data == nullptr || originalData == nullptr) {
        return "no data chunk";
    }
    const auto at = [](const std::vector<uint8_t>& bytes, size_t offset) {
        return bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    };
    if (!std::equal(at(file, 12), at(file, data->At), at(original, 12), at(original, originalData->At)) ||
        !std::equal(at(file, data->End()), file.end(), at(original, originalData->End()), original.end())) {
        return "the chunks round the data are not the original's";
    }
    return {};
}

// How the document holds its audio: a work copy, the user's file edited in place, or that file
// with holes (a sparse file) where its samples are zeros, whose room is taken only as they are
// written over.
enum class EditMode { WorkCopy, DirectEditing, SparseFile };

const char* NameOf(EditMode mode) {
    return mode == EditMode::WorkCopy        ? "WorkCopy"
           : mode == EditMode::DirectEditing ? "DirectEditing"
                                             : "SparseFile";
}

void PrintTo(EditMode mode, std::ostream* os) {
    *os << NameOf(mode);
}

class UndoOnAFullDiskTest : public FloatDocumentTest, public ::testing::WithParamInterface<EditMode> {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        disk = std::make_unique<SmallDisk>(sw::test::TestHome() / "Work", 12 << 20);
        ASSERT_EQ("", disk->Failure());
        direct = GetParam() != EditMode::WorkCopy;
        sparse = GetParam() == EditMode::SparseFile;
        gWaveOptions->PCMDirect = direct;
        userFile = (disk->Path() / "Music" / "song.wav").string();
        fs::create_directories(gAudioTempDir);
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.effectApply = [](TEffectApplyChoice& choice) {
            choice = {};
            return true;
        };
        dialogs.fade = [](TFadeChoice& choice) {
            choice = {1.0f, 0.25f, 0.5f, 2.0f};
            return true;
        };
        dialogs.stopRecord = [](bool& normalize) {
            normalize = false;
            return true;
        };
        SetDocumentDialogHandler(dialogs);
        LookAtEveryProgressStep([this] { Look(); });
    }
    void TearDown() override {
        LookAtEveryProgressStep({});
        disk.reset();
        FloatDocumentTest::TearDown();
    }

    // What a user on a full disk is to read: that the disk is the cause.
    static bool NamesTheDisk(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return text.find("disk") != std::string::npos || text.find("no space") != std::string::npos;
    }

    std::string Quoted(size_t from) const {
        std::string told;
        for (size_t i = from; i < errors.size(); ++i) {
            told += " \"" + errors[i] + "\"";
        }
        return told;
    }

    // The most room taken, over the whole round and over the stage that runs.
    void Look() {
        const int64_t free = disk->Free();
        fullest = std::max(fullest, room - free);
        stageFullest = std::max(stageFullest, stageRoom - free);
    }
    void BeginStage() {
        stageRoom = disk->Free();
        stageFullest = 0;
    }

    // Silence at both ends (for Trim) round a ramp of values that all differ, and a redo step
    // (of an invert of its first frames, whose audio is kept in redone) that an edit is to drop
    // only when it is done. Edited in place, the file lies on the small disk, with chunks after
    // its data; a sparse one holds silence inside the selection too, and its silence is holes.
    std::unique_ptr<TWaveFileObject> OpenDocument() {
        std::vector<float> samples = Ramp(kFrames, 2);
        std::fill(samples.begin(), samples.begin() + 2 * kSilentEdge, 0.0f);
        std::fill(samples.end() - 2 * kSilentEdge, samples.end(), 0.0f);
        if (sparse) {
            std::fill(samples.begin() + 2 * kHoleStart, samples.begin() + 2 * kHoleEnd, 0.0f);
        }
        std::unique_ptr<TWaveFileObject> document;
        if (direct) {
            std::vector<uint8_t> file = ReadBytes(WriteFloats("song.wav", samples, 2));
            const std::vector<uint8_t> chunks = ChunksAfterTheData();
            file.insert(file.end(), chunks.begin(), chunks.end());
            PutLE32(file.data() + 4, static_cast<uint32_t>(file.size() - 8));
            fs::create_directories(fs::path(userFile).parent_path());
            if (sparse) {
                EXPECT_GT(WriteWithHoles(userFile, file), (kHoleEnd - kHoleStart) * 8 - 8192);
            } else {
                std::ofstream(userFile, std::ios::binary | std::ios::trunc)
                    .write(reinterpret_cast<const char*>(file.data()),
                           static_cast<std::streamsize>(file.size()));
            }
            document = Open(userFile);
            EXPECT_TRUE(document->Info->DirectEdit);
        } else {
            document = OpenFloats(samples, 2);
        }
        document->SetLoop(0, 100);
        TEditCommands(*document).InvertCommand();
        redone = WorkBytes(*document);
        Request(*document, &TWaveFileObject::UndoRequest);
        document->SetLoop(kStart, kEnd);
        return document;
    }

    const char* ModeName() const {
        return sparse ? "a sparse file edited in place" : direct ? "direct editing" : "work copy";
    }

    // The user's file as it is, when it is edited in place.
    std::vector<uint8_t> UserFile() const { return direct ? ReadBytes(userFile) : std::vector<uint8_t>{}; }

    // The take's samples, 16-bit stereo, block by block as the recorder hands them over.
    static std::vector<int16_t> TakeSamples() {
        std::vector<int16_t> samples(static_cast<size_t>(2 * kTakeFrames));
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] =
                static_cast<int16_t>(static_cast<int>(i / 2000) * 3000 + static_cast<int>(i % 2000) - 1000);
        }
        return samples;
    }

    // A take ready to be merged at frame at.
    static void RecordATake(TWaveFileObject& document, int64_t at) {
        static const WAVEFORMATEX input = Format(2, 44100, 16);
        std::vector<int16_t> samples = TakeSamples();
        document.SetPlayPosition(static_cast<double>(at));
        document.SetRecording(true);
        for (size_t from = 0; from < samples.size(); from += 2000) {
            TSPAudioBlock audio{samples.data() + from, 2000, 4000, &input, 0};
            document.RecordCallback(audio);
        }
    }

    struct Command {
        const char* name;
        std::function<void(TWaveFileObject& document)> prepare;
        std::function<void(TWaveFileObject& document)> run;
    };

    static void Request(TWaveFileObject& document, void (TWaveFileObject::*request)()) {
        (document.*request)();
        ProcessPostedMessages();
    }

    // What the command makes of the document with all the room it needs; the most room it takes
    // itself and what it keeps; the most its first Undo takes (with the copy for Redo) and the
    // most the second one takes (the restore alone: the copy is made by then); the most taken
    // over the command, Undo, Redo and Undo.
    struct Measure {
        std::vector<uint8_t> result;
        int64_t editNeed = 0;
        int64_t kept = 0;
        int64_t undoNeed = 0;
        int64_t restoreNeed = 0;
        int64_t need = 0;
    };
    Measure MeasureCommand(const Command& command) {
        Measure measure;
        errors.clear();
        disk->LeaveFree(64 << 20);
        auto document = OpenDocument();
        command.prepare(*document);
        const auto original = WorkBytes(*document);
        room = disk->Free();
        fullest = 0;
        BeginStage();
        command.run(*document);
        ProcessPostedMessages();
        Look();
        measure.editNeed = stageFullest;
        measure.kept = room - disk->Free();
        measure.result = WorkBytes(*document);
        EXPECT_NE(original, measure.result) << command.name << " changes the audio";
        int64_t* stageNeeds[] = {&measure.undoNeed, nullptr, &measure.restoreNeed};
        int stage = 0;
        for (auto request :
             {&TWaveFileObject::UndoRequest, &TWaveFileObject::RedoRequest, &TWaveFileObject::UndoRequest}) {
            BeginStage();
            Request(*document, request);
            Look();
            if (stageNeeds[stage] != nullptr) {
                *stageNeeds[stage] = stageFullest;
            }
            ++stage;
        }
        EXPECT_TRUE(errors.empty()) << command.name << " with room: " << errors.front();
        measure.need = fullest;
        return measure;
    }

    // When the disk is filled to the level: before the command, before the command and room made
    // once it ran, or once the command is done, before its first Undo.
    enum class Fill { BeforeTheCommand, ThenRoom, BeforeTheUndo };

    // One run at a fill level; answers what went wrong, empty when nothing did.
    std::string Run(const Command& command, const Measure& measure, int64_t free, Fill fill) {
        const bool freedAfter = fill == Fill::ThenRoom;
        std::ostringstream fault;
        errors.clear();
        disk->LeaveFree(64 << 20);
        auto document = OpenDocument();
        command.prepare(*document);
        document->SetModified(false);
        const auto original = WorkBytes(*document);
        const auto originalFile = UserFile();
        if (fill != Fill::BeforeTheUndo) {
            disk->LeaveFree(free);
        }
        command.run(*document);
        ProcessPostedMessages();
        if (freedAfter) {
            disk->LeaveFree(64 << 20);
        }
        if (fill == Fill::BeforeTheUndo) {
            disk->LeaveFree(free);
        }
        const TUndoManager& undo = *document->UndoManager;
        const auto told = [&](size_t before) { return errors.size() - before; };
        const auto data = [&](const char* stage, const std::vector<uint8_t>& expected) {
            if (WorkBytes(*document) != expected) {
                fault << " " << stage << " left other data;";
                return false;
            }
            return true;
        };
        // A refused step leaves the file edited in place as it was, a step done its chunks whole.
        const auto file = [&](const char* stage, const std::vector<uint8_t>* unchanged) {
            if (!direct) {
                return;
            }
            const std::vector<uint8_t> now = ReadBytes(userFile);
            if (unchanged != nullptr && now != *unchanged) {
                fault << " " << stage << " refused, yet changed the file;";
            } else if (const std::string wrong = RiffFault(now, originalFile); !wrong.empty()) {
                fault << " " << stage << ": " << wrong << ";";
            }
        };
        // Redo is offered only on the audio its step was recorded on: not after a step that left
        // other audio.
        const auto redoGone = [&](const char* stage) {
            if (undo.CanRedo()) {
                fault << " " << stage << " left other data, yet Redo is offered;";
            }
        };
        const bool edited = WorkBytes(*document) != original;
        if (!edited) {
            file("the command", &originalFile);
            if (errors.size() != 1 || !NamesTheDisk(errors[0])) {
                fault << " refused with " << errors.size() << " messages" << Quoted(0) << ";";
            }
            if (undo.CanUndo() || !undo.CanRedo()) {
                fault << " refused, Undo offered " << undo.CanUndo() << ", Redo " << undo.CanRedo() << ";";
            }
            if (document->Modified) {
                fault << " refused, yet marked changed;";
            }
            // The redo step kept is done as it was recorded, or refused as the command was.
            if (undo.CanRedo()) {
                const size_t before = errors.size();
                Request(*document, &TWaveFileObject::RedoRequest);
                const auto now = WorkBytes(*document);
                if (now == original) {
                    file("the kept Redo", &originalFile);
                    if (told(before) != 1 || !NamesTheDisk(errors.back())) {
                        fault << " the kept Redo failed with " << told(before) << " messages"
                              << Quoted(before) << ";";
                    }
                } else if (now != redone) {
                    fault << " the kept Redo left other data;";
                } else {
                    file("the kept Redo", nullptr);
                }
            }
        } else if (!data("the command", measure.result)) {
            redoGone("the command");
        } else {
            file("the command", nullptr);
            if (!errors.empty()) {
                fault << " done, yet told \"" << errors[0] << "\";";
            }
            if (!undo.CanUndo() || undo.CanRedo()) {
                fault << " done, Undo offered " << undo.CanUndo() << ", Redo " << undo.CanRedo() << ";";
            }
            // Undo, Redo, Undo: each either does its whole work or is told once and changes
            // nothing; Redo is offered only where it can be done.
            bool isEdited = true;
            bool firstUndo = true;
            for (bool undoing : {true, false, true}) {
                if (undoing ? !undo.CanUndo() : !undo.CanRedo()) {
                    break;
                }
                const size_t before = errors.size();
                const int64_t free = disk->Free();
                const auto fileBefore = UserFile();
                Request(*document, undoing ? &TWaveFileObject::UndoRequest : &TWaveFileObject::RedoRequest);
                const bool changed = WorkBytes(*document) != (isEdited ? measure.result : original);
                const char* stage = undoing ? "Undo" : "Redo";
                if (!changed) {
                    file(stage, &fileBefore);
                    if (told(before) != 1 || !NamesTheDisk(errors.back())) {
                        fault << " " << stage << " failed with " << told(before) << " messages"
                              << Quoted(before) << ";";
                    }
                    if (freedAfter) {
                        fault << " " << stage << " failed with room;";
                    }
                    // The copy for Redo gives way to the restore. On a sparse file the first Undo
                    // may also fill holes the command never wrote (a cross-fade keeps its whole
                    // selection for Undo and writes its end only): the second Undo's restore is
                    // no bound for it there, all it takes with room is.
                    const int64_t restores =
                        sparse && firstUndo ? measure.undoNeed : measure.restoreNeed + kParkingRoom;
                    if (undoing && free >= restores) {
                        fault << " Undo failed with " << free << " bytes free, where its restore takes "
                              << restores << ";";
                    }
                    break;
                }
                firstUndo = firstUndo && !undoing;
                if (!data(stage, isEdited ? original : measure.result)) {
                    redoGone(stage);
                    break;
                }
                file(stage, nullptr);
                isEdited = !isEdited;
                const bool redoLost = undoing && !undo.CanRedo();
                if (told(before) != (redoLost ? 1u : 0u)) {
                    fault << " " << stage << " told " << told(before) << " messages, Redo "
                          << (redoLost ? "gone" : "kept") << ";";
                }
            }
        }
        document.reset();
        // A file may stay only where the user was told where it is kept.
        for (const std::string& file : disk->Files()) {
            const bool named = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
                return e.find((disk->Path() / file).string()) != std::string::npos;
            });
            const bool users = direct && (disk->Path() / file == userFile ||
                                          disk->Path() / file == TPeakData::CacheName(userFile));
            if (file != "Wave/clip.wav" && !named && !users) {
                fault << " " << file << " stays;";
            }
            fs::remove(disk->Path() / file);
        }
        return fault.str();
    }

    std::unique_ptr<SmallDisk> disk;
    bool direct = false;
    bool sparse = false;
    std::string userFile;
    std::vector<uint8_t> redone;
    int64_t room = 0;
    int64_t fullest = 0;
    int64_t stageRoom = 0;
    int64_t stageFullest = 0;
    EffectScript effectScript{{"halve"}, {}, {}};
    EffectLog effectLog;
};

TEST_P(UndoOnAFullDiskTest, EveryCommandLeavesTheOriginalOrItsResultAndTellsEachRefusalOnce) {
    const auto nothing = [](TWaveFileObject&) {};
    const auto answer = [this](const char* text) {
        return [this, text](TWaveFileObject&) { answers = {text}; };
    };
    const auto clip = [this](int mode, int64_t at) {
        return [this, mode, at](TWaveFileObject& d) {
            ASSERT_TRUE(d.CopyToClipboard(2 * kClipFrames, 3 * kClipFrames));
            pasteChoice.Mode = mode;
            d.SetPlayPosition(static_cast<double>(at));
        };
    };
    // A clip twice as long as the document, so that what a paste adds outweighs the document.
    const auto longClip = [this](int mode, int64_t at) {
        return [this, mode, at](TWaveFileObject& d) {
            std::vector<float> samples = Ramp(2 * kFrames, 2);
            std::for_each(samples.begin(), samples.end(), [](float& v) { v *= 0.5f; });
            fs::copy_file(WriteFloats("long.wav", samples, 2), gClipWaveFile,
                          fs::copy_options::overwrite_existing);
            pasteChoice.Mode = mode;
            d.SetPlayPosition(static_cast<double>(at));
        };
    };
    const auto take = [](uint8_t mode, int64_t at) {
        return [mode, at](TWaveFileObject& d) {
            gWaveOptions->RecordMode = mode;
            RecordATake(d, at);
        };
    };
    const auto merge = [](TWaveFileObject& d) { RunCommand([&] { d.SetRecording(false); }); };
    const auto edit = [](void (TEditCommands::*command)()) {
        // As the window system runs a menu command.
        return [command](TWaveFileObject& d) { RunCommand([&] { (TEditCommands(d).*command)(); }); };
    };
    const auto request = [](void (TWaveFileObject::*r)()) { return [r](TWaveFileObject& d) { (d.*r)(); }; };
    const auto paste = request(&TWaveFileObject::PasteRequest);
    int runs = 0;
    const Command commands[] = {
        {"delete", nothing, request(&TWaveFileObject::DeleteRequest)},
        {"delete most of it", [](TWaveFileObject& d) { d.SetLoop(1000, kFrames - 1000); },
         request(&TWaveFileObject::DeleteRequest)},
        {"cut", nothing, request(&TWaveFileObject::CutRequest)},
        {"crop", nothing, edit(&TEditCommands::CropCommand)},
        {"trim", [](TWaveFileObject& d) { d.SelectAll(); }, edit(&TEditCommands::TrimCommand)},
        {"speed", answer("2"), edit(&TEditCommands::SpeedCommand)},
        {"repeat", answer("2"), edit(&TEditCommands::RepeatCommand)},
        {"insert silence", nothing, edit(&TEditCommands::InsertSilenceBeforeCommand)},
        {"normalize", nothing, edit(&TEditCommands::NormalizeCommand)},
        {"reverse", nothing, edit(&TEditCommands::ReverseCommand)},
        {"fade in", nothing, edit(&TEditCommands::FadeInCommand)},
        {"fade out", nothing, edit(&TEditCommands::FadeOutCommand)},
        {"fade", nothing, edit(&TEditCommands::FadeCommand)},
        {"cross-fade", answer("1"), edit(&TEditCommands::XFadeLoopCommand)},
        {"apply",
         [this](TWaveFileObject& d) {
             auto effect = std::make_unique<HalvingEffect>(effectScript, effectLog);
             effect->LoadEffect("halve");
             d.CreateEffectLoader(std::move(effect));
         },
         [](TWaveFileObject& d) { RunCommand([&] { d.ApplyEffect(); }); }},
        {"insert paste", clip(pmInsert, 30000), paste},
        {"replace paste", clip(pmReplace, 30000), paste},
        {"mix paste", clip(pmMix, 30000), paste},
        {"insert paste near the end", clip(pmInsert, kNearTheEnd), paste},
        {"replace paste past the end", clip(pmReplace, kNearTheEnd), paste},
        {"mix paste past the end", clip(pmMix, kNearTheEnd), paste},
        {"insert paste longer than the document", longClip(pmInsert, 30000), paste},
        {"replace paste longer than the document", longClip(pmReplace, kNearTheEnd), paste},
        {"mix paste longer than the document", longClip(pmMix, kNearTheEnd), paste},
        {"recording inserted", take(pmInsert, 30000), merge},
        {"recording replacing", take(pmReplace, 30000), merge},
        {"recording mixed", take(pmMix, 30000), merge},
        {"recording inserted near the end", take(pmInsert, kNearTheEnd), merge},
        {"recording replacing past the end", take(pmReplace, kNearTheEnd), merge},
        {"recording mixed past the end", take(pmMix, kNearTheEnd), merge},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        const Measure measure = MeasureCommand(command);
        ASSERT_FALSE(HasFatalFailure());
        // None, parts of what the command alone needs (so that it is refused half-way), parts of
        // what the whole round needs, what the command alone needs (so that Undo and Redo find the
        // disk full), what leaves room for the first Undo's restore alone, for part of its copy for
        // Redo and for all but a page of it, all of it and more.
        const auto part = [](int64_t whole, double fraction) {
            return static_cast<int64_t>(std::llround(fraction * static_cast<double>(whole)));
        };
        const int64_t restoreFits = measure.kept + measure.restoreNeed + kParkingRoom;
        const int64_t bothFit = measure.kept + measure.undoNeed;
        const std::set<int64_t> levels = {0,
                                          part(measure.editNeed, 0.25),
                                          part(measure.editNeed, 0.5),
                                          part(measure.editNeed, 0.75),
                                          part(measure.need, 0.25),
                                          part(measure.need, 0.5),
                                          part(measure.need, 0.75),
                                          part(measure.need, 0.9),
                                          measure.editNeed,
                                          (measure.editNeed + measure.need) / 2,
                                          std::max<int64_t>(restoreFits, 0),
                                          std::max<int64_t>((restoreFits + bothFit) / 2, 0),
                                          std::max<int64_t>(bothFit - 4096, 0),
                                          measure.need,
                                          2 * measure.need};
        for (int64_t free : levels) {
            for (bool freedAfter : {false, true}) {
                if (freedAfter && free >= measure.need) {
                    continue;
                }
                const std::string fault =
                    Run(command, measure, free, freedAfter ? Fill::ThenRoom : Fill::BeforeTheCommand);
                EXPECT_EQ("", fault) << command.name << " with " << free << " of " << measure.need
                                     << " bytes free" << (freedAfter ? ", then room" : "");
                ++runs;
            }
        }
        // The disk filled once the command is done: none, parts of what the first Undo takes, room
        // for its restore alone, for part of its copy for Redo and all but a page of it, all of it.
        const std::set<int64_t> undoLevels = {0,
                                              part(measure.undoNeed, 0.25),
                                              part(measure.undoNeed, 0.5),
                                              part(measure.undoNeed, 0.75),
                                              part(measure.undoNeed, 0.9),
                                              measure.restoreNeed + kParkingRoom,
                                              (measure.restoreNeed + kParkingRoom + measure.undoNeed) / 2,
                                              std::max<int64_t>(measure.undoNeed - 4096, 0),
                                              measure.undoNeed};
        for (int64_t free : undoLevels) {
            const std::string fault = Run(command, measure, free, Fill::BeforeTheUndo);
            EXPECT_EQ("", fault) << command.name << " done, then " << free << " of " << measure.undoNeed
                                 << " bytes free for its Undo";
            ++runs;
        }
    }
    std::printf("The full-disk table, %s: %d runs\n", ModeName(), runs);
}

// The sampler information of a document, as its file's smpl chunk holds it: whether there is one,
// and its first loop.
std::vector<uint32_t> SamplerOf(const TWaveFileObject& document) {
    const TAudioFileInfo& info = *document.Info;
    if (!info.HasSamplerInfo) {
        return {};
    }
    return info.SampleLoops.empty()
               ? std::vector<uint32_t>{1}
               : std::vector<uint32_t>{1, info.SampleLoops[0].Start, info.SampleLoops[0].End};
}

// A LIST chunk of size bytes (even, 20 at least), id and size included.
std::vector<uint8_t> ListChunkOfSize(size_t size) {
    std::vector<uint8_t> chunk(size);
    std::memcpy(chunk.data(), "LIST", 4);
    PutLE32(chunk.data() + 4, static_cast<uint32_t>(size - 8));
    std::memcpy(chunk.data() + 8, "INFOINAM", 8);
    PutLE32(chunk.data() + 16, static_cast<uint32_t>(size - 20));
    std::memcpy(chunk.data() + 20, "A title", std::min<size_t>(7, size - 20));
    return chunk;
}

// The commands that change the chunks round the data of a file (a loop set in a file that has none,
// a loop moved, the sampler information cleared, a delete that moves the loop, a save that drops a
// chunk), and their Undo and Redo, with the disk filled to a range of free room before each step: a
// step either does what it does with room, or leaves the file on the disk byte for byte as it was,
// the document's audio and sampler information too, with one message that names the disk and the
// undo and redo steps as they were. The file ends a few bytes short of a page, so that a chunk
// added at its end in place needs room.
TEST_P(UndoOnAFullDiskTest, ChangesOfTheChunksOfAFileAreDoneOrLeaveItAsItWas) {
    const std::vector<uint8_t> audio =
        ReadBytes(WriteWav("plain.wav", Format(2, 44100, 16), Pcm16(40000, 2)));
    std::vector<uint8_t> sampler(8 + 36 + 24);
    std::memcpy(sampler.data(), "smpl", 4);
    PutLE32(sampler.data() + 4, 36 + 24);
    PutLE32(sampler.data() + 8 + 28, 1);
    PutLE32(sampler.data() + 8 + 36 + 8, 30000);
    PutLE32(sampler.data() + 8 + 36 + 12, 31000);
    const std::vector<uint8_t> fact = {'f', 'a', 'c', 't', 4, 0, 0, 0, 0x40, 0x9c, 0, 0};
    // The chunks after the data, a LIST chunk (the empty entry) sized to end the file 8 bytes short
    // of a page.
    const auto file = [&](std::vector<std::vector<uint8_t>> chunks) {
        size_t size = audio.size();
        for (const auto& chunk : chunks) {
            size += chunk.size();
        }
        for (auto& chunk : chunks) {
            if (chunk.empty()) {
                chunk = ListChunkOfSize(20 + (8192 - 8 - 20 - size % 4096) % 4096);
            }
        }
        std::vector<uint8_t> bytes = audio;
        for (const auto& chunk : chunks) {
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        }
        PutLE32(bytes.data() + 4, static_cast<uint32_t>(bytes.size() - 8));
        return bytes;
    };
    const auto command = [](void (TEditCommands::*run)(), int64_t start, int64_t end) {
        return [run, start, end](TWaveFileObject& d) {
            d.SetLoop(start, end);
            RunCommand([&] { (TEditCommands(d).*run)(); });
        };
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::function<void(TWaveFileObject&)> run;
        bool undone;
    };
    const Case cases[] = {
        {"a first loop", file({{}}), command(&TEditCommands::SaveSampleLoopCommand, 3000, 4000), true},
        {"a loop moved", file({sampler, {}}), command(&TEditCommands::SaveSampleLoopCommand, 3000, 4000),
         true},
        {"the sampler information cleared", file({sampler, {}}),
         command(&TEditCommands::ClearSampleLoopCommand, 0, 10), true},
        {"a delete that moves the loop", file({sampler, {}}),
         [](TWaveFileObject& d) {
             d.SetLoop(100, 5000);
             Request(d, &TWaveFileObject::DeleteRequest);
         },
         true},
        {"a save that drops a fact chunk after the data", file({fact, {}, sampler}),
         [](TWaveFileObject& d) { d.Save(); }, false},
        {"a conversion to 24 bits", file({sampler, {}}),
         [](TWaveFileObject& d) { d.ConvertFormat(Format(2, 44100, 24)); }, false},
    };
    fs::create_directories(fs::path(userFile).parent_path());
    const auto open = [&](const Case& c) {
        std::ofstream(userFile, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        auto document = Open(userFile);
        EXPECT_EQ(direct, document->Info->DirectEdit);
        return document;
    };
    // What a step changes: the file, the audio and the sampler information.
    const auto state = [&](TWaveFileObject& d) {
        std::vector<uint8_t> bytes = ReadBytes(userFile);
        const std::vector<uint8_t> work = WorkBytes(d);
        bytes.insert(bytes.end(), work.begin(), work.end());
        for (uint32_t value : SamplerOf(d)) {
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&value),
                         reinterpret_cast<const uint8_t*>(&value) + 4);
        }
        return bytes;
    };
    // The steps of a case: the command, its Undo and its Redo.
    const auto step = [&](const Case& c, TWaveFileObject& d, int which) {
        if (which == 0) {
            c.run(d);
        } else {
            Request(d, which == 1 ? &TWaveFileObject::UndoRequest : &TWaveFileObject::RedoRequest);
        }
    };
    const char* const stepNames[] = {"the command", "its Undo", "its Redo"};
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = c.undone ? 3 : 1;
        // With room: what each step makes of the file and the most room it takes.
        errors.clear();
        disk->LeaveFree(64 << 20);
        std::vector<std::vector<uint8_t>> states;
        int64_t need = 0;
        {
            auto document = open(c);
            states.push_back(state(*document));
            for (int which = 0; which < steps; ++which) {
                room = disk->Free();
                fullest = 0;
                step(c, *document, which);
                Look();
                need = std::max(need, fullest);
                states.push_back(state(*document));
                ASSERT_NE(states[states.size() - 2], states.back()) << stepNames[which] << " changes nothing";
                std::string fault;
                RiffChunks(ReadBytes(userFile), fault);
                ASSERT_EQ("", fault) << stepNames[which];
            }
            ASSERT_TRUE(errors.empty()) << errors.front();
        }
        for (int filled = 0; filled < steps; ++filled) {
            for (int64_t free :
                 std::set<int64_t>{0, 4096, need / 2, std::max<int64_t>(need - 4096, 0), need}) {
                errors.clear();
                disk->LeaveFree(64 << 20);
                auto document = open(c);
                std::ostringstream fault;
                for (int which = 0; which < steps; ++which) {
                    if (which == filled) {
                        disk->LeaveFree(free);
                    }
                    const TUndoManager& undo = *document->UndoManager;
                    const bool couldUndo = undo.CanUndo(), couldRedo = undo.CanRedo();
                    const int count = undo.Count();
                    const size_t told = errors.size();
                    step(c, *document, which);
                    const std::vector<uint8_t> now = state(*document);
                    if (now == states[size_t(which) + 1]) {
                        if (errors.size() != told) {
                            fault << " " << stepNames[which] << " done, yet told" << Quoted(told) << ";";
                        }
                        continue;
                    }
                    if (now != states[size_t(which)]) {
                        fault << " " << stepNames[which] << " left another file, audio or sampler;";
                    } else if (errors.size() != told + 1 || !NamesTheDisk(errors.back())) {
                        fault << " " << stepNames[which] << " refused with " << errors.size() - told
                              << " messages" << Quoted(told) << ";";
                    }
                    if (undo.CanUndo() != couldUndo || undo.CanRedo() != couldRedo || undo.Count() != count) {
                        fault << " " << stepNames[which] << " refused, yet changed the undo steps;";
                    }
                    break;
                }
                EXPECT_EQ("", fault.str()) << c.name << " with " << free << " of " << need
                                           << " bytes free before " << stepNames[filled];
                ++runs;
            }
        }
    }
    std::printf("The full-disk table of changes of the chunks, %s: %d runs\n", ModeName(), runs);
}

// A write into the document's file that the disk refuses (a hole written over where the room was
// not taken first, as on a file system that cannot keep room it gave) is told as a full disk.
TEST_P(UndoOnAFullDiskTest, AWriteOverAHoleOnAFullDiskIsToldAsAFullDisk) {
    auto document = OpenDocument();
    const std::string file = document->Work.FileName();
    const int64_t hole = document->Work.FramePosition(kStart) / 4096 * 4096 + 4096;
    std::vector<uint8_t> bytes = ReadBytes(file);
    std::fill_n(bytes.begin() + hole, 4096, uint8_t{0});
    ASSERT_GE(WriteWithHoles(file, bytes), 4096);
    disk->LeaveFree(0);
    errors.clear();
    const int64_t frame = document->Work.FrameAt(hole);
    std::vector<float> samples(static_cast<size_t>(2 * 1024), 0.5f);
    std::vector<uint8_t> raw(samples.size() * 4);
    EXPECT_FALSE(document->WriteFrames(samples.data(), raw.data(), 1024, frame));
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("Not enough disk space for " + file, errors[0]);
}

// A take whose merge the disk refuses is the user's only copy of the recording: it is kept where
// neither the end nor the next start of the program empties the folder, under a name that replaces
// no file, and the one message says where. (A new document edited in place is the take itself,
// which takes no room.)
TEST_P(UndoOnAFullDiskTest, ARecordingTheDiskRefusesOutlivesTheEndAndTheStartOfTheProgram) {
    const std::string standing = gAudioWorkDir + "RecordTake1.wav";
    for (bool intoNew : {false, true}) {
        if (intoNew && direct) {
            continue;
        }
        SCOPED_TRACE(intoNew ? "into a new document" : "merged into a file");
        errors.clear();
        disk->LeaveFree(64 << 20);
        std::ofstream(standing) << "the user's own";
        std::unique_ptr<TWaveFileObject> document;
        if (intoNew) {
            document = std::make_unique<TWaveFileObject>();
            WAVEFORMATEX format = Format(2, 44100, 16);
            ASSERT_TRUE(document->NewFile(&format));
        } else {
            document = OpenDocument();
        }
        RecordATake(*document, 30000);
        disk->LeaveFree(0);
        RunCommand([&] { document->SetRecording(false); });
        ProcessPostedMessages();
        ASSERT_EQ(1u, errors.size()) << Quoted(0);
        const std::string keptAs = "it is kept as ";
        const size_t at = errors[0].find(keptAs);
        ASSERT_NE(std::string::npos, at) << errors[0];
        ASSERT_EQ('.', errors[0].back());
        const std::string kept =
            errors[0].substr(at + keptAs.size(), errors[0].size() - at - keptAs.size() - 1);
        document.reset();

        // The program's end, its next start, and its end once more (to let go of the folder).
        CleanAudioTempDir(false);
        CleanAudioTempDir(true);
        CleanAudioTempDir(false);
        EXPECT_TRUE(fs::is_empty(gAudioTempDir)) << "the clean-ups ran";
        EXPECT_NE(kept, standing);
        const std::vector<uint8_t> own = ReadBytes(standing);
        EXPECT_EQ("the user's own", std::string(own.begin(), own.end()));
        const std::vector<uint8_t> file = ReadBytes(kept);
        const std::vector<int16_t> samples = TakeSamples();
        ASSERT_EQ(kRiffHeaderSize + samples.size() * 2, file.size()) << kept;
        EXPECT_EQ(0, std::memcmp(file.data() + kRiffHeaderSize, samples.data(), samples.size() * 2));
        fs::remove(kept);
    }
}

INSTANTIATE_TEST_SUITE_P(EditModes, UndoOnAFullDiskTest,
                         ::testing::Values(EditMode::WorkCopy, EditMode::DirectEditing, EditMode::SparseFile),
                         [](const ::testing::TestParamInfo<EditMode>& mode) { return NameOf(mode.param); });

} // namespace
