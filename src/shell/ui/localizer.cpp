/*
 * Turns the keys of an ini section into text changes on live Qt objects. LocalizeForm reads each
 * key, DisplayText decodes its value, and SetPropertyPath splits the key and walks by object name
 * to the target, where the last path element picks the setter. A setter returns false when the
 * object has no such text, and the localizer then goes on with the next key. LoadLanguageFile has
 * to run first, since without a file there is nothing to apply.
 */
#include "shell/ui/localizer.h"

#include "base/code_page.h"
#include "base/folders.h"
#include "base/property_path.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <optional>

// SecondBuild has to be set on this object before the file name is asked for or a form is
// localized, as both read it at the time of the call.
std::unique_ptr<TFspLocalizer> gFspLocalizer = std::make_unique<TFspLocalizer>();

namespace {

bool Is(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(b, Qt::CaseInsensitive) == 0;
}

// The tab widget whose page Widget is, with the page's index.
QTabWidget* TabPageOwner(QWidget* widget, int& index) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page's tab widget is its
    // grandparent, not its parent.
    auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(widget) : -1;
    return index >= 0 ? tabs : nullptr;
}

// The order of the casts matters: menus, group boxes, buttons and labels are widgets too, and
// would get a window title if the QWidget case came first.
bool SetCaption(QObject* object, const QString& value) {
    if (auto* action = qobject_cast<QAction*>(object))
        action->setText(value);
    else if (auto* menu = qobject_cast<QMenu*>(object))
        menu->setTitle(value);
    else if (auto* group = qobject_cast<QGroupBox*>(object))
        group->setTitle(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(value);
    else if (auto* widget = qobject_cast<QWidget*>(object)) {
        // The caption of a tab page is the text on its tab; a widget that is no page gets it as
        // its window title.
        int index;
        if (auto* tabs = TabPageOwner(widget, index))
            tabs->setTabText(index, value);
        else
            widget->setWindowTitle(value);
    } else
        return false;
    return true;
}

// Unlike SetCaption this refuses a plain widget, so a "Text" key cannot change a window title.
bool SetText(QObject* object, const QString& value) {
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        edit->setText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
        plain->setPlainText(value);
    else if (auto* rich = qobject_cast<QTextEdit*>(object))
        rich->setPlainText(value);
    else if (qobject_cast<QAction*>(object) || qobject_cast<QAbstractButton*>(object) ||
             qobject_cast<QLabel*>(object))
        return SetCaption(object, value);
    else
        return false;
    return true;
}

bool SetTextProperty(QObject* object, const std::string& name, const QString& value) {
    if (Is(name, "Caption"))
        return SetCaption(object, value);
    if (Is(name, "Text"))
        return SetText(object, value);
    if (Is(name, "Title") && (qobject_cast<QMenu*>(object) || qobject_cast<QGroupBox*>(object)))
        return SetCaption(object, value);
    if (Is(name, "Hint")) {
        if (auto* action = qobject_cast<QAction*>(object)) {
            // An action also gets the status tip, which Qt sends as an event when the item is
            // pointed at; the main frame shows it in its status line.
            action->setToolTip(value);
            action->setStatusTip(value);
        } else if (auto* widget = qobject_cast<QWidget*>(object)) {
            widget->setToolTip(value);
        } else
            return false;
        return true;
    }
    return false;
}

// The lines of a text list property ("Lines" of a memo, "Items" of a list or combo box, "Tabs"
// of a tab control), read and written whole.
struct TextList {
    // The functions hold a bare pointer to the widget, so a TextList may be used only while that
    // widget lives. setLine does not check its index; the caller compares it with the size of
    // get() first.
    std::function<QStringList()> get;
    std::function<void(int index, const QString&)> setLine;
    std::function<void(const QStringList&)> setAll;
};

template <class Memo> TextList MemoLines(Memo* memo) {
    auto get = [memo] { return memo->toPlainText().split('\n'); };
    auto setAll = [memo](const QStringList& lines) { memo->setPlainText(lines.join('\n')); };
    // A memo has no call to replace one line, so the whole text is split, changed and set again.
    auto setLine = [get, setAll](int index, const QString& value) {
        auto lines = get();
        lines[index] = value;
        setAll(lines);
    };
    return {get, setLine, setAll};
}

std::optional<TextList> FindTextList(QObject* object, const std::string& name) {
    if (Is(name, "Lines")) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
            return MemoLines(plain);
        if (auto* rich = qobject_cast<QTextEdit*>(object))
            return MemoLines(rich);
    }
    if (Is(name, "Items")) {
        if (auto* list = qobject_cast<QListWidget*>(object)) {
            return TextList{[=] {
                                QStringList l;
                                for (int i = 0; i < list->count(); ++i)
                                    l << list->item(i)->text();
                                return l;
                            },
                            [=](int i, const QString& v) { list->item(i)->setText(v); },
                            [=](const QStringList& l) {
                                // The old items are removed, so whatever else they carried, such
                                // as item data or a selection, goes with them.
                                list->clear();
                                list->addItems(l);
                            }};
        }
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
            return TextList{[=] {
                                QStringList l;
                                for (int i = 0; i < combo->count(); ++i)
                                    l << combo->itemText(i);
                                return l;
                            },
                            [=](int i, const QString& v) { combo->setItemText(i, v); },
                            [=](const QStringList& l) {
                                combo->clear();
                                combo->addItems(l);
                            }};
        }
    }
    if (Is(name, "Tabs")) {
        QTabBar* bar = qobject_cast<QTabBar*>(object);
        if (auto* tabs = qobject_cast<QTabWidget*>(object))
            bar = tabs->tabBar();
        if (bar) {
            return TextList{[=] {
                                QStringList l;
                                for (int i = 0; i < bar->count(); ++i)
                                    l << bar->tabText(i);
                                return l;
                            },
                            [=](int i, const QString& v) { bar->setTabText(i, v); },
                            [=](const QStringList& l) {
                                // Tabs stand for pages, so none is added or removed: with three
                                // tabs and two lines the third tab keeps its text, and surplus
                                // lines are ignored.
                                for (int i = 0; i < bar->count() && i < l.size(); ++i)
                                    bar->setTabText(i, l[i]);
                            }};
        }
    }
    return std::nullopt;
}

// "Columns[n].Caption": the heading of column n of a tree or table.
bool SetColumnCaption(QObject* object, int index, const std::vector<std::string>& rest,
                      const QString& value) {
    if (rest.size() != 1 || !Is(rest[0], "Caption") || index < 0)
        return false;
    if (auto* tree = qobject_cast<QTreeWidget*>(object); tree && index < tree->columnCount()) {
        tree->headerItem()->setText(index, value);
        return true;
    }
    if (auto* table = qobject_cast<QTableWidget*>(object); table && index < table->columnCount()) {
        // A table column has no header item until one is set; the table takes ownership of the new
        // one.
        auto* item = table->horizontalHeaderItem(index);
        if (!item)
            table->setHorizontalHeaderItem(index, item = new QTableWidgetItem);
        item->setText(value);
        return true;
    }
    return false;
}

QObject* FindComponent(QObject* owner, const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    // The search covers all levels below the owner, so a path may leave out the containers in
    // between. When two objects share a name the first one found is used.
    for (QObject* child : owner->findChildren<QObject*>()) {
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

} // namespace

// Each call uses up one path element. With Parts "List1", "Items[2]" the first call finds List1
// and calls itself with "Items[2]"; the second sets the third line of that list.
bool SetPropertyPathItem(QObject* Object, std::vector<std::string> Parts, const QString& Value) {
    if (!Object || Parts.empty())
        return false;
    std::string name = Parts.front();
    int index;
    // The code below counts on name being left without its suffix: "Items[2]" as "Items" with
    // index 2.
    const bool indexed = ParseIndexSuffix(name, index);
    if (Parts.size() == 1) {
        if (!indexed)
            return SetTextProperty(Object, name, Value);
        auto list = FindTextList(Object, name);
        // An index past the end is refused, so a language file with more lines than the form has
        // cannot write outside the list.
        if (!list || index < 0 || index >= list->get().size())
            return false;
        list->setLine(index, Value);
        return true;
    }
    Parts.erase(Parts.begin());
    if (indexed) {
        return Is(name, "Columns") && SetColumnCaption(Object, index, Parts, Value);
    }
    // This comes before the component search, so "Items.Text" means the list of this object; only
    // when it has no such list is name looked up as a component.
    if (Parts.size() == 1 && Is(Parts[0], "Text")) {
        if (auto list = FindTextList(Object, name)) {
            list->setAll(Value.split('\n'));
            return true;
        }
    }
    // A component that is not found arrives as null, which the test at the top turns into false.
    return SetPropertyPathItem(FindComponent(Object, name), std::move(Parts), Value);
}

bool SetPropertyPath(QObject* Form, const std::string& Path, const QString& Value) {
    return SetPropertyPathItem(Form, SplitPropertyPath(Path), Value);
}

std::string TFspLocalizer::LanguageFileName() const {
    // The folder and the name are joined without a separator, so gSystemDir has to end with one.
    return gSystemDir + (SecondBuild ? "lng_german_Sonwick_L.lng" : "lng_german_Sonwick_D.lng");
}

void TFspLocalizer::LoadLanguageFile(const std::string& FileName) {
    // The old file goes first, so if opening the new one throws, no file is loaded rather than the
    // previous one.
    fFile.reset();
    std::filesystem::path path = FileName;
    if (path.is_relative())
        path = std::filesystem::path(gDataDir) / path;
    fFile = std::make_unique<TIniFile>(path);
}

std::string TFspLocalizer::ReadValue(const std::string& Section, const std::string& Key) const {
    return fFile ? fFile->ReadString(Section, Key, "") : std::string();
}

QString TFspLocalizer::DisplayText(const std::string& stored) const {
    std::string value;
    // A backslash before any other character, or at the end, is kept. Two backslashes and an "n"
    // give one backslash and a line break, as there is no escape for the backslash itself.
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == 'n') {
            value += '\n';
            ++i;
        } else {
            value += stored[i];
        }
    }
    if (SecondBuild)
        return QString::fromStdString(value);
    // Both kinds of text are brought to ANSI bytes here, so one conversion back serves both; plain
    // ASCII passes unchanged.
    const std::string ansi = IsValidUtf8(value) ? Utf8ToAnsi(value, 1) : value;
    return QString::fromStdString(AnsiToUtf8(ansi));
}

void TFspLocalizer::LocalizeForm(QObject* Form, const std::string& Section) {
    if (!fFile || !Form)
        return;
    const std::string section = Section.empty() ? Form->metaObject()->className() : Section;
    // Later keys work on the result of earlier ones: "Items.Text" after "Items[0]" replaces the
    // line just set.
    for (const auto& key : fFile->ReadSection(section)) {
        SetPropertyPath(Form, key, DisplayText(ReadValue(section, key)));
    }
}
