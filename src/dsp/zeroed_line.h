#pragma once

#include <cstddef>
#include <memory>

// The storage of a delay line: a fixed number of doubles that start at zero. Long lines take
// megabytes to gigabytes of which a short delay uses a little, so the line takes its zeros from
// the kernel's fresh pages instead of writing them, and a page costs nothing until it is used;
// storage comes from operator new, so that running out of memory throws std::bad_alloc.
class TZeroedLine {
public:
    TZeroedLine() = default;
    // Count zeros; throws std::bad_alloc when memory cannot hold them.
    explicit TZeroedLine(std::size_t Count);

    // Every value back to zero, the whole pages handed back to the kernel as for a new line.
    void Clear();

    double* data() { return fValues.get(); }
    const double* data() const { return fValues.get(); }
    std::size_t size() const { return fSize; }
    double* begin() { return data(); }
    double* end() { return data() + fSize; }
    const double* begin() const { return data(); }
    const double* end() const { return data() + fSize; }
    double& operator[](std::size_t Index) { return fValues[Index]; }
    double operator[](std::size_t Index) const { return fValues[Index]; }

private:
    std::unique_ptr<double[]> fValues;
    std::size_t fSize = 0;
};
