#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/folders.h"
#include "base/message_boxes.h"
#include "document/document_dialogs.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"

// A view that records the messages a document sends it.
struct RecordingView : TWaveFileView {
    std::vector<TWaveFileMessage> messages;
    void WaveFileMessage(TWaveFileMessage& message) override { messages.push_back(message); }
    size_t Count(uint32_t msg) const;
};

// Fresh folders, options and dialog answers for every test; message boxes are recorded.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A canonical WAV file with the given raw sample bytes.
    std::string WriteWav(const std::string& name, const WAVEFORMATEX& format,
                         const std::vector<uint8_t>& data);
    // 16-bit samples: frame f, channel c = (f * 37 + c * 1000) % 60000 - 30000.
    static std::vector<uint8_t> Pcm16(int64_t frames, int channels);
    static WAVEFORMATEX Format(int channels, int rate, int bits, int tag = WAVE_FORMAT_PCM);
    static std::vector<uint8_t> ReadBytes(const std::string& name);
    // The document's samples as stored, read back through its work stream.
    static std::vector<uint8_t> WorkBytes(TWaveFileObject& document);
    std::unique_ptr<TWaveFileObject> Open(const std::string& name);
    // Deletes frames 6000 to 8000 and undoes it, so that Redo is offered.
    static void OfferRedo(TWaveFileObject& document);
    // Runs step with writes beyond bytes failing as on a full disk.
    static void WithFileSizeLimit(uint64_t bytes, const std::function<void()>& step);

    std::string dir;
    std::vector<std::string> errors;
    std::vector<std::string> infos;
    std::vector<std::string> questions;
    bool answerYes = true;
    std::string saveAsChoice;
    TPasteOptions pasteChoice;
    TYesNoCancel yesNoCancel = TYesNoCancel::Cancel;
    std::vector<std::unique_ptr<TWaveFileObject>> newDocuments;
};
