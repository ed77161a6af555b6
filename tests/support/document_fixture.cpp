/*
 * Gives each document test empty folders, known wave options and scripted answers to dialogs, with
 * helpers that write WAV files, open them and read samples back. SetUp installs handlers that
 * capture the fixture: what a document reports or asks lands in the fixture's vectors, and the
 * answers come from its members. TearDown removes those handlers before the fixture is gone. A
 * typical path runs from Pcm16 and Format through WriteWav to Open, and WorkBytes then shows what
 * the document holds.
 */
#include "support/document_fixture.h"

#include <cstring>
#include <fstream>

#include "support/file_size_limit.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

size_t RecordingView::Count(uint32_t msg) const {
    size_t n = 0;
    for (const auto& m : messages) {
        n += m.Msg == msg ? 1 : 0;
    }
    return n;
}

// The folders are emptied first: all tests of a binary may run in one process, and files another
// test left behind (a peak cache, a numbered work file) would change what this one sees.
void DocumentTest::SetUp() {
    // Tests of one process share these folders: each starts with them empty.
    dir = (sw::test::ScratchDir() / "docs").string() + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Paths are joined by plain concatenation from here on, so every folder string must end in a
    // slash.
    gAppDir = (sw::test::TestHome()).string() + "/";
    gDataDir = gAppDir;
    fs::remove_all(gAppDir + "Work");
    gAudioWorkDir = gAppDir + "Work/Wave/";
    gAudioTempDir = gAudioWorkDir + "temp/";
    fs::remove_all(gAudioTempDir);
    // Makes Work/Wave too, the parent folder, which was removed with Work above.
    fs::create_directories(gAudioTempDir);
    gClipWaveFile = gAppDir + "Work/Wave/clip.wav";
    // A new object for each test, so that options changed by an earlier one do not carry over.
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->PCMDirect = false;
    gWaveOptions->OfflineBits = 0;
    gWaveOptions->AudioUndoEnabled = true;
    gWaveOptions->AudioUndoLimit = 50;
    InitPostbackWindow();
    ProcessPostedMessages();
    // The handlers read the answer members when they are called, not now, so a test can change
    // answerYes and the others between two steps.
    SetMessageBoxHandler({[this](const std::string& t) { infos.push_back(t); },
                          [this](const std::string& t) {
                              questions.push_back(t);
                              return answerYes;
                          },
                          [this](const std::string& t) { errors.push_back(t); }});
    DocumentDialogHandler dialogs;
    // With saveAsChoice empty, as it starts out, the save dialog answers false; a test that wants
    // to save sets a path first.
    dialogs.mediaSave = [this](const TMediaSaveRequest&, std::string& chosen) {
        chosen = saveAsChoice;
        return !chosen.empty();
    };
    dialogs.pasteOptions = [this](TPasteOptions& options) {
        options = pasteChoice;
        return true;
    };
    dialogs.waveRecording = [] { return true; };
    // Shares the questions list with the message boxes, which keeps the order in which the two
    // kinds were asked.
    dialogs.askYesNoCancel = [this](const std::string& t) {
        questions.push_back(t);
        return yesNoCancel;
    };
    // The fixture takes ownership, so a new document lives until TearDown unless the test removes
    // it.
    dialogs.showNewDocument = [this](std::unique_ptr<TWaveFileObject> d) {
        newDocuments.push_back(std::move(d));
    };
    SetDocumentDialogHandler(dialogs);
}

void DocumentTest::TearDown() {
    // The documents are destroyed while the handlers and the postback window still exist.
    newDocuments.clear();
    // The installed handlers hold a pointer to this fixture, which would dangle after the test.
    SetDocumentDialogHandler({});
    SetMessageBoxHandler({});
    DonePostbackWindow();
}

WAVEFORMATEX DocumentTest::Format(int channels, int rate, int bits, int tag) {
    WAVEFORMATEX format{};
    MakeWaveFormatTag(tag, channels, rate, bits, format);
    return format;
}

std::string DocumentTest::WriteWav(const std::string& name, const WAVEFORMATEX& format,
                                   const std::vector<uint8_t>& data) {
    TRiffHeader header;
    MakeRiffHeader(format, header);
    SetRiffHeaderSizes(header, static_cast<uint32_t>(data.size()));
    const std::string path = dir + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), kRiffHeaderSize);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return path;
}

std::vector<uint8_t> DocumentTest::Pcm16(int64_t frames, int channels) {
    std::vector<uint8_t> data(static_cast<size_t>(frames * channels * 2));
    for (int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            // The remainder keeps values from -30000 to 29999, within 16 bits. Frame 0 gives
            // -30000 on channel 0 and -29000 on channel 1; frame 1000 gives 37000 - 30000 = 7000
            // on channel 0. As 37 and 60000 share no factor, a channel repeats only after 60000
            // frames.
            const auto v = static_cast<int16_t>((f * 37 + c * 1000) % 60000 - 30000);
            std::memcpy(&data[static_cast<size_t>((f * channels + c) * 2)], &v, 2);
        }
    }
    return data;
}

// In one read: the full-disk tables read whole files after every step.
std::vector<uint8_t> DocumentTest::ReadBytes(const std::string& name) {
    // Opened at its end, so that tellg gives the size. A file that cannot be opened gives the same
    // empty result as an empty one.
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in) {
        return {};
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Drops the zeros left at the end if fewer bytes were read than the size promised.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::vector<uint8_t> DocumentTest::WorkBytes(TWaveFileObject& document) {
    std::vector<uint8_t> bytes(static_cast<size_t>(document.Info->DataSize));
    // Under DirectEdit the samples start at DataStart in the stream, otherwise at its beginning.
    const int64_t base = document.Info->DirectEdit ? document.Info->DataStart : 0;
    document.Work.Stream()->ReadAt(base, bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

std::unique_ptr<TWaveFileObject> DocumentTest::Open(const std::string& name) {
    auto document = std::make_unique<TWaveFileObject>();
    // A failed open marks the test as failed but does not stop it: the caller still gets the
    // document.
    EXPECT_TRUE(document->OpenFile(name));
    return document;
}

void DocumentTest::OfferRedo(TWaveFileObject& document) {
    document.SetLoop(6000, 8000);
    document.DeleteRequest();
    document.UndoRequest();
    ProcessPostedMessages();
    // ASSERT leaves only this function; the calling test goes on unless it checks for a fatal
    // failure itself.
    ASSERT_TRUE(document.UndoManager->CanRedo());
}

void DocumentTest::WithFileSizeLimit(uint64_t bytes, const std::function<void()>& step) {
    FileSizeLimit limit(bytes);
    step();
}
