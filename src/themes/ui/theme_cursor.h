#pragma once

#include <QPoint>

// The mouse cursor during a drag on a themed control: where it is, putting it back where the
// drag began, and hiding it. Hiding is counted once however often it is asked for, and a cursor
// still hidden comes back when the object ends.
class TThemeCursor {
public:
    TThemeCursor() = default;
    ~TThemeCursor();
    TThemeCursor(const TThemeCursor&) = delete;
    TThemeCursor& operator=(const TThemeCursor&) = delete;

    QPoint Pos() const;
    // Native Wayland lets no program put the cursor anywhere.
    bool CanWarp() const;
    void Warp(QPoint Screen);
    void Hide();
    void ShowDefault();
    bool Hidden() const { return FHidden; }

private:
    bool FHidden = false;
};
