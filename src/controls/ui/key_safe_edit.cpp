/*
 * Line edits that separate each text change from the settled one, and draw themselves in the quick
 * controls' look while unfocused. Key events stamp lastKeyTick_ and restart a 200 ms timer; a text
 * change or a timer tick then compares that stamp with the clock and calls SettledChange once the
 * pause is long enough. The look comes from QuickControlsData through ApplyDefaults, which each
 * drawn class runs in its own constructor.
 */
#include "controls/ui/key_safe_edit.h"

#include <QKeyEvent>
#include <QPainter>

#include "controls/control_clock.h"
#include "controls/font_helpers.h"
#include "controls/quick_defaults.h"
#include "controls/shade_routines.h"
#include "controls/ui/widget_font.h"

namespace {

constexpr int kSettleMs = 500;

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TKeySafeEdit::TKeySafeEdit(QWidget* parent) : QLineEdit(parent), TQuickControl(this) {
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &TKeySafeEdit::TimerTick);
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

TKeySafeEdit::~TKeySafeEdit() {
    destroying_ = true;
    timer_.stop();
}

// Enter, Up and Down settle at once; a paste settles at once and ends the typing; any other
// key starts the pause again.
void TKeySafeEdit::NoteKey(const QKeyEvent* event) {
    const int key = event->key();
    if (IsEnter(key) || key == Qt::Key_Up || key == Qt::Key_Down) {
        // A zero stamp makes the elapsed time the whole tick count, so the next check in Change or
        // TimerTick passes the pause test.
        lastKeyTick_ = 0;
    } else if (event->matches(QKeySequence::Paste)) {
        lastKeyTick_ = 0;
        typing_ = false;
    } else {
        lastKeyTick_ = ControlTickCount();
    }
}

void TKeySafeEdit::keyPressEvent(QKeyEvent* event) {
    timer_.stop();
    changed_ = false;
    typing_ = true;
    // The stamp must be set before QLineEdit handles the key, since the text change it causes runs
    // Change, which reads the stamp.
    NoteKey(event);
    timer_.start();
    QLineEdit::keyPressEvent(event);
}

void TKeySafeEdit::keyReleaseEvent(QKeyEvent* event) {
    NoteKey(event);
    QLineEdit::keyReleaseEvent(event);
    // Enter leaves the text alone, so no textChanged arrives; changed_ shows whether Change has
    // run since the press.
    if (IsEnter(event->key()) && !changed_)
        Change();
}

void TKeySafeEdit::Change() {
    if (OnChange)
        OnChange(this);
    changed_ = true;
    if (ControlTickCount() - lastKeyTick_ > kSettleMs)
        SettledChange();
}

void TKeySafeEdit::TimerTick() {
    if (!typing_) {
        timer_.stop();
        return;
    }
    // Checked only on ticks: a key pressed at 0 and released at 50 ms fails at 200 and 400 (350
    // elapsed) and settles at 600 (550 elapsed).
    if (ControlTickCount() - lastKeyTick_ > kSettleMs) {
        timer_.stop();
        SettledChange();
    }
}

void TKeySafeEdit::SettledChange() {
    if (destroying_)
        return;
    // Cleared before the callback, so a tick that arrives while the handler runs an event loop
    // stops the timer and does not report again.
    typing_ = false;
    if (OnKeySafeChange)
        OnKeySafeChange(this);
    timer_.stop();
}

TQuickEdit::TQuickEdit(QWidget* parent) : TKeySafeEdit(parent) {
    setFrame(false);
    ApplyDefaults();
}

// Only the font is taken from look; the face, gradient and border are fixed here. autoSize_ must
// be true before FitHeight, which otherwise returns.
void TQuickEdit::ApplyEditLook(const TQuickGroupLook& look) {
    gradient_ = 0;
    SetQuickFont(this, look.Font);
    autoSize_ = true;
    color_ = clWhite;
    borderSingle_ = true;
    setContentsMargins(1, 1, 1, 1);
    FitHeight();
    update();
    if (OnSetDefaults)
        OnSetDefaults(this);
}

void TQuickEdit::ApplyDefaults() {
    ApplyEditLook(QuickControlsData().Edit);
}

void TQuickEdit::SetColor(TColor color) {
    color_ = color;
    // Qt paints the focused edit from the palette, while paintEvent uses color_ for the unfocused
    // one, so both are set.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    setPalette(pal);
    update();
}

void TQuickEdit::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (!autoSize) {
        // FitHeight fixed both limits; they are released here, and the current height stays until
        // something resizes the edit.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    FitHeight();
}

void TQuickEdit::SetBorderSingle(bool single) {
    borderSingle_ = single;
    setContentsMargins(single ? 1 : 0, single ? 1 : 0, single ? 1 : 0, single ? 1 : 0);
    update();
}

// The height of a sample text in the default font of a fresh drawing surface, plus 2.
void TQuickEdit::FitHeight() {
    if (!autoSize_)
        return;
    const QFontMetrics fm(CreateFontHandle("MS Sans Serif", 8, 0, 0));
    setFixedHeight(fm.boundingRect(QStringLiteral("!%^&*()QWERTYFGklgjsbsjjQqz")).height() + 2);
}

void TQuickEdit::changeEvent(QEvent* event) {
    TKeySafeEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        setTextMargins(2, 0, 2, 0);
        FitHeight();
        if (OnSetDefaults)
            OnSetDefaults(this);
    }
}

void TQuickEdit::focusOutEvent(QFocusEvent* event) {
    TKeySafeEdit::focusOutEvent(event);
    update();
}

void TQuickEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        TKeySafeEdit::paintEvent(event);
    } else {
        // This painter ends with its block, because only one may be active on the widget when the
        // border is drawn below.
        QPainter p(this);
        ShadeFillV(p, TRect{0, 0, width(), height() + 1}, color_, gradient_);
        if (!text().isEmpty()) {
            p.setFont(font());
            p.setPen(ToQColor(FontColorOf(this)));
            // In the password modes displayText() gives the masked form, so losing focus does not
            // reveal the text.
            const QString shown = echoMode() == QLineEdit::Normal ? text() : displayText();
            p.drawText(rect().adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       shown);
        }
    }
    if (borderSingle_) {
        QPainter p(this);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // The one-pixel pen reaches one past the rectangle's size: a width of 100 is drawn as 99
        // to cover pixels 0 to 99.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

TQuickValueEdit::TQuickValueEdit(QWidget* parent) : TQuickEdit(parent) {
    // The base constructor cannot reach this class's override, so the value edit look is applied
    // over the plain one.
    ApplyDefaults();
}

void TQuickValueEdit::ApplyDefaults() {
    ApplyEditLook(QuickControlsData().ValueEdit);
}
