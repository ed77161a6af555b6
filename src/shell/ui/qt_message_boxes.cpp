#include "shell/ui/qt_message_boxes.h"

#include "base/message_boxes.h"
#include "engine/postback.h"
#include "shell/ui/startup_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <chrono>
#include <future>
#include <memory>

namespace {

using BoxResult = QMessageBox::StandardButton;

struct BoxRequest {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
    std::promise<BoxResult> answer;
};

BoxResult RunBox(const BoxRequest& request) {
    QMessageBox box(request.icon, request.caption, request.text, request.buttons,
                    QApplication::activeWindow());
    return BoxResult(box.exec());
}

// Runs on the window thread; the record's pointer owns one reference to the request.
void RunPostedBox(void*, const TPostbackRecord& record) {
    std::unique_ptr<std::shared_ptr<BoxRequest>> request(
        static_cast<std::shared_ptr<BoxRequest>*>(record.Pointer));
    (*request)->answer.set_value(RunBox(**request));
}

bool OnWindowThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Shows the box where boxes may be shown and hands back the button that closed it. A thread
// that is not the window thread waits; it gives up with Cancel when the application goes away
// first.
BoxResult ShowBox(QMessageBox::Icon icon, const QString& caption, const std::string& text,
                  QMessageBox::StandardButtons buttons) {
    auto request =
        std::make_shared<BoxRequest>(BoxRequest{icon, caption, QString::fromStdString(text), buttons, {}});
    if (OnWindowThread())
        return RunBox(*request);
    auto answer = request->answer.get_future();
    PostbackCall(0, new std::shared_ptr<BoxRequest>(request), {&RunPostedBox, nullptr}, 0, 0);
    while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (!QCoreApplication::instance() || QCoreApplication::closingDown())
            return QMessageBox::Cancel;
    }
    return answer.get();
}

} // namespace

void InstallQtMessageBoxes() {
    SetMessageBoxHandler({
        [](const std::string& text) {
            ShowBox(QMessageBox::Information, QObject::tr("Information"), text, QMessageBox::Ok);
        },
        [](const std::string& text) {
            return ShowBox(QMessageBox::Question, QObject::tr("Confirm"), text,
                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        },
        [](const std::string& text) {
            ShowBox(QMessageBox::Critical, QObject::tr("Error"), text, QMessageBox::Ok);
        },
        // A plain box is captioned with the application's title, the same in both builds.
        [](const std::string& text) { ShowBox(QMessageBox::NoIcon, kProductName, text, QMessageBox::Ok); },
    });
}
