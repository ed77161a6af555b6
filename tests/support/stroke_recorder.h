#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "document/wave_drawing.h"

// One line as drawn: from (x0, y0) towards (x1, y1), the end point itself not painted.
struct TStroke {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const TStroke&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TStroke& s) {
    return out << "(" << s.x0 << "," << s.y0 << ")->(" << s.x1 << "," << s.y1 << ")";
}

// A canvas that keeps the lines drawn on it.
class TStrokeRecorder : public TLineCanvas {
public:
    void MoveTo(int32_t x, int32_t y) override {
        x_ = x;
        y_ = y;
    }
    void LineTo(int32_t x, int32_t y) override {
        strokes.push_back({x_, y_, x, y});
        MoveTo(x, y);
    }
    // The strokes that start in column x.
    std::vector<TStroke> Column(int32_t x) const {
        std::vector<TStroke> found;
        for (const TStroke& s : strokes) {
            if (s.x0 == x) {
                found.push_back(s);
            }
        }
        return found;
    }

    std::vector<TStroke> strokes;

private:
    int32_t x_ = 0, y_ = 0;
};
