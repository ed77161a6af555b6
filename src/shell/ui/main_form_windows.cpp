#include "shell/ui/main_form.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "base/message_boxes.h"
#include "controls/ui/focus_in_window.h"
#include "controls/ui/input_focus.h"
#include "document/wave_file_object.h"
#include "shell/engine_client.h"
#include "shell/ui/master_toolbar.h"
#include "shell/ui/wave_editor_form.h"
#include "shims/editor_cascade.h"

namespace {

// The second build's top-level windows have no area that could arrange them.
constexpr char kNotInThisBuild[] = "This command is not available in this build.";

// What the frame moves: the sub-window around an editor window in the MDI area, the second
// build's top-level window itself.
QWidget& PlacedWindow(QWidget& window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
        return *sub;
    }
    return window;
}

} // namespace

std::unique_ptr<TEditorWindow> TAAForm_WaveEditorMainForm::CreateEditorWindow(TWaveFileObject& document) {
    TAForm_WaveEditorMDI* window = NewEditorWindow(document, *this, ConnectedEngineClient(), *fWindowArea);
    RegisterEditorWindow(*window);
    if (!fMdi) {
        window->installEventFilter(this);
    }
    PlaceApart(*window);
    connect(window, &QObject::destroyed, this, [this, window, &document] { WindowGone(window, document); });
    return std::unique_ptr<TEditorWindow>(window);
}

// A new window opens at the first place of the cascade that no other editor window is at, so that
// it leaves the ones before it in sight: a place freed by a closed window is taken again, and one
// still taken is passed over. It opens wholly inside the area the user can reach, made smaller
// where that is too small, so that its title bar and the buttons on it are always in reach. The
// first build's cascade starts at the area's top left, the second build's where Window > Cascade
// puts its first window.
void TAAForm_WaveEditorMainForm::PlaceApart(TAForm_WaveEditorMDI& window) {
    std::vector<QPoint> taken;
    for (QWidget* other : fEditorWindows.Windows()) {
        if (other != &window) {
            taken.push_back(PlacedWindow(*other).pos());
        }
    }
    QWidget& placed = PlacedWindow(window);
    const QMargins frame = fMdi ? QMargins() : WindowFrameMargins();
    const QPoint first = fMdi ? QPoint(0, 0) : TEditorWindowList::CascadePlace(CascadeOrigin(), 0);
    const QRect place = NewWindowPlace(EditorWindowArea(), first, placed.size().grownBy(frame), taken);
    placed.move(place.topLeft());
    placed.resize(place.size().shrunkBy(frame));
}

// A frame that is not shown has no area in reach yet: an empty one.
QRect TAAForm_WaveEditorMainForm::EditorWindowArea() const {
    if (!fMdi) {
        return screen()->availableGeometry();
    }
    return MdiArea->isVisible() ? MdiArea->viewport()->rect() : QRect();
}

// The frame's own: the window manager draws the same around the editor windows.
QMargins TAAForm_WaveEditorMainForm::WindowFrameMargins() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void TAAForm_WaveEditorMainForm::RegisterEditorWindow(TAForm_WaveEditorMDI& window) {
    fEditorWindows.Register(window);
}

// When the active window leaves, the one used last of those left becomes the active one and comes
// to the front, as a desktop's own windows do: in the MDI area always; a top-level window only
// while the program has the keyboard, so that it is never taken from another program. A window
// closed through the window manager after its save question leaves when the question's box has
// just gone and Qt knows no active window yet: unless the window system has given the keyboard to
// another program, it is the program's still. Left without a request, the window manager would
// give it to the frame, drawn active, while the frame's menus act on the next editor window.
void TAAForm_WaveEditorMainForm::UnregisterEditorWindow(const QWidget* window) {
    const bool wasActive = window != nullptr && fEditorWindows.Active() == window;
    fEditorWindows.Unregister(window);
    TAForm_WaveEditorMDI* next = GetActiveEditorWindow();
    if (!wasActive || fDestroying || next == nullptr || !IsListed(next->Document())) {
        return;
    }
    if (fMdi || QApplication::activeWindow() != nullptr || !KeyboardWithAnotherProgram()) {
        next->Document()->ActivateEditorWindow();
    }
}

bool TAAForm_WaveEditorMainForm::EditorWindowClosing(TAForm_WaveEditorMDI& window) {
    UnregisterEditorWindow(&window);
    return true;
}

// A window on its way out is no editor window any more: the cast answers none for it.
TAForm_WaveEditorMDI* TAAForm_WaveEditorMainForm::GetActiveEditorWindow() const {
    return qobject_cast<TAForm_WaveEditorMDI*>(fEditorWindows.Active());
}

// A disabled area activates none of its windows: a window that opened while the frame was disabled
// (while it opens the files chosen in Open) is the frame's active one, and the area goes on drawing
// the one before as active until it is told.
void TAAForm_WaveEditorMainForm::ShowActiveEditorActiveInArea() {
    TAForm_WaveEditorMDI* editor = GetActiveEditorWindow();
    auto* sub = editor != nullptr ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
    if (sub != nullptr && MdiArea != nullptr && MdiArea->activeSubWindow() != sub && sub->isVisible()) {
        MdiArea->setActiveSubWindow(sub);
    }
}

void TAAForm_WaveEditorMainForm::SetActiveEditorWindow(TAForm_WaveEditorMDI* window) {
    fEditorWindows.SetActive(window);
    RefreshMenus();
}

QWidget* TAAForm_WaveEditorMainForm::GetMDIChildren(int) const {
    return nullptr;
}

TAForm_WaveEditorMDI* TAAForm_WaveEditorMainForm::WindowOf(const TWaveFileObject& document) const {
    for (QWidget* widget : fEditorWindows.Windows()) {
        auto* window = qobject_cast<TAForm_WaveEditorMDI*>(widget);
        if (window != nullptr && window->Document() == &document) {
            return window;
        }
    }
    return nullptr;
}

void TAAForm_WaveEditorMainForm::WindowActivated(QWidget* widget) {
    const std::vector<QWidget*> listed = fEditorWindows.Windows();
    auto* window = qobject_cast<TAForm_WaveEditorMDI*>(widget);
    if (window != nullptr && window != GetActiveEditorWindow() &&
        std::find(listed.begin(), listed.end(), widget) != listed.end()) {
        SetActiveEditorWindow(window);
    }
}

// The second build's top-level editor windows tell the frame here when they are activated.
bool TAAForm_WaveEditorMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        WindowActivated(static_cast<QWidget*>(watched));
    }
    return QMainWindow::eventFilter(watched, event);
}

void TAAForm_WaveEditorMainForm::WindowGone(const QWidget* window, TWaveFileObject& document) {
    fCloseRequests.erase(&document);
    UnregisterEditorWindow(window);
}

void TAAForm_WaveEditorMainForm::GiveKeyboardLater(bool activate) {
    fActivateQueued = fActivateQueued || activate;
    if (fKeyboardQueued || fDestroying) {
        return;
    }
    fKeyboardQueued = true;
    QTimer::singleShot(0, this, [this] {
        const bool activate = fActivateQueued;
        fKeyboardQueued = false;
        fActivateQueued = false;
        GiveKeyboardToActiveEditor(activate);
    });
}

// The progress window disables the other windows while it shows, so a disabled home means it is
// up. A closed window can still hold Qt's keyboard after the window system gave it back to the
// frame (the activation of a window shown and hidden at once arrives after it closed): every key
// would go to that hidden window, and asking the window system for the frame changes nothing, as
// it has the keyboard already. Releasing the hidden window's native window makes Qt let go of it;
// the window makes a new one when it shows again. A window with native windows inside (a plug-in's
// editor) is never released.
void TAAForm_WaveEditorMainForm::GiveKeyboardToActiveEditor(bool activate) {
    TAForm_WaveEditorMDI* editor = GetActiveEditorWindow();
    if (fDestroying || editor == nullptr || !editor->isVisible() ||
        QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) {
        return;
    }
    QWidget* home = editor->window();
    const QWidget* active = QApplication::activeWindow();
    if (!home->isEnabled() || (active != nullptr && active != home && active->isVisible())) {
        return;
    }
    if (QWindow* stale = QGuiApplication::focusWindow();
        stale != nullptr && !stale->isVisible() && stale->findChildren<QWindow*>().isEmpty()) {
        stale->destroy();
        // Qt now has no keyboard window, and when the window system had already given the
        // keyboard back to a window of the program, nothing will tell it so.
        FollowWindowSystemKeyboardLater();
    }
    if (active != home && activate && !KeyboardWithAnotherProgram()) {
        home->windowHandle()->requestActivate();
    }
    const QWidget* focus = home->focusWidget();
    if (focus == nullptr || (focus != editor && !editor->isAncestorOf(focus))) {
        FocusInWindow(*editor);
    }
}

void TAAForm_WaveEditorMainForm::FollowWindowSystemKeyboardLater() {
    if (!fDestroying) {
        fKeyboardFollow->start();
    }
}

void TAAForm_WaveEditorMainForm::FollowWindowSystemKeyboard() {
    if (fDestroying || QGuiApplication::focusWindow() != nullptr || QApplication::activeWindow() != nullptr) {
        return;
    }
    if (QWidget* holder = TopLevelWithInputFocus()) {
        QApplication::setActiveWindow(holder);
        GiveKeyboardToActiveEditor(false);
    }
}

void TAAForm_WaveEditorMainForm::ActivateDocument(TWaveFileObject& document) {
    SetActiveEditorWindow(WindowOf(document));
    document.ActivateEditorWindow();
}

// The toolkit's own tile acts on an MDI area, which the second build's frame has not.
void TAAForm_WaveEditorMainForm::Tile1Click() {
    if (!fMdi) {
        ShowInfo(kNotInThisBuild);
        return;
    }
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        sub->showNormal();
    }
    MdiArea->tileSubWindows();
}

QRect TAAForm_WaveEditorMainForm::MenuAndToolbarArea() const {
    if (!isVisible()) {
        return {};
    }
    const QWidget* lowest = pnlToolbar->isVisible() ? static_cast<const QWidget*>(pnlToolbar) : menuBar();
    const int bottom = lowest->mapToGlobal(QPoint(0, lowest->height())).y() - 1;
    const QRect outer = frameGeometry();
    return QRect(outer.topLeft(), QPoint(outer.right(), bottom));
}

// The second build's windows cascade from just below the frame's menu and tool bar, so that the
// first one leaves the commands in reach.
QPoint TAAForm_WaveEditorMainForm::CascadeOrigin() const {
    const QRect area = MenuAndToolbarArea();
    return area.isEmpty() ? QPoint(0, 0) : QPoint(area.left(), area.bottom() + 1);
}

// The first build's windows go to the places they would take opening one after another, in their
// stacking order: each wholly inside the area, at the size a window opens at there, so that the
// active one, on top, ends at the last place and the title bars of the others stay in sight as
// far as the area has room. The area is scrolled back to its start first, so that it measures
// without its scroll bars, which go once every window is inside.
void TAAForm_WaveEditorMainForm::Cascade1Click() {
    if (!fMdi) {
        fEditorWindows.Cascade(CascadeOrigin());
        return;
    }
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        if (sub->widget() != nullptr) {
            sub->showNormal();
        }
    }
    for (QMdiSubWindow* sub : MdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (sub->widget() != nullptr) {
            subs.push_back(sub);
        }
    }
    MdiArea->horizontalScrollBar()->setValue(0);
    MdiArea->verticalScrollBar()->setValue(0);
    const QRect area(QPoint(0, 0), MdiArea->maximumViewportSize());
    const std::vector<QRect> places =
        CascadePlaces(area, QPoint(0, 0), TAForm_WaveEditorMDI::SizeInFrame(*MdiArea), int(subs.size()));
    for (size_t i = 0; i < subs.size(); ++i) {
        subs[i]->setGeometry(places[i]);
    }
}

void TAAForm_WaveEditorMainForm::MinimizeAll1Click() {
    if (!fMdi) {
        ShowInfo(kNotInThisBuild);
        return;
    }
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        sub->showMinimized();
    }
}

// Qt lays out minimised sub-windows itself; arranging them again puts each back in its place.
void TAAForm_WaveEditorMainForm::ArrangeAll1Click() {
    if (!fMdi) {
        ShowInfo(kNotInThisBuild);
        return;
    }
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        if (sub->isMinimized()) {
            sub->showMinimized();
        }
    }
}
