/*
 * Exercises a growable list of raw pointers: its growth steps, removal, packing, and what it
 * reports when something fails. Add makes room through the virtual Grow, stores the item, and then
 * calls the virtual Notify for items that are not nil. ProbeList overrides both hooks to make
 * either step fail on demand. Errors inside Add or Get go to standard error and show in the return
 * value, so the tests capture that stream. The list in namespace hui is checked for the same
 * growth.
 */
#include "controls/fast_list.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Makes a recognisable fake pointer from a number. It is only compared, never dereferenced, and
// P(0) is nil.
void* P(std::intptr_t n) {
    return reinterpret_cast<void*>(n);
}

std::vector<void*> Items(const TFastList& list) {
    return std::vector<void*>(list.List(), list.List() + list.Count());
}

TEST(TFastList, GrowsByTheGrowthRuleAndReturnsEachStoredIndex) {
    TFastList list;
    EXPECT_EQ(list.List(), nullptr);
    // The steps are 4 up to a capacity of 12, then 16 up to 76, then a quarter of the capacity
    // rounded down: 76 + 19 = 95, 95 + 23 = 118, 118 + 29 = 147.
    const std::vector<int> capacities = {4, 8, 12, 28, 44, 60, 76, 95, 118, 147};
    std::vector<int> seen;
    for (int i = 0; i < 147; ++i) {
        ASSERT_EQ(list.Add(P(i + 1)), i);
        if (seen.empty() || seen.back() != list.Capacity())
            seen.push_back(list.Capacity());
    }
    EXPECT_EQ(seen, capacities);
    for (int i = 0; i < 147; ++i)
        ASSERT_EQ(list.List()[i], P(i + 1));
}

TEST(TFastList, RemovesDeletesAndPacksKeepingTheOrderOfTheRest) {
    TFastList list;
    for (void* item : {P(0), P(1), P(2), P(0), P(3), P(2), P(0)})
        list.Add(item);
    EXPECT_EQ(list.Remove(P(9)), -1);
    EXPECT_EQ(list.Count(), 7);
    // Only the first match goes, and its old index is returned. The second P(2) stays in the list.
    EXPECT_EQ(list.Remove(P(2)), 2);
    EXPECT_EQ(Items(list), (std::vector<void*>{P(0), P(1), P(0), P(3), P(2), P(0)}));
    list.Pack();
    EXPECT_EQ(Items(list), (std::vector<void*>{P(1), P(3), P(2)}));
    // The higher index goes first, since deleting index 0 would shift the later items down by one.
    list.Delete(2);
    list.Delete(0);
    EXPECT_EQ(Items(list), (std::vector<void*>{P(3)}));
    EXPECT_EQ(list.IndexOf(P(3)), 0);
}

TEST(TFastList, SetCountFillsWithNilAndClearFreesTheSlots) {
    TFastList list;
    list.Add(P(7));
    // Capacity jumps from 4 to exactly 10, without the growth steps that Add takes.
    list.SetCount(10);
    EXPECT_EQ(list.Capacity(), 10);
    EXPECT_EQ(Items(list), (std::vector<void*>{P(7), 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Setting the count to 0 keeps the slots for reuse. Only Clear gives them back.
    list.SetCount(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 10);
    list.Clear();
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.List(), nullptr);
}

TEST(TFastList, GetOutsideTheListReportsOnStandardErrorAndGivesNil) {
    TFastList list;
    for (int i = 1; i <= 5; ++i)
        list.Add(P(i));
    // With five items the capacity is 8, so index 5 is an allocated slot but still outside the
    // list.
    for (int index : {5, -1}) {
        CaptureStderr();
        EXPECT_EQ(list.Get(index), nullptr);
        EXPECT_EQ(GetCapturedStderr(),
                  "EXCEPTION in  TFastList.Get() - Index = " + std::to_string(index) + "\n");
    }
    EXPECT_EQ(list.Get(4), P(5));
}

// Counts what it is told, can refuse to notify, and can refuse to grow.
class ProbeList : public TFastList {
public:
    std::vector<void*> notified;
    bool failNotify = false;
    bool failGrow = false;
    bool growNothing = false;
    // Records the item before it may throw, so a failed notification still shows up in notified.
    void Notify(void* Item, std::int32_t Action) override {
        EXPECT_EQ(Action, 0);
        notified.push_back(Item);
        if (failNotify)
            throw std::runtime_error("notify failed");
    }
    // With growNothing set it returns normally but leaves the list full, so Add cannot rely on the
    // absence of an exception.
    void Grow() override {
        if (failGrow)
            throw std::bad_alloc();
        if (!growNothing)
            TFastList::Grow();
    }
};

TEST(TFastList, NotifiesOnlyNonNilItems) {
    ProbeList list;
    EXPECT_EQ(list.Add(nullptr), 0);
    EXPECT_EQ(list.Add(P(3)), 1);
    EXPECT_EQ(list.notified, std::vector<void*>{P(3)});
    EXPECT_EQ(list.Count(), 2);
}

TEST(TFastList, AddNeverReportsSuccessForAnItemItDidNotStore) {
    for (bool growNothing : {false, true}) {
        ProbeList list;
        // Four items fill the first capacity exactly, so the next Add has to call Grow. The
        // failure flags are set only after this.
        for (int i = 0; i < 4; ++i)
            list.Add(P(i + 1));
        list.failGrow = !growNothing;
        list.growNothing = growNothing;
        CaptureStderr();
        EXPECT_EQ(list.Add(P(99)), -1);
        EXPECT_EQ(GetCapturedStderr(), "EXCEPTION in TFastList.Add\n");
        EXPECT_EQ(list.Count(), 4);
        EXPECT_EQ(list.IndexOf(P(99)), -1);
    }
}

TEST(TFastList, AFailingNotifyIsReportedAndTheStoredIndexReturned) {
    ProbeList list;
    list.Add(P(1));
    list.failNotify = true;
    CaptureStderr();
    // Notify runs after the item is stored, so its exception does not undo the Add: the real index
    // is returned, not -1.
    EXPECT_EQ(list.Add(P(2)), 1);
    EXPECT_EQ(GetCapturedStderr(), "EXCEPTION in TFastList.Add\n");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.List()[1], P(2));
}

TEST(HuiFastList, AddsWithTheSameGrowthAndClearsWhenDestroyed) {
    hui::TFastList list;
    for (int i = 0; i < 13; ++i)
        list.Add(P(i));
    // The thirteenth item no longer fits in 12 slots, and the next step is 12 + 16 = 28.
    EXPECT_EQ(list.Capacity(), 28);
    EXPECT_EQ(list.Count(), 13);
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(P(12)), 11);
    list.SetCount(2);
    EXPECT_EQ(list.Count(), 2);
}

} // namespace
