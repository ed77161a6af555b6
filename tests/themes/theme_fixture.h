#pragma once

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>

#include "controls/colors.h"
#include "controls/pixel_helpers.h"
#include "themes/sp_themes.h"

// The themes of the program, set up as at start-up and freed after each test.
class ThemesTest : public testing::Test {
protected:
    void SetUp() override { InitSPThemes(); }
    void TearDown() override { FreeSPThemes(); }

    static TSPTheme& Theme(int index) { return *gSPThemes->GetAItem(index); }
};

// The bounding box of the pixels that differ from the fill colour of BlankImage.
inline QRect Drawn(const QImage& image, TColor fill = RGBColor(1, 2, 3)) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, y) != fill)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Saves a picture for a person to look at, under build/test-pictures.
void SaveTestPicture(const QImage& image, const std::string& name);
