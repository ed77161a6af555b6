/*
 * Frames a view and keeps two zoom scroll bars along its edges. Events from the bars go first to
 * the virtual hooks, so a subclass is up to date when the public callbacks run. Zoom steps pass
 * through the setters, which clamp the factor and call the change hook.
 */
#include "controls/ui/data_viewport.h"

#include <QPainter>
#include <QScrollBar>

#include "controls/colors.h"
#include "controls/frame_routines.h"

TDataViewPort::TDataViewPort(QWidget* parent) : TDataViewPort(parent, TNoBars{}) {
    CreateBars(new TZoomScrollBar(this), new TZoomScrollBar(this));
}

TDataViewPort::TDataViewPort(QWidget* parent, TNoBars) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(200, 100);
}

// When called from a constructor, LayoutBars resolves to the version of the class under
// construction, not to an override further down.
void TDataViewPort::CreateBars(TZoomScrollBar* horz, TZoomScrollBar* vert) {
    horzBar_ = horz;
    horzBar_->SetKind(sbHorizontal);
    horzBar_->OnScroll = [this](QWidget*, TScrollCode, int32_t) {
        HorzScrolled();
        if (OnHorzScroll)
            OnHorzScroll(this);
    };
    horzBar_->OnZoomIn = [this](QWidget*) { HorzZoomStep(true); };
    horzBar_->OnZoomOut = [this](QWidget*) { HorzZoomStep(false); };
    vertBar_ = vert;
    vertBar_->SetKind(sbVertical);
    vertBar_->OnScroll = [this](QWidget*, TScrollCode, int32_t) {
        VertScrolled();
        if (OnVertScroll)
            OnVertScroll(this);
    };
    vertBar_->OnZoomIn = [this](QWidget*) { VertZoomStep(true); };
    vertBar_->OnZoomOut = [this](QWidget*) { VertZoomStep(false); };
    LayoutBars();
}

void TDataViewPort::SetHorzZoom(float zoom) {
    // The test precedes the clamp, so asking for 0.95 at a zoom of 1 stores 1 again and still
    // calls HorzZoomChanged.
    if (zoom == horzZoom_)
        return;
    horzZoom_ = std::max(zoom, 1.0f);
    HorzZoomChanged();
}

void TDataViewPort::SetVertZoom(float zoom) {
    if (zoom == vertZoom_)
        return;
    vertZoom_ = std::max(zoom, 1.0f);
    VertZoomChanged();
}

void TDataViewPort::SetBorderWidth(int width) {
    borderWidth_ = width;
    LayoutBars();
    update();
}

void TDataViewPort::HorzZoomStep(bool in) {
    // Horizontal steps are 5 percent of the current zoom, 2 to 2.1 or 1.9, while vertical ones add
    // or take 1.
    SetHorzZoom(horzZoom_ + (in ? 1 : -1) * horzZoom_ * 0.05f);
    const auto& event = in ? OnHorzZoomIn : OnHorzZoomOut;
    if (event)
        event(this);
}

void TDataViewPort::VertZoomStep(bool in) {
    SetVertZoom(vertZoom_ + (in ? 1.0f : -1.0f));
    const auto& event = in ? OnVertZoomIn : OnVertZoomOut;
    if (event)
        event(this);
}

// The bars lie along the bottom and the right edge inside the border; the vertical one stops
// above the horizontal one.
void TDataViewPort::LayoutBars() {
    // A resize can come before CreateBars has run.
    if (horzBar_ == nullptr || vertBar_ == nullptr)
        return;
    const int b = borderWidth_;
    const int inner = std::max(0, width() - 2 * b);
    // At 200 by 100 with border 1 and thickness 18, the horizontal bar starts at (1, 81) and is
    // 198 wide; the vertical one starts at (182, 1), 17 wide and 80 high, and so ends just above
    // it.
    horzBar_->setGeometry(b, height() - b - barThickness_, inner, barThickness_);
    vertBar_->setGeometry(width() - b - (barThickness_ - 1), b, barThickness_ - 1,
                          std::max(0, height() - 2 * b - barThickness_));
    horzBar_->UpdateLayout();
    vertBar_->UpdateLayout();
    vertBar_->ScrollBar()->update();
}

void TDataViewPort::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(clBtnFace));
    DrawBorderedFrame3D(p, {0, 0, width() - 1, height() - 1}, clBlack, clBtnHighlight, clBtnShadow,
                        borderWidth_);
}

void TDataViewPort::resizeEvent(QResizeEvent*) {
    LayoutBars();
}
