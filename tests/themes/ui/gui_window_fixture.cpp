/*
 * Gives the tests a shown window with live themes, and helpers that build controls, play the mouse
 * and take pictures. The window's callbacks join the controls to the fixture's arrays by index: a
 * control reads its value, caption and choices there and writes its changes back. Positions are in
 * window coordinates and are mapped to the screen only for the real cursor. SetUp and TearDown run
 * for each test, so themes and window are never carried over.
 */
#include "gui_window_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QTest>

#include "platform/window_messages.h"
#include "support/test_env.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_state.h"

// The themes are loaded before the window exists and freed after it is gone. If the window is not
// exposed in time, the ASSERT makes gtest skip the test body, but TearDown still runs.
void GuiWindowTest::SetUp() {
    InitSPThemes();
    InitSPThemeGUI();
    window = std::make_unique<TSPThemeGUIWindow>();
    window->OnGetValue = [this](TSPThemeGUIControl& c, float& v) { v = values[c.Index]; };
    window->OnValueChange = [this](TSPThemeGUIControl& c, float& v) {
        values[c.Index] = v;
        // Keeps each reported value in order, while values holds just the latest one.
        changes.push_back(v);
    };
    window->OnGetCaption = [this](TSPThemeGUIControl& c, std::string& text) { text = captions[c.Index]; };
    window->OnGetChoices = [this](TSPThemeGUIControl& c, TCtrlChoicesArray& list, std::int32_t& count) {
        list = choices[c.Index];
        count = static_cast<std::int32_t>(list.size());
    };
    window->resize(420, 260);
    window->Attach();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

// The window goes first, then what it left in the queues is handled while the themes still exist.
// They are freed last, in the reverse order of SetUp.
void GuiWindowTest::TearDown() {
    window.reset();
    ProcessPostedMessages();
    QApplication::processEvents();
    FreeSPThemeGUI();
    FreeSPThemes();
}

// Returns null without redrawing when BuildControls makes nothing. The 1 and 0 after step are the
// ends of the range, and top comes before left in that call.
TSPThemeGUIControl* GuiWindowTest::Build(std::int32_t kind, int left, int top, std::int16_t index, float step,
                                         std::int32_t styleIndex, TSPThemeGUIControl* parent) {
    TSPThemeGUIControl* control =
        window->BuildControls(kind, parent, step, 1, 0, "", 0, styleIndex, top, left, index);
    if (control)
        Recompose();
    return control;
}

// The numbers are narrowed to 16 bits, so bounds must fit. SPUpdate comes last, when place, size
// and style index are all set.
TSPThemeGUIPanel* GuiWindowTest::Panel(TSPThemeGUIControl* parent, const std::string& caption, QRect bounds,
                                       std::int16_t styleIndex) {
    auto* panel = new TSPThemeGUIPanel(parent, caption);
    panel->Left = static_cast<std::int16_t>(bounds.left());
    panel->Top = static_cast<std::int16_t>(bounds.top());
    panel->UpdatePosition();
    panel->Width = static_cast<std::int16_t>(bounds.width());
    panel->Height = static_cast<std::int16_t>(bounds.height());
    panel->SPThemeControlIndex = styleIndex;
    panel->SPUpdate();
    return panel;
}

void GuiWindowTest::Recompose() {
    window->Body->Invalidate(true, true, std::nullopt, true);
}

QPoint GuiWindowTest::Centre(const TSPThemeGUIControl& control) {
    // Halves are rounded down; a control 30 wide at 40 gives 55.
    return {control.AbsLeft + control.Width / 2, control.AbsTop + control.Height / 2};
}

void GuiWindowTest::Press(QPoint at, Qt::MouseButton button) {
    // The real cursor moves too, because a drag reads it and puts it back; the event alone would
    // leave it elsewhere.
    QCursor::setPos(window->mapToGlobal(at));
    QTest::mousePress(window.get(), button, {}, at);
}

// The clock goes forward first, so the window sees this move afterMs after the last one. A small
// afterMs makes a move that is dropped.
void GuiWindowTest::MoveTo(QPoint at, Qt::KeyboardModifiers modifiers, int afterMs) {
    clock.Advance(afterMs);
    QCursor::setPos(window->mapToGlobal(at));
    QTest::mouseEvent(QTest::MouseMove, window.get(), Qt::NoButton, modifiers, at);
    // The moves the platform makes of the cursor's own moves come at the same time: too soon.
    QApplication::processEvents();
}

// Leaves the real cursor alone, so CursorOnWindow afterwards still shows where the drag put it.
void GuiWindowTest::Release(QPoint at, Qt::MouseButton button) {
    QTest::mouseRelease(window.get(), button, {}, at);
}

void GuiWindowTest::Click(QPoint at, Qt::MouseButton button) {
    Press(at, button);
    Release(at, button);
}

QPoint GuiWindowTest::CursorOnWindow() const {
    return window->mapFromGlobal(QCursor::pos());
}

// A null part means the whole widget. One fixed pixel format lets pictures be compared with == and
// read pixel by pixel.
QImage Grab(QWidget& widget, QRect part) {
    const QImage all = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return part.isNull() ? all : all.copy(part);
}

void SaveWindowPicture(QWidget& widget, const std::string& name) {
    const auto path = sw::test::PictureOutputDir() / (name + ".png");
    EXPECT_TRUE(Grab(widget).save(QString::fromStdString(path.string()))) << path;
}

void SaveWindowWithPopup(QWidget& widget, QWidget& popup, const std::string& name) {
    const QRect shown(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    // The smallest rectangle around both, in screen coordinates; taking off its corner gives the
    // place in the picture. A 420 x 260 window at 100,100 with a 292 x 286 popup at 300,200 makes
    // a 492 x 386 picture with the popup at 200,100.
    const QRect all = shown | popup.geometry();
    QImage picture(all.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    painter.drawImage(shown.topLeft() - all.topLeft(), Grab(widget));
    painter.drawImage(popup.geometry().topLeft() - all.topLeft(), Grab(popup));
    // The painter must let go of the image before it is saved.
    painter.end();
    const auto path = sw::test::PictureOutputDir() / (name + ".png");
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string()))) << path;
}
