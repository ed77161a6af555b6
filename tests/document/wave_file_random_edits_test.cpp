#include <algorithm>
#include <cstring>
#include <random>

#include "document_fixture.h"

namespace {

// Random cuts, deletes, pastes in all three modes, undos and redos, each checked against a
// model of the samples kept in memory.
class RandomEditsTest : public DocumentTest {
protected:
    using Samples = std::vector<int16_t>;
    static constexpr int kChannels = 2;

    static std::vector<uint8_t> Bytes(const Samples& s) {
        std::vector<uint8_t> b(s.size() * 2);
        if (!b.empty()) {
            std::memcpy(b.data(), s.data(), b.size());
        }
        return b;
    }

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

    std::vector<Samples> history;
    int current = 0;
    Samples clipboard;
};

TEST_F(RandomEditsTest, TenThousandEditsWithUndoAndRedoMatchTheModel) {
    gWaveOptions->AudioUndoLimit = 20;
    std::mt19937 random(20261213);
    Samples start(1500 * kChannels);
    for (auto& v : start) {
        v = static_cast<int16_t>(std::uniform_int_distribution<int>(-20000, 20000)(random));
    }
    auto document = Open(WriteWav("random.wav", Format(kChannels, 44100, 16), Bytes(start)));
    document->UndoManager->Limit = gWaveOptions->AudioUndoLimit;
    ProcessPostedMessages();
    history = {start};

    for (int step = 0; step < 10000; ++step) {
        const Samples& now = history[static_cast<size_t>(current)];
        const int64_t frames = static_cast<int64_t>(now.size()) / kChannels;
        const int op = std::uniform_int_distribution<int>(0, 9)(random);
        auto frame = [&](int64_t max) { return std::uniform_int_distribution<int64_t>(0, max)(random); };
        if (op <= 4 && (op <= 1 ? frames <= 2 : clipboard.empty() || frames >= 6000)) {
            continue;
        }
        if (op <= 1) {
            int64_t a = frame(frames - 1), b = frame(frames);
            if (a > b)
                std::swap(a, b);
            b = std::max(b, a + 1);
            document->SetLoop(a, b);
            Samples next = now;
            if (op == 0) {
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
            pasteChoice.Mode = op - 2;
            Samples next = now;
            const auto clipFrames = static_cast<int64_t>(clipboard.size()) / kChannels;
            if (pasteChoice.Mode == pmInsert) {
                next.insert(next.begin() + at * kChannels, clipboard.begin(), clipboard.end());
            } else {
                next.resize(static_cast<size_t>(std::max(frames, at + clipFrames) * kChannels), 0);
                for (size_t i = 0; i < clipboard.size(); ++i) {
                    auto& d = next[static_cast<size_t>(at * kChannels) + i];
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
            current = std::max(current - 1, 0);
        } else {
            document->RedoRequest();
            ProcessPostedMessages();
            current = std::min(current + 1, static_cast<int>(history.size()) - 1);
        }
        const Samples& expected = history[static_cast<size_t>(current)];
        ASSERT_EQ(static_cast<int64_t>(expected.size()) / kChannels, document->LengthInFrames())
            << "step " << step;
        ASSERT_EQ(Bytes(expected), WorkBytes(*document)) << "step " << step;
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
}

} // namespace
