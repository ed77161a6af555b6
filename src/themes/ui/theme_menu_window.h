#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class TThemeMenuItem;
class TThemePopupMenu;

// A popup menu window that shows a TThemePopupMenu with real columns: an item with Break set
// starts a new column, drawn after a bar. Items show their check mark and, for a submenu, an
// arrow; the current item's hint goes to the parent window as a status tip. The mouse picks
// items (on the release of a press in the menu) and opens submenus when it rests on them; the
// keyboard moves with the arrows (Left and Right between columns and into and out of
// submenus), picks with Return, Enter or Space and closes with Esc. A picked item's click
// handler runs after the whole menu has closed. The window frees itself when it closes.
class TThemeMenuWindow : public QWidget {
public:
    // Shows Menu with its top-left corner at Screen, kept inside the screen's available area.
    static TThemeMenuWindow* Popup(std::shared_ptr<TThemePopupMenu> Menu, QPoint Screen, QWidget* Parent);

    // The shown items (indices into the items of the menu or submenu) of each column.
    const std::vector<std::vector<int>>& Columns() const { return FColumns; }
    // Where item Index is drawn, in this window.
    QRect ItemRect(int Index) const { return FRects[Index]; }
    int CurrentIndex() const { return FCurrent; }
    // The submenu window open under this one, or none.
    TThemeMenuWindow* Submenu() const { return FSubmenu; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    TThemeMenuWindow(std::shared_ptr<TThemePopupMenu> Menu, TThemeMenuItem& Shown,
                     TThemeMenuWindow* ParentMenu, QWidget* Parent);

    TThemeMenuItem& Item(int Index) const;
    int ItemAt(QPoint Local) const;
    // The window of this menu chain that lies under the screen point Global, or none.
    TThemeMenuWindow* WindowAt(QPoint Global);
    void LayOut();
    void PlaceAt(QPoint Screen, int AvoidLeft);
    void SetCurrent(int Index);
    void Hover(QPoint Local);
    void OpenSubmenu(bool SelectFirst);
    void CloseSubmenu();
    void Activate(int Index);
    // The window the menu opened in: the one that is no submenu.
    TThemeMenuWindow* Root();
    void CloseAll();
    // To the Step-th next item that is no separator, through all columns and round.
    void MoveBy(int Step);
    // To the item of the same row (or the last above it) of the column Step columns on.
    void MoveToColumn(int Step);
    // Column and row of the current item.
    std::pair<int, int> CurrentPlace() const;
    bool Selectable(int Index) const;

    std::shared_ptr<TThemePopupMenu> FMenu;
    TThemeMenuItem& FShown;
    TThemeMenuWindow* FParentMenu;
    QPointer<TThemeMenuWindow> FSubmenu;
    std::vector<QRect> FRects;
    std::vector<std::vector<int>> FColumns;
    std::vector<int> FBars;
    int FCurrent = -1;
    bool FPressed = false;
};
