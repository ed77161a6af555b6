#pragma once

#include <cstdint>

#include "document/undo_stream.h"

// The kinds of a document's undo steps; each info stream begins with the kind and the selection.
// Kinds 3 and 5 are kept free: no edit makes them.
enum TUndoKind : int16_t {
    ukScale = 0,
    ukQuantize = 1,
    ukSilence = 2,
    ukReverse = 4,
    ukSpeed = 6,
    ukAddNoise = 7,
    ukPaste = 8,
    ukDelete = 9,
    ukCrop = 10,
    ukTrimSilence = 11,
    ukFade = 12,
    ukInvert = 13,
    ukCut = 14,
    ukFadeIn = 15,
    ukFadeOut = 16,
    ukNormalize = 17,
    ukInsertSilenceBefore = 18,
    ukInsertSilenceAfter = 19,
    ukSetSampleLoop = 20,
    ukClearSamplerInfo = 21,
    ukRepeat = 22,
    ukEffects = 23,
    ukXFadeLoop = 24,
    ukDCAdjust = 25,
    ukNormalizePartial = 26,
};

// What BeginUndoStep keeps of the audio before the edit runs.
enum class TUndoCopy : uint8_t {
    None,         // the edit records its own values, or needs no audio to be undone
    Selection,    // the selected frames, in undo data 0
    SelectionTail // the selected frames and the 14 after them (the loop cross-fade writes there)
};

inline TUndoCopy UndoCopyOf(int16_t kind) {
    switch (kind) {
    case ukPaste:
    case ukCrop:
    case ukTrimSilence:
    case ukInsertSilenceBefore:
    case ukInsertSilenceAfter:
    case ukSetSampleLoop:
    case ukClearSamplerInfo:
    case ukRepeat:
        return TUndoCopy::None;
    case ukXFadeLoop:
        return TUndoCopy::SelectionTail;
    default:
        return kind >= 0 && kind <= ukNormalizePartial && kind != 3 && kind != 5 ? TUndoCopy::Selection
                                                                                 : TUndoCopy::None;
    }
}

// Frames beyond the selection that the loop cross-fade changes, and so its step keeps.
inline constexpr int64_t kXFadeLoopTailFrames = 14;

inline void WriteUndoFrame(TUndoStream& stream, int64_t frame) {
    stream.Write(&frame, sizeof frame);
}

inline int64_t ReadUndoFrame(TUndoStream& stream) {
    int64_t frame = 0;
    stream.Read(&frame, sizeof frame);
    return frame;
}

template <class T> void WriteUndoValue(TUndoStream& stream, T value) {
    stream.Write(&value, sizeof value);
}

template <class T> T ReadUndoValue(TUndoStream& stream) {
    T value{};
    stream.Read(&value, sizeof value);
    return value;
}
