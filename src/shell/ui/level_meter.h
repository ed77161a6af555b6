#pragma once

#include <QWidget>

// The main frame's output level meter: two bars, left channel on top and right below, green up
// to three quarters of the width and red beyond. Each tick smooths the output levels the mixer
// publishes (three parts old, one part new) and repaints.
class TOutputLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit TOutputLevelMeter(QWidget* parent = nullptr);

    // Takes the published levels (meter units) into the smoothed ones and repaints.
    void Tick(float left, float right);
    float LeftLevel() const { return fLeft; }
    float RightLevel() const { return fRight; }
    // The bar length in pixels of a level for a box of Width pixels.
    static int BarLength(float level, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float fLeft = 0;
    float fRight = 0;
};
