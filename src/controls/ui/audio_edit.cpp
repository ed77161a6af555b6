/*
 * Turns typing, key presses and clicks on two small buttons into one clamped number and shows it
 * as text. Steps run from PressButton or RepeatTick through Step to SetValue, and typed text goes
 * through ReadTypedText to the same place. SetValue then stores the number and rewrites the field.
 * Two pieces of shared state steer this: fireChange_ is true during a user action and lets
 * OnChange fire, and settingValue_ is above zero while code writes the text, so that the writing
 * is not read back as typing.
 */
#include "controls/ui/audio_edit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <stdexcept>

#include "controls/control_registry.h"
#include "controls/frame_routines.h"
#include "controls/quick_defaults.h"
#include "controls/ui/key_safe_edit.h"
#include "dsp/numeric_helpers.h"

TAudioEditButton::TAudioEditButton(TAudioEdit& owner, bool up, QWidget* parent)
    : QWidget(parent), owner_(owner), up_(up) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The pressed look comes from the owner's flags, not from the mouse, so the arrow and Page keys
// show it too.
void TAudioEditButton::paintEvent(QPaintEvent*) {
    const TQuickValueEditLook& look = QuickControlsData().ValueEditButtons;
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), ToQColor(look.ButtonFace));
    DrawDCFrame3D(p, FromQRect(rect()), look.ButtonLight, look.ButtonDark, 1);
    const bool pressed = up_ ? owner_.UpPressed() : owner_.DownPressed();
    QPolygon arrow;
    TColor fill = look.Arrow, outline = look.Arrow;
    if (up_ && !pressed) {
        // With the default 21 by 10 pixel button the tip is at (10, 2) and the base runs from x 4
        // to 16 at y 7.
        arrow << QPoint(4, h - 3) << QPoint(w / 2, 2) << QPoint(w - 5, h - 3);
    } else if (up_) {
        arrow << QPoint(3, h - 3) << QPoint(w / 2, 2) << QPoint(w - 4, h - 3);
        fill = RGBColor(220, 220, 220);
        outline = clBlack;
    } else if (!pressed) {
        arrow << QPoint(4, 2) << QPoint(w - 5, 2) << QPoint(w / 2, h - 3);
    } else {
        arrow << QPoint(2, 2) << QPoint(w - 3, 2) << QPoint(w / 2, h - 3);
        fill = look.ButtonFace;
    }
    p.setBrush(ToQColor(fill));
    p.setPen(ToQColor(outline));
    p.drawPolygon(arrow);
}

void TAudioEditButton::mousePressEvent(QMouseEvent* event) {
    owner_.PressButton(up_, event->button() != Qt::LeftButton);
}

void TAudioEditButton::mouseReleaseEvent(QMouseEvent*) {
    owner_.ReleaseButton();
}

TAudioEdit::TAudioEdit(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    edit_ = new TQuickValueEdit(this);
    edit_->installEventFilter(this);
    btnPanel_ = new QWidget(this);
    up_ = new TAudioEditButton(*this, true, btnPanel_);
    down_ = new TAudioEditButton(*this, false, btnPanel_);
    repeat_.setInterval(100);
    connect(&repeat_, &QTimer::timeout, this, &TAudioEdit::RepeatTick);
    // A change that arrives while settingValue_ is raised came from RefreshText and is skipped. An
    // empty text or a lone point may be the start of a number, so it is left until more is typed
    // or the focus goes.
    edit_->OnKeySafeChange = [this](QWidget*) {
        const QString text = edit_->text().trimmed();
        if (settingValue_ == 0 && !text.isEmpty() && text != ".")
            ReadTypedText();
    };
    edit_->OnSetDefaults = [this](QWidget*) { Layout(); };
    RegisterQuickControl(this);
    resize(80, 20);
    Layout();
    RefreshText();
}

// The children are deleted by the QWidget destructor, after this body and the members are gone, so
// the filter on the text field must come off here.
TAudioEdit::~TAudioEdit() {
    repeat_.stop();
    edit_->removeEventFilter(this);
    UnregisterQuickControl(this);
}

// Puts the former flag back instead of clearing it, so a nested call does not end the outer user
// action.
template <class Action> void TAudioEdit::AsUser(Action action) {
    const bool saved = fireChange_;
    fireChange_ = true;
    action();
    fireChange_ = saved;
}

// The text is rewritten even when the number stays the same, which restores the standard format
// after typing. settingValue_ is a counter because RefreshText raises it again: it goes 1, 2, 1,
// 0.
void TAudioEdit::SetValue(double value) {
    ++settingValue_;
    StoreValue(value);
    RefreshText();
    --settingValue_;
}

// A value equal to the current one, before clamping, changes nothing and tells nobody; any
// other value is clamped, stored and, during a user action, reported.
void TAudioEdit::StoreValue(double value) {
    if (value == value_)
        return;
    // With limits 0 and 1000, 1200 is stored as 1000 and -3 as 0. NaN fails both comparisons and
    // ends as the minimum.
    value_ = value > maxValue_ ? maxValue_ : value >= minValue_ ? value : minValue_;
    if (fireChange_ && OnChange)
        OnChange(this);
}

void TAudioEdit::RefreshText() {
    ++settingValue_;
    edit_->setText(QString::fromStdString(FormatAudioEditValue(kind_, value_)));
    --settingValue_;
}

void TAudioEdit::SetMinValue(double value) {
    if (value == minValue_)
        return;
    // The limit must be stored before SetValue, which clamps against it: raising the minimum from
    // 0 to 20 moves a value of 5 to 20.
    minValue_ = value;
    if (value_ < value)
        SetValue(value);
}

void TAudioEdit::SetMaxValue(double value) {
    if (value == maxValue_)
        return;
    maxValue_ = value;
    if (value_ > value)
        SetValue(value);
}

void TAudioEdit::SetAudioEditKind(TAudioEditKind kind) {
    // The kind comes first because the limit setters may already refresh the text in its format.
    // The refresh at the end covers the case where neither limit moved the value.
    kind_ = kind;
    const TAudioEditRange range = AudioEditRange(kind);
    bigIncrement_ = range.BigIncrement;
    if (range.SetsRange) {
        SetMinValue(range.Min);
        SetMaxValue(range.Max);
    }
    RefreshText();
}

int TAudioEdit::GetIntValue() const {
    return RoundToInt(value_);
}

void TAudioEdit::SetBtnPanelWidth(int width) {
    if (width == btnPanelWidth_)
        return;
    btnPanelWidth_ = width;
    Layout();
}

void TAudioEdit::SetBtnDownColor(TColor color) {
    btnDownColor_ = color;
    update();
}

void TAudioEdit::SetBtnUpColor(TColor color) {
    btnUpColor_ = color;
    update();
}

void TAudioEdit::SetIndeterminate(bool indeterminate) {
    indeterminate_ = indeterminate;
    update();
}

void TAudioEdit::SetEnabled(bool enabled) {
    edit_->setEnabled(enabled);
    btnPanel_->setEnabled(enabled);
}

// Reads what was typed; a text that cannot be read puts back the value it had.
void TAudioEdit::ReadTypedText() {
    const double before = value_;
    AsUser([&] {
        try {
            // An empty result leaves both number and text alone. On the exception the number has
            // not changed yet, so SetValue(before) just rewrites the text.
            if (const auto value = ReadAudioEditText(kind_, edit_->text().trimmed().toStdString()))
                SetValue(*value);
        } catch (const std::invalid_argument&) {
            SetValue(before);
        }
    });
}

void TAudioEdit::Step(bool up) {
    SetValue(up ? value_ + step_ : value_ - step_);
}

void TAudioEdit::PressButton(bool up, bool big) {
    // Typed text may still be waiting for the pause that reads it. Reading it first makes the step
    // start from it: 50 typed over 10, then up by 1, gives 51.
    if (typedSinceStep_) {
        typedSinceStep_ = false;
        ReadTypedText();
    }
    // Kept in a member so that the timer's repeats use the same step size as the press.
    step_ = big ? bigIncrement_ : increment_;
    AsUser([&] {
        (up ? upReleased_ : downReleased_) = false;
        Step(up);
        (up ? up_ : down_)->update();
    });
    // A held key arrives as repeated presses; each one steps by itself and starts the timer's wait
    // afresh.
    repeatCounter_ = 0;
    repeat_.start();
}

void TAudioEdit::ReleaseButton() {
    repeat_.stop();
    repeatCounter_ = 0;
    upReleased_ = downReleased_ = true;
    up_->update();
    down_->update();
}

// The first four ticks only count, so the first repetition comes 500 ms after the press.
void TAudioEdit::RepeatTick() {
    // The counter reaches 80 on the fourth tick, so the fifth is the first to pass this test.
    if (repeatCounter_ <= 70) {
        repeatCounter_ += 20;
        return;
    }
    AsUser([&] {
        if (!upReleased_)
            Step(true);
        else if (!downReleased_)
            Step(false);
    });
}

// Whether a key press may reach the text field: backspace always; while Ctrl is held only copy
// and paste; otherwise the characters of the value kind.
bool TAudioEdit::FilterKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace)
        return true;
    // Keys without text that are not letters, such as Ctrl with Home, still pass and keep cursor
    // movement working.
    if (lastModifiers_ & Qt::ControlModifier)
        return event->key() == Qt::Key_C || event->key() == Qt::Key_V ||
               (event->text().isEmpty() && (event->key() < Qt::Key_A || event->key() > Qt::Key_Z));
    const QString text = event->text();
    if (text.isEmpty() || text[0].unicode() < 0x20)
        return true;
    const char16_t c = text[0].unicode();
    // The range check must come before the cast: U+0135 cut down to a char would be 0x35, the
    // digit 5.
    return c < 0x80 && AcceptsAudioEditChar(kind_, static_cast<char>(c));
}

// Returning true keeps an event from the text field. Stepping keys end here, so neither OnKeyDown
// nor OnKeyUp hears of them.
bool TAudioEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Must be set before FilterKey, which reads it.
        lastModifiers_ = key->modifiers();
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            PressButton(key->key() == Qt::Key_PageUp, true);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            PressButton(key->key() == Qt::Key_Up, key->modifiers() == Qt::ControlModifier);
            return true;
        default:
            break;
        }
        // OnKeyDown also hears keys that FilterKey then refuses, while OnKeyPress gets accepted
        // keys that carry text.
        if (OnKeyDown)
            OnKeyDown(this, key);
        if (!FilterKey(key))
            return true;
        if (!key->text().isEmpty()) {
            typedSinceStep_ = true;
            if (OnKeyPress)
                OnKeyPress(this, key);
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        lastModifiers_ = key->modifiers();
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Auto-repeat can send a release before each repeated press; acting on it would make
            // the button flicker between the two looks.
            if (!key->isAutoRepeat())
                ReleaseButton();
            return true;
        default:
            break;
        }
        if (OnKeyUp)
            OnKeyUp(this, key);
        return false;
    }
    case QEvent::FocusOut:
        ReadTypedText();
        return false;
    default:
        return false;
    }
}

// Setting the fixed height can resize the control and so call Layout again through resizeEvent;
// layingOut_ stops that. At the default width of 80 the field covers x 1 to 57, and the button
// panel starts at 59 and is 21 wide, ending at the right edge.
void TAudioEdit::Layout() {
    if (layingOut_)
        return;
    layingOut_ = true;
    edit_->SetBorderSingle(false);
    edit_->SetAutoSize(false);
    edit_->setGeometry(1, 1, width() - btnPanelWidth_ - 5, 18);
    setFixedHeight(20);
    btnPanel_->setGeometry(width() - btnPanelWidth_ - 3, 0, btnPanelWidth_ + 3, 20);
    up_->setGeometry(0, 0, btnPanel_->width(), height() / 2);
    down_->setGeometry(0, height() / 2, btnPanel_->width(), height() / 2);
    update();
    layingOut_ = false;
}

void TAudioEdit::resizeEvent(QResizeEvent*) {
    Layout();
}

void TAudioEdit::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}
