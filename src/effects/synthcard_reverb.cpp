#include "effects/synthcard_reverb.h"

namespace {

constexpr int32_t kReverbTimeout = 12000;

} // namespace

TSynthcardReverb::TSynthcardReverb() {
    SetTimeout(kReverbTimeout);
}
