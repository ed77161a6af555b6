#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "audiofile/audio_stream.h"
#include "platform/audio_codec.h"

// Every error of the converter.
class EACMConvertor : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TFormatBlock = std::array<uint8_t, kFormatBlockSize>;

// One conversion stream of the codec layer with its buffers, from ACMFormatIn to ACMFormatOut.
class TACMConvertor {
public:
    TACMConvertor();
    ~TACMConvertor();
    TACMConvertor(const TACMConvertor&) = delete;
    TACMConvertor& operator=(const TACMConvertor&) = delete;

    // Opens (true) or closes (false) the stream; raises EACMConvertor when the codec layer refuses.
    void SetActive(bool Value);
    bool Active() const { return active_; }
    // Source bytes per conversion; raises while active.
    void SetInputBufferSize(uint32_t Value);
    uint32_t InputBufferSize() const { return inputBufferSize_; }
    uint32_t OutputBufferSize() const { return outputBufferSize_; }

    // Converts the first Length bytes of InputBuffer into OutputBuffer: whole source blocks,
    // and with Last also a final part block. Answers the bytes produced; SourceUsed tells how
    // many source bytes were taken (the rest is for the next call).
    uint32_t Convert(uint32_t Length, bool Last);
    uint32_t SourceUsed() const { return header_.SourceUsed; }
    // Bytes of one source block.
    uint32_t SourceBlock() const;

    TFormatBlock ACMFormatIn{}, ACMFormatOut{};
    std::vector<uint8_t> InputBuffer, OutputBuffer;
    // The codec took only a smaller input buffer than asked for: the owner tells the user.
    bool BufferAdjusted = false;

private:
    void Open();
    void CloseStream();
    CodecStream stream_ = nullptr;
    CodecStreamHeader header_;
    uint32_t inputBufferSize_ = 2048;
    uint32_t outputBufferSize_ = 0;
    bool active_ = false;
};

// What the user is told when a convertor's BufferAdjusted is set.
inline constexpr const char* kAdjustedBufferSize = "Adjusted buffer size";

// Raises EACMConvertor with Step and the text of Code unless Code is 0.
void CheckCodecResult(int Code, const std::string& Step);

// A format block as forms store it: a 32-bit length and the bytes. Reading keeps the first
// kFormatBlockSize bytes of a longer block and skips the rest; answers the bytes consumed, 0 when
// the data are cut.
void WriteFormatBlock(std::vector<uint8_t>& Out, const TFormatBlock& Block);
size_t ReadFormatBlock(const uint8_t* Data, size_t Size, TFormatBlock& Block);
