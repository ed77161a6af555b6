/*
 * Hands out sample tables by index, building each on first request and caching it. A request
 * settles the index and length, then returns the published pointer without locking if there is
 * one. Otherwise it takes that entry's own mutex, generates the samples by index range, normalises
 * them unless the index is exempt, and publishes the pointer last. The release store pairs with
 * the acquire loads, so a thread that sees a pointer also sees finished samples. Freeing leaves
 * pointers handed out earlier dangling.
 */
#include "dsp/wave_tables.h"

#include "dsp/wave_table_formulas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

struct TableEntry {
    // Taken only to generate or free the table, never to read it.
    std::mutex generating;
    std::atomic<const double*> data{nullptr};
    std::unique_ptr<double[]> memory;
};

TableEntry gTables[WaveTableCount];

bool Within(int32_t index, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), index) != list.end();
}

} // namespace

int32_t WaveTableLength(int32_t index) {
    if (Within(index, {28, 29, 31, 42, 43, 44}))
        return 16000;
    if (Within(index, {93, 94, 95, 100, 103, 106, 107, 108, 109}))
        return 32768;
    if (Within(index, {96, 97, 98, 99, 101, 102}))
        return 49152;
    if (index == 104 || (index >= 110 && index <= 119))
        return 65536;
    if (index == 105)
        return 66048;
    return 256;
}

void GenerateWaveTable(int32_t index, double* v, int32_t n) {
    if (index <= 48)
        GeneratePlainTable(index, v, n);
    else if (index <= 92)
        GenerateShapedTable(index, v, n);
    else
        GenerateLongTable(index, v, n);
    // Tables 0, 1 and 87 keep the level their generator gives them; scaling 87 to a peak of 1
    // would cancel its final factor of 1.3.
    if (index != 0 && index != 1 && index != 87)
        NormalizeWave(v, n);
}

const double* GetWaveTable(int32_t index, int32_t& length) {
    if (index < 0 || index >= WaveTableCount)
        index = 6;
    length = WaveTableLength(index);
    TableEntry& entry = gTables[index];
    if (const double* table = entry.data.load(std::memory_order_acquire))
        return table;
    std::lock_guard lock(entry.generating);
    // A thread that waited while another built the table must find it here, or it would replace
    // memory already being read. Relaxed is enough because the mutex orders the two.
    if (const double* table = entry.data.load(std::memory_order_relaxed))
        return table;
    // The array starts zeroed and the generators write only the first length values, which leaves
    // the guard at zero.
    entry.memory = std::make_unique<double[]>(static_cast<size_t>(length) + WaveTableGuard);
    GenerateWaveTable(index, entry.memory.get(), length);
    entry.data.store(entry.memory.get(), std::memory_order_release);
    return entry.memory.get();
}

bool WaveTableGenerated(int32_t index) {
    return index >= 0 && index < WaveTableCount && gTables[index].data.load(std::memory_order_acquire);
}

void FreeWaveTables() {
    for (TableEntry& entry : gTables) {
        std::lock_guard lock(entry.generating);
        entry.data.store(nullptr, std::memory_order_release);
        entry.memory.reset();
    }
}

void NormalizeWave(double* buffer, int32_t n) {
    double peak = 0.0;
    for (int32_t i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(buffer[i]));
    if (peak <= 0)
        return;
    const double scale = 1.0 / peak;
    for (int32_t i = 0; i < n; ++i)
        buffer[i] *= scale;
}

void InitDSPWaves() {
    int32_t length;
    GetWaveTable(1, length);
}
