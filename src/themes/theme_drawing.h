#pragma once

#include <QFont>
#include <QPen>

#include <cstdint>
#include <string>

#include "controls/colors.h"
#include "controls/rect_helpers.h"

class QPainter;
class TSPThemeControl;
class TSPThemeControlStyle;
class TSPThemeFader;

// The routines that paint theme entries. Each draws into the painter it is given and reports the
// rectangle it covered, so that the caller can size its control and repaint exactly that area.
// Rectangles marked in and out hold the control's rectangle on entry and take the picture's size
// where a routine sizes the control from its picture. Text is placed by its top-left corner.

// Selects the font of Style and the text colour Color into the painter for one routine; the
// painter's font and pen come back when it ends.
class TThemeTextStyle {
public:
    TThemeTextStyle(QPainter& Painter, const TSPThemeControlStyle& Style, TColor Color);
    ~TThemeTextStyle();
    TThemeTextStyle(const TThemeTextStyle&) = delete;
    TThemeTextStyle& operator=(const TThemeTextStyle&) = delete;

private:
    QPainter& FPainter;
    QFont FFont;
    QPen FPen;
};

// Draws Text outside Around in Style's font, colour and alignments; answers Around grown to cover
// the text.
TRect DrawOutsideCaption(QPainter& Painter, const TSPThemeControlStyle& Style, const TRect& Around,
                         const std::string& Text);

// Places Text in the painter's font and pen by the alignments (vertical v and horizontal h: 0
// top or left, 1 centre, 2 bottom or right), inside Rect or around it, draws it, and makes Rect
// cover it. An inside text too wide for Rect loses characters from its end until it fits or one
// character is left. Outside, alignment 0 puts the text left of or above Rect, 2 right of or
// below it, 1 centres it. An empty text draws nothing.
void DrawThemeCaption(QPainter& Painter, TRect& Rect, bool Inside, std::uint8_t VAlign, std::uint8_t HAlign,
                      const std::string& Text);

// A box in the entry's style B carrying Caption, placed inside Rect by style B's alignments.
// Answers the box (empty when Caption is).
TRect DrawCaptionBox(const TSPThemeControl& Entry, QPainter& Painter, TRect& Rect,
                     const std::string& Caption);

// Value fields and buttons: style B's picture while Active, style A's otherwise (or the style's
// background when it has no picture or ignores it), Caption outside in style A's font and
// alignments, InsideText inside in style B's font: its colour while active, its
// InactiveTextColor otherwise. The control takes style A's picture size.
void DrawThemeToggle(const TSPThemeControl& Entry, QPainter& Painter, TRect& Rect, bool Active,
                     const std::string& Caption, const std::string& InsideText, TRect& Painted);

// A switch: the "on" picture (style B) or the "off" picture (style A), Caption outside.
void DrawThemeSwitch(const TSPThemeControl& Entry, QPainter& Painter, TRect& Rect, bool On,
                     const std::string& Caption, TRect& Painted);

// A knob or slider at Position (0 the minimum, 1 the maximum): a frame of style A's strip, or the
// picture with a drawn pointer or thumb, or a drawing from colours alone; the caption in style A
// and the value text in style B around it.
void DrawThemeFader(const TSPThemeFader& Entry, QPainter& Painter, TRect& Rect, double Position,
                    const std::string& ValueText, const std::string& Caption, TRect& Painted);

// The placeholder of a control without an entry.
void DrawNoThemeControl(QPainter& Painter, const TRect& Rect);
