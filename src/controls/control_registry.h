#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "controls/fast_list.h"

// One bucket of the registry. Removed controls leave a nil slot and set HasHoles, so the next
// registration in the bucket reuses the slot instead of growing the list.
class TQGList : public hui::TFastList {
public:
    bool HasHoles = false;
};

// Every live quick control, in 303 buckets by address, guarded by one lock. Failures of the list
// work are reported on standard error and leave the registry usable.
class TQGlobalControls {
public:
    static constexpr int kBucketCount = 303;

    void Get(const void* control);
    void Remove(const void* control);

    static int BucketOf(const void* control);
    // The bucket list, or nullptr while the bucket was never used.
    const TQGList* Bucket(int index) const { return buckets_[static_cast<std::size_t>(index)].get(); }

private:
    mutable std::mutex lock_;
    std::array<std::unique_ptr<TQGList>, kBucketCount> buckets_;
};

// Creates the defaults and the registry on first use and registers control. Every quick
// control's constructor calls it.
void RegisterQuickControl(const void* control);
// Removes control; every quick control's destructor calls it first. Does nothing once the
// registry is gone at shut-down.
void UnregisterQuickControl(const void* control);
// The registry, or nullptr before the first quick control and after shut-down.
TQGlobalControls* QuickControlsRegistry();
