#pragma once

#include <QPoint>
#include <optional>
#include <vector>

class QWidget;

// The frame's own list of its editor windows and of the active one: the second build's top-level
// windows have no multiple-document area that would know them. The windows are not owned (each
// belongs to its document). The frame makes the list when it is made; until then it holds
// nothing and takes nothing.
class TEditorWindowList {
public:
    // Makes the empty list, with no active window.
    void Create();
    // Appends the window and makes it the active one.
    void Register(QWidget& window);
    // Takes the window out when it is listed; when it was the active one, the one used last of
    // those left becomes the active one (none when none is left), as on any desktop.
    void Unregister(const QWidget* window);
    QWidget* Active() const { return fActive; }
    // A listed window becomes the one used last.
    void SetActive(QWidget* window);
    // 0 until the list is made.
    int Count() const;
    // In the order they came; none until the list is made.
    std::vector<QWidget*> Windows() const;
    // From the last window to the first: window i to its cascade place.
    void Cascade(QPoint Origin) const;
    // Where cascading puts window i: Origin + ((i + 1) x 28, i x 28) pixels.
    static QPoint CascadePlace(QPoint Origin, int Index);

private:
    std::optional<std::vector<QWidget*>> fWindows;
    // The listed windows, the one used last at the back.
    std::vector<QWidget*> fUsed;
    QWidget* fActive = nullptr;
};
