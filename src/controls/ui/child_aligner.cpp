/*
 * Docks child widgets against the edges of their container, using an alignment kept as a dynamic
 * property on each child. SetAlign stores it and sends the parent a LayoutRequest. A TChildAligner
 * filtering the container's events answers that request, and size or visibility changes, with
 * Realign, which runs the custom layout or AlignChildren.
 */
#include "controls/ui/child_aligner.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QWidget>

namespace {

constexpr char kAlignProperty[] = "swAlign";

} // namespace

// The event is sent, not posted, so a parent with an aligner has been laid out by the time this
// returns.
void SetAlign(QWidget* child, TAlign align) {
    child->setProperty(kAlignProperty, static_cast<int>(align));
    if (QWidget* parent = child->parentWidget()) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(parent, &request);
    }
}

TAlign AlignOf(const QWidget* child) {
    const QVariant v = child->property(kAlignProperty);
    return v.isValid() ? static_cast<TAlign>(v.toInt()) : alNone;
}

// Each placed child shrinks r for the next. In a 100 by 50 client, a top child 10 high and a left
// child 20 wide leave the client child 80 by 40 at (20, 10).
void AlignChildren(QWidget* parent, const QRect& client) {
    QRect r = client;
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (QWidget* c : children) {
            if (c->isWindow() || c->isHidden() || AlignOf(c) != pass)
                continue;
            switch (pass) {
            case alTop:
                c->setGeometry(r.left(), r.top(), r.width(), c->height());
                // The height is read after setGeometry, so a size limit of the child is taken into
                // account.
                r.setTop(r.top() + c->height());
                break;
            case alBottom:
                // QRect::bottom is the last row inside, hence the + 1: with rows 0 to 49, a child
                // 10 high starts at 40.
                c->setGeometry(r.left(), r.bottom() + 1 - c->height(), r.width(), c->height());
                r.setBottom(r.bottom() - c->height());
                break;
            case alLeft:
                c->setGeometry(r.left(), r.top(), c->width(), r.height());
                r.setLeft(r.left() + c->width());
                break;
            case alRight:
                c->setGeometry(r.right() + 1 - c->width(), r.top(), c->width(), r.height());
                r.setRight(r.right() - c->width());
                break;
            default:
                c->setGeometry(r.left(), r.top(), std::max(0, r.width()), std::max(0, r.height()));
                break;
            }
        }
    }
}

// The host owns the aligner. Children get the filter as they are added, so it should be made
// before them.
TChildAligner::TChildAligner(QWidget* host, std::function<QRect()> clientRect, std::function<void()> layout)
    : QObject(host), host_(host), clientRect_(std::move(clientRect)), layout_(std::move(layout)) {
    host->installEventFilter(this);
}

void TChildAligner::Realign() {
    // Moving children sends Resize events back to eventFilter, which would call this again without
    // end.
    if (aligning_)
        return;
    aligning_ = true;
    if (layout_)
        layout_();
    else
        AlignChildren(host_, clientRect_());
    aligning_ = false;
}

bool TChildAligner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                w->installEventFilter(this);
            // Posted, because a child is often still under construction when ChildAdded arrives.
            QCoreApplication::postEvent(host_, new QEvent(QEvent::LayoutRequest));
            break;
        case QEvent::ChildRemoved:
            if (!aligning_)
                QCoreApplication::postEvent(host_, new QEvent(QEvent::LayoutRequest));
            break;
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::Show:
            Realign();
            break;
        default:
            break;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // A child that moved to another parent still carries this filter.
        if (static_cast<QWidget*>(watched)->parentWidget() == host_)
            Realign();
        break;
    default:
        break;
    }
    return false;
}
