/*
 * Helpers that create and position the controls of a dialog in one call, and that give a form an
 * action for Enter. The Place functions make the new control a child of the widget passed in, so
 * Qt deletes it with that parent and the caller keeps a plain pointer. OnEnterKey hangs an event
 * filter on the form, where a key press arrives after the focused child has ignored it.
 */
#include "audiofile/ui/dialog_controls.h"

#include <QKeyEvent>

#include "base/help_command.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"

TQuickButtonX* PlaceButton(QWidget* parent, const QString& caption, const char* name, const QRect& place) {
    auto* button = new TQuickButtonX(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setGeometry(place);
    return button;
}

TQuickGroupBox* PlaceGroup(QWidget* parent, const QString& title, const char* name, const QRect& place) {
    auto* group = new TQuickGroupBox(parent);
    group->setObjectName(name);
    group->setTitle(title);
    group->setGeometry(place);
    return group;
}

TQuickLabel* PlaceLabel(QWidget* parent, const QString& caption, const QRect& place) {
    auto* label = new TQuickLabel(caption, parent);
    label->setGeometry(place);
    return label;
}

namespace {

// Catches Enter when no control of the window took it (edits and lists pass it on, buttons click).
class TEnterFilter : public QObject {
public:
    TEnterFilter(QWidget* form, std::function<void()> onEnter)
        : QObject(form), onEnter_(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter comes with KeypadModifier, which the mask leaves out, so it counts as
        // plain. Shift+Enter does not, and goes on to the form.
        const bool plain =
            (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        onEnter_();
        return true;
    }

private:
    std::function<void()> onEnter_;
};

} // namespace

void OnEnterKey(QWidget* form, std::function<void()> onEnter) {
    // The filter is a child of form and goes when the form does, so onEnter may capture the form.
    form->installEventFilter(new TEnterFilter(form, std::move(onEnter)));
}

TQuickButtonX* PlaceHelpButton(QWidget* parent, const char* name, const QRect& place, int helpContext) {
    TQuickButtonX* help = PlaceButton(parent, "&Help", name, place);
    help->OnClick = [helpContext](QWidget*) { RunHelpCommand(helpContext); };
    return help;
}
