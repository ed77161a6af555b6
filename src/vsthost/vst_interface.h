#pragma once

#include <cstdint>

// The VST 2 plug-in interface as the host uses it: the effect record a plug-in library hands
// back, the dispatcher and host-callback codes, and the records exchanged through them. Written
// from what the host needs; the records keep their published 2.4 layout at the widths of a 64-bit
// Linux library, which a static test pins. Integer answers that may carry a pointer are
// pointer-wide.

struct AEffect;

using VstIntPtr = std::intptr_t;

using TAudioMasterCallback = VstIntPtr (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                           VstIntPtr value, void* ptr, float opt);
using TEffectDispatcher = VstIntPtr (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                        VstIntPtr value, void* ptr, float opt);
using TEffectProcess = void (*)(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames);
using TEffectSetParameter = void (*)(AEffect* effect, std::int32_t index, float value);
using TEffectGetParameter = float (*)(AEffect* effect, std::int32_t index);
// The library's entry: "VSTPluginMain", in older libraries "main".
using TVstEntry = AEffect* (*)(TAudioMasterCallback host);

inline constexpr const char* kVstEntryName = "VSTPluginMain";
inline constexpr const char* kVstOldEntryName = "main";

// Four characters, the first in the highest byte.
constexpr std::int32_t VstFourCC(char a, char b, char c, char d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

inline constexpr std::int32_t kEffectMagic = VstFourCC('V', 's', 't', 'P');

// The size of a plug-in's editor, which it publishes through effEditGetRect.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

struct AEffect {
    std::int32_t magic;
    TEffectDispatcher dispatcher;
    TEffectProcess process; // adds into the outputs
    TEffectSetParameter setParameter;
    TEffectGetParameter getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;
    void* user; // the host keeps its own object here
    std::int32_t uniqueID;
    std::int32_t version;
    TEffectProcess processReplacing;
    void* processDoubleReplacing;
    char future[56];
};

enum : std::int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
};

// Dispatcher codes.
enum : std::int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effGetProgramNameIndexed = 29,
    effCopyProgram = 30,
    effGetVendorString = 47,
    effGetProductString = 48,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetVstVersion = 58,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effStartProcess = 71,
    effStopProcess = 72,
};

// Host-callback codes.
enum : std::int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterUpdateDisplay = 42,
};

inline constexpr std::int32_t kVstMidiType = 1;

struct VstMidiEvent {
    std::int32_t type; // kVstMidiType
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t noteLength;
    std::int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// The event list handed to effProcessEvents: a count and that many event pointers. The published
// record declares two pointers and is allocated longer; Capacity gives the real length.
template <int Capacity> struct VstEventList {
    std::int32_t numEvents;
    VstIntPtr reserved;
    VstMidiEvent* events[Capacity];
};
using VstEvents = VstEventList<2>;

inline constexpr std::int32_t kVstTempoValid = 1 << 10;

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    std::int32_t flags;
};

inline constexpr std::int32_t kSpeakerArrStereo = 1;
inline constexpr std::int32_t kSpeakerL = 1;
inline constexpr std::int32_t kSpeakerR = 2;

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    std::int32_t type;
    char future[28];
};

struct VstSpeakerArrangement {
    std::int32_t type;
    std::int32_t numChannels;
    VstSpeakerProperties speakers[8];
};

struct MidiKeyName {
    std::int32_t thisProgramIndex;
    std::int32_t thisKeyNumber;
    char keyName[64];
    std::int32_t reserved;
    std::int32_t flags;
};
