/*
 * Keeps two lists of the same window pointers, one in order of arrival and one in order of use, so
 * that when the active window goes, the active place can pass to the one used before it.
 */
#include "shims/ui/editor_window_list.h"

#include <QWidget>

#include "shims/editor_cascade.h"

void TEditorWindowList::Create() {
    fWindows.emplace();
    fUsed.clear();
    fActive = nullptr;
}

void TEditorWindowList::Register(QWidget& window) {
    if (!fWindows) {
        return;
    }
    fWindows->push_back(&window);
    fUsed.push_back(&window);
    fActive = &window;
}

void TEditorWindowList::Unregister(const QWidget* window) {
    if (!fWindows) {
        return;
    }
    std::erase(*fWindows, window);
    std::erase(fUsed, window);
    if (fActive == window) {
        fActive = fUsed.empty() ? nullptr : fUsed.back();
    }
}

void TEditorWindowList::SetActive(QWidget* window) {
    fActive = window;
    // A pointer that isn't listed, null included, is never put into the order of use.
    if (std::erase(fUsed, window) != 0) {
        fUsed.push_back(window);
    }
}

int TEditorWindowList::Count() const {
    return fWindows ? int(fWindows->size()) : 0;
}

std::vector<QWidget*> TEditorWindowList::Windows() const {
    return fWindows.value_or(std::vector<QWidget*>{});
}

void TEditorWindowList::Cascade(QPoint Origin) const {
    const std::vector<QWidget*> windows = Windows();
    for (int i = int(windows.size()) - 1; i >= 0; --i) {
        windows[size_t(i)]->move(CascadePlace(Origin, i));
    }
}

// From origin (10, 10), index 2 gives (94, 66).
QPoint TEditorWindowList::CascadePlace(QPoint Origin, int Index) {
    return Origin + QPoint((Index + 1) * kCascadeStep, Index * kCascadeStep);
}
