#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// Picture files made on the spot for the tests.

// A GIF of a 4-colour palette (red, green, blue, white) where pixel (x, y) has colour
// (x + y) % 4; colour 3 is transparent when Transparent is set.
std::vector<std::uint8_t> MakeGif(int Width, int Height, bool Transparent, bool Interlaced);

// A JPEG of Image at high quality.
std::vector<std::uint8_t> MakeJpeg(const QImage& Image);

// A picture with a red left half and a blue right half.
QImage MakeTwoToneImage(int Width, int Height);
