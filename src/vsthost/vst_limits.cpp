/*
 * Tests the counts a plug-in's record declares and words the refusal; an empty reason means that
 * none was out of range.
 */
#include "vsthost/vst_limits.h"

#include "vsthost/vst_channel_counts.h"

namespace {

bool Absurd(std::int32_t count) {
    return count < 0 || count > kMaxVstCount;
}

} // namespace

std::string AbsurdCountReason(const AEffect& Effect) {
    // Each channel count is loaded once, so the number reported is the one tested, even if the
    // plug-in changes it meanwhile.
    if (const std::int32_t inputs = InputCountOf(Effect); Absurd(inputs))
        return "it declares " + std::to_string(inputs) + " inputs";
    if (const std::int32_t outputs = OutputCountOf(Effect); Absurd(outputs))
        return "it declares " + std::to_string(outputs) + " outputs";
    if (Absurd(Effect.numPrograms))
        return "it declares " + std::to_string(Effect.numPrograms) + " programs";
    return {};
}

std::string NotUsableMessage(const std::string& FileName, const std::string& Reason) {
    return FileName + " is not a usable VST 2 effect: " + Reason + ".";
}
