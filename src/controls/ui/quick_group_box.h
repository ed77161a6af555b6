#pragma once

#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

#include "controls/colors.h"
#include "controls/ui/child_aligner.h"
#include "controls/ui/quick_control.h"

class QRadioButton;

// An etched frame with a caption, drawn over its parent's background (UseParentColor) or on a
// shaded panel face.
class TQuickGroupBox : public QGroupBox, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickGroupBox(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor BorderTopLeftColor() const { return borderTopLeft_; }
    void SetBorderTopLeftColor(TColor color);
    TColor BorderBottomRightColor() const { return borderBottomRight_; }
    void SetBorderBottomRightColor(TColor color);
    bool BorderReverse() const { return borderReverse_; }
    void SetBorderReverse(bool reverse);
    bool UseParentColor() const { return useParentColor_; }
    void SetUseParentColor(bool use);

    void ApplyDefaults() override;

    // Below the caption and inside the frame.
    QRect ClientRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetAndRepaint(TColor& field, TColor value);

    TColor color_ = clWhite;
    TColor borderTopLeft_ = clWhite;
    TColor borderBottomRight_ = clBlack;
    bool borderReverse_ = false;
    bool useParentColor_ = true;
    TChildAligner* aligner_;
};

// A framed group of radio buttons, one per item in a column; ItemIndex is the checked one.
class TQuickRadioGroup : public QGroupBox, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickRadioGroup(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    QStringList Items() const { return items_; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    void ApplyDefaults() override;

    std::function<void(TQuickRadioGroup*)> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButtons();

    TColor color_ = clWhite;
    QStringList items_;
    int itemIndex_ = -1;
    std::vector<QRadioButton*> buttons_;
};
