#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

namespace sw::test {

// The watches of WhenModalShown whose dialog has not been shown yet.
inline std::vector<QTimer*>& PendingModalWatches() {
    static std::vector<QTimer*> watches;
    return watches;
}

// Stops every watch still waiting for its dialog and answers how many there were. A test that
// calls it at its end fails when a dialog it meant to act on never appeared (its checks never
// ran), and no watch is left to act on a later test's dialog.
inline int StopPendingModalWatches() {
    auto& watches = PendingModalWatches();
    const int pending = static_cast<int>(watches.size());
    for (QTimer* timer : watches)
        delete timer;
    watches.clear();
    return pending;
}

} // namespace sw::test

// Hands the next modal dialog of type Dialog to act as soon as it is shown; set up before the
// call that runs the dialog.
template <class Dialog, class Act> void WhenModalShown(Act act) {
    auto* timer = new QTimer;
    sw::test::PendingModalWatches().push_back(timer);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        auto& watches = sw::test::PendingModalWatches();
        watches.erase(std::remove(watches.begin(), watches.end(), timer), watches.end());
        timer->deleteLater();
        act(*dialog);
    });
    timer->start(5);
}

// Closes every message box shown while it lives with its default button, keeping the texts in
// the order the boxes came.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts.push_back(box->text().toStdString());
            if (QPushButton* button = box->defaultButton())
                button->click();
            else
                box->accept();
        });
        timer_.start(5);
    }

    std::vector<std::string> texts;

private:
    QTimer timer_;
};
