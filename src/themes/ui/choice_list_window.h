#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <string>
#include <vector>

class QWidget;

// The height of a choice list window.
inline constexpr int kChoiceListHeight = 286;

// Where a choice list window of Size opened at TopLeft goes: moved up by 4 pixels at a time
// until its bottom is inside Available, then left by 4 pixels until its right edge is.
QRect PlaceChoiceList(QPoint TopLeft, QSize Size, const QRect& Available);

// Shows Lines in the quick controls' list window at TopLeft (kept on the screen), with the line
// Selected selected, until the user closes it; answers the line chosen with a click or "Ok", or
// -1 when it was cancelled or no line was selected.
int RunChoiceList(QWidget* Parent, const std::vector<std::string>& Lines, int Selected, QPoint TopLeft);
