#pragma once

#include <QImage>
#include <cstdint>

class QPainter;
class TWaveFileObject;

// What a waveform panel shows while its document records: the word "RECORDING", a trace that
// wanders like a signal and a turning disc, and the bytes taken so far when there is a take.
class TWaveRecordDisplay {
public:
    // textHeight is the height of "gjkWWl" in the panel's font.
    void Paint(QPainter& painter, const TWaveFileObject& document, int textHeight, bool showGraphics);

private:
    float phase_ = 0;
    float phaseStep_ = 0.2f;
    int repaints_ = 0;
};

// The two frames of the turning disc, loaded once.
const QImage& RecordPicture(int frame);
