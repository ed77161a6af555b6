#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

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
