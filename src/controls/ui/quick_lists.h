#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>

#include "controls/colors.h"
#include "controls/ui/quick_control.h"

// Qt's own list, combo box and multi-line edit in the edit look of the quick controls: white,
// Arial 9 pt black.
class TQuickListBox : public QListWidget, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickListBox(QWidget* parent = nullptr);

    int ItemHeight() const { return itemHeight_; }
    // Every row this many pixels high (0: the font's height).
    void SetItemHeight(int height);

    void ApplyDefaults() override;

private:
    int itemHeight_ = 0;
};

class TQuickComboBox : public QComboBox, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickComboBox(QWidget* parent = nullptr);

    // Greys the face to (153,153,153) while set.
    bool Indeterminate() const { return indeterminate_; }
    void SetIndeterminate(bool indeterminate);

    void ApplyDefaults() override;

private:
    bool indeterminate_ = false;
};

class TQuickMemo : public QPlainTextEdit, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickMemo(QWidget* parent = nullptr);

    void ApplyDefaults() override;

private:
};

// Sets the face colour of an edit-like control.
void SetBaseColor(QWidget* widget, TColor color);
