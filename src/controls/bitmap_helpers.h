#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "controls/picture.h"

// A fresh 24-bit picture (bytes blue, green, red per pixel), 100 by 100, filled white.
QImage NewBitmap24();

// Blends src onto dst with its top-left corner at (x, y): each target byte becomes
// round(f * source + (1 - f) * target), clamped to 0..255, with f1 for blue, f2 for green and
// f3 for red. Only pixels inside dst change. Both pictures must be 24-bit or 32-bit RGB;
// anything else leaves dst unchanged.
void BlendBitmap(const QImage& src, QImage& dst, int x, int y, float f1, float f2, float f3);

// A picture decoded from the program's embedded data by the program's own decoders: JPEG when
// kind is "jpg", GIF when "gif", otherwise a bitmap (the kind is compared exactly, so "JPG" reads
// the data as a bitmap). It keeps its file bytes, so it can be stored again in its own format.
// Null when the data is missing, empty or cannot be decoded.
std::unique_ptr<TPicture> LoadPictureFromRCData(const std::string& name, const std::string& kind);
