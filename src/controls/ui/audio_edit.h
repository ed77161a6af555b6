#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

#include "controls/audio_edit_kinds.h"
#include "controls/colors.h"

class QKeyEvent;
class TQuickValueEdit;
class TAudioEdit;

// One of the value edit's two small step buttons.
class TAudioEditButton : public QWidget {
    Q_OBJECT
public:
    TAudioEditButton(TAudioEdit& owner, bool up, QWidget* parent);
    bool Up() const { return up_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TAudioEdit& owner_;
    bool up_;
};

// The numeric field of the parameter dialogs: a text field with up and down buttons at its
// right end. The value stays within MinValue..MaxValue; the buttons, the arrow keys and Page
// Up/Down step it (the right or middle mouse button, Page keys and Ctrl+arrows by
// BigIncrement), and holding a button repeats the step every 100 ms after 500 ms. Typed text is
// read once typing pauses and when the field is left. OnChange fires only for the user's
// changes, never for Value set from code.
class TAudioEdit : public QWidget {
    Q_OBJECT
public:
    explicit TAudioEdit(QWidget* parent = nullptr);
    ~TAudioEdit() override;

    double Value() const { return value_; }
    void SetValue(double value);
    double MinValue() const { return minValue_; }
    void SetMinValue(double value);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value);
    double Increment() const { return increment_; }
    void SetIncrement(double step) { increment_ = step; }
    double BigIncrement() const { return bigIncrement_; }
    void SetBigIncrement(double step) { bigIncrement_ = step; }
    TAudioEditKind AudioEditKind() const { return kind_; }
    void SetAudioEditKind(TAudioEditKind kind);
    int GetIntValue() const;
    int BtnPanelWidth() const { return btnPanelWidth_; }
    void SetBtnPanelWidth(int width);
    TColor BtnDownColor() const { return btnDownColor_; }
    void SetBtnDownColor(TColor color);
    TColor BtnUpColor() const { return btnUpColor_; }
    void SetBtnUpColor(TColor color);
    bool Indeterminate() const { return indeterminate_; }
    void SetIndeterminate(bool indeterminate);
    void SetEnabled(bool enabled);

    TQuickValueEdit* Edit() const { return edit_; }
    TAudioEditButton* UpButton() const { return up_; }
    TAudioEditButton* DownButton() const { return down_; }
    QTimer& RepeatTimer() { return repeat_; }
    bool UpPressed() const { return !upReleased_; }
    bool DownPressed() const { return !downReleased_; }

    // What the step buttons do; the mouse and the keys come here.
    void PressButton(bool up, bool big);
    void ReleaseButton();
    // One tick of the repeat timer.
    void RepeatTick();

    std::function<void(QWidget*)> OnChange;
    std::function<void(QWidget*, QKeyEvent*)> OnKeyDown;
    std::function<void(QWidget*, QKeyEvent*)> OnKeyUp;
    std::function<void(QWidget*, QKeyEvent*)> OnKeyPress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StoreValue(double value);
    void RefreshText();
    void ReadTypedText();
    void Step(bool up);
    void Layout();
    bool FilterKey(QKeyEvent* event);
    template <class Action> void AsUser(Action action);

    TQuickValueEdit* edit_;
    QWidget* btnPanel_;
    TAudioEditButton* up_;
    TAudioEditButton* down_;
    QTimer repeat_;

    double value_ = 0;
    double minValue_ = 0;
    double maxValue_ = 1000;
    double increment_ = 1;
    double bigIncrement_ = 10;
    TAudioEditKind kind_ = aekReal;
    int btnPanelWidth_ = 18;
    TColor btnDownColor_ = RGBColor(255, 255, 240);
    TColor btnUpColor_ = RGBColor(220, 220, 220);
    bool indeterminate_ = false;

    double step_ = 1;
    bool upReleased_ = true;
    bool downReleased_ = true;
    int repeatCounter_ = 0;
    bool fireChange_ = false;
    int settingValue_ = 0;
    Qt::KeyboardModifiers lastModifiers_;
    bool typedSinceStep_ = false;
    bool layingOut_ = false;
};
