#include "shims/editor_cascade.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// How many of the places lie less than a step from Place both across and down.
int NearCount(QPoint Place, const std::vector<QPoint>& Taken) {
    return int(std::count_if(Taken.begin(), Taken.end(), [Place](QPoint taken) {
        return std::abs(taken.x() - Place.x()) < kCascadeStep &&
               std::abs(taken.y() - Place.y()) < kCascadeStep;
    }));
}

} // namespace

QRect NewWindowPlace(const QRect& Area, QPoint First, QSize Wanted, const std::vector<QPoint>& Taken) {
    const QRect room = Area.isEmpty() ? QRect(First, QSize(INT_MAX / 2, INT_MAX / 2)) : Area;
    const QSize size = Wanted.boundedTo(room.size()).expandedTo(QSize(1, 1));
    const QSize least = (size / 2).expandedTo(QSize(1, 1));
    // The lowest and rightmost top left corner at which a window of the least size still fits.
    const QPoint last = room.bottomRight() - QPoint(least.width() - 1, least.height() - 1);
    const QPoint start(std::clamp(First.x(), room.left(), last.x()),
                       std::clamp(First.y(), room.top(), last.y()));
    QPoint best = start;
    int bestCount = INT_MAX;
    for (int run = 0; start.x() + run * kCascadeStep <= last.x() && bestCount > 0; ++run) {
        for (int k = 0;
             start.x() + (run + k) * kCascadeStep <= last.x() && start.y() + k * kCascadeStep <= last.y();
             ++k) {
            const QPoint place = start + QPoint((run + k) * kCascadeStep, k * kCascadeStep);
            const int count = NearCount(place, Taken);
            if (count < bestCount) {
                best = place;
                bestCount = count;
                if (count == 0) {
                    break;
                }
            }
        }
    }
    const QPoint end = room.bottomRight() + QPoint(1, 1);
    return {best, size.boundedTo(QSize(end.x() - best.x(), end.y() - best.y()))};
}
