/*
 * Runs long random series of edits on real documents and repeats each one on a plain model in
 * memory, a list of whole states with an index for the current one. In each step a random number
 * picks the edit, the request goes to the document, ProcessPostedMessages lets it finish, and the
 * model moves to the state that must result. The document's work bytes are then compared with that
 * state. The first test works on 16-bit stereo samples with an undo limit, the second on raw frame
 * bytes of several formats, with the peaks and a saved copy checked too.
 */
#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "support/document_fixture.h"

namespace {

// Random cuts, deletes, pastes in all three modes, undos and redos, each checked against a
// model of the samples kept in memory.
class RandomEditsTest : public DocumentTest {
protected:
    using Samples = std::vector<int16_t>;
    static constexpr int kChannels = 2;

    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes,
    // hence the test for empty.
    static std::vector<uint8_t> Bytes(const Samples& s) {
        std::vector<uint8_t> b(s.size() * 2);
        if (!b.empty()) {
            std::memcpy(b.data(), s.data(), b.size());
        }
        return b;
    }

    // Adds a state as a new edit does: the states that could still be redone are dropped first,
    // and then the oldest ones beyond the undo limit. With a limit of 20 the history holds at most
    // 21 states; the edit that would make 22 removes the first and takes current from 21 back to
    // 20. References into history do not survive this call.
    void Commit(Samples next) {
        history.resize(static_cast<size_t>(current + 1));
        history.push_back(std::move(next));
        ++current;
        const int limit = gWaveOptions->AudioUndoLimit;
        while (static_cast<int>(history.size()) > limit + 1) {
            history.erase(history.begin());
            --current;
        }
    }

    // States from oldest to newest. current is the index of the one the document must hold now,
    // and the entries after it are what redo can still reach.
    std::vector<Samples> history;
    int current = 0;
    Samples clipboard;
};

TEST_F(RandomEditsTest, TenThousandEditsWithUndoAndRedoMatchTheModel) {
    gWaveOptions->AudioUndoLimit = 20;
    // The fixed seed repeats the same series in every run, so the step number in a failure message
    // leads back to the same edit.
    std::mt19937 random(20261213);
    Samples start(1500 * kChannels);
    for (auto& v : start) {
        // Two such samples can add up to more than 16 bits hold, for example 20000 + 20000, so
        // pasting in mix mode also reaches the clamping.
        v = static_cast<int16_t>(std::uniform_int_distribution<int>(-20000, 20000)(random));
    }
    auto document = Open(WriteWav("random.wav", Format(kChannels, 44100, 16), Bytes(start)));
    // Commit reads the limit from the options, while the document's undo manager has a field of
    // its own. Both must agree, or the model and the document forget states at different times.
    document->UndoManager->Limit = gWaveOptions->AudioUndoLimit;
    ProcessPostedMessages();
    history = {start};

    for (int step = 0; step < 10000; ++step) {
        const Samples& now = history[static_cast<size_t>(current)];
        const int64_t frames = static_cast<int64_t>(now.size()) / kChannels;
        const int op = std::uniform_int_distribution<int>(0, 9)(random);
        auto frame = [&](int64_t max) { return std::uniform_int_distribution<int64_t>(0, max)(random); };
        // Cuts and deletes (0 and 1) need more than 2 frames; pastes (2 to 4) need a filled
        // clipboard and a document below 6000 frames, which keeps it from growing without end. A
        // skipped step is used up without a check. A cut may still take everything, and the
        // document then stays empty until a paste, an undo or a redo.
        if (op <= 4 && (op <= 1 ? frames <= 2 : clipboard.empty() || frames >= 6000)) {
            continue;
        }
        if (op <= 1) {
            // Makes a range that is never empty and stays inside the sound. After the swap a is at
            // most frames - 1, so a + 1 is still a valid end; a = b = 7 becomes 7 to 8.
            int64_t a = frame(frames - 1), b = frame(frames);
            if (a > b)
                std::swap(a, b);
            b = std::max(b, a + 1);
            document->SetLoop(a, b);
            Samples next = now;
            if (op == 0) {
                // Only a cut fills the model's clipboard; after a delete the earlier contents must
                // still be pasted.
                clipboard.assign(now.begin() + a * kChannels, now.begin() + b * kChannels);
                document->CutRequest();
            } else {
                document->DeleteRequest();
            }
            next.erase(next.begin() + a * kChannels, next.begin() + b * kChannels);
            ProcessPostedMessages();
            Commit(std::move(next));
        } else if (op <= 4) {
            const int64_t at = frame(frames);
            // Turns 2, 3 and 4 into the mode values 0, 1 and 2. The choice has to stand before the
            // paste is requested.
            pasteChoice.Mode = op - 2;
            Samples next = now;
            const auto clipFrames = static_cast<int64_t>(clipboard.size()) / kChannels;
            if (pasteChoice.Mode == pmInsert) {
                next.insert(next.begin() + at * kChannels, clipboard.begin(), clipboard.end());
            } else {
                // Replace and mix make the sound longer only when the clipboard reaches past its
                // end: 1000 frames, a paste at 900 and a clipboard of 300 give 1200. The new
                // frames are 0, so mixing there yields the clipboard itself.
                next.resize(static_cast<size_t>(std::max(frames, at + clipFrames) * kChannels), 0);
                for (size_t i = 0; i < clipboard.size(); ++i) {
                    auto& d = next[static_cast<size_t>(at * kChannels) + i];
                    // The sum is formed as an int and limited afterwards: -30000 + -10000 becomes
                    // -32768 and does not wrap round.
                    d = pasteChoice.Mode == pmReplace
                            ? clipboard[i]
                            : static_cast<int16_t>(std::clamp(d + clipboard[i], -32768, 32767));
                }
            }
            document->SetPlayPosition(static_cast<double>(at));
            document->PasteRequest();
            ProcessPostedMessages();
            Commit(std::move(next));
        } else if (op <= 7) {
            document->UndoRequest();
            ProcessPostedMessages();
            // An undo at the oldest kept state changes nothing, and a redo at the newest one below
            // likewise.
            current = std::max(current - 1, 0);
        } else {
            document->RedoRequest();
            ProcessPostedMessages();
            current = std::min(current + 1, static_cast<int>(history.size()) - 1);
        }
        // Fetched again because Commit may have moved or erased the element that now referred to.
        const Samples& expected = history[static_cast<size_t>(current)];
        ASSERT_EQ(static_cast<int64_t>(expected.size()) / kChannels, document->LengthInFrames())
            << "step " << step;
        ASSERT_EQ(Bytes(expected), WorkBytes(*document)) << "step " << step;
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
}

} // namespace

namespace {

// The same kind of random edits on files that other programs write: an odd number of 8-bit
// frames, 24-bit and float samples, with LIST and smpl chunks around the data. After every step
// the peaks must equal a full scan, and the document saved under another name must open again
// with the model's samples, its extra chunks and the same peaks.
struct ChunkedFile {
    // Also the last part of the test's name, for which GoogleTest takes letters, digits and
    // underscores.
    const char* name;
    int tag, channels, bits;
    int64_t frames;
};

void PrintTo(const ChunkedFile& f, std::ostream* os) {
    *os << f.name;
}

class RandomEditsOfChunkedFilesTest : public DocumentTest, public ::testing::WithParamInterface<ChunkedFile> {
protected:
    // Copies the arrays in a fixed order, so that the result can still be compared after the
    // document has freed its own.
    static std::vector<TPeakValues> AllPeaks(const TWaveFileObject& document) {
        std::vector<TPeakValues> peaks;
        for (const TPeakArray which : {paCoarseL, paCoarseR, paMediumL, paMediumR, paFineL, paFineR}) {
            peaks.push_back(document.Peaks.Array(which));
        }
        return peaks;
    }
    // fmt, the data (padded when odd), a LIST chunk of odd size, a smpl chunk.
    std::string WriteChunkedWav(const std::string& name, const WAVEFORMATEX& format,
                                const std::vector<uint8_t>& data) {
        // The RIFF size in bytes 4 to 7 stays 0 until the whole file is put together. The 16 is
        // the size of the fmt chunk.
        std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'A',
                                      'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0,   0};
        const auto* f = reinterpret_cast<const uint8_t*>(&format);
        // The first 16 bytes of WAVEFORMATEX are exactly the plain fmt fields; cbSize after them
        // is left out.
        bytes.insert(bytes.end(), f, f + 16);
        const uint32_t size = static_cast<uint32_t>(data.size());
        bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&size),
                     reinterpret_cast<const uint8_t*>(&size) + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        // Chunks start at even offsets. The padding byte is not counted in the chunk's size, so a
        // reader has to skip it by itself.
        if (data.size() % 2) {
            bytes.push_back(0);
        }
        // The size is 5 for INFO and one letter; the last 0 is again padding outside the size.
        const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 0};
        bytes.insert(bytes.end(), list.begin(), list.end());
        // 8 bytes of chunk header and 60 of content: 36 of fixed fields and 24 for one loop entry.
        // The number of loops stands at offset 28 of the content.
        std::vector<uint8_t> smpl(8 + 60, 0);
        std::memcpy(smpl.data(), "smpl", 4);
        smpl[4] = 60;
        smpl[8 + 28] = 1;
        smpl[8 + 36 + 12] = 10;
        smpl[8 + 36 + 16] = 20;
        bytes.insert(bytes.end(), smpl.begin(), smpl.end());
        // The RIFF size leaves out its own 8 bytes, the name and the size field.
        const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
        std::memcpy(&bytes[4], &riff, 4);
        // The stream is a temporary, so the file is closed before the name is returned for
        // opening.
        std::ofstream(dir + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir + name;
    }
};

TEST_P(RandomEditsOfChunkedFilesTest, EditsSavesAndReopensMatchTheModelPeaksIncluded) {
    const ChunkedFile file = GetParam();
    const WAVEFORMATEX format = Format(file.channels, 44100, file.bits, file.tag);
    const int64_t frameBytes = format.nBlockAlign;
    // Each of the three formats has another number of bits and so its own series of edits.
    std::mt19937 random(7 + file.bits);
    std::vector<uint8_t> start(static_cast<size_t>(file.frames * frameBytes));
    for (auto& b : start) {
        b = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    // Random bytes are valid integer samples, but as floats they could be NaN or enormous, so
    // every four bytes are replaced by a value between -1 and 1.
    if (file.tag == WAVE_FORMAT_IEEE_FLOAT) {
        for (size_t i = 0; i < start.size(); i += 4) {
            const float v = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
            std::memcpy(&start[i], &v, 4);
        }
    }
    auto document = Open(WriteChunkedWav("chunked.wav", format, start));
    ProcessPostedMessages();
    std::vector<std::vector<uint8_t>> history = {start};
    size_t current = 0;
    std::vector<uint8_t> clipboard;
    const std::string saved = dir + "saved.wav";
    for (int step = 0; step < 150; ++step) {
        const std::vector<uint8_t> now = history[current];
        const int64_t frames = static_cast<int64_t>(now.size()) / frameBytes;
        const int op = std::uniform_int_distribution<int>(0, 7)(random);
        auto frame = [&](int64_t max) { return std::uniform_int_distribution<int64_t>(0, max)(random); };
        std::vector<uint8_t> next = now;
        bool edits = true;
        // An edit that is not possible falls through to the next branch instead of being skipped.
        // With 2 frames or fewer, 0 and 1 become a replacing paste; with an empty clipboard or a
        // document of three times its first length, the step becomes an undo. So every step has
        // something to check.
        if (op <= 1 && frames > 2) {
            int64_t a = frame(frames - 1), b = frame(frames);
            if (a > b) {
                std::swap(a, b);
            }
            b = std::max(b, a + 1);
            document->SetLoop(a, b);
            if (op == 0) {
                clipboard.assign(now.begin() + a * frameBytes, now.begin() + b * frameBytes);
                document->CutRequest();
            } else {
                document->DeleteRequest();
            }
            next.erase(next.begin() + a * frameBytes, next.begin() + b * frameBytes);
        } else if (op <= 3 && !clipboard.empty() && frames < 3 * file.frames) {
            const int64_t at = frame(frames);
            pasteChoice.Mode = op == 2 ? pmInsert : pmReplace;
            if (pasteChoice.Mode == pmInsert) {
                next.insert(next.begin() + at * frameBytes, clipboard.begin(), clipboard.end());
            } else {
                // Added bytes get the format's silence, 128 for unsigned 8-bit samples and 0 for
                // the others. As at is at most frames, the clipboard then covers all of them.
                next.resize(std::max(next.size(), static_cast<size_t>(at * frameBytes) + clipboard.size()),
                            file.bits == 8 ? 128 : 0);
                std::copy(clipboard.begin(), clipboard.end(), next.begin() + at * frameBytes);
            }
            document->SetPlayPosition(static_cast<double>(at));
            document->PasteRequest();
        } else if (op <= 5) {
            edits = false;
            document->UndoRequest();
            current = current > 0 ? current - 1 : 0;
        } else {
            edits = false;
            document->RedoRequest();
            current = std::min(current + 1, history.size() - 1);
        }
        ProcessPostedMessages();
        // Only an edit that changed bytes makes a new state; replacing a range with the same bytes
        // does not. Unlike Commit, this history has no limit.
        if (edits && next != now) {
            history.resize(current + 1);
            history.push_back(std::move(next));
            ++current;
        }
        const std::vector<uint8_t>& expected = history[current];
        ASSERT_EQ(expected, WorkBytes(*document)) << file.name << " step " << step;
        // These peaks were kept up to date through the edits. Freeing and invalidating the graphic
        // data makes the next reading scan the whole sound, and the two results must agree.
        const auto peaks = AllPeaks(*document);
        document->FreeGraphicData();
        document->InvalidateGraphicData();
        ASSERT_EQ(AllPeaks(*document), peaks)
            << file.name << " step " << step << ": peaks differ from a full scan";

        ASSERT_TRUE(document->SaveToFile(saved)) << file.name << " step " << step;
        // Lives for one step only, so the file is let go before the next step saves over it.
        TWaveFileObject reopened;
        ASSERT_TRUE(reopened.OpenFile(saved)) << file.name << " step " << step;
        ASSERT_EQ(expected, WorkBytes(reopened)) << file.name << " step " << step;
        ASSERT_EQ(peaks, AllPeaks(reopened)) << file.name << " step " << step << ": peaks of the saved file";
        // The one loop written into the smpl chunk must come through editing, saving and opening.
        ASSERT_EQ(1u, reopened.Info->SampleLoops.size()) << file.name << " step " << step;
        const auto bytes = ReadBytes(saved);
        // The byte after the name is the low byte of the chunk's size, so this finds the chunk
        // with its odd size of 5.
        ASSERT_NE(std::string::npos, std::string(bytes.begin(), bytes.end()).find("LIST\x05"))
            << file.name << " step " << step << ": the LIST chunk is kept";
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
}

// 40001 mono frames of one byte give data of odd size, which needs the padding byte. The others
// have frames of 6 and 8 bytes, so their data is always even.
INSTANTIATE_TEST_SUITE_P(Files, RandomEditsOfChunkedFilesTest,
                         ::testing::Values(ChunkedFile{"EightBitMonoOdd", WAVE_FORMAT_PCM, 1, 8, 40001},
                                           ChunkedFile{"TwentyFourBitStereo", WAVE_FORMAT_PCM, 2, 24, 30000},
                                           ChunkedFile{"FloatStereo", WAVE_FORMAT_IEEE_FLOAT, 2, 32, 20001}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
