/*
 * Shows a single frameless splash window in the middle of the primary screen. ShowSplashWindow()
 * creates it, FreeSplashWindow() destroys it and SplashWindow() lends it out in between. Events
 * are processed by hand around these steps so that the screen is updated without waiting for the
 * event loop.
 */
#include "shell/ui/splash_window.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <memory>

#include "controls/font_helpers.h"
#include "shell/ui/fade_label.h"

namespace {

// Sole owner of the splash; null before it is shown and after it is freed.
std::unique_ptr<TAForm_QuorlSplash> gSplash;

QFont PixelFont(const char* name, int pixels) {
    QFont font(MapFontFamily(name));
    // A size in pixels keeps the text in step with the fixed pixel geometry, whatever the screen's
    // DPI.
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

} // namespace

TAForm_QuorlSplash::TAForm_QuorlSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("AForm_QuorlSplash");
    setFixedSize(477, 44);
    FadeLabel1 = new TFadeLabel(this);
    FadeLabel1->setObjectName("FadeLabel1");
    FadeLabel1->setGeometry(rect());
    FadeLabel1->SetAmtRed(244);
    FadeLabel1->SetAmtGreen(244);
    FadeLabel1->SetAmtBlue(244);
    FadeLabel1->SetAlignment(Qt::AlignHCenter);
    FadeLabel1->SetAlignVertical(TFadeLabel::vaCenter);
    FadeLabel1->SetTextShadowColor(Qt::black);
    FadeLabel1->SetShadowAmt(0);
    FadeLabel1->SetDirection(TFadeLabel::dNorth);
    FadeLabel1->setFont(PixelFont("Times New Roman", 96));

    // Created after the fade label that fills the window, so it is stacked above it.
    lblCaption = new QLabel("Sonwick - Audio File Editor", this);
    lblCaption->setObjectName("lblCaption");
    lblCaption->setAttribute(Qt::WA_TranslucentBackground);
    lblCaption->setFont(PixelFont("Arial", 24));
    lblCaption->setGeometry(65, 7, 347, 28);
    QPalette palette = lblCaption->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    lblCaption->setPalette(palette);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920 by 1080 screen at the origin this is (959, 539) minus (238, 21), so the window
        // goes to (721, 518).
        move(screen->geometry().center() - rect().center());
    }
}

void ShowSplashWindow() {
    QApplication::processEvents();
    // A second call replaces and destroys the earlier splash.
    gSplash = std::make_unique<TAForm_QuorlSplash>();
    QApplication::processEvents();
    gSplash->show();
    // Gives the new window a chance to paint before the caller goes on.
    QApplication::processEvents();
}

void FreeSplashWindow() {
    // Calling this with no splash does nothing.
    if (gSplash) {
        gSplash.reset();
        QApplication::processEvents();
    }
}

// The pointer stays owned by gSplash, so callers must not delete it or keep it past
// FreeSplashWindow().
TAForm_QuorlSplash* SplashWindow() {
    return gSplash.get();
}
