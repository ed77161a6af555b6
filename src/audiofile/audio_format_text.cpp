// The texts that describe an export format in the dialogs.
#include <cstdio>
#include <cstring>
#include <string>

#include <sndfile.h>

#include "audiofile/audio_format.h"
#include "audiofile/sndfile_lib.h"
#include "platform/audio_codec.h"

namespace {

// The three limits count bytes. Text over a limit is cut at it, and shorter text passes unchanged.
constexpr size_t kLineLimit = 255;
constexpr size_t kTagNameLimit = 48;
constexpr size_t kFormatNameLimit = 128;

// Gives two fixed decimals, so 0.5 becomes "0.50". The buffer size is passed to snprintf, so a
// huge value is cut short instead of running past the array.
std::string Quality(float q) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(q));
    return text;
}

// The text in otherwise comes back as it stands for any count except 1 and 2, so each caller words
// its own complaint.
std::string MonoStereo(int channels, const std::string& otherwise) {
    return channels == 1 ? "Mono" : channels == 2 ? "Stereo" : otherwise;
}

// The MP3 mode names; BladeEnc has no joint stereo.
std::string Mp3Mode(int mode, bool joint) {
    // The value is a mode number and not a channel count: 0 is stereo and 3 is mono. An empty
    // answer means the mode has no name here, which both callers test for and replace with their
    // own "bad channel" text.
    switch (mode) {
    case 0:
        return "Stereo";
    case 1:
        return joint ? "Joint Stereo" : "";
    case 2:
        return "Dual Channel";
    case 3:
        return "Mono";
    default:
        return "";
    }
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    // A blank or empty string has no first character to keep. Without this return, substr would
    // get npos as its start and throw.
    if (first == std::string::npos)
        return "";
    // Both ends are indexes of characters to keep, hence the + 1: for " aiff " they are 1 and 4,
    // which gives a length of 4.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// libsndfile's record of Info's major format; false when it has none.
bool FindMajorFormat(const TSndInfoRecord& Info, std::string& Name, std::string& Extension) {
    // Asks libsndfile how many major formats it knows, then goes through them by index. Name and
    // Extension are written only on a match, so callers must look at the answer first.
    int count = 0;
    if (SfCommand(nullptr, kSfGetFormatMajorCount, &count, sizeof count) != 0)
        return false;
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO format{};
        // The field works both ways: it carries the list index into the call and holds the format
        // code afterwards. That is why the record is built anew for each index.
        format.format = i;
        if (SfCommand(nullptr, kSfGetFormatMajor, &format, sizeof format) != 0)
            continue;
        // The mask leaves only the container type, dropping the sample encoding and byte order. A
        // 16-bit AIFF, 0x020002, is compared as 0x020000 and so matches the AIFF entry.
        if ((format.format & SF_FORMAT_TYPEMASK) == (Info.Format & SF_FORMAT_TYPEMASK)) {
            // Either pointer may be null, and a std::string must not be built from a null pointer.
            Name = format.name ? format.name : "";
            Extension = format.extension ? format.extension : "";
            return true;
        }
    }
    return false;
}

} // namespace

// Appends to Lines and keeps what is already there, so a caller that wants only this text passes
// an empty list. The numbers come from GetOutputFormat, whose channels and bits fields change
// meaning with the style. An unknown style adds nothing.
void TAudioFormat::DescribeFormat(std::vector<std::string>& Lines) const {
    WAVEFORMATEX f{};
    GetOutputFormat(f);
    const std::string rate = "Samplerate :- " + std::to_string(f.nSamplesPerSec);
    switch (Style) {
    case kStylePCM:
        Lines.push_back("Format :- PCM Audio");
        Lines.push_back(rate);
        Lines.push_back(f.nChannels == 1   ? "Channels :- Mono = 1"
                        : f.nChannels == 2 ? "Channels :- Stereo = 2"
                                           : "Bad Channel Count In Format");
        Lines.push_back("Bits :- " + std::to_string(f.wBitsPerSample));
        Lines.push_back("Format Size :- " + std::to_string(f.cbSize));
        break;
    case kStyleACM:
        Lines.push_back("Format :- " + ACMFormatTagName(f.wFormatTag));
        Lines.push_back("Format Details :- " + ACMFormatName(ACMFormatBlock));
        Lines.push_back("Format Extra :- " + std::to_string(f.cbSize));
        break;
    case kStyleBladeMP3:
    case kStyleLameMP3: {
        const bool lame = Style == kStyleLameMP3;
        Lines.push_back("Format :- MP3");
        Lines.push_back(rate);
        // A resample rate of 0 stands for no resampling and gets no line. The setting belongs to
        // LAME, so it is ignored for BladeEnc even when it is filled in, because the settings of
        // all styles are kept together.
        if (lame && LameConfig.ResampleRate != 0)
            Lines.push_back("ReSampled To :- " + std::to_string(LameConfig.ResampleRate));
        // For the MP3 styles nChannels holds the mode, so it must go through Mp3Mode and not
        // MonoStereo: a 1 here is joint stereo, not mono.
        const std::string mode = Mp3Mode(f.nChannels, lame);
        Lines.push_back(mode.empty() ? "Bad Channel Count In Format" : "Channels :- " + mode);
        Lines.push_back("KBPS :- " + std::to_string(f.wBitsPerSample));
        break;
    }
    case kStyleOggVorbis:
        Lines.push_back("Format :- Ogg Vorbis");
        Lines.push_back(rate);
        Lines.push_back(f.nChannels == 1   ? "Channels :- Mono"
                        : f.nChannels == 2 ? "Channels :- Stereo"
                                           : "Possible Bad Channel Count In Format");
        // The quality is taken from VorbisConfig, as a WAVEFORMATEX has no field for it.
        Lines.push_back("Quality :- " + Quality(VorbisConfig.Quality));
        break;
    case kStyleSndFile:
        Lines.push_back("Format:- " + SndFileFormatName(SndInfo));
        Lines.push_back(rate);
        // Other channel counts simply get no line here, so the fallback text passed to MonoStereo
        // is never used.
        if (f.nChannels == 1 || f.nChannels == 2)
            Lines.push_back("Channels :- " + MonoStereo(f.nChannels, ""));
        break;
    default:
        break;
    }
}

// Puts the same facts as DescribeFormat on one line. LAME at 128 kb/s and 44100 Hz in mode 1 reads
// "MP3 128 kb/s , 44100 hz , Joint Stereo". An unknown style gives an empty string.
std::string TAudioFormat::DescribeFormatLine() const {
    WAVEFORMATEX f{};
    GetOutputFormat(f);
    const std::string rate = std::to_string(f.nSamplesPerSec);
    std::string line;
    switch (Style) {
    case kStylePCM:
        line = "PCM Audio " + rate + " hz" + " , " + std::to_string(f.wBitsPerSample) + " bit , " +
               MonoStereo(f.nChannels, "Bad Channels") + " .";
        break;
    case kStyleACM:
        line = ACMFormatTagName(f.wFormatTag) + " : " + ACMFormatName(ACMFormatBlock);
        break;
    case kStyleBladeMP3:
    case kStyleLameMP3: {
        const std::string mode = Mp3Mode(f.nChannels, Style == kStyleLameMP3);
        // The bits field holds the bit rate for the MP3 styles, so 128 here means kb/s.
        line = "MP3 " + std::to_string(f.wBitsPerSample) + " kb/s , " + rate + " hz , " +
               (mode.empty() ? "Bad Channels" : mode);
        break;
    }
    case kStyleOggVorbis:
        line = "Ogg Vorbis " + Quality(VorbisConfig.Quality) + " quality " + rate + " hz , " +
               MonoStereo(f.nChannels, "Bad Channels");
        break;
    case kStyleSndFile:
        line = SndFileFormatName(SndInfo) + ", " + rate + "hz, " + MonoStereo(f.nChannels, " Bad Channels");
        break;
    default:
        break;
    }
    return line.substr(0, kLineLimit);
}

std::string TAudioFormat::StyleDescription() const {
    switch (Style) {
    case kStylePCM:
        return "Internal PCM Algorithm :- native format is 32 Bit Stereo PCM, so all that happens is that "
               "data "
               "will be converted to proper bitsize and then written to stream. Best choice for integer PCM "
               "formats. Also see PCM format codec in Windows ACM.";
    case kStyleACM:
        return "Windows Audio Compression Manager :- native format 32 Bit Stereo PCM data is converted to "
               "whatever formats ACM has to offer , whether it be MPeg-Layer3 or u-Law . Data has to be "
               "sized "
               "properly before sending to ACM, but this won't make a difference for most codecs.";
    case kStyleBladeMP3:
        return "BladeEnc MP3 Encoder :- encodes MP3. Good choice for MP3 files.";
    case kStyleLameMP3:
        return "L.A.M.E. MP3 Encoder :- encodes MP3. Best choice for MP3 files with most options for MP3 "
               "encoding. Can create variable bitrate and Joint Stereo files.";
    case kStyleOggVorbis:
        return "Ogg Vorbis Encoder :- converts PCM data to Ogg Vorbis Format.";
    case kStyleSndFile:
        return "libSndFile - for all other audio file formats.";
    default:
        return "Style unknown";
    }
}

void TAudioFormat::FillStyleNames(std::vector<std::string>& Lines) {
    // Replaces whatever Lines held. The order follows the values of TAudioFormatStyle, so that an
    // index in the list is also the style number: "OTHER" at index 5 is kStyleSndFile. A new style
    // needs its name at the matching place.
    Lines = {"PCM", "ACM WAV", "BLADE MP3", "LAME MP3", "OGG VORBIS", "OTHER"};
}

bool ACMAvailable() {
    // The codec layer counts as available once it reports at least one codec.
    return CodecCount() != 0;
}

std::string ACMFormatTagName(uint16_t Tag) {
    std::string name;
    // A failed lookup is answered with a readable sentence and not an error, because the callers
    // in this file put the result straight into their text.
    if (CodecFormatTagDetails(Tag, name) != kCodecOk)
        return "ACM Format Tag not recognized";
    return name.substr(0, kTagNameLimit);
}

std::string ACMFormatName(const std::array<uint8_t, kFormatBlockSize>& Block) {
    std::string description;
    // The whole fixed-size block is handed over, including any bytes after the format's own data.
    if (CodecFormatDetails(Block.data(), Block.size(), description) != kCodecOk)
        return "ACM Format Details not known";
    return description.substr(0, kFormatNameLimit);
}

std::string SndFileExtension(const TSndInfoRecord& Info) {
    std::string name, extension;
    if (!FindMajorFormat(Info, name, extension))
        return "Unknown";
    extension = Trim(extension);
    // An empty extension stays empty, so no lone dot is returned, and one that already has its dot
    // is not given a second. Otherwise "aiff" becomes ".aiff".
    if (extension.empty() || extension[0] == '.')
        return extension;
    return "." + extension;
}

std::string SndFileFormatName(const TSndInfoRecord& Info) {
    std::string name, extension;
    if (!FindMajorFormat(Info, name, extension))
        return "Unknown";
    // The extension is used as libsndfile gives it, without the trimming and the dot that
    // SndFileExtension applies.
    return name + "(" + extension + ")";
}
