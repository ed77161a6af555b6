/*
 * Checks a seeded generator and the shared one behind RandomSeed, RandomDouble and RandomInt.
 * Equal seeds must repeat a sequence, draws must spread evenly over [0, 1) and over integer
 * ranges, and threads drawing from the shared generator must not get the same value. Apart from
 * the clock test, seeds are fixed, so the numbers drawn repeat from run to run.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(RandomGenerator, SameSeedSameSequenceOtherSeedOtherSequence) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint64_t x = a.NextBits();
        EXPECT_EQ(x, b.NextBits());
        differs |= x != c.NextBits();
    }
    EXPECT_TRUE(differs);
    a.Seed(7);
    b.Seed(7);
    EXPECT_EQ(a.NextDouble(), b.NextDouble());
}

TEST(RandomGenerator, SequenceIsFixedAcrossBuilds) {
    // Generated tables depend on this sequence: it must never change silently.
    RandomGenerator random(0);
    EXPECT_EQ(random.NextBits(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(random.NextBits(), 0x6E789E6AA1B965F4ULL);
}

TEST(RandomGenerator, UniformInUnitIntervalAndRange) {
    RandomGenerator random(1);
    constexpr int kDraws = 200000;
    double sum = 0, min = 1, max = 0;
    int buckets[10] = {};
    for (int i = 0; i < kDraws; ++i) {
        const double r = random.NextDouble();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        sum += r;
        min = std::min(min, r);
        max = std::max(max, r);
        // A draw below 1 keeps the index within 0 to 9; 0.73, for example, counts in bucket 7.
        ++buckets[static_cast<int>(r * 10)];
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
    EXPECT_LT(min, 0.001);
    EXPECT_GT(max, 0.999);
    // Each bucket expects 20000 of the 200000 draws, give or take 2000.
    for (int count : buckets)
        EXPECT_NEAR(count, kDraws / 10, kDraws / 100);

    std::set<int32_t> seen;
    for (int i = 0; i < 10000; ++i) {
        const int32_t n = random.NextInt(7);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 7);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 7u);
    // The bound is exclusive, and a bound of zero or less gives 0 instead of failing.
    EXPECT_EQ(random.NextInt(0), 0);
    EXPECT_EQ(random.NextInt(-5), 0);
    EXPECT_EQ(random.NextInt(1), 0);
}

TEST(SharedRandom, SeedingRepeatsTheSequence) {
    RandomSeed(99);
    const double first = RandomDouble();
    const int32_t second = RandomInt(1000);
    RandomSeed(99);
    EXPECT_EQ(RandomDouble(), first);
    EXPECT_EQ(RandomInt(1000), second);
    // The shared generator follows the same arithmetic as a private one.
    RandomGenerator same(99);
    EXPECT_EQ(same.NextDouble(), first);
}

TEST(SharedRandom, ThreadsNeverDrawTheSameValue) {
    RandomSeed(5);
    constexpr int kThreads = 8, kDraws = 20000;
    std::vector<std::vector<double>> draws(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&draws, t] {
            // Each thread fills its own vector, so only the generator is shared; a racing update
            // could repeat a value and leave fewer than 160000 in the set.
            for (int i = 0; i < kDraws; ++i)
                draws[t].push_back(RandomDouble());
        });
    for (auto& thread : threads)
        thread.join();
    std::set<double> all;
    for (const auto& d : draws)
        all.insert(d.begin(), d.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kDraws));
}

TEST(SharedRandom, ClockSeedsDiffer) {
    RandomSeedFromClock();
    const double a = RandomDouble();
    // The pause lets the clock move on, so that the two seeds differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    RandomSeedFromClock();
    EXPECT_NE(RandomDouble(), a);
}

} // namespace
