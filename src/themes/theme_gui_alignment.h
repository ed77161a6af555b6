#pragma once

#include <cstdint>

class TSPThemeControl;

// A fader's or switch's caption alignment put over its entry's style A while it paints: an
// alignment of 3 keeps the style's. The entry's own alignments come back when it ends.
class TAlignmentOverride {
public:
    TAlignmentOverride(TSPThemeControl& Entry, std::uint8_t HAlign, std::uint8_t VAlign);
    ~TAlignmentOverride();
    TAlignmentOverride(const TAlignmentOverride&) = delete;
    TAlignmentOverride& operator=(const TAlignmentOverride&) = delete;

private:
    TSPThemeControl& FEntry;
};
