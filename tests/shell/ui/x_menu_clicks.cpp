#include "x_menu_clicks.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "support/x_input.h"

void XClickOn(const QWidget& widget, QPoint point) {
    const QPoint screen = widget.mapToGlobal(point);
    sw::test::XClickAt(screen.x(), screen.y());
}

// A user clicks an item once the menu is on the screen: a click before that goes to whatever lies
// below it.
bool XOpenMenu(QMenuBar& bar, QMenu& menu) {
    XClickOn(bar, bar.actionGeometry(menu.menuAction()).center());
    return QTest::qWaitFor([&menu] { return menu.isVisible(); }) && QTest::qWaitForWindowExposed(&menu);
}

bool XChoose(QMenuBar& bar, QMenu& menu, QAction& item) {
    if (!XOpenMenu(bar, menu))
        return false;
    XClickOn(menu, menu.actionGeometry(&item).center());
    return true;
}
