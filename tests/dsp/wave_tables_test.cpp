/*
 * Compares generated wave tables with golden values and checks how the registry hands them out.
 * GetWaveTable returns a table's samples and writes its length through the second argument; tables
 * are shared between callers, and WaveTableGenerated tells whether one exists yet. The fixture
 * clears the registry around each test, so a table is built afresh when a test first asks for it.
 */
#include "dsp/wave_tables.h"
#include "golden_file.h"
#include "platform/random.h"
#include "wave_table_fixture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The seed make_wave_golden.py gives the generator before each table drawn from it.
constexpr uint64_t kTableSeed = 0x5741564554424C;

// These tables draw from the random generator, so they match the golden values only when it is
// seeded just before they are generated.
bool DrawsRandomNumbers(int32_t index) {
    return index == 28 || index == 29 || index == 31 || index == 43 || index == 44;
}

double Peak(const double* table, int32_t length) {
    double peak = 0;
    for (int32_t i = 0; i < length; ++i)
        peak = std::max(peak, std::abs(table[i]));
    return peak;
}

TEST_F(WaveTableTest, EveryTableFollowsItsFormula) {
    std::ifstream golden = OpenGoldenFile("wave_tables.txt");
    ASSERT_TRUE(golden) << "golden/wave_tables.txt";
    std::string line;
    std::getline(golden, line);
    int tables = 0;
    while (std::getline(golden, line)) {
        std::istringstream header(line);
        std::string word;
        int32_t index, length, points;
        ASSERT_TRUE(header >> word >> index >> length >> points) << line;
        if (DrawsRandomNumbers(index))
            RandomSeed(kTableSeed);
        int32_t actualLength = 0;
        const double* table = GetWaveTable(index, actualLength);
        ASSERT_EQ(actualLength, length) << "table " << index;
        int mismatches = 0;
        for (int k = 0; k < points; ++k) {
            int32_t position;
            double expected;
            golden >> position >> expected;
            // The count rises only for a value off by more than 1e-12, and just the first three in
            // a table are reported.
            if (std::abs(table[position] - expected) > 1e-12 && ++mismatches <= 3)
                ADD_FAILURE() << "table " << index << " at " << position << ": " << table[position]
                              << " instead of " << expected;
        }
        // Extraction with >> stops before the line end; this consumes it so that the next getline
        // reads a header.
        std::getline(golden, line);
        for (int32_t k = length; k < length + WaveTableGuard; ++k)
            ASSERT_EQ(table[k], 0.0) << "guard of table " << index;
        ++tables;
    }
    // The golden file must cover the whole registry; one cut short between tables fails here.
    EXPECT_EQ(tables, WaveTableCount);
}

TEST_F(WaveTableTest, NormalisedTablesPeakAtOne) {
    for (int32_t index = 0; index < WaveTableCount; ++index) {
        if (index == 0 || index == 1 || index == 87)
            continue;
        int32_t length;
        const double* table = GetWaveTable(index, length);
        EXPECT_NEAR(Peak(table, length), 1.0, std::numeric_limits<double>::epsilon()) << "table " << index;
    }
}

TEST_F(WaveTableTest, SawAndSquareCornerSamples) {
    int32_t length;
    const double* saw = GetWaveTable(0, length);
    EXPECT_EQ(saw[0], 0.0);
    EXPECT_EQ(saw[128], 1.0);
    // The saw climbs 2/256 a sample, so 128 steps lead from 0 to 1; sample 129 has wrapped to one
    // step above -1, which is -0.9921875.
    EXPECT_EQ(saw[129], -1 + 2.0 / 256);
    EXPECT_EQ(saw[256], 0.0);
    const double* square = GetWaveTable(5, length);
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(square[i], i < 128 ? 1.0 : -1.0) << i;
}

TEST_F(WaveTableTest, IndexOutsideTheRegistryGivesTheSine) {
    int32_t sineLength, length;
    const double* sine = GetWaveTable(6, sineLength);
    // Equal pointers show that the fallback is table 6 itself, not a copy.
    EXPECT_EQ(GetWaveTable(-1, length), sine);
    EXPECT_EQ(length, 256);
    EXPECT_EQ(GetWaveTable(120, length), sine);
    EXPECT_EQ(length, 256);
    EXPECT_EQ(GetWaveTable(6, length), sine);
    EXPECT_FALSE(WaveTableGenerated(7));
    EXPECT_FALSE(WaveTableGenerated(120));
}

TEST_F(WaveTableTest, NormalizeWaveScalesToOneAndLeavesSilence) {
    std::vector<double> wave = {0.25, -0.5, 0.125};
    // The largest magnitude is 0.5, from a negative sample, so everything is doubled and the signs
    // are kept.
    NormalizeWave(wave.data(), 3);
    EXPECT_EQ(wave, (std::vector<double>{0.5, -1.0, 0.25}));
    std::vector<double> silence(4, 0.0);
    NormalizeWave(silence.data(), 4);
    EXPECT_EQ(silence, std::vector<double>(4, 0.0));
}

// Many threads ask for the same new table at the same moment: it is generated once and every
// thread gets the one table.
TEST_F(WaveTableTest, ConcurrentRequestsShareOneTable) {
    constexpr int kThreads = 6;
    std::atomic<int> ready{0};
    std::vector<const double*> tables(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread counts itself in and waits until all six have arrived, so that their
            // requests overlap. Each writes its own slot of a vector sized beforehand, so the
            // writes need no lock.
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            int32_t length;
            tables[t] = GetWaveTable(105, length);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const double* table : tables)
        EXPECT_EQ(table, tables[0]);
    EXPECT_TRUE(WaveTableGenerated(105));
}

TEST_F(WaveTableTest, StartUpStepBuildsTheFirstCurveAndFreeingForgetsAll) {
    InitDSPWaves();
    EXPECT_TRUE(WaveTableGenerated(1));
    FreeWaveTables();
    EXPECT_FALSE(WaveTableGenerated(1));
}

} // namespace
