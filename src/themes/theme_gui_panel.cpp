/*
 * Composes a panel and the tree below it in two passes. PaintBackground draws the surface, caption
 * box and static controls, then goes down into the nested panels; Paint adds the controls of layer
 * 2 on top. Both passes skip a panel that is hidden or outside the region being composed, and with
 * it everything nested inside. Page switching, theme changes and the search by index walk the same
 * list of children, which the panel owns and frees.
 */
#include "themes/theme_gui_panel.h"

#include <QPainter>

#include <mutex>

#include "base/message_boxes.h"
#include "themes/sp_themes.h"
#include "themes/theme_drawing.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_state.h"

TSPThemeGUIPanel::TSPThemeGUIPanel(TSPThemeGUIControl* Parent, const std::string& Caption)
    : TSPThemeGUIControl(Parent) {
    this->Caption = Caption;
    // Matches none of the layers 0, 1 and 2 that the paint loops look for, so nested panels are
    // reached only through their own IsPanel loops.
    Layer = -1;
    SPThemeControlIndex = 1;
    FrameOnly = false;
    ShowCaption = true;
}

TSPThemeGUIPanel::~TSPThemeGUIPanel() {
    for (std::int32_t i = 0; i < Controls.Count(); ++i) {
        TSPThemeGUIControl* child = Controls.GetControl(i);
        // Cuts the link first, so that the child no longer refers to this half-destroyed panel
        // while it is being deleted.
        child->Parent = nullptr;
        delete child;
    }
    Controls.Clear();
}

void TSPThemeGUIPanel::AddControl(TSPThemeGUIControl* Control) {
    Controls.Add(Control);
}

void TSPThemeGUIPanel::RemoveControl(TSPThemeGUIControl* Control) {
    Controls.Remove(Control);
}

void TSPThemeGUIPanel::SetSPThemeControlIndex(std::int16_t Index) {
    TSPThemeGUIControl::SetSPThemeControlIndex(Index);
    // Without its theme the panel keeps the surface it had.
    TSPTheme* theme = Theme();
    if (!theme) {
        ShowMessage("EXCEPTION in TSPThemeGUIPanel.SetSPThemeControlIndex() 1689 - fSPThemeControl:= ...");
        return;
    }
    fSPThemeControl = GetThemeStyle(theme->Surfaces.get(), SPThemeControlIndex);
}

void TSPThemeGUIPanel::SPUpdate() {
    UpdatePosition();
    SetSPThemeControlIndex(SPThemeControlIndex);
}

void TSPThemeGUIPanel::SetPanelsSPThemeControlIndex(std::int16_t Index) {
    SetSPThemeControlIndex(Index);
    for (std::int32_t i = 0; i < Controls.Count(); ++i)
        Controls.GetControl(i)->SetPanelsSPThemeControlIndex(Index);
}

bool TSPThemeGUIPanel::IsVisible() const {
    if (!TSPThemeGUIControl::IsVisible() || !Visible)
        return false;
    // Group 0 means the panel is not paged. In group 2 a panel with Page 1 shows while ActivePage
    // is 1 and hides when it becomes 3; a panel with a negative group stays hidden.
    if (PageGroup != 0 && !(PageGroup > 0 && Page == ActivePage))
        return false;
    const TSPThemeGUIBody* body = Body->AsBody();
    return body && body->Attached;
}

void TSPThemeGUIPanel::ResetRedraw() {
    TSPThemeGUIControl::ResetRedraw();
    for (std::int32_t i = 0; i < Controls.Count(); ++i)
        Controls.GetControl(i)->ResetRedraw();
}

void TSPThemeGUIPanel::SetSPThemeIndex(std::int16_t Index) {
    SPThemeIndex = Index;
    SPUpdate();
    for (std::int32_t i = 0; i < Controls.Count(); ++i)
        Controls.GetControl(i)->SetSPThemeIndex(Index);
    SPUpdate();
}

void TSPThemeGUIPanel::SetPage(std::int16_t Group, std::int16_t Page) {
    // Each child keeps its own copy of the active page. Only direct children are changed; a group
    // inside a nested panel needs SetPage on that panel.
    for (std::int32_t i = 0; i < Controls.Count(); ++i) {
        TSPThemeGUIControl* child = Controls.GetControl(i);
        if (child->PageGroup == Group)
            child->ActivePage = Page;
    }
}

void TSPThemeGUIPanel::ShowPage(std::int16_t Group, std::int16_t Page) {
    SetPage(Group, Page);
    // A control hidden by the page change would return from MouseUp before ReleaseMouse and keep
    // the mouse, and MouseDown turns away every press while a control holds it.
    gCapturedControl = nullptr;
    if (TSPThemeGUIBody* body = Body->AsBody())
        body->Invalidate(true, true, body->GetPageRegion(Group), true);
}

TSPThemeGUIControl* TSPThemeGUIPanel::FindControlByIndex(std::int16_t Index) {
    for (std::int32_t i = 0; i < Controls.Count(); ++i) {
        TSPThemeGUIControl* child = Controls.GetControl(i);
        // A nested panel's contents are searched before its own Index is compared, so a control
        // inside it wins over the panel when both have the same Index. The first match in list
        // order ends the search, and null means there was none.
        if (child->IsPanel())
            if (TSPThemeGUIControl* found = static_cast<TSPThemeGUIPanel*>(child)->FindControlByIndex(Index))
                return found;
        if (child->Index == Index)
            return child;
    }
    return nullptr;
}

bool TSPThemeGUIPanel::Intersects(const TRect& Region) const {
    return ToQRect(BoundsRect()).intersects(ToQRect(Region));
}

void TSPThemeGUIPanel::PaintBackground(QPainter& Painter, const std::optional<TRect>& Region) {
    if (!IsVisible() || (Region && !Intersects(*Region)))
        return;
    const std::lock_guard lock(SPThemeGUILock());
    Painter.save();
    TRect bounds = BoundsRect();
    if (fSPThemeControl) {
        // The outermost panel has no Parent, so it paints its full surface even with FrameOnly
        // set, and it gets no caption box.
        if (Parent && FrameOnly)
            fSPThemeControl->StyleA->PaintFrame(Painter, bounds);
        else
            fSPThemeControl->Paint(Painter, bounds, "");
        // Cleared first, so that a caption switched off since the last paint leaves no old box
        // behind.
        CaptionBox = {};
        if (Parent && ShowCaption) {
            TRect box = BoundsRect();
            CaptionBox = DrawCaptionBox(*fSPThemeControl, Painter, box, GetCaption());
        }
    }
    // Two rounds over the list put all of layer 0 beneath layer 1, whatever order the children
    // joined in. Layer 2 is left out because Redraw restores the background image under a control
    // before painting it; a value drawn into that image would show through the new one.
    for (std::int16_t layer : {0, 1})
        for (std::int32_t i = 0; i < Controls.Count(); ++i)
            if (Controls.GetControl(i)->Layer == layer)
                Controls.GetControl(i)->Paint(Painter);
    // Nested panels come last, so their surfaces cover any static control of this panel that they
    // overlap.
    for (std::int32_t i = 0; i < Controls.Count(); ++i)
        if (Controls.GetControl(i)->IsPanel())
            static_cast<TSPThemeGUIPanel*>(Controls.GetControl(i))->PaintBackground(Painter, Region);
    Painter.restore();
}

void TSPThemeGUIPanel::Paint(QPainter& Painter) {
    if (!IsVisible())
        return;
    const TSPThemeGUIBody* body = Body->AsBody();
    // Without a ComposeRect the whole tree is painted.
    if (body && body->ComposeRect && !Intersects(*body->ComposeRect))
        return;
    const std::lock_guard lock(SPThemeGUILock());
    Painter.save();
    for (std::int32_t i = 0; i < Controls.Count(); ++i)
        if (Controls.GetControl(i)->IsPanel())
            Controls.GetControl(i)->Paint(Painter);
    for (std::int32_t i = 0; i < Controls.Count(); ++i)
        if (Controls.GetControl(i)->Layer == 2)
            Controls.GetControl(i)->Paint(Painter);
    Painter.restore();
}
