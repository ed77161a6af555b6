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

// Every place of the cascade in a non-empty Area, in the order windows take them.
//
// Within a run each window lies a step below the one before, so a title bar no higher than a step
// stays whole in sight. A window of a later run lies right of the whole run before it by
// kTitleBarInSight: it can cover the title bars of that run from there on only. A later pass lies
// a whole step right of the one before it and less than the distance between two runs, so that no
// two places are less than a step apart.
std::vector<QRect> PlacesInArea(const QRect& Area, QPoint First, QSize Wanted) {
    const QSize size = Wanted.boundedTo(Area.size()).expandedTo(QSize(1, 1));
    const QSize least = (size / 2).expandedTo(QSize(1, 1));
    // The lowest and rightmost top left corner at which a window of the least size still fits.
    const QPoint last = Area.bottomRight() - QPoint(least.width() - 1, least.height() - 1);
    const QPoint start(std::clamp(First.x(), Area.left(), last.x()),
                       std::clamp(First.y(), Area.top(), last.y()));
    const QSize room(Area.right() + 1 - start.x(), Area.bottom() + 1 - start.y());
    // A run is steps + 1 windows long.
    const int steps = std::min({std::min(room.width(), room.height()) / (3 * kCascadeStep),
                                (room.height() - least.height()) / kCascadeStep,
                                (room.width() - least.width()) / kCascadeStep});
    const int runToRun = steps * kCascadeStep + kTitleBarInSight;
    const int height = std::min(size.height(), room.height() - steps * kCascadeStep);
    int width = size.width();
    std::vector<QRect> places;
    for (int pass = 0; pass * kCascadeStep < runToRun; ++pass) {
        for (int run = 0;; ++run) {
            const int left = run * runToRun + pass * kCascadeStep;
            const int fits = std::min(width, room.width() - left - steps * kCascadeStep);
            if (fits < least.width()) {
                break;
            }
            width = fits;
            for (int k = 0; k <= steps; ++k) {
                places.emplace_back(start + QPoint(left + k * kCascadeStep, k * kCascadeStep),
                                    QSize(width, height));
            }
        }
    }
    return places;
}

} // namespace

QRect NewWindowPlace(const QRect& Area, QPoint First, QSize Wanted, const std::vector<QPoint>& Taken) {
    if (Area.isEmpty()) {
        QPoint place = First;
        while (NearCount(place, Taken) > 0) {
            place += QPoint(kCascadeStep, kCascadeStep);
        }
        return {place, Wanted.expandedTo(QSize(1, 1))};
    }
    const std::vector<QRect> places = PlacesInArea(Area, First, Wanted);
    QRect best = places.front();
    int bestCount = INT_MAX;
    for (const QRect& place : places) {
        const int count = NearCount(place.topLeft(), Taken);
        if (count < bestCount) {
            best = place;
            bestCount = count;
            if (count == 0) {
                break;
            }
        }
    }
    return best;
}

std::vector<QRect> CascadePlaces(const QRect& Area, QPoint First, QSize Wanted, int Count) {
    std::vector<QRect> places;
    std::vector<QPoint> taken;
    for (int i = 0; i < Count; ++i) {
        places.push_back(NewWindowPlace(Area, First, Wanted, taken));
        taken.push_back(places.back().topLeft());
    }
    return places;
}
