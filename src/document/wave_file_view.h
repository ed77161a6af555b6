#pragma once

#include <cstdint>

// Messages a document sends to its views. Every one carries WParam 11 and LParam 12, so that a
// view can tell document messages from others.
inline constexpr uint32_t WM_WAVEFILE_SELCHANGE = 1552;
inline constexpr uint32_t WM_WAVEFILE_CHANGE = 1553;
inline constexpr uint32_t WM_WAVEFILE_TICK = 1558;
inline constexpr intptr_t kWaveFileWParam = 11;
inline constexpr intptr_t kWaveFileLParam = 12;

struct TWaveFileMessage {
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// A view of a document: the document passes its messages straight to this entry point, on the
// thread that changed the document. A view registers itself with AddView and must remove itself
// with RemoveView before it is destroyed.
class TWaveFileView {
public:
    virtual ~TWaveFileView() = default;
    virtual void WaveFileMessage(TWaveFileMessage& message) = 0;
};
