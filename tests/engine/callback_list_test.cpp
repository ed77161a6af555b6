/*
 * Checks how callback lists hand out ids, refuse duplicates, keep their calling order and count
 * disables for each client. The tests build the lists directly, with no engine or driver behind
 * them. Record notes its calls in gCalls, which outlives a single test, so a test that reads it
 * clears it first.
 */
#include "engine/audio_callbacks.h"
#include "engine/callback_list.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

std::vector<std::pair<void*, void*>> gCalls;

void Record(const TSPCallbackParams& params) {
    gCalls.emplace_back(params.UserData, params.Argument);
}

// Needed for its address alone: with the same user data as Record it makes a different key, so it
// gets an entry of its own.
void Other(const TSPCallbackParams&) {}

TEST(CallbackList, IdsAreUniqueAndInTheirRange) {
    TSPCallbackList list;
    std::vector<int> owners(500);
    std::set<int32_t> ids;
    for (int& owner : owners) {
        const int32_t id = list.Register(1, &Record, &owner);
        EXPECT_GE(id, 10);
        EXPECT_LE(id, 65009);
        ids.insert(id);
    }
    // A set drops repeats, so equal sizes prove that no two of the 500 ids were the same.
    EXPECT_EQ(ids.size(), owners.size());
    EXPECT_EQ(list.Count(), 500);
}

TEST(CallbackList, TheSameCallbackAndUserDataRegisterOnceWhateverTheClient) {
    TSPCallbackList list;
    int a = 0, b = 0;
    const int32_t first = list.Register(1, &Record, &a);
    EXPECT_EQ(list.Register(2, &Record, &a), first);
    EXPECT_EQ(list.Count(), 1);
    const int32_t second = list.Register(1, &Record, &b);
    const int32_t third = list.Register(1, &Other, &a);
    EXPECT_NE(second, first);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(list.Count(), 3);
}

TEST(CallbackList, UnregisterRemovesOneEntryKeepingTheOrderAndAnswersOneForAnUnknownId) {
    TSPCallbackList list;
    int a = 0, b = 0, c = 0;
    list.Register(1, &Record, &a);
    const int32_t middle = list.Register(1, &Record, &b);
    list.Register(1, &Record, &c);
    EXPECT_EQ(list.Unregister(middle), 0);
    // The id is gone after the first removal, so the second one answers 1 and must leave the
    // entries of a and c alone.
    EXPECT_EQ(list.Unregister(middle), 1);
    gCalls.clear();
    int argument = 0;
    list.CallAll(&argument);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0], (std::pair<void*, void*>(&a, &argument)));
    EXPECT_EQ(gCalls[1], (std::pair<void*, void*>(&c, &argument)));
}

TEST(CallbackList, DisableAndEnableCountOnlyTheClientsEntries) {
    TSPAudioCallbacks list;
    int a = 0, b = 0;
    list.Register(7, &Record, &a);
    list.Register(8, &Record, &b);
    list.DisableClient(7);
    // Disables add up: two less one enable leave client 7 at 1, and client 8 stays at 0.
    list.DisableClient(7);
    list.EnableClient(7);
    const auto entries = list.Entries();
    EXPECT_EQ(entries[0].DisableCount, 1);
    EXPECT_EQ(entries[1].DisableCount, 0);
}

TEST(CallbackList, DestinationsGetEveryBlockWhateverTheDisableCount) {
    TSPAudioDestinations list;
    int a = 0;
    list.Register(7, &Record, &a);
    list.DisableClient(7);
    gCalls.clear();
    TSPAudioBlock block;
    list.CallAll(&block);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].second, &block);
}

} // namespace
