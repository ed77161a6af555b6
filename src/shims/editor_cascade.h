#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

// How far each window of a run of the cascade lies right of and below the one before it; a title
// bar is no higher than this.
inline constexpr int kCascadeStep = 28;
// How much of the title bar of a window, from its left end, the runs after its own leave in sight.
inline constexpr int kTitleBarInSight = 4 * kCascadeStep;

// Where a new editor window opens and how big it is, as a desktop's cascade places a new window.
// Area is what the user can reach (the frame's area or the screen), First the cascade's first
// place, Wanted the window's size and Taken the top left corners of the open windows, all in one
// coordinate system; sizes and places are those of the whole window, its title bar included.
//
// The places of the cascade lie wholly inside Area, so that a window's title bar and the buttons
// on it can be reached. They run from First down and right in steps of kCascadeStep, a run across
// a third of the area's height at most; the next run starts at the top, kTitleBarInSight right of
// where the run before it ends. Every window of a run has one size, Wanted made smaller where Area
// is, and no window is larger than one before it; runs follow one another while a window of half
// the size fits. So while windows open one after another, each leaves in sight the title bars of
// those before it: whole within its run, their left kTitleBarInSight pixels across the runs. Once
// the area holds no further run, the places start once more, a step right of the ones before.
//
// The window takes the first place that lies a whole step away from every open window's, and while
// none does, the first of those that the fewest open windows are near. An empty Area bounds nothing
// (a frame not yet shown has no area to keep the window in): the window keeps its size and the
// cascade runs on down one diagonal.
QRect NewWindowPlace(const QRect& Area, QPoint First, QSize Wanted, const std::vector<QPoint>& Taken);

// Window > Cascade: the places Count windows take when they open one after another in Area.
std::vector<QRect> CascadePlaces(const QRect& Area, QPoint First, QSize Wanted, int Count);
