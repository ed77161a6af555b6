#include "dsp/filters/rational_peak.h"

#include <numbers>

namespace {

using TComplex = std::complex<double>;

constexpr int kGrid = 512;

// The offset z - 1 of z = e^jw, whole also where w is tiny: cos w - 1 = -2 sin^2 (w / 2), and
// sin w = 2 sin (w / 2) cos (w / 2).
TComplex OffsetAt(double w) {
    const double sine = std::sin(0.5 * w), cosine = std::cos(0.5 * w);
    return {-2.0 * sine * sine, 2.0 * sine * cosine};
}

// The most roots PolesInside finds: a ladder's polynomial has ten coefficients at most.
constexpr std::size_t kMostRoots = 16;

// A polynomial's value and slope at X by Horner's rule.
struct THorner {
    TComplex Value;
    TComplex Slope;
};

THorner Horner(const double* c, std::size_t Degree, TComplex X) {
    THorner h{c[Degree], 0.0};
    for (std::size_t k = Degree; k-- > 0;) {
        h.Slope = h.Slope * X + h.Value;
        h.Value = h.Value * X + c[k];
    }
    return h;
}

// Starting points for the roots, on circles whose radii the upper hull of the points
// (k, log |c_k|) gives, as many on each as its edge is long: roots that lie at very different
// scales (a cluster near s = 0 beside poles far out) each start near their own scale.
void StartingPoints(const double* c, std::size_t Degree, TComplex* Roots) {
    std::array<std::size_t, kMostRoots + 1> hull{};
    std::size_t size = 0;
    auto height = [c](std::size_t k) { return std::log(std::abs(c[k])); };
    for (std::size_t k = 0; k <= Degree; ++k) {
        if (c[k] == 0.0) {
            continue;
        }
        // Drop the last vertex while it lies on or under the line from the one before it to k.
        while (size >= 2) {
            const std::size_t a = hull[size - 2], b = hull[size - 1];
            const double across = (height(b) - height(a)) * static_cast<double>(k - a) -
                                  (height(k) - height(a)) * static_cast<double>(b - a);
            if (across > 0) {
                break;
            }
            --size;
        }
        hull[size++] = k;
    }
    std::size_t next = 0;
    for (std::size_t edge = 0; edge + 1 < size; ++edge) {
        const std::size_t count = hull[edge + 1] - hull[edge];
        const double radius =
            std::pow(std::abs(c[hull[edge]] / c[hull[edge + 1]]), 1.0 / static_cast<double>(count));
        for (std::size_t m = 0; m < count; ++m) {
            const double angle = 2.0 * std::numbers::pi *
                                     (static_cast<double>(m) / static_cast<double>(count) +
                                      static_cast<double>(next) / static_cast<double>(Degree)) +
                                 0.4;
            Roots[next++] = std::polar(radius, angle);
        }
    }
}

// Whether the Counts[Group] roots round Centres[Group] lie surely in the left half plane: by
// Rouche's theorem, on a circle round it that lies there and apart from the other groups' circles
// where the term of that power in the polynomial's Taylor series at the centre outweighs all the
// others, each taken at its largest with rounding, exactly that many roots lie within.
bool GroupInside(const double* c, std::size_t Degree, const std::array<TComplex, kMostRoots>& Centres,
                 const std::array<std::size_t, kMostRoots>& Counts, std::size_t Group) {
    const TComplex centre = Centres[Group];
    const std::size_t m = Counts[Group];
    double room = -centre.real();
    for (std::size_t g = 0; g < Degree; ++g) {
        if (g != Group && Counts[g] > 0) {
            room = std::min(room, 0.45 * std::abs(Centres[g] - centre));
        }
    }
    if (!(room > 0.0)) {
        return false;
    }
    // The Taylor coefficients by repeated synthetic division, beside the same for the sizes,
    // which bound their rounding.
    std::array<TComplex, kMostRoots + 1> taylor{};
    std::array<double, kMostRoots + 1> size{};
    const double distance = std::abs(centre);
    for (std::size_t k = 0; k <= Degree; ++k) {
        taylor[k] = c[k];
        size[k] = std::abs(c[k]);
    }
    for (std::size_t k = 0; k < Degree; ++k) {
        for (std::size_t j = Degree; j-- > k;) {
            taylor[j] += centre * taylor[j + 1];
            size[j] += distance * size[j + 1];
        }
    }
    const double rounding = 16.0 * static_cast<double>(Degree + 1) * std::numeric_limits<double>::epsilon();
    for (double radius = 0.9 * room; radius > 1e-9 * room; radius *= 0.5) {
        double others = 0.0, power = 1.0, own = 0.0;
        for (std::size_t k = 0; k <= Degree; ++k) {
            if (k == m) {
                own = (std::abs(taylor[k]) - rounding * size[k]) * power;
            } else {
                others += (std::abs(taylor[k]) + rounding * size[k]) * power;
            }
            power *= radius;
        }
        if (own > others) {
            return true;
        }
    }
    return false;
}

// Whether the roots lie surely in the left half plane, their Estimates taken in groups of those
// that lie within Apart of one another, relative to their size.
bool GroupsInside(const double* c, std::size_t Degree, const std::array<TComplex, kMostRoots>& Estimates,
                  double Apart) {
    std::array<std::size_t, kMostRoots> group{};
    for (std::size_t i = 0; i < Degree; ++i) {
        group[i] = i;
        for (std::size_t j = 0; j < i; ++j) {
            const double reach = Apart * Apart * std::max(std::norm(Estimates[i]), std::norm(Estimates[j]));
            if (std::norm(Estimates[i] - Estimates[j]) <= reach) {
                const std::size_t from = group[i], to = group[j];
                for (std::size_t l = 0; l <= i; ++l) {
                    group[l] = group[l] == from ? to : group[l];
                }
            }
        }
    }
    std::array<TComplex, kMostRoots> centres{};
    std::array<std::size_t, kMostRoots> counts{};
    for (std::size_t i = 0; i < Degree; ++i) {
        centres[group[i]] += Estimates[i];
        ++counts[group[i]];
    }
    for (std::size_t g = 0; g < Degree; ++g) {
        if (counts[g] > 0) {
            centres[g] /= static_cast<double>(counts[g]);
        }
    }
    for (std::size_t g = 0; g < Degree; ++g) {
        if (counts[g] > 0 && !GroupInside(c, Degree, centres, counts, g)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PolesInside(const double* Coefficients, std::size_t Count) {
    const double* c = Coefficients;
    const std::size_t degree = Count - 1;
    // A root at s = 0 is a pole at z = 1; a degree short of the length leaves one at z = -1.
    if (Count < 2 || degree > kMostRoots || !(c[0] != 0.0) || !(c[degree] != 0.0)) {
        return false;
    }
    std::array<TComplex, kMostRoots> roots{};
    StartingPoints(c, degree, roots.data());
    // Aberth's steps: Newton's, each root kept off the others. A root whose step has fallen to
    // rounding stays; the estimates of a multiple root only wander within rounding, and are
    // left where the steps end.
    std::array<bool, kMostRoots> settled{};
    for (int step = 0; step < 40; ++step) {
        bool moved = false;
        for (std::size_t i = 0; i < degree; ++i) {
            if (settled[i]) {
                continue;
            }
            const THorner h = Horner(c, degree, roots[i]);
            if (h.Value == 0.0) {
                settled[i] = true;
                continue;
            }
            const TComplex ratio = h.Value / h.Slope;
            TComplex repel = 0.0;
            for (std::size_t j = 0; j < degree; ++j) {
                if (j != i) {
                    repel += 1.0 / (roots[i] - roots[j]);
                }
            }
            const TComplex correction = ratio / (1.0 - ratio * repel);
            if (!std::isfinite(correction.real()) || !std::isfinite(correction.imag())) {
                return false;
            }
            roots[i] -= correction;
            settled[i] = std::norm(correction) <= 1e-24 * std::norm(roots[i]);
            moved = moved || !settled[i];
        }
        if (!moved) {
            break;
        }
    }
    // A root that is double or more, as a ladder's stages have without feedback, leaves a close
    // group of estimates that wander within rounding: the estimates within Apart of one another
    // are taken as one group each, closer first.
    for (const double apart : {1e-2, 1e-1}) {
        if (GroupsInside(c, degree, roots, apart)) {
            return true;
        }
    }
    return false;
}

double LargestGain(TResponseRef Response, double Lowest) {
    auto gainAt = [&Response](double w) { return std::abs(Response(OffsetAt(w))); };
    // The grid's frequencies, from Lowest of the Nyquist frequency up by a ratio, with 0 Hz first.
    std::array<double, kGrid + 1> w{};
    std::array<double, kGrid + 1> gain{};
    const double ratio = std::pow(Lowest, -1.0 / (kGrid - 1));
    w[kGrid] = std::numbers::pi;
    for (int i = kGrid - 1; i >= 1; --i)
        w[i] = w[i + 1] / ratio;
    for (int i = 0; i <= kGrid; ++i)
        gain[i] = gainAt(w[i]);
    double best = *std::max_element(gain.begin(), gain.end());
    // Each peak of the grid lies within its neighbours; a golden-section search closes in on it.
    // A plateau, level to rounding with its neighbours (a high-pass far above its cutoff), holds
    // none: a resonance between them would lift one of them well above rounding.
    constexpr double kInvPhi = 0.6180339887498949;
    for (int i = 1; i < kGrid; ++i) {
        if (!(gain[i] >= gain[i - 1] && gain[i] >= gain[i + 1] &&
              gain[i] - std::min(gain[i - 1], gain[i + 1]) > 1e-14 * gain[i]))
            continue;
        double low = w[i - 1], high = w[i + 1];
        double x1 = high - kInvPhi * (high - low), x2 = low + kInvPhi * (high - low);
        double g1 = gainAt(x1), g2 = gainAt(x2);
        for (int step = 0; step < 80 && high - low > 1e-13 * high; ++step) {
            if (g1 >= g2) {
                high = x2;
                x2 = x1;
                g2 = g1;
                x1 = high - kInvPhi * (high - low);
                g1 = gainAt(x1);
            } else {
                low = x1;
                x1 = x2;
                g1 = g2;
                x2 = low + kInvPhi * (high - low);
                g2 = gainAt(x2);
            }
        }
        best = std::max({best, g1, g2});
    }
    return best;
}
