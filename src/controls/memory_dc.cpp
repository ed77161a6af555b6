/*
 * Replaces the drawing surface; a new image's pixels start out uninitialised.
 */
#include "controls/memory_dc.h"

void TXPMemoryDC::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    image_ = width > 0 && height > 0 ? QImage(width, height, QImage::Format_RGB32) : QImage();
}
