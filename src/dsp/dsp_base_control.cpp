#include "dsp/dsp_base_control.h"

#include <algorithm>

#include "platform/dsp_lock.h"

TDSPBaseControl::TDSPBaseControl() {
    if (!gDefaultContext)
        InitDefaultContexts();
    Context = gDefaultContext;
}

TDSPBaseControl::~TDSPBaseControl() = default;

void TDSPBaseControl::SetBuffered(bool value) {
    Buffered = value;
}

void TDSPBaseControl::AllocIOBuffers() {
    if (!Buffered)
        return;
    InBufferMem = std::make_unique<double[]>(kWorkBufferLength);
    InBuffer = InBufferMem.get();
    OutBufferMem = std::make_unique<double[]>(kWorkBufferLength);
    OutBuffer = OutBufferMem.get();
}

void TDSPBaseControl::FreeIOBuffers() {
    InBuffer = nullptr;
    OutBuffer = nullptr;
    InBufferMem.reset();
    OutBufferMem.reset();
}

void TDSPBaseControl::SetContext(TDSPContext* ctx) {
    UpdateCounter = -1;
    if (OwnContext) {
        if (ctx != OwnContext.get())
            *OwnContext = *ctx;
    } else if (SharesContext) {
        Context = ctx;
    } else if (ctx != Context) {
        // Takes only the rate, keeping its own block length, and rebuilds every field from the
        // pair: a record holding a rate beside the counts of another would mislead every reader.
        RebuildSharedContext(*Context, ctx->SampleRate, Context->BlockLength);
    }
    AllocResources();
    Reset();
}

void TDSPBaseControl::AllocResources() {}

void TDSPBaseControl::FreeResources() {}

void TDSPBaseControl::ClearPointers() {
    ClearIOPointers();
}

void TDSPBaseControl::SetSampleRate(int32_t rate, int32_t blockLength) {
    if (blockLength == -1)
        blockLength = MillisecondBlockLength(rate);
    if (Context == OwnContext.get()) {
        SetupDSPContext(*Context, rate, blockLength);
        SetContext(Context);
        return;
    }
    // Other blocks read this record, perhaps on the audio thread right now: the rebuild and this
    // block's resources for it are one step inside the DSP lock.
    TDspLockGuard lock;
    RebuildSharedContext(*Context, rate, blockLength);
    SetContext(Context);
}

void TDSPBaseControl::Reset() {
    if (InBuffer)
        std::fill_n(InBuffer, kWorkBufferLength, 0.0);
    if (OutBuffer)
        std::fill_n(OutBuffer, kWorkBufferLength, 0.0);
}

void TDSPBaseControl::ClearIOPointers() {
    InBuffer = nullptr;
    OutBuffer = nullptr;
}

TDSPContext* TDSPBaseControl::CreateOwnContext() {
    OwnContext = std::make_unique<TDSPContext>();
    SetupDSPContext(*OwnContext, 44100, 44);
    Context = OwnContext.get();
    return Context;
}
