/*
 * Fills and compares audio format records and builds the 44-byte header of a WAV file.
 * MakeRiffHeader lays the header out from a finished record, then SetRiffHeaderSizes adds the
 * sizes once the data length is known. InitXsAudio sets up the shared state, which is the filter
 * text and the signal constants.
 */
#include "audiofile/wave_format.h"

#include <cstring>

#include "audiofile/riff_limit.h"
#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"

std::string gAudioFileFilter;

void MakeWaveFormat(int channels, int sampleRate, int bits, WAVEFORMATEX& format) {
    MakeWaveFormatTag(WAVE_FORMAT_PCM, channels, sampleRate, bits, format);
}

void MakeWaveFormatTag(int tag, int channels, int sampleRate, int bits, WAVEFORMATEX& format) {
    // Only 32 and 64 bits keep the float tag; float with 16 bits becomes 16-bit PCM.
    if (tag == WAVE_FORMAT_IEEE_FLOAT && bits != 32 && bits != 64)
        tag = WAVE_FORMAT_PCM;
    format.wFormatTag = uint16_t(tag);
    format.nChannels = uint16_t(channels);
    format.nSamplesPerSec = uint32_t(sampleRate);
    format.wBitsPerSample = uint16_t(bits);
    // Needed by the next line: 16-bit stereo gives 2 * 16 / 8 = 4 bytes, which at 44100 hz makes
    // 176400 per second.
    format.nBlockAlign = uint16_t(channels * bits / 8);
    format.nAvgBytesPerSec = uint32_t(sampleRate) * format.nBlockAlign;
    format.cbSize = 0;
}

void MakeFloatWaveFormat(int channels, int sampleRate, WAVEFORMATEX& format) {
    MakeWaveFormatTag(WAVE_FORMAT_IEEE_FLOAT, channels, sampleRate, 32, format);
}

void CopyWaveFormat(const WAVEFORMATEX& source, WAVEFORMATEX& destination) {
    // These 16 bytes are every field but cbSize.
    std::memcpy(&destination, &source, 16);
    destination.cbSize = 0;
}

bool SameWaveFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b) {
    return a.wFormatTag == b.wFormatTag && a.nChannels == b.nChannels &&
           a.nSamplesPerSec == b.nSamplesPerSec && a.wBitsPerSample == b.wBitsPerSample;
}

void MakeRiffHeader(const WAVEFORMATEX& format, TRiffHeader& header) {
    header.fill(0);
    std::memcpy(&header[0], "RIFF", 4);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    // The fmt chunk leaves out cbSize, so its 16 bytes end at 36, where the data tag follows.
    PutLE32(&header[16], 16);
    std::memcpy(&header[20], &format, 16);
    std::memcpy(&header[36], "data", 4);
}

void SetRiffHeaderSizes(TRiffHeader& header, int64_t dataSize) {
    // Must come before the cast below, as it raises for data too long. 1001 data bytes give 44 +
    // 1001 + 1 - 8 = 1038.
    PutRiffSize(&header[4], WaveFileBytes(kRiffHeaderSize, dataSize));
    PutLE32(&header[40], uint32_t(dataSize));
}

void InitSamplerHeader(TSamplerHeader& header) {
    header = {};
    header.MIDIUnityNote = 60;
}

std::string FormatDescription(const WAVEFORMATEX& format) {
    return std::to_string(format.wBitsPerSample) + " bit " + (format.nChannels == 1 ? "mono" : "stereo") +
           " @ " + std::to_string(format.nSamplesPerSec) + " hz";
}

void FillSampleRates(std::vector<std::string>& list) {
    list = {"11025", "16000", "22050", "32000", "32075", "34000",  "38000",  "44000", "44100",
            "48000", "66150", "64000", "88200", "96000", "132300", "176400", "192000"};
}

int BytesPerSample(int bits) {
    switch (bits) {
    case 8:
        return 1;
    case 16:
        return 2;
    case 24:
        return 3;
    case 64:
        return 8;
    default:
        return 4;
    }
}

int SampleBytesFromBits(int bits) {
    return BytesPerSample(bits);
}

int BufferDurationMs(int count, int size, int sampleRate, int blockAlign) {
    if (blockAlign == 0)
        blockAlign = 1;
    // Bytes held over bytes per millisecond: 4 buffers of 4410 bytes at 44100 hz with block size 4
    // give 17640 / 176.4 = 100. Multiplying in double avoids int overflow.
    return RoundToInt(double(count) * size / (sampleRate / 1000.0 * blockAlign));
}

void BuildAudioFileFilter() {
    gAudioFileFilter =
        "Audio Files(wav,ogg,mp3,au,snd,voc,iff,aiff,aifc,w64,mat4,mat5,pvf,xi,htk,dec,sgi,paf,"
        "svx,sf,pvf)|*.wav;*.ogg;*.mp3;*.au;*.snd;*.voc;*.iff;*.aiff;*.aifc;*.w64;*.mat4;*.mat5;"
        "*.pvf;*.xi;*.htk;*.dec;*.sgi;*.paf;*.svx;*.sf;*.pvf|"
        "Microsoft WAV (*.wav)|*.wav|"
        "Ogg Vorbis (*.ogg)|*.ogg|"
        "MP3 (*.mp3)|*.mp3|"
        "NeXT (*.au,*.snd)|*.au;*.snd|"
        "Apple AIFF (*.aiff)|*.aiff;*.aifc;*.sgi|"
        "Sun (*.dec)|*.dec|"
        "Paris Audio File(*.paf)|*.paf|"
        "Commodore Amiga(*.iff,*.svx)|*.iff;*.svx|"
        "IRCAM (*.sf)|*.sf|"
        "Creative (*.voc)|*.voc|"
        "Sound Forge(*.w64)|*.w64|"
        "GNU Octave 2.0(*.mat4)|*.mat4|"
        "GNU Octave 2.1(*.mat5)|*.mat5|"
        "Portable Voice Format(*.pvf)|*.pvf|"
        "Fasttracker2 (*.xi)|*.xi|"
        "HMM Tool Kit (*.htk)|*.htk|"
        "All Files (*.*)|*.*|";
}

void InitXsAudio() {
    BuildAudioFileFilter();
    CreateSignalConstants();
    // Being static, it is built on the first call only and its destructor runs at program exit, so
    // repeated calls still free the constants once.
    static const struct Finalization {
        ~Finalization() { FreeSignalConstants(); }
    } finalization;
}
