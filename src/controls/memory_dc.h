#pragma once

#include <QImage>

// An off-screen drawing surface of a given size, kept between paints.
class TXPMemoryDC {
public:
    // Releases the current surface and makes a new one of the size (nothing for an empty size).
    void SetSize(int width, int height);

    bool Allocated() const { return !image_.isNull(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    QImage& Image() { return image_; }

private:
    int width_ = 0;
    int height_ = 0;
    QImage image_;
};
