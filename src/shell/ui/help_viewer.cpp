#include "shell/ui/help_viewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>
#include <QWidget>

#include "base/help_command.h"
#include "base/help_file.h"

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

} // namespace

void InstallHelpViewer(QObject* parent) {
    SetHelpViewerHandler({[](const std::string& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    }});
    qApp->installEventFilter(new THelpKeyFilter(parent));
}
