/*
 * Owns a themed body, keeps it as large as the window and puts controls on it from numeric
 * descriptions. The constructor only prepares the body; nothing shows until Attach hands it to the
 * base class, which then paints it and passes it the mouse.
 */
#include "themes/ui/theme_gui_window.h"

#include <QResizeEvent>

#include "themes/theme_control_kinds.h"

TSPThemeGUIWindow::TSPThemeGUIWindow(QWidget* Parent)
    : TThemeHostWidget(Parent), Body(std::make_unique<TSPThemeGUIBody>(nullptr, "")) {
    Body->ShowCaption = false;
    Body->FrameOnly = false;
    Body->SPThemeIndex = 0;
    Body->SPThemeControlIndex = 0;
    Body->SPUpdate();
}

TSPThemeGUIWindow::~TSPThemeGUIWindow() {
    // Body is destroyed before the base destructor runs, so the base has to let go of it here,
    // while it still exists.
    AttachBody(nullptr);
}

void TSPThemeGUIWindow::Attach() {
    AttachBody(Body.get());
}

TSPThemeGUIControl* TSPThemeGUIWindow::BuildControls(std::int32_t Kind, TSPThemeGUIControl* Parent,
                                                     float Step, float Maximum, float Minimum,
                                                     const std::string&, std::int32_t StyleBits,
                                                     std::int32_t StyleIndex, std::int32_t Top,
                                                     std::int32_t Left, std::int32_t Index) {
    if (Kind == -1 || Kind == 27)
        return nullptr;
    TSPThemeGUIControl* control = CreateControlOfKind(Kind, Parent ? Parent : Body.get());
    if (!control)
        return nullptr;
    // The increment is the step as a fraction of the range: a Step of 1 between 0 and 100 gives
    // 0.01.
    control->SetIncrement(Step / (Maximum - Minimum));
    control->Top = static_cast<std::int16_t>(Top);
    control->Left = static_cast<std::int16_t>(Left);
    control->OnGetCaption = OnGetCaption;
    control->OnGetValue = OnGetValue;
    control->OnValueChange = OnValueChange;
    control->OnGetChoices = OnGetChoices;
    control->OnGetValueText = OnGetValueText;
    control->SPThemeIndex = 0;
    control->SPThemeControlIndex = static_cast<std::int16_t>(StyleIndex);
    control->Index = static_cast<std::int16_t>(Index);
    ApplyStyleBits(*control, StyleBits);
    control->SPUpdate();
    return control;
}

TSPThemeGUIControl* TSPThemeGUIWindow::FindControl(std::int32_t Index) {
    // Narrowed just as BuildControls narrows it, so both sides compare the same value.
    return Body->FindControlByIndex(static_cast<std::int16_t>(Index));
}

void TSPThemeGUIWindow::resizeEvent(QResizeEvent* Event) {
    TThemeHostWidget::resizeEvent(Event);
    // The base's paintEvent blackens whatever lies outside this size, so it has to follow the
    // window before the redraw.
    Body->Width = static_cast<std::int16_t>(width());
    Body->Height = static_cast<std::int16_t>(height());
    Body->Invalidate(false, true, std::nullopt, false);
}
