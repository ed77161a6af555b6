/*
 * Lays out, paints and runs a popup menu, with one window for each open level. LayOut fixes the
 * item rectangles once, in the constructor, and painting and hit tests work from them. The levels
 * are linked upwards by FParentMenu and downwards by FSubmenu, and share one menu object through
 * FMenu. A mouse event can reach a level other than the one under the pointer, so presses and
 * moves look up the right window with WindowAt. Mouse and keyboard both end in SetCurrent and
 * Activate.
 */
#include "themes/ui/theme_menu_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStatusTipEvent>

#include <algorithm>

#include "themes/theme_popup_menu.h"

namespace {

// In pixels. LayOut reserves this room and paintEvent draws into it, so both have to use the same
// values.
constexpr int kBorder = 1;
constexpr int kCheckWidth = 20;
constexpr int kTextPadding = 6;
constexpr int kArrowWidth = 18;
constexpr int kSeparatorHeight = 7;
constexpr int kBarWidth = 5;

// Falls back from the screen under the point to the widget's own and then to the primary one; with
// no screen at all it answers a 1 by 1 rectangle at the point.
QRect AvailableAt(QPoint point, const QWidget* widget) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(point, QSize(1, 1));
}

void DrawCheck(QPainter& painter, const QRect& cell, const QColor& color) {
    const QPointF c = QRectF(cell).center();
    QPainterPath mark;
    mark.moveTo(c.x() - 4, c.y());
    mark.lineTo(c.x() - 1, c.y() + 3);
    mark.lineTo(c.x() + 4, c.y() - 3);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
}

void DrawArrow(QPainter& painter, const QRect& cell, const QColor& color) {
    const QPointF c = QRectF(cell).center();
    const QPointF points[] = {{c.x() - 2, c.y() - 4}, {c.x() + 2, c.y()}, {c.x() - 2, c.y() + 4}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(points, 3);
}

} // namespace

TThemeMenuWindow* TThemeMenuWindow::Popup(std::shared_ptr<TThemePopupMenu> Menu, QPoint Screen,
                                          QWidget* Parent) {
    // Taken before Menu is moved from; the reference stays good because the window then holds the
    // menu object.
    TThemeMenuItem& root = Menu->Items;
    auto* window = new TThemeMenuWindow(std::move(Menu), root, nullptr, Parent);
    window->PlaceAt(Screen, Screen.x());
    window->show();
    return window;
}

TThemeMenuWindow::TThemeMenuWindow(std::shared_ptr<TThemePopupMenu> Menu, TThemeMenuItem& Shown,
                                   TThemeMenuWindow* ParentMenu, QWidget* Parent)
    : QWidget(Parent, Qt::Popup | Qt::FramelessWindowHint), FMenu(std::move(Menu)), FShown(Shown),
      FParentMenu(ParentMenu) {
    // Closing frees the window, but Qt defers the deletion to the event loop, so a handler may
    // close its own window. FParentMenu can be a plain pointer because a submenu is a Qt child of
    // its parent menu.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    LayOut();
}

TThemeMenuItem& TThemeMenuWindow::Item(int Index) const {
    return *FShown.Items[Index];
}

// Takes -1 as well, so callers can pass FCurrent or a failed hit test unchecked.
bool TThemeMenuWindow::Selectable(int Index) const {
    return Index >= 0 && Index < static_cast<int>(FShown.Items.size()) && !Item(Index).IsSeparator() &&
           Item(Index).Enabled;
}

// Each column is as wide as its widest item. Columns of 100 and 80 pixels give the first at x = 1,
// the bar line at 103, the second at 106 and a window 187 wide.
void TThemeMenuWindow::LayOut() {
    const QFontMetrics metrics(font());
    const int rowHeight = metrics.height() + 6;
    FColumns.clear();
    FBars.clear();
    FRects.assign(FShown.Items.size(), QRect());
    std::vector<int> widths;
    for (int i = 0; i < static_cast<int>(FShown.Items.size()); ++i) {
        // The first item opens a column even without Break, so back() below has one to work on.
        if (FColumns.empty() || Item(i).Break) {
            FColumns.emplace_back();
            widths.push_back(0);
        }
        FColumns.back().push_back(i);
        const int text =
            Item(i).IsSeparator() ? 0 : metrics.horizontalAdvance(QString::fromStdString(Item(i).Caption));
        // A separator counts as empty text, so a column is never narrower than 20 + 6 + 18 = 44
        // pixels.
        widths.back() = std::max(widths.back(), kCheckWidth + text + kTextPadding + kArrowWidth);
    }
    int x = kBorder, height = 0;
    for (std::size_t c = 0; c < FColumns.size(); ++c) {
        if (c > 0) {
            FBars.push_back(x + kBarWidth / 2);
            x += kBarWidth;
        }
        int y = kBorder;
        for (int i : FColumns[c]) {
            const int h = Item(i).IsSeparator() ? kSeparatorHeight : rowHeight;
            FRects[i] = QRect(x, y, widths[c], h);
            y += h;
        }
        height = std::max(height, y);
        x += widths[c];
    }
    // The lower bounds matter for an empty menu, which would otherwise be 2 by 1 pixels.
    resize(std::max(x + kBorder, 40), std::max(height + kBorder, 2 * kBorder + rowHeight / 2));
}

// At Screen, inside the available area; a window that does not fit on the right goes left of
// AvoidLeft instead (a submenu left of its parent).
void TThemeMenuWindow::PlaceAt(QPoint Screen, int AvoidLeft) {
    const QRect available = AvailableAt(Screen, this);
    QPoint at = Screen;
    // QRect::right() is the last column inside, hence the + 1: with right() at 1919, a menu 200
    // wide still fits at x = 1720 but not at 1721.
    if (at.x() + width() > available.right() + 1)
        at.setX(std::max(available.left(), AvoidLeft - width()));
    // Vertically the menu is only pushed up; one taller than the area keeps its top in view and
    // loses its bottom.
    if (at.y() + height() > available.bottom() + 1)
        at.setY(std::max(available.top(), available.bottom() + 1 - height()));
    move(at);
}

void TThemeMenuWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colors = palette();
    painter.fillRect(rect(), colors.window());
    painter.setPen(colors.color(QPalette::Mid));
    // A one pixel pen draws the right and bottom edges just outside the rectangle, so it is shrunk
    // to keep them in the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int bar : FBars)
        painter.drawLine(bar, kBorder + 2, bar, height() - kBorder - 3);
    for (int i = 0; i < static_cast<int>(FRects.size()); ++i) {
        const QRect r = FRects[i];
        const TThemeMenuItem& item = Item(i);
        if (item.IsSeparator()) {
            painter.setPen(colors.color(QPalette::Mid));
            painter.drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
            continue;
        }
        const bool current = i == FCurrent;
        if (current)
            painter.fillRect(r, colors.highlight());
        const QColor text = !item.Enabled
                                ? colors.color(QPalette::Disabled, QPalette::WindowText)
                                : colors.color(current ? QPalette::HighlightedText : QPalette::WindowText);
        if (item.Checked)
            DrawCheck(painter, QRect(r.left(), r.top(), kCheckWidth, r.height()), text);
        painter.setPen(text);
        painter.drawText(r.adjusted(kCheckWidth, 0, -kArrowWidth, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromStdString(item.Caption));
        if (item.IsSubmenu())
            DrawArrow(painter, QRect(r.right() - kArrowWidth, r.top(), kArrowWidth, r.height()), text);
    }
}

// Answers -1 on the border, on a bar and below the end of a short column.
int TThemeMenuWindow::ItemAt(QPoint Local) const {
    for (int i = 0; i < static_cast<int>(FRects.size()); ++i)
        if (FRects[i].contains(Local))
            return i;
    return -1;
}

// Walks upwards only, which from the deepest submenu covers the whole chain. Popups are top-level
// windows, so their geometry is in screen coordinates.
TThemeMenuWindow* TThemeMenuWindow::WindowAt(QPoint Global) {
    for (TThemeMenuWindow* window = this; window; window = window->FParentMenu)
        if (window->isVisible() && window->geometry().contains(Global))
            return window;
    return nullptr;
}

void TThemeMenuWindow::SetCurrent(int Index) {
    if (Index == FCurrent)
        return;
    FCurrent = Index;
    update();
    // The item's hint shows where the status tips of the window that opened the menu show.
    if (QWidget* target = Root()->parentWidget()) {
        // With nothing selectable, the empty text clears the tip shown before.
        QStatusTipEvent tip(Selectable(Index) ? QString::fromStdString(Item(Index).Hint) : QString());
        QApplication::sendEvent(target, &tip);
    }
}

void TThemeMenuWindow::Hover(QPoint Local) {
    const int index = ItemAt(Local);
    // Off the items the current one stays, so crossing a border does not close its submenu; on the
    // same item the submenu is not rebuilt at each move.
    if (index < 0 || index == FCurrent)
        return;
    SetCurrent(Selectable(index) ? index : -1);
    if (Selectable(index) && Item(index).IsSubmenu())
        OpenSubmenu(false);
    else
        CloseSubmenu();
}

void TThemeMenuWindow::OpenSubmenu(bool SelectFirst) {
    CloseSubmenu();
    // Works from FCurrent, so a caller that means another item has to call SetCurrent first.
    if (!Selectable(FCurrent) || !Item(FCurrent).IsSubmenu())
        return;
    auto* submenu = new TThemeMenuWindow(FMenu, Item(FCurrent), this, this);
    const QRect item = FRects[FCurrent];
    submenu->PlaceAt(mapToGlobal(QPoint(item.right() + 1, item.top())), mapToGlobal(QPoint(0, 0)).x());
    FSubmenu = submenu;
    submenu->show();
    // A new window has no current item, so one step forward lands on its first selectable one.
    if (SelectFirst)
        submenu->MoveBy(1);
}

void TThemeMenuWindow::CloseSubmenu() {
    if (FSubmenu)
        FSubmenu->close();
    FSubmenu = nullptr;
}

// Runs however the window is hidden, so no submenu is left standing. Each submenu does the same,
// which is why CloseAll need only close the root.
void TThemeMenuWindow::hideEvent(QHideEvent* Event) {
    CloseSubmenu();
    QWidget::hideEvent(Event);
}

TThemeMenuWindow* TThemeMenuWindow::Root() {
    TThemeMenuWindow* root = this;
    while (root->FParentMenu)
        root = root->FParentMenu;
    return root;
}

void TThemeMenuWindow::CloseAll() {
    Root()->close();
}

void TThemeMenuWindow::Activate(int Index) {
    // Also covers Return with nothing current, when the index is -1.
    if (!Selectable(Index))
        return;
    if (Item(Index).IsSubmenu()) {
        SetCurrent(Index);
        OpenSubmenu(true);
        return;
    }
    // The menu stays alive until its handler is done, whatever the handler does with its owner.
    const std::shared_ptr<TThemePopupMenu> keep = FMenu;
    TThemeMenuItem& item = Item(Index);
    CloseAll();
    if (item.OnClick)
        item.OnClick(item);
}

void TThemeMenuWindow::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint global = Event->globalPosition().toPoint();
    TThemeMenuWindow* window = WindowAt(global);
    if (window == this)
        Hover(Event->position().toPoint());
    else if (window)
        window->Hover(window->mapFromGlobal(global));
}

void TThemeMenuWindow::mousePressEvent(QMouseEvent* Event) {
    const QPoint global = Event->globalPosition().toPoint();
    TThemeMenuWindow* window = WindowAt(global);
    if (!window) {
        CloseAll();
        return;
    }
    if (window != this) {
        // A press in a menu further up closes the submenus below it.
        window->CloseSubmenu();
        // This window has just been closed, so the mark goes to the one that stays:
        // mouseReleaseEvent ignores a release without it.
        window->FPressed = true;
        window->Hover(window->mapFromGlobal(global));
        return;
    }
    FPressed = true;
    Hover(Event->position().toPoint());
}

void TThemeMenuWindow::mouseReleaseEvent(QMouseEvent* Event) {
    // The release of the press that opened the menu may arrive here; without this test it would
    // pick whatever lies under the pointer.
    if (!FPressed)
        return;
    FPressed = false;
    const int index = ItemAt(Event->position().toPoint());
    // Hover has already opened the submenu; Activate would open it anew with its first item
    // selected.
    if (index >= 0 && !Item(index).IsSubmenu())
        Activate(index);
}

// The pair is -1, -1 when nothing is current, which MoveToColumn takes as no move.
std::pair<int, int> TThemeMenuWindow::CurrentPlace() const {
    for (int c = 0; c < static_cast<int>(FColumns.size()); ++c)
        for (int r = 0; r < static_cast<int>(FColumns[c].size()); ++r)
            if (FColumns[c][r] == FCurrent)
                return {c, r};
    return {-1, -1};
}

void TThemeMenuWindow::MoveBy(int Step) {
    const int count = static_cast<int>(FShown.Items.size());
    if (count == 0)
        return;
    // With nothing current the search starts just outside the list: of 5 items, Down tries 0 first
    // and Up tries 4.
    int index = FCurrent < 0 ? (Step > 0 ? -1 : count) : FCurrent;
    // One round at most, so a menu with nothing selectable ends the loop and changes nothing.
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder from going negative: up from 0 of 5 is (0 - 1 + 5) % 5
        // = 4.
        index = (index + Step + count) % count;
        if (Selectable(index)) {
            SetCurrent(index);
            CloseSubmenu();
            return;
        }
    }
}

void TThemeMenuWindow::MoveToColumn(int Step) {
    const auto [column, row] = CurrentPlace();
    const int target = column + Step;
    if (column < 0 || target < 0 || target >= static_cast<int>(FColumns.size()))
        return;
    const std::vector<int>& items = FColumns[target];
    // From row 6 into a column of 4 items it tries row 3, then 2, 1 and 0; if none is selectable
    // the current item stays.
    for (int r = std::min(row, static_cast<int>(items.size()) - 1); r >= 0; --r)
        if (Selectable(items[r])) {
            SetCurrent(items[r]);
            CloseSubmenu();
            return;
        }
}

void TThemeMenuWindow::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Down:
        MoveBy(1);
        break;
    case Qt::Key_Up:
        MoveBy(-1);
        break;
    case Qt::Key_Right:
        if (Selectable(FCurrent) && Item(FCurrent).IsSubmenu())
            OpenSubmenu(true);
        else
            MoveToColumn(1);
        break;
    case Qt::Key_Left:
        // Left goes back a column first; in the first column, or with nothing current, it closes a
        // submenu, and the root ignores it.
        if (CurrentPlace().first > 0)
            MoveToColumn(-1);
        else if (FParentMenu)
            close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Activate(FCurrent);
        break;
    case Qt::Key_Escape:
        // Closes this level and those below it; a parent menu stays open.
        close();
        break;
    default:
        QWidget::keyPressEvent(Event);
    }
}
