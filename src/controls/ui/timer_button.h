#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

// A flat button with a glyph that repeats its click while held: the click runs on release, as
// on any button, and every tick of a 4 ms timer once the button has been held for more than
// 400 ms. Times are read from the controls' clock.
class TTimerButton : public QWidget {
    Q_OBJECT
public:
    explicit TTimerButton(QWidget* parent = nullptr);

    const QImage& Glyph() const { return glyph_; }
    void SetGlyph(const QImage& glyph);
    bool Pressed() const { return pressed_; }
    QTimer& RepeatTimer() { return timer_; }
    // One tick of the repeat timer.
    void Tick();

    std::function<void(QWidget*)> OnClick;

    static constexpr int kRepeatDelayMs = 400;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage glyph_;
    QTimer timer_;
    int64_t pressTime_ = 0;
    bool pressed_ = false;
};
