#pragma once

#include "dsp/dsp_context.h"

#include <cstdint>
#include <memory>

// Root of every object that processes or moves audio. It reads its rate and block sizes from a
// context (shared by pointer, private, or the default one) and may own an input and an output
// work buffer. Work buffers are always sized for the longest block any context can take, so an
// object whose shared context is rebuilt for a higher rate behind its back stays inside them.
class TDSPBaseControl {
public:
    TDSPBaseControl();
    virtual ~TDSPBaseControl();
    TDSPBaseControl(const TDSPBaseControl&) = delete;
    TDSPBaseControl& operator=(const TDSPBaseControl&) = delete;

    // Work buffers are allocated at the next AllocIOBuffers only while this is true.
    virtual void SetBuffered(bool value);
    // Allocates both work buffers, zero-filled, when Buffered; otherwise leaves them as they are.
    virtual void AllocIOBuffers();
    virtual void FreeIOBuffers();
    // Adopts a context: copied into the own context if there is one, taken by pointer when the
    // object shares contexts, else the current record (shared, see RebuildSharedContext) is
    // rebuilt for its sample rate with its own block length. Then re-allocates everything
    // context-dependent and resets.
    virtual void SetContext(TDSPContext* ctx);
    virtual void AllocResources();
    virtual void FreeResources();
    // Forgets every memory pointer without freeing anything.
    virtual void ClearPointers();
    // Rebuilds the current context in place for the rate and block length (-1: rate div 1000)
    // and applies it. Every object that shares that record follows the new rate; a record the
    // object does not own is rebuilt inside the global DSP lock (see RebuildSharedContext).
    virtual void SetSampleRate(int32_t rate, int32_t blockLength);
    // Zeroes the work buffers.
    virtual void Reset();

    void ClearIOPointers();
    // Gives the object a private context at 44100 Hz with 44-sample blocks and makes it current.
    TDSPContext* CreateOwnContext();
    void ShareContext() { SharesContext = true; }

    // Elements of each work buffer: the longest padded block plus 64 bytes of slack.
    static constexpr int32_t kWorkBufferLength = kMaxPaddedLength + 8;

    std::unique_ptr<TDSPContext> OwnContext;
    bool Buffered = false;
    bool SharesContext = false;
    double* InBuffer = nullptr;
    double* OutBuffer = nullptr;
    TDSPContext* Context = nullptr;
    // -1 after construction and after every SetContext: "refresh the coefficients now".
    int32_t UpdateCounter = -1;

private:
    std::unique_ptr<double[]> InBufferMem;
    std::unique_ptr<double[]> OutBufferMem;
};
