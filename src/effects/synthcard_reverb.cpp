/*
 * Sets the reverbs' idle timeout and lays out the editor panels that several of them share.
 */
#include "effects/synthcard_reverb.h"

namespace {

constexpr int32_t kReverbTimeout = 12000;

} // namespace

TSynthcardReverb::TSynthcardReverb() {
    SetTimeout(kReverbTimeout);
}

std::vector<TUnitPanel> TSynthcardReverb::LineAndFilterPanels(const char* Caption) const {
    const TUnitPanel unit = UnitPanel(Caption, 160);
    // The 290 is the filter panel's width of 288 plus a margin of 2 at the right.
    return {unit, {"Filter", kUnitPanel, unit.Width - 290, 2, 288, 80}};
}
