#pragma once

#include <optional>
#include <string>

#include "controls/fast_list.h"
#include "themes/theme_gui_control.h"

// A panel's children, in the order they joined it.
class TGUIControlsList : public TFastList {
public:
    // The control at Index, which must lie in the list.
    TSPThemeGUIControl* GetControl(std::int32_t Index) const {
        return static_cast<TSPThemeGUIControl*>(FList[Index]);
    }
};

// A themed panel: a surface with an optional caption box that holds controls and panels. Its
// position and size are set by its owner. A panel in a page group (PageGroup above 0) shows while
// its Page is the group's ActivePage; no panel shows while the body has no host attached.
class TSPThemeGUIPanel : public TSPThemeGUIControl {
public:
    TSPThemeGUIPanel(TSPThemeGUIControl* Parent, const std::string& Caption);
    // Frees every child, from the first on.
    ~TSPThemeGUIPanel() override;

    void AddControl(TSPThemeGUIControl* Control) override;
    void RemoveControl(TSPThemeGUIControl* Control) override;
    // The value controls: those of the nested panels first, then the panel's own.
    void Paint(QPainter& Painter) override;
    // The surface, the caption box, the static controls and then the nested panels' backgrounds;
    // nothing outside Region when one is given.
    void PaintBackground(QPainter& Painter, const std::optional<TRect>& Region);
    void SetSPThemeControlIndex(std::int16_t Index) override;
    void SPUpdate() override;
    void SetPanelsSPThemeControlIndex(std::int16_t Index) override;
    bool IsVisible() const override;
    void ResetRedraw() override;
    void SetSPThemeIndex(std::int16_t Index) override;
    bool IsPanel() const override { return true; }
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) override;

    // Every child of page group Group takes Page as its active page.
    void SetPage(std::int16_t Group, std::int16_t Page);
    // SetPage, then recomposes the group's page region (the whole body when it has none).
    void ShowPage(std::int16_t Group, std::int16_t Page);
    // Depth first: a nested panel's match wins over a later sibling's.
    TSPThemeGUIControl* FindControlByIndex(std::int16_t Index);

    TGUIControlsList Controls;
    // Where the caption box was drawn when the background was last painted; empty without one.
    TRect CaptionBox;

private:
    bool Intersects(const TRect& Region) const;
    // Offers a mouse event to the children that take the mouse, until one handles it.
    template <class Offer> void OfferToChildren(bool& Handled, Offer offer);
};
