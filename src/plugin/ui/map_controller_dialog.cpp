/*
 * Lets the user pair a controller, given by kind and number, with a target chosen from a grid. A
 * change of either kind selector runs Rebuild, which refills the numbers and the lists behind the
 * grid; DrawCell and the target getters translate a grid row through these same lists. The setters
 * ignore values that do not fit the current lists, so Initialise comes first, then the kinds, then
 * the number and the target. The getters give the result once btnOkClick has accepted the dialog.
 */
#include "plugin/ui/map_controller_dialog.h"

#include <QMoveEvent>
#include <QPainter>

#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_panel.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/midi_names.h"
#include "plugin/ui/cell_grid.h"
#include "plugin/ui/dialog_controls.h"

namespace {

// In the order of the items in cmbxType: the combo's index picks the kind from this table, so the
// two must change together.
constexpr int32_t kKinds[] = {176, 20, 21, 208, 160, 224};

TQuickComboBox* AddChoice(QWidget* Parent, const char* Caption, int Left, int Top, int Width) {
    AddLabel(Parent, Caption, Left, Top);
    auto* combo = new TQuickComboBox(Parent);
    combo->setGeometry(Left, Top + 18, Width, 22);
    return combo;
}

// RPN and NRPN numbers have 14 bits, hence 16384. The kinds without a number get one entry, 0, so
// that Number() stays valid for them.
int32_t NumbersOfKind(int32_t Kind) {
    switch (Kind) {
    case 176:
        return 128;
    case 20:
    case 21:
        return 16384;
    default:
        return 1;
    }
}

} // namespace

TfrmMapController::TfrmMapController(TDSPPLuginX& Plugin, QWidget* Parent)
    : TQuickForm(Parent), plugin_(&Plugin) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle("Map Controller Target...");
    setFixedSize(532, 524);
    cmbxType = AddChoice(this, "CONTROLLER TYPE:", 8, 8, 160);
    for (const char* kind : {"Controller", "RPN", "NRPN", "ChanAft", "KeyAft", "PitchWheel"}) {
        cmbxType->addItem(kind);
    }
    cmbxNumber = AddChoice(this, "CONTROLLER NUMBER:", 184, 8, 140);
    cmbxMapTo = AddChoice(this, "MAP CONTROLLER TO:", 344, 8, 176);
    for (const char* kind : {"Parameter", "Internal", "Alias", "Input Level"}) {
        cmbxMapTo->addItem(kind);
    }
    pnlParams = new TQuickPanel(this);
    pnlParams->setGeometry(8, 64, 404, 452);
    AddLabel(pnlParams, "PARAMETERS", 8, 4);
    dgParams = new TCellGrid(pnlParams);
    dgParams->setGeometry(4, 24, 396, 424);
    // DrawCell has titles for exactly these three columns; a further column needs one there too.
    dgParams->SetColumns({48, 263, 73});
    dgParams->SetRowHeight(15);
    dgParams->OnDrawCell = [this](QPainter& Painter, int Column, int Row, const QRect& Cell) {
        DrawCell(Painter, Column, Row, Cell);
    };
    btnOk = AddButton(this, "&Ok", {424, 72, 100, 30});
    btnCancel = AddButton(this, "&Cancel", {424, 110, 100, 30});
    btnHelp = AddButton(this, "&Help", {424, 148, 100, 30});
    auto* explanation = new TQuickLabel(
        "The list at the top shows the available MIDI numbers for the MIDI type, and the list on the bottom "
        "shows the available destinations for the controller.",
        this);
    explanation->setWordWrap(true);
    explanation->setGeometry(424, 190, 100, 160);
    explanation->hide();
    // Connected after the items were added, so filling the combos does not start a rebuild.
    connect(cmbxType, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
    connect(cmbxMapTo, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
    dgParams->OnSelect = [this] { dgParams->viewport()->update(); };
    dgParams->OnDoubleClick = [this] { btnOkClick(); };
    btnOk->OnClick = [this](QWidget*) { btnOkClick(); };
    btnCancel->OnClick = [this](QWidget*) { reject(); };
    btnHelp->OnClick = [](QWidget*) { RunHelpCommand(4110); };
}

void TfrmMapController::Initialise() {
    cmbxType->setCurrentIndex(0);
    cmbxMapTo->setCurrentIndex(0);
    // Adding the items already made the first one current, and setting the same index again sends
    // no signal, so the first rebuild is called directly.
    Rebuild();
    cmbxNumber->setCurrentIndex(0);
    ready_ = true;
}

void TfrmMapController::RebuildNumbers() {
    const int count = NumbersOfKind(ControllerKind());
    // The items run from 0 to count - 1, so an equal count means an equal list. A change between
    // RPN and NRPN thus keeps its 16384 items and the selected number.
    if (cmbxNumber->count() == count) {
        return;
    }
    const int previous = cmbxNumber->currentIndex();
    QStringList numbers;
    numbers.reserve(count);
    for (int n = 0; n < count; ++n) {
        numbers << QString::number(n);
    }
    // Keeps the clearing and refilling from being reported as changes of the number.
    const QSignalBlocker quiet(cmbxNumber);
    cmbxNumber->clear();
    cmbxNumber->addItems(numbers);
    // Number 100 survives a change from Controller to RPN but falls back to 0 for PitchWheel,
    // which has a single entry.
    cmbxNumber->setCurrentIndex(previous >= 0 && previous < count ? previous : 0);
}

void TfrmMapController::Rebuild() {
    RebuildNumbers();
    internal_.clear();
    inputs_.clear();
    int rows = 0;
    switch (TargetKind()) {
    case 0:
        rows = plugin_->NumParams;
        break;
    case 1:
        // The sources without a controller number come first, then the controllers that have a
        // name. A grid row is therefore not a controller number, and internal_ translates between
        // them.
        internal_ = {kCtrlChannelPressure, kCtrlKeyPressure, kCtrlPitchBend};
        for (int32_t n = 0; n < 128; ++n) {
            if (!MidiControllerNames[static_cast<std::size_t>(n)].empty()) {
                internal_.push_back(n);
            }
        }
        rows = static_cast<int>(internal_.size());
        break;
    case 3: {
        TXInputMap links;
        // The map starts empty; the entries read below are those ClearInputMap puts into it.
        plugin_->ClearInputMap(links);
        for (const TXInputMapEntry& link : links) {
            inputs_.emplace_back(link.Port, link.Link);
        }
        rows = static_cast<int>(inputs_.size());
        break;
    }
    default:
        break;
    }
    // An alias has no target to choose from a list.
    pnlParams->setVisible(TargetKind() != 2);
    // Read before SetRowCount, which would move a selection past the new end to the last row; here
    // such a selection falls back to row 1.
    const int previous = dgParams->Row();
    dgParams->SetRowCount(rows + 1);
    // The selection keeps its row, not its target: row 5 stays row 5 in the new list if there are
    // that many rows.
    dgParams->SetRow(previous >= 1 && previous <= rows ? previous : (rows > 0 ? 1 : -1));
}

void TfrmMapController::DrawCell(QPainter& Painter, int Column, int Row, const QRect& Cell) {
    if (Row == 0) {
        static const char* const kTargets[] = {"Parameter", "Internal CC", "Alias", "Input"};
        // The clamp keeps the index valid while no target kind is selected and TargetKind() is -1.
        const char* titles[] = {"Num", kTargets[std::clamp(TargetKind(), 0, 3)], "Available"};
        PaintGridCell(Painter, Cell, titles[Column], kGridGrey, clBlack);
        return;
    }
    const int index = Row - 1;
    QString text;
    if (Column == 0) {
        if (TargetKind() == 0) {
            text = QString::number(index);
        } else if (TargetKind() == 1 && index < static_cast<int>(internal_.size()) &&
                   internal_[index] < 128) {
            // Entries of 128 and up are not MIDI controller numbers, so their cell stays empty.
            text = QString::number(internal_[index]);
        }
        // The selected row is darkened in this column alone; the other columns colour by odd and
        // even rows.
        const bool dark = Row % 2 == 1 || Row == dgParams->Row();
        PaintGridCell(Painter, Cell, text, dark ? kGridDarkGrey : kGridGrey, clBlack);
        return;
    }
    if (Column == 1) {
        if (TargetKind() == 0 && index < plugin_->NumParams) {
            // The same order of fallbacks as in TargetText, so a parameter reads alike in both
            // lists; keep the two in step.
            const ParamDescriptor& descriptor = plugin_->ParamInfo(index);
            text = QString::fromStdString(!descriptor.Name.empty()      ? descriptor.Name
                                          : !descriptor.Caption.empty() ? descriptor.Caption
                                                                        : "Reserved");
        } else if (TargetKind() == 1 && index < static_cast<int>(internal_.size())) {
            // The name table is indexed with the kCtrl constants too, so it has to cover them as
            // well as 0 to 127.
            text = QString::fromStdString(MidiControllerNames[static_cast<std::size_t>(internal_[index])]);
        } else if (TargetKind() == 3) {
            text = index < static_cast<int>(inputs_.size())
                       ? QString::fromStdString(
                             plugin_->GetInputName(inputs_[index].first, inputs_[index].second))
                       : QString("Unknown Input");
        }
    } else {
        text = "Yes";
    }
    const bool odd = Row % 2 == 1;
    PaintGridCell(Painter, Cell, text, odd ? kGridDarkBlue : clWhite, odd ? clWhite : clBlack);
}

void TfrmMapController::SetControllerKind(int32_t Kind) {
    const auto* found = std::find(std::begin(kKinds), std::end(kKinds), Kind);
    if (found != std::end(kKinds)) {
        // Kind 208 stands at place 3 and selects "ChanAft". A changed index runs Rebuild through
        // its signal, so the number list fits the kind when this returns.
        cmbxType->setCurrentIndex(static_cast<int>(found - std::begin(kKinds)));
    }
}

void TfrmMapController::SetTargetKind(int32_t Kind) {
    if (Kind >= 0 && Kind < cmbxMapTo->count()) {
        cmbxMapTo->setCurrentIndex(Kind);
    }
}

void TfrmMapController::SetNumber(int32_t Number) {
    // Checked against the numbers listed now, so the kind has to be set first: 300 is ignored
    // while the 128 controllers are listed.
    if (Number >= 0 && Number < cmbxNumber->count()) {
        cmbxNumber->setCurrentIndex(Number);
    }
}

// Index means what TargetIndex returns: a parameter's index, found one row further down, or an
// internal controller's number, looked up in internal_. An index that is not listed leaves the
// selection as it was.
void TfrmMapController::SelectTarget(int32_t Index) {
    if (TargetKind() == 0) {
        if (Index >= 0 && Index < plugin_->NumParams) {
            dgParams->SetRow(Index + 1);
        }
    } else if (TargetKind() == 1) {
        const auto found = std::find(internal_.begin(), internal_.end(), Index);
        if (found != internal_.end()) {
            dgParams->SetRow(static_cast<int>(found - internal_.begin()) + 1);
        }
    }
}

void TfrmMapController::SelectInput(int32_t Port, int32_t Link) {
    if (TargetKind() != 3) {
        return;
    }
    // Port and link are compared together, since the port alone would not tell apart two entries
    // that differ only in their link.
    const auto found = std::find(inputs_.begin(), inputs_.end(), std::pair{Port, Link});
    if (found != inputs_.end()) {
        dgParams->SetRow(static_cast<int>(found - inputs_.begin()) + 1);
    }
}

void TfrmMapController::ScrollToSelection() {
    dgParams->ScrollToSelection();
}

int32_t TfrmMapController::ControllerKind() const {
    const int index = cmbxType->currentIndex();
    return index >= 0 ? kKinds[index] : 176;
}

int32_t TfrmMapController::Number() const {
    return cmbxNumber->currentIndex();
}

int32_t TfrmMapController::TargetKind() const {
    return cmbxMapTo->currentIndex();
}

int32_t TfrmMapController::TargetIndex() const {
    // Data rows start at 1. With no selection the row is -1, which gives -2 here and counts as no
    // target.
    const int index = dgParams->Row() - 1;
    if (index < 0) {
        return -1;
    }
    switch (TargetKind()) {
    case 0:
        return index;
    case 1:
        return index < static_cast<int>(internal_.size()) ? internal_[index] : -1;
    case 3:
        // The port is half of an input's identity; SecondIndex returns the link from the same
        // entry.
        return index < static_cast<int>(inputs_.size()) ? inputs_[index].first : -1;
    default:
        return -1;
    }
}

int32_t TfrmMapController::SecondIndex() const {
    const int index = dgParams->Row() - 1;
    return TargetKind() == 3 && index >= 0 && index < static_cast<int>(inputs_.size()) ? inputs_[index].second
                                                                                       : 0;
}

void TfrmMapController::btnOkClick() {
    // TargetIndex is -1 for an alias, so that kind has to be let through before the check.
    if (TargetKind() == 2 || (TargetIndex() != -1 && Number() != -1)) {
        accept();
    } else {
        ShowInfo("Please check that all selected indexes are valid before proceeding...");
    }
}

void TfrmMapController::moveEvent(QMoveEvent* Event) {
    TQuickForm::moveEvent(Event);
    // Moves before Initialise has finished or while the dialog is hidden must not overwrite the
    // stored position.
    if (ready_ && isVisible()) {
        IniWriteInteger("CCMAPPINGDLGEDIT", "LEFT", x());
        IniWriteInteger("CCMAPPINGDLGEDIT", "TOP", y());
    }
}
