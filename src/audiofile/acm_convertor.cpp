/*
 * Drives one conversion stream of the codec layer and turns its result codes into exceptions.
 * Opening settles the buffer sizes with the codec, allocates both buffers and ties them to a
 * header that each conversion reuses until the stream is closed. Callers set the formats and the
 * input size first, then activate, fill the input buffer and convert repeatedly, moving unused
 * source bytes to the front themselves. Two free functions store and reload a format block with a
 * length prefix.
 */
#include "audiofile/acm_convertor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Room behind each buffer for what a codec may write past its reported size.
constexpr uint32_t kBufferSlack = 14000;
// A second bound only: the size test in Open ends the loop sooner, since a 32-bit size falls to 2
// or less within 31 halvings.
constexpr int kMaxHalvings = 100;

} // namespace

void CheckCodecResult(int Code, const std::string& Step) {
    if (Code == kCodecOk)
        return;
    const char* text = nullptr;
    switch (Code) {
    case kCodecInvalidHandle:
        text = " The specified handle is invalid.";
        break;
    case kCodecNoDriver:
        text = " A suitable driver is not available to provide valid format selections.";
        break;
    case kCodecNoMemory:
        text = " The system is unable to allocate resources.";
        break;
    case kCodecInvalidFlag:
        text = " At least one flag is invalid.";
        break;
    case kCodecInvalidParam:
        text = " At least one parameter is invalid.";
        break;
    case kCodecNotPossible:
        text = " The requested operation cannot be performed.";
        break;
    case kCodecBusy:
        text = " The conversion stream is already in use.";
        break;
    case kCodecUnprepared:
        text = " Cannot perform this action on a header that has not been prepared.";
        break;
    default:
        break;
    }
    if (text)
        throw EACMConvertor(Step + text);
    // A long Step is cut to fit the 256 bytes, terminator included.
    char message[256];
    std::snprintf(message, sizeof message, "%s raised an unknown error (code #%d)", Step.c_str(), Code);
    throw EACMConvertor(message);
}

TACMConvertor::TACMConvertor() {
    WAVEFORMATEX f{};
    MakeWaveFormat(1, 22050, 8, f);
    f.cbSize = kFormatBlockSize;
    std::memcpy(ACMFormatIn.data(), &f, sizeof f);
    ACMFormatOut = ACMFormatIn;
}

TACMConvertor::~TACMConvertor() {
    if (active_)
        CloseStream();
    else if (stream_)
        CodecStreamClose(stream_);
}

void TACMConvertor::SetActive(bool Value) {
    if (Value == active_)
        return;
    if (Value)
        Open();
    else
        CloseStream();
}

void TACMConvertor::SetInputBufferSize(uint32_t Value) {
    if (active_)
        throw EACMConvertor("You cannot change the buffer size while active.");
    inputBufferSize_ = Value;
}

// Never 0, even for a format without a block size, so callers can divide by it.
uint32_t TACMConvertor::SourceBlock() const {
    const WAVEFORMATEX in = [this] {
        WAVEFORMATEX f;
        std::memcpy(&f, ACMFormatIn.data(), sizeof f);
        return f;
    }();
    return std::max<uint32_t>(1, in.nBlockAlign);
}

void TACMConvertor::Open() {
    CheckCodecResult(CodecStreamOpen(stream_, ACMFormatIn.data(), ACMFormatIn.size(), ACMFormatOut.data(),
                                     ACMFormatOut.size(), kOpenNonRealtime),
                     "acmStreamOpen:");
    int halvings = 0;
    int sized = kCodecOk;
    // Each refusal halves the request, and a size of 2 or less is given up untried: from 2048 the
    // last size asked for is 4, and the tenth refusal raises.
    while ((sized = CodecStreamSize(stream_, inputBufferSize_, outputBufferSize_, kSizeSource)) != kCodecOk) {
        inputBufferSize_ /= 2;
        // The error told is that of the last size the codec refused.
        if (++halvings > kMaxHalvings || inputBufferSize_ <= 2) {
            // Clearing stream_ keeps the destructor from closing it again; the check below then
            // always throws, as sized is an error here.
            CodecStreamClose(std::exchange(stream_, nullptr));
            CheckCodecResult(sized, "acmStreamSize:");
        }
    }
    BufferAdjusted = halvings > 0;
    InputBuffer.assign(size_t(inputBufferSize_) + kBufferSlack, 0);
    OutputBuffer.assign(size_t(outputBufferSize_) + kBufferSlack, 0);
    header_ = {};
    // The header keeps raw pointers into both vectors, so neither may be resized while the stream
    // is active.
    header_.Source = InputBuffer.data();
    header_.SourceLength = inputBufferSize_;
    header_.Dest = OutputBuffer.data();
    header_.DestLength = outputBufferSize_;
    const int prepared = CodecStreamPrepareHeader(stream_, header_);
    if (prepared != kCodecOk) {
        InputBuffer.clear();
        OutputBuffer.clear();
        CodecStreamClose(std::exchange(stream_, nullptr));
        CheckCodecResult(prepared, "acmStreamPrepareHeader:");
    }
    active_ = true;
}

void TACMConvertor::CloseStream() {
    // Both results are held back until the buffers and flags are reset, so an error from either
    // step still leaves the object inactive and ready to be opened again.
    const int unprepared = CodecStreamUnprepareHeader(stream_, header_);
    const int closed = CodecStreamClose(std::exchange(stream_, nullptr));
    InputBuffer.clear();
    OutputBuffer.clear();
    active_ = false;
    CheckCodecResult(unprepared, "acmStreamUnPrepareHeader:");
    CheckCodecResult(closed, "acmStreamClose:");
}

uint32_t TACMConvertor::Convert(uint32_t Length, bool Last) {
    if (!active_)
        CheckCodecResult(kCodecInvalidHandle, "acmStreamConvert:");
    std::fill_n(OutputBuffer.begin(), outputBufferSize_, uint8_t(0));
    // A Length beyond the buffer is cut, not refused; SourceUsed shows the caller what was really
    // taken.
    header_.SourceLength = std::min(Length, inputBufferSize_);
    header_.SourceUsed = header_.DestUsed = 0;
    // The stream keeps its state from block to block: a codec such as GSM carries it over.
    CheckCodecResult(CodecStreamConvert(stream_, header_, Last ? kConvertEnd : kConvertBlockAlign),
                     "acmStreamConvert:");
    return header_.DestUsed;
}

void WriteFormatBlock(std::vector<uint8_t>& Out, const TFormatBlock& Block) {
    uint8_t length[4];
    PutLE32(length, kFormatBlockSize);
    Out.insert(Out.end(), length, length + 4);
    Out.insert(Out.end(), Block.begin(), Block.end());
}

size_t ReadFormatBlock(const uint8_t* Data, size_t Size, TFormatBlock& Block) {
    if (Size < 4)
        return 0;
    const uint32_t length = GetLE32(Data);
    // Subtracting from Size, known to be at least 4, cannot wrap, whereas adding 4 to a huge
    // length could.
    if (length > Size - 4)
        return 0;
    Block.fill(0);
    std::memcpy(Block.data(), Data + 4, std::min<size_t>(length, Block.size()));
    // Counts the stored length, not the bytes kept, so the caller lands behind an oversized block;
    // a shorter one leaves zeros at the end of Block.
    return 4 + size_t(length);
}
