/*
 * Gives the two kinds of value control their styles, texts and painting. SPUpdate selects a style
 * from the theme list that fits the control's flags, and Paint draws it with the current value and
 * caption, or a placeholder when no usable style was found. The fader leaves the mouse to
 * TSPThemeGUIController, while the switch replaces the release step: a click flips it or picks a
 * row instead of adding an increment.
 */
#include "themes/theme_gui_faders.h"

#include <QPainter>
#include <QString>

#include <cmath>

#include "platform/rounding.h"
#include "themes/sp_themes.h"
#include "themes/theme_drawing.h"
#include "themes/theme_gui_alignment.h"

namespace {

// A hidden caption is not even asked for, so OnGetCaption is not raised.
std::string CaptionIfShown(TSPThemeGUIControl& control) {
    return control.ShowCaption ? control.GetCaption() : std::string();
}

} // namespace

TSPThemeGUIFader::TSPThemeGUIFader(TSPThemeGUIControl* Panel) : TSPThemeGUIController(Panel) {
    SPThemeControlIndex = 1;
    IsLinear = false;
    IsHorizontal = false;
    ShowCaption = true;
    ShowValue = true;
}

void TSPThemeGUIFader::SPUpdate() {
    // Makes DragMove hide the cursor and MouseUp put it back at the press position.
    HideCursor = true;
    SetSPThemeControlIndex(SPThemeControlIndex);
    UpdatePosition();
}

void TSPThemeGUIFader::SetSPThemeControlIndex(std::int16_t Index) {
    TSPThemeGUIController::SetSPThemeControlIndex(Index);
    TSPTheme* theme = Theme();
    if (!theme) {
        fSPThemeControl = nullptr;
        return;
    }
    // Knobs are the fallback. IsValueEdit is tested first and so outranks IsLinear, and
    // IsHorizontal matters only for linear faders.
    const TSPThemeControlList* list = theme->Knobs.get();
    if (IsValueEdit)
        list = theme->ValueEdits.get();
    else if (IsLinear)
        list = IsHorizontal ? theme->HFaders.get() : theme->VFaders.get();
    fSPThemeControl = GetThemeStyle(list, Index);
}

std::string TSPThemeGUIFader::ValueText() {
    const float value = GetValue();
    if (OnGetValueText) {
        std::string text;
        OnGetValueText(*this, text, value);
        return text;
    }
    // Without a handler the value is shown with two decimals, so 0.5 reads 0.50.
    return QString::number(value, 'f', 2).toStdString();
}

void TSPThemeGUIFader::Paint(QPainter& Painter) {
    TRect r = BoundsRect();
    auto* fader = dynamic_cast<TSPThemeFader*>(fSPThemeControl);
    // A value field is drawn as a toggle and accepts any style, but a knob or slider needs a
    // TSPThemeFader; a null style or one of another type gets the placeholder.
    if (!fSPThemeControl || (!IsValueEdit && !fader)) {
        DrawNoThemeControl(Painter, r);
        PaintRect = r;
        return;
    }
    const std::string caption = CaptionIfShown(*this);
    const std::string value = ShowValue ? ValueText() : std::string();
    {
        const TAlignmentOverride alignment(*fSPThemeControl, HAlign, VAlign);
        // A value field shows Active as its state. The other faders get the position as a
        // fraction, so 25 percent is passed as 0.25.
        if (IsValueEdit)
            DrawThemeToggle(*fSPThemeControl, Painter, r, Active, caption, value, PaintRect);
        else
            DrawThemeFader(*fader, Painter, r, GetValuePercent() * 0.01, value, caption, PaintRect);
    }
    Width = static_cast<std::int16_t>(RectWidth(r));
    Height = static_cast<std::int16_t>(RectHeight(r));
}

TSPThemeGUISwitch::TSPThemeGUISwitch(TSPThemeGUIControl* Panel) : TSPThemeGUIController(Panel) {
    SPThemeControlIndex = 0;
    IsLinear = true;
    IsHorizontal = true;
    IsValueEdit = false;
    Min = 0;
    // Below the 2.5 limit in ReleaseStep, so a switch left at these defaults flips between 0 and
    // 1.
    Max = 2.0f;
    Increment = 1.0f;
    ShowCaption = true;
}

void TSPThemeGUISwitch::SPUpdate() {
    HideCursor = false;
    SetSPThemeControlIndex(SPThemeControlIndex);
    UpdatePosition();
}

void TSPThemeGUISwitch::SetSPThemeControlIndex(std::int16_t Index) {
    TSPThemeGUIController::SetSPThemeControlIndex(Index);
    // A switch field always shows its state.
    if (IsValueEdit)
        ShowValue = true;
    TSPTheme* theme = Theme();
    if (!theme) {
        fSPThemeControl = nullptr;
        return;
    }
    // IsLinear and IsHorizontal play no part in this choice; the orientation counts only in
    // ReleaseStep.
    const TSPThemeControlList* list = theme->Switches.get();
    if (IsValueEdit)
        list = theme->ValueEdits.get();
    fSPThemeControl = GetThemeStyle(list, Index);
}

bool TSPThemeGUISwitch::IsOn() {
    // 0.7 rounds to 1 and is on, 0.3 is off; on a switch with several rows, each row from 1 up
    // counts as on.
    return RoundToInt(GetValue()) >= 1;
}

std::string TSPThemeGUISwitch::ValueText() {
    if (OnGetValueText) {
        std::string text;
        OnGetValueText(*this, text, GetValue());
        return text;
    }
    return IsOn() ? "On" : "Off";
}

void TSPThemeGUISwitch::Paint(QPainter& Painter) {
    TRect r = BoundsRect();
    if (!fSPThemeControl) {
        DrawNoThemeControl(Painter, r);
        PaintRect = r;
        return;
    }
    const bool on = IsOn();
    const std::string caption = CaptionIfShown(*this);
    {
        const TAlignmentOverride alignment(*fSPThemeControl, HAlign, VAlign);
        // Only the field form draws the value text; a plain switch shows its state by the picture
        // alone.
        if (IsValueEdit)
            DrawThemeToggle(*fSPThemeControl, Painter, r, on, caption,
                            ShowValue ? ValueText() : std::string(), PaintRect);
        else
            DrawThemeSwitch(*fSPThemeControl, Painter, r, on, caption, PaintRect);
    }
    Width = static_cast<std::int16_t>(RectWidth(r));
    Height = static_cast<std::int16_t>(RectHeight(r));
}

void TSPThemeGUISwitch::ReleaseStep(Qt::MouseButton, int, int Y) {
    if (IsHorizontal && Max < 2.5f) {
        // Neither the mouse button nor Increment matters here: 0.7 goes to 0 and 0.2 goes to 1.
        SetValueNotified(GetValue() >= 0.5f ? 0.0f : 1.0f);
        return;
    }
    // Rows of Height / Max pixels from the control's top; the press and the release must be in
    // the same row, whose number becomes the value.
    const double row = Height / static_cast<double>(Max);
    // Written as a negation so that NaN, the result of 0 / 0, is refused along with zero and
    // negative rows.
    if (!(row > 0))
        return;
    // With Height 60 and Max 3 a row is 20 pixels, so a press 45 below the top is in row 2; a
    // release at 50 sets the value 2, one at 65 is in row 3 and changes nothing. Rounding down
    // with floor puts a point just above the control in row -1, where a plain cast would give 0.
    const int pressed = static_cast<int>(std::floor((DownY - AbsTop) / row));
    if (pressed != static_cast<int>(std::floor((Y - AbsTop) / row)))
        return;
    SetValueNotified(Clamped(pressed));
}
