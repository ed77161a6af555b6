/*
 * Turns a parameter's numeric kind into a themed control on a panel and applies its style bits.
 * CreateControlOfKind picks a maker, which sets the flags that tell apart kinds sharing a class,
 * and then adds the choice flags where the kind has them. ApplyStyleBits works on a finished
 * control and changes just the settings whose bits are present.
 */
#include "themes/theme_control_kinds.h"

#include "themes/theme_gui_faders.h"
#include "themes/theme_gui_meter.h"

namespace {

// Knobs, sliders and value fields are all this one class, told apart by the three flags alone.
TSPThemeGUIControl* NewFader(TSPThemeGUIControl* panel, bool linear, bool horizontal, bool valueEdit) {
    auto* fader = new TSPThemeGUIFader(panel);
    fader->IsLinear = linear;
    fader->IsHorizontal = horizontal;
    fader->IsValueEdit = valueEdit;
    return fader;
}

TSPThemeGUIControl* NewMeter(TSPThemeGUIControl* panel, bool linear, bool horizontal) {
    auto* meter = new TSPThemeGUIVUMeter(panel);
    meter->IsLinear = linear;
    meter->IsHorizontal = horizontal;
    return meter;
}

TSPThemeGUIControl* NewSwitch(TSPThemeGUIControl* panel, bool valueEdit) {
    auto* control = new TSPThemeGUISwitch(panel);
    control->IsValueEdit = valueEdit;
    control->SetIncrement(1);
    return control;
}

} // namespace

TSPThemeGUIControl* CreateControlOfKind(std::int32_t Kind, TSPThemeGUIControl* Panel) {
    TSPThemeGUIControl* control = nullptr;
    switch (Kind) {
    case 1:
        return NewFader(Panel, false, false, false);
    case 4:
        return NewFader(Panel, true, false, false);
    case 7:
        return NewFader(Panel, true, true, false);
    case 13:
        return NewMeter(Panel, true, false);
    case 16:
        return NewMeter(Panel, true, true);
    case 19:
        return NewMeter(Panel, false, false);
    case 22:
        return NewSwitch(Panel, false);
    case 23:
        return NewFader(Panel, false, false, true);
    case 24:
        return NewSwitch(Panel, true);
    case 25:
        control = NewFader(Panel, false, false, true);
        control->ChoicePopup = true;
        return control;
    case 26:
        control = NewSwitch(Panel, true);
        control->ChoicePopup = true;
        return control;
    case 27:
        control = NewFader(Panel, false, false, true);
        control->ChoicePopup = true;
        // A choice list needs both flags here; kind 25 sets ChoicePopup alone.
        control->ChoiceList = true;
        return control;
    default:
        return nullptr;
    }
}

void ApplyStyleBits(TSPThemeGUIControl& Control, std::int32_t StyleBits) {
    // The order of the tests decides: StyleBits 0x26 sets HAlign to 2, then to 0, and VAlign to 1,
    // while ShowValue stays as it was. With no bits set, the control keeps the alignments it was
    // made with.
    if (StyleBits & 4)
        Control.HAlign = 2;
    if (StyleBits & 2)
        Control.HAlign = 0;
    if (StyleBits & 0x20)
        Control.VAlign = 1;
    if (StyleBits & 0x80)
        Control.ShowValue = false;
}
