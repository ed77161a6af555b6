#pragma once

#include <QApplication>
#include <QTimer>

// Hands the next modal dialog of type Dialog to act as soon as it is shown; set up before the
// call that runs the dialog.
template <class Dialog, class Act> void WhenModalShown(Act act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start(5);
}
