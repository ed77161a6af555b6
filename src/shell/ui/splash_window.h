#pragma once

#include <QWidget>

class QLabel;
class TFadeLabel;

// The borderless window shown while the program starts: the product caption on a grey fade.
class TAForm_QuorlSplash : public QWidget {
    Q_OBJECT
public:
    explicit TAForm_QuorlSplash(QWidget* parent = nullptr);

    TFadeLabel* FadeLabel1;
    QLabel* lblCaption;
};

// Creates and shows the splash window, letting it paint before start-up goes on.
void ShowSplashWindow();
// Frees the splash window when it still exists.
void FreeSplashWindow();
// The splash window while it exists, else nil.
TAForm_QuorlSplash* SplashWindow();
