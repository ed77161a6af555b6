/*
 * Answers the calls a plug-in makes back into its host. A time request from the plug-in whose
 * block runs on this thread is served at once; everything else goes through AnyCallback, which
 * finds the host, asks its HostAnswer and turns to FixedAnswer when there is no host or the answer
 * is 0. The two switches share no opcode, so a 0 for a host's own opcode stays 0.
 */
#include "platform/fp_environment.h"
#include "vsthost/vst_call_guard.h"
#include "vsthost/vst_host_registry.h"
#include "vsthost/vst_mutexes.h"
#include "vsthost/vst_plugin.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr char kVendor[] = "Kestrane";
constexpr char kProduct[] = "Sonwick";
constexpr int kIOChangedWaitMs = 250;
constexpr int kSpeakerWaitMs = 100;
constexpr int kCanDoWaitMs = 5000;
constexpr int kAutomationBurst = 10;

VstIntPtr HostCanDo(const void* ptr) {
    if (!ptr)
        return 0;
    // Reads at most 256 bytes, so a text without a terminating zero cannot run on.
    std::string text(static_cast<const char*>(ptr), strnlen(static_cast<const char*>(ptr), 256));
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* known :
         {"sendvstmidievent", "receivevstmidievent", "supplyidle", "sendvsttimeinfo", "sizewindow"})
        if (text == known)
            return 1;
    // An unknown text gives -1, which AnyCallback passes on; a null pointer gives 0.
    return -1;
}

VstIntPtr FixedAnswer(std::int32_t opcode, void* ptr) {
    switch (opcode) {
    case audioMasterVersion:
        return 2;
    case audioMasterCurrentId:
        return VstFourCC('R', 'O', 'V', 'U');
    case audioMasterGetParameterQuantization:
        return 100000000;
    case audioMasterGetVendorString:
        if (!ptr)
            return 0;
        // sizeof counts the terminating zero, so the plug-in's buffer needs room for 9 bytes here.
        std::memcpy(ptr, kVendor, sizeof kVendor);
        return 1;
    case audioMasterGetProductString:
        if (!ptr)
            return 0;
        std::memcpy(ptr, kProduct, sizeof kProduct);
        return 1;
    case audioMasterGetVendorVersion:
        return 5000;
    case audioMasterGetLanguage:
        return 1;
    default:
        return 0;
    }
}

} // namespace

VstIntPtr TVSTPlugin::HostCallback(AEffect* Effect, std::int32_t Opcode, std::int32_t Index, VstIntPtr Value,
                                   void* Ptr, float Opt) {
    // Most plug-ins ask the time in every block: the block's own host answers it from what the
    // block holds, without a look-up, a lock or a change of the floating-point environment, and
    // without the stack frame the other answers need.
    if (Opcode == audioMasterGetTime && Effect)
        if (auto* host = static_cast<TVSTPlugin*>(const_cast<void*>(CurrentBlockHost()));
            host && host->effect_ == Effect)
            return reinterpret_cast<VstIntPtr>(&host->timeInfo_);
    return AnyCallback(Effect, Opcode, Index, Value, Ptr, Opt);
}

VstIntPtr TVSTPlugin::AnyCallback(AEffect* Effect, std::int32_t Opcode, std::int32_t Index, VstIntPtr Value,
                                  void* Ptr, float Opt) {
    FpEnvironmentGuard fpGuard;
    TVSTPlugin* host = nullptr;
    // The registry only compares addresses, so it is asked before user is dereferenced. effect_
    // must then match, which rejects a record that names another plug-in's host. Failing either,
    // the host loading on this thread answers, and that may be null.
    if (Effect && VstHostAlive(Effect->user) && static_cast<TVSTPlugin*>(Effect->user)->effect_ == Effect)
        host = static_cast<TVSTPlugin*>(Effect->user);
    else
        host = TVstLoadingHost::Current();
    if (host) {
        const VstIntPtr answer = host->HostAnswer(Opcode, Index, Value, Ptr, Opt);
        if (answer != 0)
            return answer;
    }
    return FixedAnswer(Opcode, Ptr);
}

VstIntPtr TVSTPlugin::HostAnswer(std::int32_t Opcode, std::int32_t Index, VstIntPtr Value, void* Ptr,
                                 float Opt) {
    switch (Opcode) {
    case audioMasterAutomate: {
        bool idle = false;
        // fetch_add returns the old count: calls 1 to 10 pass, and the eleventh (10 + 1 > 10)
        // resets the count and requests idle if the editor is shown.
        if (automationCount_.fetch_add(1) + 1 > kAutomationBurst) {
            idle = editorShown_;
            automationCount_.exchange(0);
        }
        if (OnParamChange)
            OnParamChange(Index, Opt);
        if (idle)
            RequestIdle();
        return 0;
    }
    case audioMasterIdle:
    case audioMasterNeedIdle:
        RequestIdle();
        return 1;
    case audioMasterGetTime:
        // Outside a block the record holds what the last block left; every block renews it.
        return reinterpret_cast<VstIntPtr>(&timeInfo_);
    case audioMasterIOChanged:
        return IOChanged();
    case audioMasterSizeWindow:
        // The width arrives in Index and the height in Value, which is narrowed from pointer
        // width.
        return SizeWindow(Index, static_cast<int>(Value));
    // What the next block gets, also while another thread holds the VST mutex: a plug-in told 0
    // would size its buffers for nothing.
    case audioMasterGetSampleRate:
        return rate_;
    case audioMasterGetBlockSize:
        return blockLength_;
    case audioMasterGetOutputSpeakerArrangement: {
        TVstMutexHold hold(kSpeakerWaitMs);
        return hold ? reinterpret_cast<VstIntPtr>(&speakerArrangement_) : 0;
    }
    case audioMasterCanDo: {
        // Without the mutex the answer is 0, as for a null Ptr, and so differs from the -1 for an
        // unknown text.
        TVstMutexHold hold(kCanDoWaitMs);
        return hold ? HostCanDo(Ptr) : 0;
    }
    case audioMasterUpdateDisplay:
        RequestIdle();
        return 0;
    default:
        return 0;
    }
}
