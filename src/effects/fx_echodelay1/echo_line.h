#pragma once

#include <cstddef>
#include <memory>

namespace FXEchoDelay1 {

// One channel of an echo line: a fixed number of doubles that start at zero. The longest lines
// take gigabytes, so a new line takes its zeros from the kernel's fresh pages instead of writing
// them; storage comes from operator new, so that running out of memory throws std::bad_alloc.
class TEchoLine {
public:
    TEchoLine() = default;
    // Count zeros; throws std::bad_alloc when memory cannot hold them.
    explicit TEchoLine(std::size_t Count);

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

} // namespace FXEchoDelay1
