#pragma once

#include <QRect>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace sw::test {

// How much of a title bar a user must see to find the window and click it.
inline constexpr int kTitleBarSeen = 100;

// A window as it lies among others: the whole window and its title bar.
struct StackedWindow {
    QRect Whole;
    QRect TitleBar;
};

// The widest stretch of the title bar of Windows[Index] that lies inside Area and that none of the
// windows above it covers, in pixels. Windows are in their stacking order, the lowest first.
inline int TitleBarInSight(const std::vector<StackedWindow>& windows, size_t index, const QRect& area) {
    const QRect bar = windows[index].TitleBar.intersected(area);
    if (bar.isEmpty()) {
        return 0;
    }
    std::vector<std::pair<int, int>> covered;
    for (size_t above = index + 1; above < windows.size(); ++above) {
        const QRect over = windows[above].Whole.intersected(bar);
        if (!over.isEmpty()) {
            covered.emplace_back(over.left(), over.right() + 1);
        }
    }
    std::sort(covered.begin(), covered.end());
    int from = bar.left();
    int widest = 0;
    for (const auto& [left, right] : covered) {
        widest = std::max(widest, left - from);
        from = std::max(from, right);
    }
    return std::max(widest, bar.right() + 1 - from);
}

// The windows (numbered from 1) from First on whose title bar shows less than kTitleBarSeen pixels.
inline std::vector<int> TitleBarsOutOfSight(const std::vector<StackedWindow>& windows, const QRect& area,
                                            size_t first = 0) {
    std::vector<int> hidden;
    for (size_t i = first; i < windows.size(); ++i) {
        if (TitleBarInSight(windows, i, area) < kTitleBarSeen) {
            hidden.push_back(int(i + 1));
        }
    }
    return hidden;
}

} // namespace sw::test
