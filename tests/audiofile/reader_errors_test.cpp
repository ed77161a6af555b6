// The readers and the converter raise what went wrong, with the text the user is told, and leave
// no file of their own behind; they show nothing themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <typeinfo>

#include "audiofile/audio_file_info.h"
#include "audiofile/codec_libraries.h"
#include "audiofile/wave_convert.h"
#include "audiofile/wave_file_stream.h"
#include "base/folders.h"
#include "support/damaged_flac.h"
#include "support/file_size_limit.h"
#include "support/message_recorder.h"
#include "wav_builder.h"

namespace fs = std::filesystem;

namespace {

// A folder that cannot be opened gives the end iterator, because the error goes into ec, and so
// counts as empty.
bool HasFiles(const std::string& folder) {
    std::error_code ec;
    return fs::directory_iterator(folder, ec) != fs::directory_iterator();
}

// The cast works on a pointer, so another type gives null instead of throwing; classes derived
// from Error match too.
template <class Error> bool Is(const std::exception& e) {
    return dynamic_cast<const Error*>(&e) != nullptr;
}

// One failing call and what it must raise. The texts are functions, called only after run has
// thrown, and is points to an instance of Is for the expected class.
struct Case {
    const char* name;
    std::function<void()> run;
    bool (*is)(const std::exception&);
    std::function<std::string()> text;
    // The error it stands on, if any.
    std::function<std::string()> cause = [] { return std::string(); };
};

// Returns the text of the error nested in e, or an empty string if none is nested. A nested error
// of another type is not caught here and fails the test.
std::string CauseOf(const std::exception& e) {
    try {
        std::rethrow_if_nested(e);
    } catch (const EFOpenError& cause) {
        return cause.what();
    }
    return {};
}

} // namespace

TEST(ReaderErrors, EachReaderRaisesItsErrorWithTheUsersTextAndShowsNothing) {
    const std::string wav = Scratch("tone.wav");
    WavBuilder().Fmt(1, 2, 8000, 16).Data(Ramp(8000)).Save(wav);
    // The folder is never created, so no file can be made in it.
    const std::string missingFolder = Scratch("no such folder/work.raw");
    const std::string flac = Scratch("damaged.flac");
    if (!WriteDamagedFlac(flac))
        GTEST_SKIP() << "sox is not installed";
    const std::string converted = Scratch("converted.wav");

    const std::vector<Case> cases = {
        {"work file that cannot be created",
         [&] {
             TAudioFileInfo info;
             info.Open(wav);
             info.ConvertToWorkFile(missingFolder, 32);
         },
         &Is<EFCreateError>, [&] { return "Datei " + missingFolder + " kann nicht erstellt werden"; }},
        {"libsndfile data that do not decode",
         [&] {
             InitLibSndFile();
             TAudioFileInfo info;
             info.Open(flac);
             const std::string work = Scratch("flac.raw");
             try {
                 info.ConvertToWorkFile(work, 32);
             } catch (...) {
                 // The throw would skip the call below, so the libraries are freed here as well;
                 // the bare throw then passes the same error on.
                 FreeCodecLibraries();
                 throw;
             }
             FreeCodecLibraries();
         },
         &Is<EReadError>, [&] { return "Error reading " + flac; }},
        {"file held by another application",
         [&] {
             // Holds the file exclusively until the lambda is left, so Open on the same name meets
             // a file in use.
             TWaveFileStream held(wav, fmOpenReadWriteExclusive);
             TAudioFileInfo info;
             info.Open(wav);
         },
         &Is<EUnreadableFile>, [&] { return "Can't load " + wav; },
         [&] {
             return wav + "\r\r is already opened by another application.\r"
                          " Please close the other application and then try again!\r";
         }},
        {"in-place edit of a file that is gone", [&] { InsertFileSpace(Scratch("gone.wav"), 16, 0, 4); },
         &Is<EFOpenError>, [&] { return "Cannot open " + Scratch("gone.wav"); },
         [&] { return "IOError " + std::to_string(ENOENT) + " while loading file " + Scratch("gone.wav"); }},
        {"bits pass on a full disk",
         [&] {
             // 16000 bytes of 16-bit data would become 32000 at 32 bits, so the writing runs into
             // the limit partway.
             FileSizeLimit full(1000);
             ConvertWaveFile(wav, converted, 44, 44 + 16000, WaveFmt(1, 2, 8000, 16), WaveFmt(3, 2, 8000, 32),
                             true, true);
         },
         &Is<EWriteError>, [] { return std::string("Error converting bits. Disk full?"); }},
        {"channel pass on a full disk",
         [&] {
             // Only the channel count differs between the two formats, so the error must come from
             // the channel pass and carry its own text.
             FileSizeLimit full(1000);
             ConvertWaveFile(wav, converted, 44, 44 + 16000, WaveFmt(1, 2, 8000, 16), WaveFmt(1, 1, 8000, 16),
                             true, true);
         },
         &Is<EWriteError>, [] { return std::string("Error converting channels . Disk full ?"); }},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        // Emptied before each case, so a file found there afterwards was left by this case and not
        // by an earlier one.
        fs::remove_all(gAudioTempDir);
        fs::create_directories(gAudioTempDir);
        try {
            c.run();
            ADD_FAILURE() << c.name << ": nothing raised";
        } catch (const std::exception& e) {
            EXPECT_TRUE(c.is(e)) << c.name << ": " << typeid(e).name();
            EXPECT_EQ(e.what(), c.text()) << c.name;
            EXPECT_EQ(CauseOf(e), c.cause()) << c.name;
        }
        // By now the error has unwound the readers and the converter, so their clean-up is done.
        // The checks cover the outputs of all cases, not just the one that ran.
        EXPECT_TRUE(messages.boxes.empty()) << c.name;
        EXPECT_FALSE(fs::exists(missingFolder)) << c.name;
        EXPECT_FALSE(fs::exists(converted)) << c.name;
        EXPECT_FALSE(fs::exists(Scratch("flac.raw"))) << c.name;
        EXPECT_FALSE(HasFiles(gAudioTempDir)) << c.name << ": a temporary file is left";
    }
}
