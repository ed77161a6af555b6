#pragma once

#include "base/stream.h"
#include "controls/font_record.h"

// A font block: the tag "XfNt", the face name as Str16 (trimmed), size in points (16-bit), colour
// (32-bit), style flags (2 bold, 4 italic, 8 underline, 16 strike-out) and character set (16-bit).
void WriteFontToStream(TStream& Stream, const TFont& Font);

// Reads a tagged block, or the older untagged form (name, size, colour, a style byte with bit 0
// bold to bit 3 strike-out, no character set, which then keeps its value). A damaged name throws
// EReadError and leaves Font as it was.
void ReadFontFromStream(TStream& Stream, TFont& Font);
