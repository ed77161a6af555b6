#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

// How far each window of a cascade lies right of and below the one before it.
inline constexpr int kCascadeStep = 28;

// Where a new editor window opens and how big it is, as a desktop's cascade places a new window.
// Area is what the user can reach (the frame's area or the screen), First the cascade's first
// place, Wanted the window's size and Taken the top left corners of the open windows, all in one
// coordinate system; sizes and places are those of the whole window, its title bar included.
//
// The window opens wholly inside Area, so that its title bar and the buttons on it can be reached:
// it is made smaller where Area is, and where the room left below and right of its place is, down
// to half its size. The places run from First down and right in steps of kCascadeStep while a
// window of that least size fits; the next run starts one step right of the one before, so that no
// two places are less than a step apart. The window takes the first place that lies a whole step
// away from every open window's, leaving the top left of each in sight; while none does, the first
// of those that the fewest open windows are near. An empty Area bounds nothing (a frame not yet
// shown has no area to keep the window in): the window keeps its size and the cascade runs on.
QRect NewWindowPlace(const QRect& Area, QPoint First, QSize Wanted, const std::vector<QPoint>& Taken);
