/*
 * Joins a Qt scroll bar and two repeat buttons and forwards their signals to plain callbacks.
 * Moves by the user arrive through the constructor's connections and pass through Scrolled, which
 * stores the position before it calls OnScroll. SetPosition goes the other way and does not call
 * OnScroll.
 */
#include "controls/ui/zoom_scroll_bar.h"

#include <QPainter>
#include <QScrollBar>

#include "controls/colors.h"
#include "controls/embedded_picture.h"

TZoomScrollBar::TZoomScrollBar(QWidget* parent)
    : QWidget(parent), zoomIn_(new TTimerButton(this)), zoomOut_(new TTimerButton(this)),
      scrollBar_(new QScrollBar(Qt::Vertical, this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    zoomIn_->SetGlyph(EmbeddedPicture("ZOOM_IN"));
    zoomIn_->setToolTip("Zoom In");
    zoomOut_->SetGlyph(EmbeddedPicture("ZOOM_OUT"));
    zoomOut_->setToolTip("Zoom Out");
    zoomIn_->OnClick = [this](QWidget*) {
        if (OnZoomIn)
            OnZoomIn(this);
    };
    zoomOut_->OnClick = [this](QWidget*) {
        if (OnZoomOut)
            OnZoomOut(this);
    };
    scrollBar_->setPageStep(10);
    connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        // Indexed by Qt's slider action, so the order must follow that enum: SliderSingleStepAdd
        // is 1 and gives scLineDown, SliderMove is 7 and gives scTrack.
        static const TScrollCode codes[] = {scEndScroll, scLineDown, scLineUp, scPageDown,
                                            scPageUp,    scTop,      scBottom, scTrack};
        // Qt emits actionTriggered when sliderPosition already holds the new place but value does
        // not yet.
        const int32_t target = scrollBar_->sliderPosition();
        Scrolled(action >= 0 && action < 8 ? codes[action] : scPosition, target);
    });
    connect(scrollBar_, &QScrollBar::sliderReleased, this,
            [this] { Scrolled(scPosition, scrollBar_->sliderPosition()); });
}

void TZoomScrollBar::Scrolled(TScrollCode code, int32_t position) {
    position_ = position;
    if (OnScroll)
        OnScroll(this, code, position);
}

void TZoomScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == kind_)
        return;
    kind_ = kind;
    UpdateLayout();
}

void TZoomScrollBar::SetPosition(int32_t position) {
    position_ = position;
    // Listeners attached through ScrollBar hear nothing of a move made by code.
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setValue(position);
}

void TZoomScrollBar::UpdateLayout() {
    const int w = width();
    const int h = height();
    if (kind_ == sbHorizontal) {
        zoomIn_->setGeometry(w - 2 * h, 0, h, h);
        zoomOut_->setGeometry(w - h, 0, h, h);
        scrollBar_->setOrientation(Qt::Horizontal);
        scrollBar_->setGeometry(0, 0, std::max(0, w - 2 * h), h);
    } else {
        // At 16 by 200 the buttons sit at y = 168 and 184, and the bar gets the 168 pixels above
        // them.
        zoomIn_->setGeometry(0, h - 2 * w, w, w);
        zoomOut_->setGeometry(0, h - w, w, w);
        scrollBar_->setOrientation(Qt::Vertical);
        scrollBar_->setGeometry(0, 0, w, std::max(0, h - 2 * w));
    }
    update();
}

void TZoomScrollBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), ToQColor(clBtnFace));
}

void TZoomScrollBar::resizeEvent(QResizeEvent*) {
    UpdateLayout();
}
