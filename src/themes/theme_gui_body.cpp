/*
 * Composes a panel tree into two images and tells the host when to repaint. Invalidate records
 * what is stale, and Compose takes over that record, paints Background, copies it to Buffer and
 * paints the front controls on top. The two getters, and PaintTo through them, compose on demand
 * while Dirty is set, so a host may repaint without asking for a compose first.
 */
#include "themes/theme_gui_body.h"

#include <QPainter>

#include <algorithm>
#include <mutex>

#include "themes/theme_gui_state.h"
#include "themes/theme_popup_menu.h"

TSPThemeGUIBody::TSPThemeGUIBody(TSPThemeGUIControl* Parent, const std::string& Caption)
    : TSPThemeGUIPanel(Parent, Caption) {
    SPThemeControlIndex = 3;
    ShowCaption = false;
    FrameOnly = false;
}

TSPThemeGUIBody::~TSPThemeGUIBody() = default;

void TSPThemeGUIBody::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) {
    // Must be cleared before the dispatch, or a hint handled on an earlier move would keep
    // UpdateHint from running on this one.
    gHintHandled = false;
    TSPThemeGUIPanel::MouseMove(Shift, X, Y, Handled);
    if (!gHintHandled)
        UpdateHint();
}

QImage& TSPThemeGUIBody::GetBackgroundDC() {
    if (Dirty)
        Compose(std::nullopt);
    return Background;
}

QImage& TSPThemeGUIBody::GetBufferDC() {
    if (Dirty)
        Compose(std::nullopt);
    return Buffer;
}

void TSPThemeGUIBody::Compose(const std::optional<TRect>& Region) {
    if (!Dirty)
        return;
    // Cleared before painting, so that paint code asking for a buffer does not start a second
    // compose, and an Invalidate made meanwhile stays recorded for the next one.
    Dirty = false;
    // PaintTo already holds this lock when it arrives here through GetBufferDC, so the mutex must
    // let the same thread lock it again.
    const std::lock_guard lock(SPThemeGUILock());
    const QSize size(std::max<int>(Width, 0), std::max<int>(Height, 0));
    const bool resized = Buffer.size() != size;
    if (resized) {
        Buffer = QImage(size, QImage::Format_RGB32);
        Background = QImage(size, QImage::Format_RGB32);
    }
    std::optional<TRect> area = Region;
    // New images hold no pixels yet, so a resize overrides any region. Otherwise the region grows
    // to the bounding rectangle of itself and the pending one.
    if (FWholePending || resized)
        area.reset();
    else if (area && FPendingRegion)
        area = UnionRect(*area, *FPendingRegion);
    FWholePending = false;
    FPendingRegion.reset();
    // Nothing needs to stay pending for an empty body: once it gains a size, the resize forces a
    // whole compose.
    if (size.isEmpty())
        return;
    const QRect rect = area ? ToQRect(*area) : Background.rect();
    {
        QPainter background(&Background);
        background.setClipRect(rect);
        background.fillRect(rect, Qt::black);
        PaintBackground(background, area);
    }
    QPainter front(&Buffer);
    front.setClipRect(rect);
    // Source replaces the old front pixels; SourceOver comes back so that the controls blend onto
    // the copy.
    front.setCompositionMode(QPainter::CompositionMode_Source);
    front.drawImage(rect, Background, rect);
    front.setCompositionMode(QPainter::CompositionMode_SourceOver);
    ComposeRect = area;
    try {
        Paint(front);
    } catch (...) {
        // ComposeRect must not outlive the painting it describes, even when a control throws.
        ComposeRect.reset();
        throw;
    }
    ComposeRect.reset();
}

void TSPThemeGUIBody::Invalidate(bool Notify, bool MarkDirty, const std::optional<TRect>& Region,
                                 bool ComposeNow) {
    if (MarkDirty) {
        Dirty = true;
        if (!Region)
            FWholePending = true;
        else
            FPendingRegion = FPendingRegion ? UnionRect(*FPendingRegion, *Region) : *Region;
    }
    if (!Notify)
        return;
    if (ComposeNow)
        Compose(Region);
    if (OnInvalidate)
        OnInvalidate(*this);
}

void TSPThemeGUIBody::PaintTo(QPainter& Painter, const TRect& Area) {
    const std::lock_guard lock(SPThemeGUILock());
    const QImage& buffer = GetBufferDC();
    // Clipped to the buffer, and used as both source and target so that nothing is scaled.
    const QRect area = ToQRect(Area) & buffer.rect();
    if (!area.isEmpty())
        Painter.drawImage(area, buffer, area);
}

void TSPThemeGUIBody::SetPageRegion(std::int32_t Key, std::int32_t Left, std::int32_t Top, std::int32_t Right,
                                    std::int32_t Bottom) {
    const TRect rect{Left, Top, Right, Bottom};
    for (TPageRegion& region : PageRegions)
        if (region.Key == Key) {
            region.Rect = rect;
            return;
        }
    PageRegions.push_back({Key, rect});
}

std::optional<TRect> TSPThemeGUIBody::GetPageRegion(std::int32_t Key) const {
    for (const TPageRegion& region : PageRegions)
        if (region.Key == Key)
            return region.Rect;
    return std::nullopt;
}

void TSPThemeGUIBody::NewPopupMenu() {
    PopupMenu = std::make_shared<TThemePopupMenu>();
}

TThemeGUIHost* TSPThemeGUIBody::GetWindowHandle() {
    // Stays null when no handler is set or the handler leaves it alone, so callers must check.
    TThemeGUIHost* handle = nullptr;
    if (OnGetWindowHandle)
        OnGetWindowHandle(*this, handle);
    return handle;
}
