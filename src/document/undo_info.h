#pragma once

#include <cstdint>

#include "document/undo_stream.h"

// The kinds of a document's undo steps; each info stream begins with the kind and the selection.
enum TUndoKind : int16_t { ukPaste = 8, ukDelete = 9, ukCut = 14 };

inline void WriteUndoFrame(TUndoStream& stream, int64_t frame) {
    stream.Write(&frame, sizeof frame);
}

inline int64_t ReadUndoFrame(TUndoStream& stream) {
    int64_t frame = 0;
    stream.Read(&frame, sizeof frame);
    return frame;
}
