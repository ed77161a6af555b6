#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "themes/theme_gui_panel.h"

class TThemeGUIHost;
class TThemeHintControl;
class TThemePopupMenu;

using TGUIWindowHandleEvent = std::function<void(TSPThemeGUIControl& Sender, TThemeGUIHost*& Handle)>;

// The screen region of one page group.
struct TPageRegion {
    std::int32_t Key = 0;
    TRect Rect;
};

// The root panel of a plug-in editor. It composes the whole tree into two bitmaps of its size:
// the background (surfaces, captions, labels and buttons) and the front buffer (a copy of the
// background with the value controls on top), which its host window copies to the screen.
class TSPThemeGUIBody : public TSPThemeGUIPanel {
public:
    TSPThemeGUIBody(TSPThemeGUIControl* Parent, const std::string& Caption);
    ~TSPThemeGUIBody() override;

    TSPThemeGUIBody* AsBody() override { return this; }
    // Clears the hint of the host when the mouse is over no control with a hint.
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) override;

    // The buffers, composed first when they must be.
    QImage& GetBackgroundDC();
    QImage& GetBufferDC();
    // Composes the buffers again, within Region or as a whole; nothing unless the body is
    // dirty. A region never hides a whole compose or a region still waiting to be composed.
    void Compose(const std::optional<TRect>& Region);
    // MarkDirty: the buffers must be composed again (within Region, or as a whole). Notify:
    // compose now when ComposeNow, then tell the host to repaint.
    void Invalidate(bool Notify, bool MarkDirty, const std::optional<TRect>& Region, bool ComposeNow);
    // Copies Area of the front buffer onto Painter at the same place.
    void PaintTo(QPainter& Painter, const TRect& Area);
    void SetPageRegion(std::int32_t Key, std::int32_t Left, std::int32_t Top, std::int32_t Right,
                       std::int32_t Bottom);
    // The region stored for Key, or none.
    std::optional<TRect> GetPageRegion(std::int32_t Key) const;
    // A new, empty PopupMenu in place of the one before.
    void NewPopupMenu();
    TThemeGUIHost* GetWindowHandle();

    TGUIWindowHandleEvent OnGetWindowHandle;
    TGUINotifyEvent OnInvalidate;
    bool Dirty = true;
    QImage Buffer;
    QImage Background;
    // The next click on a value control picks it (OnControlClick) instead of operating it.
    bool SelectMode = false;
    // Set while OnControlClick runs.
    bool Selecting = false;
    // The region being composed, while the front buffer is painted.
    std::optional<TRect> ComposeRect;
    std::vector<TPageRegion> PageRegions;
    TThemeHintControl* HintControl = nullptr;
    // The menu of choice controls and menu buttons. Shared with the host while it is showing.
    std::shared_ptr<TThemePopupMenu> PopupMenu;
    // A host window is attached; panels are invisible while it is not.
    bool Attached = false;

private:
    // What is dirty and not yet composed: the whole body, or a region.
    bool FWholePending = true;
    std::optional<TRect> FPendingRegion;
};
