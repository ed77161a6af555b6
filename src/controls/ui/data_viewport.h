#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "controls/ui/zoom_scroll_bar.h"

// A bordered control with a horizontal zoom scroll bar along its bottom and a vertical one along
// its right edge. It keeps a horizontal and a vertical zoom factor (never below 1) and tells
// its subclass about scrolling and zooming through the virtual operations.
class TDataViewPort : public QWidget {
    Q_OBJECT
public:
    explicit TDataViewPort(QWidget* parent = nullptr);

    float HorzZoom() const { return horzZoom_; }
    void SetHorzZoom(float zoom);
    float VertZoom() const { return vertZoom_; }
    void SetVertZoom(float zoom);
    int BarThickness() const { return barThickness_; }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    TZoomScrollBar* HorzBar() const { return horzBar_; }
    TZoomScrollBar* VertBar() const { return vertBar_; }

    std::function<void(QWidget*)> OnVertScroll;
    std::function<void(QWidget*)> OnHorzScroll;
    std::function<void(QWidget*)> OnHorzZoomIn;
    std::function<void(QWidget*)> OnHorzZoomOut;
    std::function<void(QWidget*)> OnVertZoomIn;
    std::function<void(QWidget*)> OnVertZoomOut;

protected:
    // Subclasses that make their own bars call CreateBars from their constructor with them.
    struct TNoBars {};
    TDataViewPort(QWidget* parent, TNoBars);
    void CreateBars(TZoomScrollBar* horz, TZoomScrollBar* vert);

    virtual void UpdateScrollRanges() {}
    virtual void LayoutBars();
    virtual void HorzScrolled() {}
    virtual void VertScrolled() {}
    virtual void HorzZoomChanged() { UpdateScrollRanges(); }
    virtual void VertZoomChanged() { UpdateScrollRanges(); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The zoom factors as stored, for subclasses that start from other values.
    float horzZoom_ = 1.0f;
    float vertZoom_ = 12.0f;

private:
    void HorzZoomStep(bool in);
    void VertZoomStep(bool in);

    int barThickness_ = 18;
    int borderWidth_ = 1;
    TZoomScrollBar* vertBar_ = nullptr;
    TZoomScrollBar* horzBar_ = nullptr;
};
