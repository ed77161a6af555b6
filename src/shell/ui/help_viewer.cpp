#include "shell/ui/help_viewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QProcess>
#include <QUrl>
#include <QWidget>

#include "base/help_command.h"
#include "base/help_file.h"
#include "base/message_boxes.h"

namespace {

// The help context a widget or one of its parents carries in its "helpContext" property.
int HelpContextOf(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (const QVariant value = widget->property("helpContext"); value.isValid()) {
            return value.toInt();
        }
    }
    return 0;
}

// Takes F1 before any widget sees it, so that the key press reaches the help command once.
class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
            watched->isWidgetType()) {
            RunHelpCommand(HelpContextOf(QApplication::focusWidget() != nullptr
                                             ? QApplication::focusWidget()
                                             : static_cast<QWidget*>(watched)));
            return true;
        }
        return false;
    }
};

void TellNoViewer(const std::string& file) {
    ShowError("No program could open the help page " + file + ".");
}

// The desktop's opener runs on its own; only its answer tells whether a viewer took the page
// (it answers non-zero when none could). Without the opener Qt tries the desktop's other ways.
void OpenHelpPage(QObject* parent, const std::string& file) {
    const QString page = QString::fromStdString(file);
    auto* opener = new QProcess(parent);
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, file](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             TellNoViewer(file);
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, page, file](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
                             TellNoViewer(file);
                         opener->deleteLater();
                     });
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start("xdg-open", {page});
}

} // namespace

void InstallHelpViewer(QObject* parent) {
    SetHelpViewerHandler({[parent](const std::string& file) { OpenHelpPage(parent, file); }});
    qApp->installEventFilter(new THelpKeyFilter(parent));
}
