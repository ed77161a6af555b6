#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "controls/ui/timer_button.h"

class QScrollBar;

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };

// The scroll code of a scroll event, as the inner scroll bar reports its moves.
enum TScrollCode : uint8_t {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

// A scroll bar with a zoom-in and a zoom-out button at its far end (right or bottom), both
// square with the bar's thickness; the buttons repeat while held.
class TZoomScrollBar : public QWidget {
    Q_OBJECT
public:
    explicit TZoomScrollBar(QWidget* parent = nullptr);

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind kind);
    // The last position stored or scrolled to.
    int32_t Position() const { return position_; }
    void SetPosition(int32_t position);
    QScrollBar* ScrollBar() const { return scrollBar_; }
    TTimerButton* ZoomInButton() const { return zoomIn_; }
    TTimerButton* ZoomOutButton() const { return zoomOut_; }

    // Places the buttons and the scroll bar for the kind and size, then repaints.
    virtual void UpdateLayout();

    std::function<void(QWidget* sender, TScrollCode code, int32_t position)> OnScroll;
    std::function<void(QWidget*)> OnZoomIn;
    std::function<void(QWidget*)> OnZoomOut;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Scrolled(TScrollCode code, int32_t position);

    TScrollBarKind kind_ = sbVertical;
    int32_t position_ = 0;
    TTimerButton* zoomIn_;
    TTimerButton* zoomOut_;
    QScrollBar* scrollBar_;
};
