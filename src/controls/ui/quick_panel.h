#pragma once

#include <QWidget>
#include <cstdint>

#include "controls/colors.h"
#include "controls/quick_defaults.h"
#include "controls/ui/child_aligner.h"
#include "controls/ui/quick_control.h"

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// The base of the panels: a caption, a face colour and a font whose colour draws the caption.
class TCustomQuickPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCustomQuickPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

protected:
    QString caption_;
    TColor color_ = clWhite;
};

// A container with a shaded face, BorderWidth bevel rings and a centred caption. Its client
// area is its bounds inset by BorderWidth; aligned children stay inside it.
class TQuickPanel : public TCustomQuickPanel, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickPanel(QWidget* parent = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    TColor BorderTopLeftColor() const { return borderTopLeft_; }
    void SetBorderTopLeftColor(TColor color);
    TColor BorderBottomRightColor() const { return borderBottomRight_; }
    void SetBorderBottomRightColor(TColor color);
    int BorderWidth() const { return borderWidth_; }
    // Stored only: the next layout and paint use it.
    void SetBorderWidth(int width) { borderWidth_ = width; }
    bool BorderReverse() const { return borderReverse_; }
    void SetBorderReverse(bool reverse);
    int Gradient() const { return gradient_; }

    void ApplyDefaults() override;
    // Destroys the child controls one by one until none remain.
    void FreeControls();

    QRect ClientRect() const;
    void Realign() { aligner_->Realign(); }

protected:
    TQuickPanel(QWidget* parent, std::function<void()> layout);
    void ApplyLook(const TQuickGroupLook& look);
    void paintEvent(QPaintEvent* event) override;

    TChildAligner* aligner_;

private:
    TAlignment alignment_ = taCenter;
    TColor borderTopLeft_ = clWhite;
    TColor borderBottomRight_ = clBlack;
    int borderWidth_ = 1;
    bool borderReverse_ = false;
    int gradient_ = 0;
};

// A panel that lays its children out in a row, 4 pixels apart, and fits its height to them.
class TQuickToolBar : public TQuickPanel {
    Q_OBJECT
public:
    explicit TQuickToolBar(QWidget* parent = nullptr);
    void ApplyDefaults() override;

private:
    void LayoutRow();
};

// The bar look with the panel's downward shading.
class TQuickFooterBar : public TQuickPanel {
    Q_OBJECT
public:
    explicit TQuickFooterBar(QWidget* parent = nullptr);
    void ApplyDefaults() override;
};
