#pragma once

#include <QImage>
#include <QPainter>

// The silver look of the built-in themes, drawn with anti-aliasing.
//
// The shaped pictures (knobs, sliders, meters, LEDs, switches) are drawn into a fully transparent
// frame; everything they leave untouched becomes the key colour, and their edges are blended
// against dark grey, so that no pixel near the key colour appears inside a shape. Each of them
// leaves the lower-left pixel of the frame untouched.

// A knob turned to Degrees (0 straight up, clockwise), its pointer part of the art.
void DrawKnob(QPainter& P, int Size, double Degrees);
// A slider with its thumb at Position: 0 at the bottom (vertical) or left, 1 at the top or right.
void DrawSlider(QPainter& P, int Width, int Height, bool Vertical, double Position);
// A level meter whose segments are lit up to Level (0 to 1), from the bottom or the left.
void DrawMeter(QPainter& P, int Width, int Height, bool Vertical, double Level);
// A round LED glowing by Glow (0 dark, 1 fully lit).
void DrawLed(QPainter& P, int Size, double Glow);
// A round push switch whose lamp is off or on.
void DrawSwitch(QPainter& P, int Size, bool On);

// The opaque pictures.

// A light button face, raised (up) or pressed (down).
QImage ButtonFace(int Width, int Height, bool Down);
// A sunken value field: light for the small ones (dark text goes on them), dark for the others
// (green and white text); the active field is brighter.
QImage ValueField(int Width, int Height, bool Dark, bool Active);
// A dark vertical gradient, the same in every column, for tiling.
QImage LabelStrip(int Width, int Height);
// A seamless square tile of fine brushed metal around the grey Level.
QImage SurfaceTile(int Size, int Level, unsigned Seed);

// Fills every pixel that the frame's drawing left untouched with Key and puts the others over
// dark grey; the result is opaque.
QImage KeyedFrame(const QImage& Drawn, QRgb Key);
