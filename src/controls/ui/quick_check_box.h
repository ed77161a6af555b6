#pragma once

#include "controls/ui/quick_control.h"
#include <QCheckBox>

// A check box drawn entirely by itself over its parent's background: a bevelled white box
// with a two-pixel black mark, (54,54,54) when disabled, grey when Indeterminate.
class TQuickCheckBox : public QCheckBox, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickCheckBox(const QString& caption = {}, QWidget* parent = nullptr);

    // A grey box look, not a third state.
    bool Indeterminate() const { return indeterminate_; }
    void SetIndeterminate(bool indeterminate);

    void ApplyDefaults() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool indeterminate_ = false;
};
