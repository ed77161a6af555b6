#include "vsthost/vst_limits.h"

namespace {

bool Absurd(std::int32_t count) {
    return count < 0 || count > kMaxVstCount;
}

} // namespace

std::string AbsurdCountReason(const AEffect& Effect) {
    if (Absurd(Effect.numInputs))
        return "it declares " + std::to_string(Effect.numInputs) + " inputs";
    if (Absurd(Effect.numOutputs))
        return "it declares " + std::to_string(Effect.numOutputs) + " outputs";
    if (Absurd(Effect.numPrograms))
        return "it declares " + std::to_string(Effect.numPrograms) + " programs";
    return {};
}

std::string NotUsableMessage(const std::string& FileName, const std::string& Reason) {
    return FileName + " is not a usable VST 2 effect: " + Reason + ".";
}
