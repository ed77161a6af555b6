#include "plugin/cu_signal_processor.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The voice object of an entry that may join a run: a processor's, not yet fused.
TDSPControl* RunObject(const TRTProcEntry& Entry, int16_t Voice) {
    if (Entry.Handled || !Entry.Node->IsProcessor) {
        return nullptr;
    }
    return static_cast<const TCuSignalProcessor*>(Entry.Node)->VoiceObject(Voice);
}

// How many of the Behind entries after it the object takes over.
int32_t Takes(TDSPControl* Object, int32_t Behind) {
    int32_t index = -1;
    double result = 0.0;
    Object->QueryValue(TCuSignalProcessor::kChainQuery, index, Behind, result);
    return std::clamp(static_cast<int32_t>(result), 0, Behind);
}

} // namespace

// Every entry reads its object's procedure when it runs, so a one-sample delay's entry already
// runs the chain it was given: Final asks nothing more here.
void TCuSignalProcessor::GroupChains(TRTProcsList& List, int16_t Voice, bool /*Final*/) {
    for (TRTProcEntry& entry : List) {
        entry.Handled = false;
    }
    for (;;) {
        std::size_t bestStart = 0;
        int32_t bestTake = 0;
        for (std::size_t start = 0; start + 1 < List.size(); ++start) {
            TDSPControl* first = RunObject(List[start], Voice);
            if (first == nullptr) {
                continue;
            }
            std::size_t end = start + 1;
            while (end < List.size() && RunObject(List[end], Voice) != nullptr) {
                ++end;
            }
            const auto behind = static_cast<int32_t>(end - start - 1);
            const int32_t take = behind > 0 ? Takes(first, behind) : 0;
            if (take > bestTake) {
                bestStart = start;
                bestTake = take;
            }
        }
        if (bestTake == 0) {
            return;
        }
        std::vector<std::function<void()>> steps;
        for (std::size_t k = bestStart; k <= bestStart + static_cast<std::size_t>(bestTake); ++k) {
            steps.push_back(std::move(List[k].Process));
        }
        const auto fused = List.begin() + static_cast<std::ptrdiff_t>(bestStart);
        fused->Process = [steps = std::move(steps)] {
            for (const auto& step : steps) {
                step();
            }
        };
        fused->Handled = true;
        List.erase(fused + 1, fused + 1 + bestTake);
    }
}
