#pragma once

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "theme_fixture.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_host.h"

// A host window without a window: its "screen" is an image that PaintNow copies the body's
// front buffer onto, as a window copies it when it paints.
class FakeHost : public TThemeGUIHost {
public:
    explicit FakeHost(TSPThemeGUIBody& body);
    ~FakeHost() override;

    // Copies the whole front buffer onto the screen, as a full repaint does.
    void Repaint();

    QPoint ClientToScreen(QPoint client) const override { return client + QPoint(100, 50); }
    void PaintNow(const TRect& rect) override;
    QPoint CursorPos() const override { return {}; }
    bool CanWarpCursor() const override { return true; }
    void SetCursorPos(QPoint) override {}
    void HideCursor() override {}
    void ShowDefaultCursor() override {}
    void PopupMenu(std::shared_ptr<TThemePopupMenu>, QPoint) override {}
    int RunChoiceList(const std::vector<std::string>&, int, QPoint) override { return -1; }

    QImage Screen;
    std::vector<TRect> Painted;
    int Invalidations = 0;

private:
    TSPThemeGUIBody& FBody;
};

// The themes, the controls' shared state and a body of 300 x 200 in theme 0, attached to a
// fake host; queued requests are delivered by Deliver().
class GuiTreeTest : public ThemesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Delivers the queued postback calls; answers how many ran.
    static std::size_t Deliver();

    // A value held by the test, read and written through a control's events.
    static void Bind(TSPThemeGUIControl& control, float& value);

    std::unique_ptr<TSPThemeGUIBody> body;
    std::unique_ptr<FakeHost> host;
};
