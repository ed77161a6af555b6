#include "shims/ui/editor_window_list.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>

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

QPoint TEditorWindowList::CascadePlace(QPoint Origin, int Index) {
    return Origin + QPoint((Index + 1) * kCascadeStep, Index * kCascadeStep);
}

QPoint TEditorWindowList::FreePlace(QPoint First, const std::vector<QPoint>& Taken) {
    const auto near = [](QPoint a, QPoint b) {
        return std::abs(a.x() - b.x()) < kCascadeStep && std::abs(a.y() - b.y()) < kCascadeStep;
    };
    QPoint place = First;
    while (std::any_of(Taken.begin(), Taken.end(), [&](QPoint taken) { return near(taken, place); })) {
        place += QPoint(kCascadeStep, kCascadeStep);
    }
    return place;
}
