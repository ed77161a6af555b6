/*
 * Adds a menu of preset zooms and scroll targets to the horizontal zoom bar. A click on the button
 * rebuilds the menu and pops it up; each item passes its tag to MenuItemClick, which acts on the
 * parent view port. Positive tags are frames per pixel, negative ones are commands.
 */
#include "shell/ui/wave_zoom_bars.h"

#include <QScrollBar>

#include "controls/embedded_picture.h"
#include "shell/ui/wave_editor_panel.h"
#include "shell/ui/wave_view_port.h"

TWaveHorzZoom::TWaveHorzZoom(QWidget* parent) : TZoomScrollBar(parent), menuButton_(new TTimerButton(this)) {
    menuButton_->SetGlyph(EmbeddedPicture("ZOOM_MENU"));
    menuButton_->setToolTip("Zoom To Highest");
    menuButton_->OnClick = [this](QWidget*) {
        BuildMenu();
        menu_.popup(menuButton_->mapToGlobal(QPoint(0, 0)));
    };
    SetKind(sbHorizontal);
}

void TWaveHorzZoom::UpdateLayout() {
    // The base lays out first, because the scroll bar's geometry is then replaced. At 300 by 16
    // the scroll bar gets 252 pixels and the menu button the next 16.
    TZoomScrollBar::UpdateLayout();
    const int h = height();
    menuButton_->setGeometry(width() - 3 * h, 0, h, h);
    ScrollBar()->setGeometry(0, 0, std::max(0, width() - 3 * h), h);
}

void TWaveHorzZoom::BuildMenu() {
    menu_.clear();
    for (int tag = 1; tag <= 256; tag *= 2) {
        // The tag is captured by value, since the loop has moved on when an item is clicked.
        QAction* item =
            menu_.addAction(QString("Zoom %1 Sample").arg(tag), [this, tag] { MenuItemClick(tag); });
        item->setStatusTip("Sets horizontal zoom to preset value");
        item->setData(tag);
    }
    menu_.addSeparator();
    menu_.addAction("Zoom Out Full", [this] { MenuItemClick(-1); })->setStatusTip("Zooms lowest");
    menu_.addAction("Locate Selection Start", [this] { MenuItemClick(-2); });
    menu_.addAction("Locate Selection End", [this] { MenuItemClick(-3); });
    menu_.addAction("Locate Play Position", [this] { MenuItemClick(-4); });
}

void TWaveHorzZoom::MenuItemClick(int tag) {
    // Under any other parent the cast gives null and the item does nothing.
    auto* view = dynamic_cast<TWaveViewPort*>(parentWidget());
    if (view == nullptr)
        return;
    switch (tag) {
    case -1:
        view->SetHorzZoom(1);
        break;
    case -2:
        view->LocateFrame(view->Panel()->LoopStart());
        break;
    case -3:
        view->LocateFrame(view->Panel()->LoopEnd());
        break;
    case -4:
        view->LocatePlayPosition();
        break;
    default:
        view->ZoomToFramesPerPixel(tag);
        break;
    }
}
