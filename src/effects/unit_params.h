#pragma once

#include <array>
#include <cstdint>
#include <span>

class TDSPBasePlugin;

// The themed controls the units place (the editor's control kinds).
enum : int32_t {
    kNoControl = -1,
    kKnob = 1,
    kChoiceField = 25, // a value field whose click offers the choices
};

// The editor panels of a unit: the body and the title panel come first, then the unit's own in
// the order the unit adds them.
enum : int32_t { kUnitPanel = 2, kSecondPanel = 3 };

// One row of a unit's parameter table: the descriptor and the control that shows it.
struct TUnitParam {
    int32_t Index;
    const char* Name;
    int16_t DisplayKind;
    int32_t Min;
    int32_t Max;
    int32_t Default;
    uint8_t Flags;
    const char* Hint;
    int32_t Control;
    int32_t Panel;
    int32_t Top;
    int32_t Left;
    const char* Caption;
    int32_t StyleBits;
};

// The rows of A followed by those of B, as one table.
template <std::size_t N, std::size_t M>
constexpr std::array<TUnitParam, N + M> JoinRows(const std::array<TUnitParam, N>& A,
                                                 const std::array<TUnitParam, M>& B) {
    std::array<TUnitParam, N + M> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        rows[i] = A[i];
    }
    for (std::size_t i = 0; i < M; ++i) {
        rows[N + i] = B[i];
    }
    return rows;
}
template <std::size_t N, std::size_t M>
constexpr std::array<TUnitParam, N + M> JoinRows(const TUnitParam (&A)[N],
                                                 const std::array<TUnitParam, M>& B) {
    return JoinRows(std::to_array(A), B);
}

// Fills the descriptors of the rows (style index 1 for every control).
void SetUnitParams(TDSPBasePlugin& Plugin, std::span<const TUnitParam> Rows);
