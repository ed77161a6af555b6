#include "gui_fixture.h"

#include <QPainter>

#include "platform/window_messages.h"
#include "themes/theme_gui_state.h"

FakeHost::FakeHost(TSPThemeGUIBody& body) : FBody(body) {
    FBody.OnGetWindowHandle = [this](TSPThemeGUIControl&, TThemeGUIHost*& handle) { handle = this; };
    FBody.OnInvalidate = [this](TSPThemeGUIControl&) { ++Invalidations; };
    FBody.Attached = true;
}

FakeHost::~FakeHost() {
    FBody.OnGetWindowHandle = nullptr;
    FBody.OnInvalidate = nullptr;
    FBody.Attached = false;
}

void FakeHost::Repaint() {
    Screen = QImage(FBody.Width, FBody.Height, QImage::Format_RGB32);
    QPainter painter(&Screen);
    FBody.PaintTo(painter, {0, 0, FBody.Width, FBody.Height});
}

void FakeHost::PaintNow(const TRect& rect) {
    Painted.push_back(rect);
    if (Screen.isNull())
        return;
    QPainter painter(&Screen);
    FBody.PaintTo(painter, rect);
}

void GuiTreeTest::SetUp() {
    ThemesTest::SetUp();
    InitSPThemeGUI();
    body = std::make_unique<TSPThemeGUIBody>(nullptr, "");
    body->Width = 300;
    body->Height = 200;
    body->SPThemeControlIndex = 0;
    body->SPUpdate();
    host = std::make_unique<FakeHost>(*body);
}

void GuiTreeTest::TearDown() {
    host.reset();
    body.reset();
    Deliver();
    FreeSPThemeGUI();
    ThemesTest::TearDown();
}

std::size_t GuiTreeTest::Deliver() {
    return ProcessPostedMessages();
}

void GuiTreeTest::Bind(TSPThemeGUIControl& control, float& value) {
    control.OnGetValue = [&value](TSPThemeGUIControl&, float& v) { v = value; };
    control.OnValueChange = [&value](TSPThemeGUIControl&, float& v) { value = v; };
}
