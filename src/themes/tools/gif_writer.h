#pragma once

#include <QImage>
#include <QRgb>

#include <string>

// Writes Image as a GIF file of one image and at most 256 colours, without transparency. Pixels
// of the colour Key keep that exact colour in an entry of their own, which no other pixel is
// mapped to; the other colours are reduced by median cut when there are too many. Answers false
// when the file cannot be written.
bool WriteGif(const QImage& Image, QRgb Key, const std::string& Path);
