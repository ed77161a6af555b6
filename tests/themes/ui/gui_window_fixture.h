#pragma once

#include <QImage>
#include <QPoint>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/ui/test_clock.h"
#include "themes/ui/theme_gui_window.h"

class TSPThemeGUIPanel;

// A themed window of 420 x 260 on the screen, with the themes set up and the controls' clock in
// the test's hands. Its controls read and write the values, captions and choices below, by
// their index.
class GuiWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A control of Kind built as a plug-in builds it (step over max - min is its increment),
    // composed, so that it has its picture's size.
    TSPThemeGUIControl* Build(std::int32_t kind, int left, int top, std::int16_t index, float step = 0.1f,
                              std::int32_t styleIndex = 1, TSPThemeGUIControl* parent = nullptr);
    TSPThemeGUIPanel* Panel(TSPThemeGUIControl* parent, const std::string& caption, QRect bounds,
                            std::int16_t styleIndex);
    // Composes the whole body again and shows it.
    void Recompose();

    static QPoint Centre(const TSPThemeGUIControl& control);
    // The mouse on the window, with the cursor where a real mouse would put it. A move comes 60
    // ms after the last one, so it is processed.
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void MoveTo(QPoint at, Qt::KeyboardModifiers modifiers = {}, int afterMs = 60);
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    QPoint CursorOnWindow() const;

    std::unique_ptr<TSPThemeGUIWindow> window;
    std::map<int, float> values;
    std::map<int, std::string> captions;
    std::map<int, TCtrlChoicesArray> choices;
    std::vector<float> changes;
    TestClock clock;
};

// What a window or one of its parts shows; saved for a person to look at.
QImage Grab(QWidget& widget, QRect part = {});
void SaveWindowPicture(QWidget& widget, const std::string& name);
// The window with a popup window over it, where the screen shows them.
void SaveWindowWithPopup(QWidget& widget, QWidget& popup, const std::string& name);
