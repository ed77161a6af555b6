#include "engine/postback.h"
#include "platform/dsp_lock.h"
#include "vsthost/vst_call_guard.h"
#include "vsthost/vst_editor_window.h"
#include "vsthost/vst_host_registry.h"
#include "vsthost/vst_mutexes.h"
#include "vsthost/vst_plugin.h"

namespace {

enum : std::int32_t {
    kPostEditorIdle = 1001,
    kPostIOChanged = 1003,
    kPostSizeWindow = 1004,
};

constexpr int kIOChangedWaitMs = 250;
constexpr std::int64_t kRequestGapMs = 100;
constexpr std::int64_t kCheckGapMs = 200;
constexpr std::int64_t kAfterProgramChangeMs = 1000;
constexpr std::int64_t kEditorIdleGapMs = 120;
constexpr int kIdleLocksWaitMs = 200;

} // namespace

// New channel counts need new buffers, and buffers change only under the DSP lock taken before
// the VST mutex, never inside a block. A call made from within a host call that holds the DSP
// lock can do it at once; one made inside a block, from within a call that holds the VST mutex
// alone, or from a plug-in's own thread would break that order, so the window thread does it.
VstIntPtr TVSTPlugin::IOChanged() {
    if (InsidePluginCall() && DspLockHeldByThisThread() && !InsideProcessBlock()) {
        TVstMutexHold hold(kIOChangedWaitMs);
        if (!hold)
            return 0;
        AllocateBuffers();
        return 1;
    }
    PostToWindow(kPostIOChanged, 0, 0);
    return 0;
}

// The window changes size on the window thread only, whichever thread asked; a size asked while
// the editor opens is applied once the window is there.
VstIntPtr TVSTPlugin::SizeWindow(int Width, int Height) {
    if (!editorShown_ && !editorOpening_)
        return 0;
    PostToWindow(kPostSizeWindow, Width, Height);
    return 1;
}

void TVSTPlugin::PostToWindow(std::int32_t Code, std::int32_t Width, std::int32_t Height) {
    PostbackCall(Code, nullptr, PostbackMethod<TVSTPlugin, &TVSTPlugin::Postback>(this),
                 static_cast<float>(Height), Width);
}

void TVSTPlugin::Postback(const TPostbackRecord& Record) {
    if (destroying_)
        return;
    switch (Record.RequestCode) {
    case kPostEditorIdle:
        EditorIdle();
        break;
    case kPostIOChanged: {
        TDspLockGuard dsp;
        LockVSTMutexWaiting();
        AllocateBuffers();
        UnlockVSTMutex();
        break;
    }
    case kPostSizeWindow:
        if (const auto window = CurrentVstEditorWindow(); editorShown_ && window.resizeEditor)
            window.resizeEditor(*this, Record.Extra, static_cast<int>(Record.Value));
        break;
    default:
        break;
    }
}

void TVSTPlugin::RequestIdle() {
    const std::int64_t now = VstNowMs();
    if (now - lastIdleRequest_ < kRequestGapMs)
        return;
    lastIdleRequest_ = now;
    if (loaded_ && editorShown_ && updateCount_ == 0)
        PostToWindow(kPostEditorIdle, 0, 0);
}

void TVSTPlugin::CheckIdle() {
    const std::int64_t now = VstNowMs();
    if (now - LastIdleCheck > kCheckGapMs) {
        LastIdleCheck = now;
        RequestIdle();
    }
}

void TVSTPlugin::EditorIdle() {
    if (!loaded_ || destroying_)
        return;
    const std::int64_t now = VstNowMs();
    if (now - LastProgramChange < kAfterProgramChangeMs || now - lastEditorIdle_ < kEditorIdleGapMs)
        return;
    lastEditorIdle_ = now;
    if (!LockVSTMutex(kIdleLocksWaitMs))
        return;
    if (LockIdleMutex(kIdleLocksWaitMs)) {
        if (!processing_ && editorShown_) {
            SyncProgram();
            Dispatch(effEditIdle);
        }
        UnlockIdleMutex();
    }
    UnlockVSTMutex();
}

void TVSTPlugin::SyncProgram() {
    const int program = GetProgram();
    if (OnProgramSync)
        OnProgramSync(program);
}

bool TVSTPlugin::ShowEditorWindow() {
    if (!hasEditor_)
        return false;
    const VstEditorWindowHandler window = CurrentVstEditorWindow();
    if (editorShown_) {
        if (window.bringToFront)
            window.bringToFront(*this);
        return false;
    }
    editorOpening_ = true;
    const bool shown = window.show && window.show(*this);
    editorOpening_ = false;
    if (!shown)
        return false;
    editorShown_ = true;
    return true;
}

void TVSTPlugin::EditorClosed() {
    editorShown_ = false;
}

void TVSTPlugin::EditorClosedByHost() {
    if (const auto window = CurrentVstEditorWindow(); window.close)
        window.close(*this);
    editorShown_ = false;
}

void TVSTPlugin::RefreshEditor() {
    if (loaded_ && editorShown_)
        RequestIdle();
}

void TVSTPlugin::BeginUpdate() {
    ++updateCount_;
}

void TVSTPlugin::EndUpdate() {
    if (--updateCount_ == 0)
        RequestIdle();
}
