// What the file layer raises while a document opens, converts or pastes a file is told to the user
// once, with the file layer's words, and the document keeps what it had.
#include <filesystem>
#include <functional>

#include "audiofile/codec_libraries.h"
#include "document_fixture.h"
#include "support/damaged_flac.h"

namespace fs = std::filesystem;

namespace {

class FileErrorsTest : public DocumentTest {};

size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++n;
    }
    return n;
}

} // namespace

TEST_F(FileErrorsTest, EachErrorIsToldOnceAndTheDocumentKeepsItsFile) {
    const std::string flac = dir + "damaged.flac";
    if (!WriteDamagedFlac(flac)) {
        GTEST_SKIP() << "sox is not installed";
    }
    const std::string eightBit = WriteWav("eight.wav", Format(2, 8000, 8), std::vector<uint8_t>(4000, 100));
    struct Case {
        const char* name;
        std::function<bool(TWaveFileObject&)> run;
        std::vector<std::string> errors;
        std::vector<std::string> infos;
    };
    const std::vector<Case> cases = {
        {"open a file whose data do not decode",
         [&](TWaveFileObject& document) {
             InitLibSndFile();
             const bool opened = document.OpenFile(flac);
             FreeCodecLibraries();
             return opened;
         },
         {"Error reading " + flac},
         {}},
        {"convert the format on a full disk",
         [&](TWaveFileObject& document) {
             bool converted = true;
             WithFileSizeLimit(1000, [&] { converted = document.ConvertFormat(Format(2, 8000, 32, 3)); });
             return converted;
         },
         {"Error converting bits. Disk full?"},
         {}},
        {"paste a file of another format on a full disk",
         [&](TWaveFileObject& document) {
             bool pasted = true;
             WithFileSizeLimit(1000, [&] {
                 pasted = document.PasteFile(eightBit, {0, pmInsert, false, nullptr});
             });
             return pasted;
         },
         {"Error converting bits. Disk full?", "Error converting to destination format during paste!"},
         {}},
        {"open a file held by another application",
         [&](TWaveFileObject& document) {
             TWaveFileStream held(eightBit, fmOpenReadWriteExclusive);
             return document.OpenFile(eightBit);
         },
         {eightBit + "\r\r is already opened by another application.\r"
                     " Please close the other application and then try again!\r"},
         {"Can't load " + eightBit}},
    };
    for (const Case& c : cases) {
        errors.clear();
        infos.clear();
        const auto samples = Pcm16(4000, 2);
        const std::string name = WriteWav("kept.wav", Format(2, 8000, 16), samples);
        auto document = Open(name);
        const size_t tempFiles = FilesIn(gAudioTempDir);
        EXPECT_FALSE(c.run(*document)) << c.name;
        EXPECT_EQ(c.errors, errors) << c.name;
        EXPECT_EQ(c.infos, infos) << c.name;
        EXPECT_EQ(name, document->Filename) << c.name;
        EXPECT_EQ(16, document->Info->WorkFormat.wBitsPerSample) << c.name;
        EXPECT_EQ(samples, WorkBytes(*document)) << c.name;
        EXPECT_EQ(tempFiles, FilesIn(gAudioTempDir)) << c.name << ": a file is left in the temporary folder";
    }
}
