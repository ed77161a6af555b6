/*
 * Lets the user change which PC key plays which piano key, by drawing the map as a keyboard and
 * editing it in place. The drawn keyboard, the Defaults button and the preset methods all work on
 * the global gPCKeyMap, so a change counts at once and there is no cancel. To remap a key, a mouse
 * press picks the entry and takes the focus, a typed character then replaces its code, and the
 * release ends the hold. Code that changes the map from outside the keyboard box must call update
 * on it, since the box reads the map only while painting.
 */
#include "plugin/ui/pc_key_map_dialog.h"

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <filesystem>

#include "base/folders.h"
#include "base/input_box.h"
#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "controls/font_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "plugin/pc_key_map.h"
#include "plugin/ui/dialog_controls.h"

namespace {

constexpr int kColumn = 20;
// The drawn entries 0 to 28 are two full octaves and the keys C to E of a third, 580 pixels in
// all.
constexpr int kDrawnKeys = 29;

// Entry 0 is a C, so the remainder by 12 is the distance from C: entry 13 gives 1, a C sharp,
// which is black.
bool BlackKey(int Entry) {
    const int semitone = Entry % 12;
    return semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10;
}

QFont KeyFont(bool Bold) {
    QFont font(MapFontFamily("Arial"));
    font.setPointSize(12);
    font.setBold(Bold);
    return font;
}

} // namespace

TPCKeyboardBox::TPCKeyboardBox(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::ClickFocus);
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // area itself before it draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int TPCKeyboardBox::EntryAt(int X) {
    // Negative positions are caught first because integer division rounds toward zero, and -5 / 20
    // would otherwise give entry 0. X 45 gives entry 2, and X 580 gives 29, which is past the last
    // key and becomes -1.
    const int entry = X >= 0 ? X / kColumn : -1;
    return entry < kDrawnKeys ? entry : -1;
}

void TPCKeyboardBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int h = height();
    const int blackHeight = h * 3 / 4;
    for (int entry = 0; entry < kDrawnKeys; ++entry) {
        const int left = entry * kColumn;
        const bool black = BlackKey(entry);
        const QRect area(left, 0, kColumn, black ? blackHeight : h);
        if (entry == held_) {
            painter.fillRect(area, Qt::gray);
        } else if (black) {
            painter.fillRect(area, Qt::black);
        }
        painter.setPen(QColor(96, 96, 96));
        if (black) {
            painter.drawLine(left + kColumn / 2, 0, left + kColumn / 2, blackHeight - 1);
        }
        const int semitone = entry % 12;
        // C and F have no black key to their left, so the border to the white key before them is
        // drawn as a line over the full height.
        if (semitone == 0 || semitone == 5) {
            painter.setPen(Qt::black);
            painter.drawLine(left, 0, left, h - 1);
        }
        painter.setFont(KeyFont(true));
        painter.setPen(black || entry == held_ ? Qt::white : Qt::black);
        const QString text = QString::fromStdString(PCKeyText(gPCKeyMap[static_cast<std::size_t>(entry)]));
        const int textWidth = painter.fontMetrics().horizontalAdvance(text);
        // The text is centred in its column but starts at least 3 pixels in: a width of 8 starts
        // at 6, while a width of 18 would start at 1 and is moved to 3.
        const int x = left + std::max(3, (kColumn - textWidth) / 2);
        // At a height of 207 the text is centred around 179 on white keys and 119 on black ones,
        // whose area ends at 155.
        const int centre = h * 3 / 4 + 24 - (black ? 60 : 0);
        painter.drawText(x, centre + painter.fontMetrics().ascent() / 2, text);
        if (semitone == 0) {
            painter.setFont(KeyFont(false));
            painter.setPen(Qt::red);
            painter.drawText(left + 1, h - 3, QString("C%1").arg(entry / 12));
        }
    }
    painter.setPen(Qt::black);
    painter.drawLine(kDrawnKeys * kColumn, 0, kDrawnKeys * kColumn, h - 1);
    painter.drawLine(width() - 1, 0, width() - 1, h - 1);
}

void TPCKeyboardBox::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        return;
    }
    // A press to the right of the last key stores -1, so typing then changes nothing.
    held_ = EntryAt(Event->position().toPoint().x());
    setFocus();
    update();
}

void TPCKeyboardBox::mouseReleaseEvent(QMouseEvent*) {
    held_ = -1;
    update();
}

void TPCKeyboardBox::keyPressEvent(QKeyEvent* Event) {
    const QString text = Event->text();
    // Keys such as Shift produce no text and end here, so Shift can be pressed on the way to a
    // capital letter without touching the map.
    if (held_ < 0 || held_ > 35 || text.isEmpty()) {
        return;
    }
    // The typed character is looked up, not the physical key, so z and Shift-Z are different
    // input. A result of 0 leaves the entry as it was.
    const uint16_t code = PCKeyCodeOf(text.toUcs4().value(0));
    if (code != 0) {
        gPCKeyMap[static_cast<std::size_t>(held_)] = code;
        update();
    }
}

TfrmPCKeyMap::TfrmPCKeyMap(QWidget* Parent) : TQuickForm(Parent) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle("PC Keyboard Map");
    resize(743, 448);
    QFont title = font();
    title.setBold(true);
    title.setPixelSize(16);
    TQuickLabel* heading = AddLabel(this, "Keyboard To MIDI Map", 12, 8);
    heading->setFont(title);
    heading->adjustSize();
    pBox = new TPCKeyboardBox(this);
    pBox->setGeometry(12, 36, 720, 207);
    btnDefaults = AddButton(this, "Defaults", {12, 252, 90, 25});
    btnSave = AddButton(this, "Save", {110, 252, 70, 25});
    btnDel = AddButton(this, "Del", {188, 252, 70, 25});
    cmbxPresets = new TQuickComboBox(this);
    cmbxPresets->setGeometry(266, 253, 200, 22);
    cmbxPresets->setPlaceholderText("Presets...");
    // The casts give the list one element type, as the buttons and the combo box are of different
    // classes. An explicit hide also holds when the window is shown, so these three stay out of
    // sight until something shows them.
    for (QWidget* hidden : {static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnDel),
                            static_cast<QWidget*>(cmbxPresets)}) {
        hidden->hide();
    }
    int top = 288;
    for (const char* line : {"Hold mouse down on piano key and press  PC keyboard to re-map the piano key*.",
                             "*HOLD SHIFT DOWN FOR ALPHA KEYS ( EG: SHIFT-Z and not just \"z\" )",
                             "Transpose Up 1 = Right Arrow Key", "Transpose Up 12 = Up Arrow Key",
                             "Transpose Down 1 = Left Arrow Key", "Transpose Down 12 = Down Arrow Key"}) {
        AddLabel(this, line, 12, top);
        top += 20;
    }
    auto* played =
        new TQuickLabel("The PC keyboard can be played in the synth, sampler, plugin panels, VST panels, "
                        "plugin builder, sequencer and clip editor. Use the arrow keys for transposing the "
                        "pitch of the keyboard.",
                        this);
    played->setWordWrap(true);
    played->setGeometry(12, top + 4, 720, 40);
    btnDefaults->OnClick = [this](QWidget*) {
        SetDefaultPCKeyMap(gPCKeyMap);
        pBox->update();
    };
    btnSave->OnClick = [this](QWidget*) { SavePreset(); };
    btnDel->OnClick = [this](QWidget*) { DeletePreset(); };
    // Qt sends activated only for a choice made by the user, so refilling the list or setting its
    // index in code does not load a preset over the current map.
    connect(cmbxPresets, &QComboBox::activated, this, [this] { LoadPreset(); });
}

void TfrmPCKeyMap::showEvent(QShowEvent* Event) {
    TQuickForm::showEvent(Event);
    // The window is kept between calls, so the list is read again on each show to pick up files
    // added or removed meanwhile.
    FillPresets();
}

void TfrmPCKeyMap::FillPresets() {
    const int selected = cmbxPresets->currentIndex();
    const QStringList files =
        QDir(QString::fromStdString(gPCKeyboardMapsDir))
            .entryList({"*.kbd"}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const QSignalBlocker quiet(cmbxPresets);
    cmbxPresets->clear();
    for (const QString& file : files) {
        // Cuts off the four characters of the extension, so "Piano.kbd" is listed as "Piano".
        cmbxPresets->addItem(file.left(file.size() - 4));
    }
    // The selection is kept by position, not by name. If the list has become too short for it, -1
    // selects nothing and the placeholder text appears.
    cmbxPresets->setCurrentIndex(selected < cmbxPresets->count() ? selected : -1);
}

void TfrmPCKeyMap::LoadPreset() {
    const std::string file = PCKeyMapFile(Trim(cmbxPresets->currentText().toStdString()));
    std::error_code error;
    // The overload with an error code does not throw; when the file is gone or cannot be checked,
    // the current map stays.
    if (std::filesystem::exists(file, error)) {
        LoadPCKeyMap(file, gPCKeyMap);
        pBox->update();
    }
}

void TfrmPCKeyMap::SavePreset() {
    std::string name = Trim(cmbxPresets->currentText().toStdString());
    // The question starts with the selected preset's name. Cancelling or entering only blanks
    // saves nothing.
    if (!InputQuery("Save", "Name", name) || Trim(name).empty()) {
        return;
    }
    const std::string file = PCKeyMapFile(Trim(name));
    if (!SavePCKeyMap(file, gPCKeyMap)) {
        ShowInfo("The keyboard map could not be saved as " + file + ".");
    }
    FillPresets();
}

void TfrmPCKeyMap::DeletePreset() {
    const std::string file = PCKeyMapFile(cmbxPresets->currentText().toStdString());
    std::error_code error;
    // The check matters because remove would also delete an empty folder of that name. A failed
    // removal raises no exception, and the refilled list then still shows the preset.
    if (std::filesystem::is_regular_file(file, error)) {
        std::filesystem::remove(file, error);
    }
    FillPresets();
}

TfrmPCKeyMap& ShowPCKeyMap() {
    // QPointer turns null when the window is destroyed, so the next call makes a new one instead
    // of using a dangling pointer.
    static QPointer<TfrmPCKeyMap> window;
    if (window.isNull()) {
        window = new TfrmPCKeyMap;
    }
    window->show();
    window->raise();
    return *window;
}
