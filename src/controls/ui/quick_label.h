#pragma once

#include <QLabel>

#include "controls/colors.h"
#include "controls/ui/quick_control.h"

// Transparent caption text in its parent's font. Enabled it is always black, whatever the
// font says; disabled it is drawn twice, (187,187,187) one pixel right and down under
// (51,51,51). "&" marks a mnemonic that focuses the buddy.
class TQuickLabel : public QLabel, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickLabel(const QString& caption = {}, QWidget* parent = nullptr);

    // Stored and repainted; the text stays black.
    bool UseOverrideFontColor() const { return useOverride_; }
    void SetUseOverrideFontColor(bool use);
    TColor OverrideFontColor() const { return overrideColor_; }
    void SetOverrideFontColor(TColor color);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    void ApplyDefaults() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool useOverride_ = false;
    TColor overrideColor_ = clBlack;
    bool transparent_ = true;
    TColor color_ = clWhite;
};
