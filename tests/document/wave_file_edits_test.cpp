/*
 * Checks the edits that change a document's audio: cut, paste, crop, delete, insert, silence and
 * format conversion. Most tests open a generated WAV file, run one edit and compare the frame
 * count and the samples with values worked out by hand or with a second conversion. Several run
 * once on a file edited in place and once on a work copy, because the samples lie at different
 * offsets and the two are resized differently. The failing cases shrink the room for files or
 * damage the source, then check what is left of the audio, the undo state and the reported errors.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "audiofile/wave_convert.h"
#include "audiofile/wave_format.h"
#include "base/progress.h"
#include "support/document_fixture.h"

namespace fs = std::filesystem;

namespace {

class WaveFileEditsTest : public DocumentTest {
protected:
    // Reads one sample of a 16-bit document. Samples are interleaved, so in stereo frame 100,
    // channel 1 is sample 201 at byte 402.
    int16_t Sample16(TWaveFileObject& document, int64_t frame, int channel) {
        int16_t v = 0;
        const int64_t position = (frame * document.Channels() + channel) * 2;
        // A file edited in place has its header in front of the audio, so DataStart is added; a
        // work copy begins with the first sample.
        document.Work.Stream()->ReadAt(position + (document.Info->DirectEdit ? document.Info->DataStart : 0),
                                       &v, 2);
        return v;
    }
};

TEST_F(WaveFileEditsTest, CutThenInsertPasteRestoresTheWorkCopyBitForBit) {
    for (const bool direct : {false, true}) {
        gWaveOptions->PCMDirect = direct;
        const auto data = Pcm16(5000, 2);
        auto document = Open(WriteWav(direct ? "d.wav" : "o.wav", Format(2, 44100, 16), data));
        // Cut leaves the removed 1000 frames in the clipboard file, which the paste below puts
        // back at the same frame. Any slip in a boundary or in the clipboard format would break
        // the byte comparison.
        ASSERT_TRUE(document->Cut(1000, 2000));
        EXPECT_EQ(4000, document->LengthInFrames());
        EXPECT_TRUE(document->Modified);
        ASSERT_TRUE(document->PasteFile(gClipWaveFile, {1000}));
        EXPECT_EQ(data, WorkBytes(*document)) << (direct ? "direct" : "offline");
    }
}

TEST_F(WaveFileEditsTest, MixPasteSaturatesIntegerSamplesAndAddsFloats) {
    std::vector<uint8_t> full(400);
    for (size_t i = 0; i < full.size(); i += 2) {
        // Even samples are the left channel and odd ones the right, so the left tests the upper
        // limit and the right the lower one.
        const int16_t v = (i / 2) % 2 ? -32000 : 32000;
        std::memcpy(&full[i], &v, 2);
    }
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), full));
    const std::string clip = WriteWav("clip.wav", Format(2, 44100, 16), full);
    ASSERT_TRUE(document->PasteFile(clip, {0, pmMix}));
    // 32000 + 32000 = 64000 does not fit 16 bits and must stop at 32767; wrapping round would give
    // -1536.
    EXPECT_EQ(32767, Sample16(*document, 0, 0));
    EXPECT_EQ(-32768, Sample16(*document, 0, 1));

    std::vector<uint8_t> ones(80);
    for (size_t i = 0; i < ones.size(); i += 4) {
        const float v = 0.75f;
        std::memcpy(&ones[i], &v, 4);
    }
    auto floats = Open(WriteWav("f.wav", Format(2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), ones));
    const std::string floatClip = WriteWav("fclip.wav", Format(2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), ones);
    ASSERT_TRUE(floats->PasteFile(floatClip, {0, pmMix}));
    float sum = 0;
    // Byte 4 is the right sample of frame 0, counted from the start of the work copy. Float
    // samples are not limited, so 0.75 + 0.75 stays 1.5.
    floats->Work.Stream()->ReadAt(4, &sum, 4);
    EXPECT_EQ(1.5f, sum);
}

TEST_F(WaveFileEditsTest, StructuralEditsGiveTheExpectedLengthsAndSamples) {
    const auto data = Pcm16(5000, 2);
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), data));
    // This sample is the marker followed through the edits below. Each step works on the result of
    // the one before, so the order matters.
    const int16_t at3000 = Sample16(*document, 3000, 1);
    ASSERT_TRUE(document->Crop(1000, 4000));
    EXPECT_EQ(3000, document->LengthInFrames());
    // Cropping drops the first 1000 frames, which moves the marker from frame 3000 to 2000.
    EXPECT_EQ(at3000, Sample16(*document, 2000, 1));

    ASSERT_TRUE(document->DeleteFrames(0, 500, false));
    EXPECT_EQ(2500, document->LengthInFrames());
    EXPECT_EQ(at3000, Sample16(*document, 1500, 1));

    // The new space covers frames 100 to 299, the end being exclusive, and pushes the marker from
    // 1500 to 1700.
    ASSERT_TRUE(document->InsertSpace(100, 300, true));
    EXPECT_EQ(2700, document->LengthInFrames());
    EXPECT_EQ(0, Sample16(*document, 100, 0));
    EXPECT_EQ(0, Sample16(*document, 299, 1));
    EXPECT_EQ(at3000, Sample16(*document, 1700, 1));

    ASSERT_TRUE(document->InsertSpace(100, 300, false));
    EXPECT_EQ(2900, document->LengthInFrames());
    // Frame 300 now holds what was at frame 100, which is silence from the first insertion, moved
    // up by 200 frames.
    EXPECT_EQ(0, Sample16(*document, 300, 0));
    // An empty range is refused and reported as false.
    EXPECT_FALSE(document->InsertSpace(5, 5, true));

    ASSERT_TRUE(document->Silence(2000, 2100));
    EXPECT_EQ(0, Sample16(*document, 2050, 0));
    // Frame 2100 is the exclusive end of the silenced range, so its sample must survive.
    EXPECT_NE(0, Sample16(*document, 2100, 0));
}

TEST_F(WaveFileEditsTest, ReplacePastePastTheEndExtendsTheDocumentFirst) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    const std::string clip = WriteWav("clip.wav", Format(2, 44100, 16), Pcm16(300, 2));
    TFrameRange pasted;
    ASSERT_TRUE(document->PasteFile(clip, {999, pmReplace}, &pasted));
    // Only frame 999 has something to replace. The other 299 clip frames need new room, so 1000
    // grows to 999 + 300 = 1299.
    EXPECT_EQ(1299, document->LengthInFrames());
    EXPECT_EQ(999, pasted.Start);
    EXPECT_EQ(1299, pasted.End);
    EXPECT_EQ(37 - 30000, Sample16(*document, 1000, 0)) << "frame 1 of the clip";
}

TEST_F(WaveFileEditsTest, PasteOfAnotherFormatIsConvertedThroughATemporaryFile) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    std::vector<uint8_t> mono8(200);
    for (size_t i = 0; i < mono8.size(); ++i) {
        // The value equals the frame number, so a pasted sample tells which clip frame it came
        // from.
        mono8[i] = static_cast<uint8_t>(i);
    }
    const std::string clip = WriteWav("clip8.wav", Format(1, 44100, 8), mono8);
    ASSERT_TRUE(document->PasteFile(clip, {500}));
    EXPECT_EQ(1200, document->LengthInFrames());
    // Document frame 510 is clip frame 10. Unsigned 8-bit audio has its zero at 128, so the value
    // 10 becomes -118 * 256 = -30208, and the mono sample goes to both channels.
    EXPECT_EQ((10 - 128) * 256, Sample16(*document, 510, 0));
    EXPECT_EQ((10 - 128) * 256, Sample16(*document, 510, 1));
    // The file made for the conversion must be gone once the paste is done.
    for (const auto& entry : fs::directory_iterator(gAudioTempDir)) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("tempPaster"));
    }
}

// A source that differs from the document only in its sample size is converted on its way over
// the frames it replaces; the document receives what the whole-file conversion gives, over more
// than one block.
TEST_F(WaveFileEditsTest, AReplacingPasteThatDiffersOnlyInSampleSizeGetsTheConvertedSamples) {
    struct Case {
        const char* name;
        WAVEFORMATEX clip;
        int documentBits;
    };
    const Case cases[] = {
        {"float into 16 bits", Format(2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), 16},
        {"float into 24 bits", Format(2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), 24},
        {"16 bits into 8 bits", Format(1, 44100, 16), 8},
    };
    // An odd count larger than 65536, so the float pattern below also passes its wrapping point.
    constexpr int64_t kFrames = 70001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int channels = c.clip.nChannels;
        std::vector<uint8_t> bytes(static_cast<size_t>(kFrames * c.clip.nBlockAlign));
        for (size_t i = 0; i < bytes.size() / (c.clip.wBitsPerSample / 8); ++i) {
            if (c.clip.wBitsPerSample == 32) {
                // Past full scale, on rounding edges and plain values.
                const float v =
                    i % 7 == 0 ? 1.5f * (i % 2 ? -1.0f : 1.0f)
                               : static_cast<float>((static_cast<int>(i % 65536) - 32768) + 0.5) / 32768.0f;
                std::memcpy(&bytes[4 * i], &v, 4);
            } else {
                // The cast keeps the low 16 bits, so the values run through the whole signed range
                // again and again.
                const auto v = static_cast<int16_t>(i * 37);
                std::memcpy(&bytes[2 * i], &v, 2);
            }
        }
        const std::string clip = WriteWav("clip.wav", c.clip, bytes);
        const WAVEFORMATEX work = Format(channels, 44100, c.documentBits);
        const std::string expected = (fs::path(gAudioTempDir) / "expected.raw").string();
        // Converts the audio bytes alone, leaving out the header, to get the reference that the
        // paste has to match byte for byte.
        ASSERT_TRUE(ConvertWaveFile(clip, expected, kRiffHeaderSize,
                                    kRiffHeaderSize + static_cast<int64_t>(bytes.size()), c.clip, work, false,
                                    true));
        std::ifstream in(expected, std::ios::binary);
        const std::vector<uint8_t> converted((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        fs::remove(expected);

        // The clip goes in right behind these 10 silent frames, so all of it lies past the old end
        // and the silence must be skipped in the comparison.
        const int documentFrames = 10;
        auto document =
            Open(WriteWav("doc.wav", work, std::vector<uint8_t>(documentFrames * work.nBlockAlign, 0)));
        ASSERT_TRUE(document->PasteFile(clip, {documentFrames, pmReplace}));
        const auto result = WorkBytes(*document);
        // Sizes are asserted first, because the comparison below takes its length from the
        // reference and would read past a shorter result.
        ASSERT_EQ(documentFrames * work.nBlockAlign + converted.size(), result.size());
        EXPECT_TRUE(std::equal(converted.begin(), converted.end(),
                               result.begin() + documentFrames * work.nBlockAlign));
    }
}

TEST_F(WaveFileEditsTest, PasteOfAnotherRateIsResampledFirst) {
    auto document = Open(WriteWav("a.wav", Format(2, 48000, 16), Pcm16(1000, 2)));
    const std::string clip = WriteWav("clip44.wav", Format(1, 44100, 16), Pcm16(4410, 1));
    TFrameRange pasted;
    ASSERT_TRUE(document->PasteFile(clip, {1000}, &pasted));
    EXPECT_EQ(1000, pasted.Start);
    // 4410 frames at 44100 Hz last a tenth of a second, which is 4800 frames at 48000 Hz. The
    // resampler may be off by two at the edges.
    EXPECT_NEAR(4800, pasted.End - pasted.Start, 2);
    // The document must grow by exactly the range reported, whatever the resampler's rounding.
    EXPECT_EQ(1000 + pasted.End - pasted.Start, document->LengthInFrames());
    for (const auto& entry : fs::directory_iterator(gAudioTempDir)) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("tempPaster"));
    }
}

TEST_F(WaveFileEditsTest, PasteOfAFileThatIsNotAudioLeavesNoUndoStep) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    // Overwrites the clipboard file with plain text, so the paste fails when it tries to read the
    // source as audio.
    std::ofstream(gClipWaveFile) << "no audio here";
    pasteChoice.Mode = pmInsert;
    EXPECT_FALSE(document->PasteClipboard(0));
    // A step left behind here would offer to undo an edit that never took place.
    EXPECT_FALSE(document->UndoManager->CanUndo());
    EXPECT_FALSE(document->Modified);
    EXPECT_EQ(1000, document->LengthInFrames());
}

TEST_F(WaveFileEditsTest, StereoReaderGivesZerosBeyondTheEnd) {
    auto document = Open(WriteWav("a.wav", Format(1, 44100, 16), Pcm16(100, 1)));
    // Filled with 9 so that a zero found later was written by the read and not simply left there.
    std::vector<float> buffer(40, 9.0f);
    std::vector<uint8_t> raw(80);
    document->ReadStereoFrames(buffer.data(), raw.data(), 20, 90);
    // The read starts at frame 90 and the document ends at 100, so index 18 is the left value of
    // frame 99, the last real one: 3663 - 30000 = -26337, divided by 32768.
    EXPECT_FLOAT_EQ(((99 * 37) % 60000 - 30000) / 32768.0f, buffer[18]);
    EXPECT_EQ(buffer[18], buffer[19]) << "mono is doubled";
    EXPECT_EQ(0.0f, buffer[20]);
    EXPECT_EQ(0.0f, buffer[39]);
    // This read starts wholly behind the end. The first one left audio at index 0, so the zero
    // shows that the buffer was overwritten.
    document->ReadStereoFrames(buffer.data(), raw.data(), 20, 200);
    EXPECT_EQ(0.0f, buffer[0]);
}

TEST_F(WaveFileEditsTest, EightBitSamplesSurviveAReadWriteRoundTrip) {
    std::vector<uint8_t> data(512);
    for (size_t i = 0; i < data.size(); ++i) {
        // As 7 is odd, the 512 steps modulo 256 give every byte value twice, so no 8-bit level is
        // left out of the round trip.
        data[i] = static_cast<uint8_t>(i * 7);
    }
    const std::string name = WriteWav("eight.wav", Format(2, 22050, 8), data);
    const auto original = ReadBytes(name);
    auto document = Open(name);
    std::vector<float> floats(512);
    std::vector<uint8_t> raw(512);
    // Two channels make 256 frames of the 512 samples. The raw buffer takes the bytes in file
    // format, the float buffer the converted values.
    ASSERT_TRUE(document->ReadFrames(floats.data(), raw.data(), 256, 0));
    ASSERT_TRUE(document->WriteFrames(floats.data(), raw.data(), 256, 0));
    document->SetModified(true);
    ASSERT_TRUE(document->Save());
    // Compares the whole file, so the header has to survive the save as well as the samples.
    EXPECT_EQ(original, ReadBytes(name));
}

TEST_F(WaveFileEditsTest, ConvertingToTheSameFormatChangesNothing) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(100, 2)));
    const auto before = WorkBytes(*document);
    EXPECT_TRUE(document->ConvertFormat(Format(2, 44100, 16)));
    EXPECT_EQ(before, WorkBytes(*document));
    EXPECT_TRUE(fs::exists(document->Work.FileName()));
}

TEST_F(WaveFileEditsTest, ConvertingToEightBitMonoMakesTheNextSaveWriteIt) {
    const std::string name = WriteWav("a.wav", Format(2, 44100, 16), Pcm16(100, 2));
    auto document = Open(name);
    ASSERT_TRUE(document->ConvertFormat(Format(1, 44100, 8)));
    // 100 frames of one channel at one byte each: the work copy holds only samples, while the
    // saved file adds the 44-byte header.
    EXPECT_EQ(100u, fs::file_size(document->Work.FileName()));
    ASSERT_TRUE(document->Save());
    EXPECT_EQ(44u + 100u, fs::file_size(name));
    const auto bytes = ReadBytes(name);
    // In a canonical WAV header the channel count begins at byte 22 and the bits per sample at
    // byte 34. Both are little-endian, so the low byte is enough for these small values.
    EXPECT_EQ(1, bytes[22]);
    EXPECT_EQ(8, bytes[34]);
}

TEST_F(WaveFileEditsTest, DeleteMovesALoopBehindTheRangeOnly) {
    // Deleting frames 100 to 200 moves a loop starting at 300 back by 100. A loop starting at 150,
    // inside the deleted range, keeps its start. Both keep their length of 100.
    for (const auto& [loopStart, expected] : {std::pair{300u, 200u}, std::pair{150u, 150u}}) {
        auto document = Open(WriteWav("loop.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
        document->Info->SetSampleLoop(loopStart, loopStart + 100);
        ASSERT_TRUE(document->DeleteFrames(100, 200, true));
        EXPECT_EQ(expected, document->Info->SampleLoops[0].Start);
        EXPECT_EQ(expected + 100, document->Info->SampleLoops[0].End);
    }
}

TEST_F(WaveFileEditsTest, AnEditWhoseUndoCannotBeWrittenIsNotRun) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(5000, 2)));
    // Delivers messages already waiting, so that only the delete request is handled under the size
    // limit.
    ProcessPostedMessages();
    document->SetLoop(1000, 3000);
    // The selection is 2000 frames of 4 bytes, so its 8000 bytes of undo data cannot be written
    // within 4000.
    WithFileSizeLimit(4000, [&] {
        document->DeleteRequest();
        // Has to stay inside the limited call: the request is carried out through posted messages,
        // and handled later it would find enough room.
        ProcessPostedMessages();
    });
    EXPECT_EQ(5000, document->LengthInFrames());
    EXPECT_FALSE(document->UndoManager->CanUndo());
    EXPECT_EQ(1u, errors.size());
    EXPECT_EQ(Pcm16(5000, 2), WorkBytes(*document));
}

// A replace paste past the end whose room the file cannot be given leaves it as it was: a work
// copy keeps its length, a file edited in place the chunks after its data.
TEST_F(WaveFileEditsTest, AReplacePastePastTheEndThatCannotGrowTheFileLeavesItAsItWas) {
    const std::string clip = WriteWav("clip.wav", Format(2, 44100, 16), Pcm16(300, 2));
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "in place" : "work copy");
        errors.clear();
        gWaveOptions->PCMDirect = direct;
        const std::string name = WriteWav(direct ? "d.wav" : "o.wav", Format(2, 44100, 16), Pcm16(1000, 2));
        {
            std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(0, std::ios::end);
            // Adds a chunk behind the audio: 4 bytes of name, 4 of size and 12 of content. The
            // length is passed because the text contains zero bytes.
            file.write("LIST\x0c\0\0\0INFOnotes...", 20);
            // The RIFF size leaves out the first 8 bytes of the file, so it must be raised to
            // cover the added chunk.
            const uint32_t riffSize = kRiffHeaderSize + 4000 + 20 - 8;
            file.seekp(4);
            file.write(reinterpret_cast<const char*>(&riffSize), 4);
        }
        auto document = Open(name);
        ASSERT_EQ(direct, document->Info->DirectEdit);
        const auto work = WorkBytes(*document);
        const auto file = ReadBytes(name);
        // Allows 100 bytes more than the larger file has. The paste ends at frame 1200 and needs
        // 200 new frames, or 800 bytes, so growing fails in both modes.
        WithFileSizeLimit(static_cast<uint64_t>(std::max<size_t>(work.size(), file.size())) + 100, [&] {
            EXPECT_FALSE(document->PasteFile(clip, {900, pmReplace}));
        });
        EXPECT_EQ(1000, document->LengthInFrames());
        EXPECT_TRUE(work == WorkBytes(*document));
        EXPECT_TRUE(file == ReadBytes(name));
        EXPECT_FALSE(document->Modified);
        EXPECT_EQ(1u, errors.size());
    }
}

// A paste refused once it had changed the audio (its source cut short while it was read) leaves
// no Redo step to be applied to audio it was not recorded on.
TEST_F(WaveFileEditsTest, APasteRefusedAfterItChangedTheAudioTakesRedoAway) {
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "in place" : "work copy");
        gWaveOptions->PCMDirect = direct;
        const std::string clip = WriteWav("clip.wav", Format(2, 44100, 16), Pcm16(100000, 2));
        auto document = Open(WriteWav(direct ? "d.wav" : "o.wav", Format(2, 44100, 16), Pcm16(200000, 2)));
        ASSERT_EQ(direct, document->Info->DirectEdit);
        // Gives the document a step to redo; without it the check below would pass for the wrong
        // reason.
        OfferRedo(*document);
        const auto before = WorkBytes(*document);
        // Cuts the clip to 1000 audio bytes as soon as the paste reports progress, so a later read
        // comes up short after part of the document has been changed.
        SetProgressHandler({{},
                            [&](int, const std::string& status) {
                                if (status == "Pasting...") {
                                    fs::resize_file(clip, kRiffHeaderSize + 1000);
                                }
                            },
                            {},
                            {}});
        errors.clear();
        EXPECT_FALSE(document->PasteFile(clip, {10000, pmReplace}));
        // Removes the handler before the loop ends, because it refers to the local clip name.
        SetProgressHandler({});
        ASSERT_NE(before, WorkBytes(*document)) << "the first block is pasted";
        EXPECT_EQ(1u, errors.size());
        EXPECT_FALSE(document->UndoManager->CanRedo());
        const auto pasted = WorkBytes(*document);
        // Asking for a redo anyway must leave the audio as the failed paste left it.
        document->RedoRequest();
        ProcessPostedMessages();
        EXPECT_TRUE(pasted == WorkBytes(*document));
    }
}

// A file operation that fails on a full disk leaves the document with its work stream open, so
// that it can still be played, edited and saved.
TEST_F(WaveFileEditsTest, AFailedInsertOrDeleteKeepsTheDocumentUsable) {
    for (const bool direct : {false, true}) {
        gWaveOptions->PCMDirect = direct;
        const auto data = Pcm16(5000, 2);
        auto document = Open(WriteWav(direct ? "d.wav" : "o.wav", Format(2, 44100, 16), data));
        // The limit is far below the 20000 bytes of audio. Both operations throw here, and the
        // delete runs on the document that the failed insert left behind.
        WithFileSizeLimit(4000, [&] {
            EXPECT_ANY_THROW(document->InsertSpace(1000, 2000, true));
            EXPECT_ANY_THROW(document->DeleteRange(1000, 2000, false));
        });
        // Checked first, since reading the work bytes and saving both depend on an open stream.
        ASSERT_TRUE(document->Work.IsOpen()) << (direct ? "direct" : "offline");
        EXPECT_EQ(5000, document->LengthInFrames());
        EXPECT_EQ(data, WorkBytes(*document));
        EXPECT_TRUE(document->SaveToFile(dir + (direct ? "d2.wav" : "o2.wav")));
    }
}

} // namespace
