/*
 * Checks the Qt message boxes through the program's own calls, ShowInfo, ShowError, ShowMessage
 * and AskYesNo, with real modal boxes on screen. Such a call does not return until its box is
 * closed, so a BoxCloser is set up first and its timer acts from inside the box's event loop. What
 * the box showed is copied before it is closed, and the test compares that copy once the call has
 * returned.
 */
#include "shell/ui/qt_message_boxes.h"

#include "base/message_boxes.h"
#include "engine/postback.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The defaults remain when no box was seen. An expected NoIcon would match them too, so the
// caption and buttons are what prove a plain message box appeared.
struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    QMessageBox::StandardButtons buttons;
    bool onWindowThread = false;
};

// Waits for the next modal box, notes what it shows and closes it with Button (NoButton: the
// Escape key).
class BoxCloser {
public:
    explicit BoxCloser(QMessageBox::StandardButton button) {
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the box is closed, so one closer answers one box and a later tick
            // cannot overwrite what was seen.
            timer_.stop();
            seen = {box->icon(), box->windowTitle(), box->text(), box->standardButtons(),
                    QThread::currentThread() == qApp->thread()};
            if (button == QMessageBox::NoButton)
                box->reject();
            else
                box->button(button)->click();
        });
        timer_.start(5);
    }
    SeenBox seen;

private:
    QTimer timer_;
};

class QtMessageBoxes : public testing::Test {
protected:
    void SetUp() override {
        QApplication::setApplicationName("Sonwick");
        InitPostbackWindow();
        // Setting an empty handler returns the one in force, which TearDown puts back.
        previous_ = SetMessageBoxHandler({});
        InstallQtMessageBoxes();
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        DonePostbackWindow();
    }
    MessageBoxHandler previous_;
};

// ShowMessage passes no caption of its own: its box carries the application name set in SetUp.
TEST_F(QtMessageBoxes, EachKindHasItsIconAndButtons) {
    struct Case {
        std::function<void()> show;
        QMessageBox::Icon icon;
        QString caption;
        QMessageBox::StandardButtons buttons;
    };
    const Case cases[] = {
        {[] { ShowInfo("info text"); }, QMessageBox::Information, "Information", QMessageBox::Ok},
        {[] { ShowError("error text"); }, QMessageBox::Critical, "Error", QMessageBox::Ok},
        {[] { ShowMessage("plain text"); }, QMessageBox::NoIcon, "Sonwick", QMessageBox::Ok},
        {[] { AskYesNo("question text"); }, QMessageBox::Question, "Confirm",
         QMessageBox::Yes | QMessageBox::No},
    };
    for (const auto& c : cases) {
        BoxCloser closer(QMessageBox::NoButton);
        c.show();
        EXPECT_EQ(closer.seen.icon, c.icon) << c.caption.toStdString();
        EXPECT_EQ(closer.seen.caption, c.caption);
        EXPECT_EQ(closer.seen.buttons, c.buttons) << c.caption.toStdString();
        EXPECT_TRUE(closer.seen.text.endsWith(" text"));
    }
}

TEST_F(QtMessageBoxes, OnlyTheYesButtonAnswersYes) {
    {
        BoxCloser closer(QMessageBox::Yes);
        EXPECT_TRUE(AskYesNo("Save changes to a.wav ?"));
    }
    {
        BoxCloser closer(QMessageBox::No);
        EXPECT_FALSE(AskYesNo("Save changes to a.wav ?"));
    }
    {
        BoxCloser closer(QMessageBox::NoButton);
        EXPECT_FALSE(AskYesNo("Save changes to a.wav ?"));
    }
}

TEST_F(QtMessageBoxes, ABoxAskedForOnAnotherThreadIsShownOnTheWindowThread) {
    BoxCloser closer(QMessageBox::Yes);
    // -1 means not answered yet; the worker stores 1 or 0, which ends the loop below. Joining
    // straight away would hang, since the worker waits for a box that this thread has to show.
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = AskYesNo("from an audio thread") ? 1 : 0; });
    // The window thread delivers the posted box as its event loop would.
    while (answer == -1) {
        ProcessPostedMessages();
        QApplication::processEvents();
    }
    worker.join();
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(closer.seen.onWindowThread);
    EXPECT_EQ(closer.seen.text, "from an audio thread");
}

} // namespace
