/*
 * Shows and edits the controller map of one plugin: a list of controllers, the targets of the
 * selected one, and the curve that shapes its values. Refresh rebuilds rows_ from the map and then
 * fills the detail panels, so what is on screen follows from the map plus the grid selections.
 * Edits to targets, curves and mappings run inside EditMap, which holds the DSP lock, and a
 * Refresh follows them. Setting widgets from code raises the same signals as user input, so the
 * updating_ counter is non-zero meanwhile and the handlers return early. Windows are registered
 * per plugin in OpenWindows, and a new one needs Setup before it is shown.
 */
#include "plugin/ui/param_map_info_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <map>

#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "base/input_box.h"
#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/track_bar.h"
#include "platform/dsp_lock.h"
#include "plugin/curve_value.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/midi_names.h"
#include "plugin/ui/cell_grid.h"
#include "plugin/ui/dialog_controls.h"
#include "plugin/ui/map_controller_dialog.h"
#include "plugin/ui/rpnx_calculator.h"

namespace {

// Stands for "no stored position" when an INI coordinate is read, so a window saved at exactly
// this coordinate would count as not stored.
constexpr int kNone = -10000;

const char kNoteText[] =
    "When mapping RPN and NRPN, try as much as possible to keep the RPN or NRPN numbers low. The system will "
    "have "
    "to do a lot of extra work if the controller numbers are scattered between 0..16384. Try to keep RPN and "
    "NRPN "
    "numbers in order starting from as low as possible, ie 0. Always try using NRPN before RPN when mapping "
    "your "
    "own controllers, unless your keyboard has specific RPN's which the plugin can use. NRPN(Non Registered "
    "Parameter Number) is by definition a freely assignable range of numbers.";
const char kTargetText[] =
    "A target is something, normally a parameter, that can be assigned to any controller number, so that "
    "when "
    "that controller is recieved by the plugin, it sets the parameter value. You can have multiple targets "
    "for a "
    "single controller, and each target can have its own curve. You can also have multiple controllers "
    "targets "
    "pointing at the same parameter, so that when you have multiple controller wheels and sliders on your "
    "keyboard, you can use many of them to modulate one parameter differently using curves and the multiple "
    "targets.";
const char kCurveText[] =
    "When any controller arrives at the plugin, it is scaled to the range 0..1, and this range is "
    "linear(straight). For low controller values you always get something near 0 and for high controller "
    "values "
    "you get something near 1. You can use the curve to change this, where the incoming controller is scaled "
    "to "
    "the curve. For example, a cutoff parameter might sound best when the controller number is between 25% "
    "to 35% "
    "of the controller range, ie RPN=0..16383.In this case you would want finer control and so would create "
    "a "
    "curve that narrows it down to only the range you want. You can map multiple controllers to the same "
    "parameter, but with different curves.\r\n\r\nOn the graph, X is the linear scaled value of the incoming "
    "controller, and Y shows what the interpreted scaling will be.";
const char kAutoMapText[] = "Mapping all the parameters will replace any existing mappings and also take up "
                            "much more extra memory in "
                            "files and RAM. Only do this if you sure it is what you want. You can just reset "
                            "it afterwards by setting the "
                            "defaults.\r\n\r\nDo you want to continue?";

// The QPointer turns null by itself when its window is destroyed, so an entry found here may still
// hold null and has to be checked.
std::map<TDSPPLuginX*, QPointer<TAForm_ParamMapInfoDlg>>& OpenWindows() {
    static std::map<TDSPPLuginX*, QPointer<TAForm_ParamMapInfoDlg>> windows;
    return windows;
}

// A negative number means the parameter has no controller of that kind: -1 with "CC Number: "
// gives "CC Number: Unmapped", while 7 gives "CC Number: 7".
QString Numbered(const char* Caption, int16_t Number) {
    return QString(Caption) + (Number < 0 ? QString("Unmapped") : QString::number(Number));
}

} // namespace

TCurvePreview::TCurvePreview(QWidget* Parent) : QWidget(Parent) {
    // Qt no longer clears the background with this attribute, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCurvePreview::SetCurve(uint8_t Curve, float Min, float Max, float Amount, float Speed) {
    curve_ = Curve;
    min_ = Min;
    max_ = Max;
    amount_ = Amount;
    speed_ = Speed;
    update();
}

// Samples the curve once per pixel column and joins neighbouring samples with lines. The input is
// x / w, so it starts at 0 and ends just below 1.
void TCurvePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(QColor(0, 255, 0));
    const int w = width();
    const int h = height();
    QPoint previous;
    for (int x = 0; x < w; ++x) {
        const float value =
            CurveValue(curve_, static_cast<float>(x) / static_cast<float>(w), min_, max_, amount_, speed_);
        // Screen y grows downwards, so the value is subtracted from the bottom row. With h = 101,
        // value 0 lands on y 100, 0.25 on y 75 and 1 on y 0.
        const QPoint point(x, h - 1 - static_cast<int>(std::lround(static_cast<float>(h - 1) * value)));
        // The first column has no previous point to draw from.
        if (x > 0) {
            painter.drawLine(previous, point);
        }
        previous = point;
    }
}

TAForm_ParamMapInfoDlg::TAForm_ParamMapInfoDlg(TDSPPLuginX& Plugin, QWidget* Parent)
    : TQuickForm(Parent), plugin_(&Plugin) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    // Closing deletes the window, so it must be created with new and pointers to it must not be
    // kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(Plugin.PluginName + " - Controllers"));
    setFixedSize(716, 432);
    BuildControls();
}

// The calculator is created without a parent, so Qt does not delete it along with this window and
// it is deleted here. If it is already gone, the pointer is null and the delete does nothing.
TAForm_ParamMapInfoDlg::~TAForm_ParamMapInfoDlg() {
    delete Calculator.data();
    auto& windows = OpenWindows();
    const auto found = windows.find(plugin_);
    // After a close, a newer window for the same plugin may be registered before this one is
    // destroyed. The comparison with this keeps that newer entry in place.
    if (found != windows.end() && (found->second == this || found->second.isNull())) {
        windows.erase(found);
    }
}

// The connections come last because they dereference controls that must exist by then.
void TAForm_ParamMapInfoDlg::BuildControls() {
    BuildToolBar();
    BuildControllerList();
    BuildTargetsPanel();
    BuildCurvePanel();
    BuildAboutPanels();
    ConnectLists();
    ConnectButtons();
}

void TAForm_ParamMapInfoDlg::ConnectLists() {
    xGrid->OnDrawCell = [this](QPainter& P, int C, int R, const QRect& Cell) {
        DrawControllerCell(P, C, R, Cell);
    };
    dgTargets->OnDrawCell = [this](QPainter& P, int C, int R, const QRect& Cell) {
        DrawTargetCell(P, C, R, Cell);
    };
    // With the target grid hidden, -1 is passed and EditTarget adds a target instead of changing
    // one.
    const auto edit = [this] { EditTarget(SelectedRow(), dgTargets->isVisible() ? SelectedTarget() : -1); };
    xGrid->OnSelect = [this] {
        // Refresh sets grid rows itself; without this check those moves could start another
        // Refresh from within the first. Another controller has other targets, so the target
        // selection returns to the first row below the heading.
        if (updating_ == 0) {
            dgTargets->SetRow(1);
            Refresh();
        }
    };
    dgTargets->OnSelect = [this] {
        if (updating_ == 0) {
            Refresh();
        }
    };
    xGrid->OnDoubleClick = edit;
    dgTargets->OnDoubleClick = edit;
    connect(cmbxMIDIType, &QComboBox::currentIndexChanged, this, [this] {
        if (updating_ == 0) {
            // The old row number would point at an unrelated controller in the newly filtered
            // list.
            xGrid->SetRow(1);
            Refresh();
        }
    });
    // ShowCurve also moves these sliders while loading a target; CurveEdited ignores those signals
    // because updating_ is non-zero then.
    for (TQuickTrackBar* bar : {tbMin, tbMax, tbAmount, tbSpeed}) {
        connect(bar, &QSlider::valueChanged, this, [this] { CurveEdited(); });
    }
    connect(cmbxCurve, &QComboBox::currentIndexChanged, this, [this] { CurveEdited(); });
    connect(cbxMapAsInteger, &QCheckBox::toggled, this, [this] { CurveEdited(); });
}

void TAForm_ParamMapInfoDlg::ConnectButtons() {
    // Target -1 means a new target is added to the selected controller. With no controller
    // selected, the dialog starts with the kind that matches the filter.
    btnNew->OnClick = [this](QWidget*) { EditTarget(SelectedRow(), -1); };
    btnCreateTarget->OnClick = btnNew->OnClick;
    btnDelete->OnClick = [this](QWidget*) { DeleteEntry(); };
    btnDeleteTarget->OnClick = [this](QWidget*) { DeleteTarget(); };
    btnEditLabel->OnClick = [this](QWidget*) { EditLabel(); };
    btnDefaults->OnClick = [this](QWidget*) {
        if (AskYesNo("Reset all controller mappings?")) {
            // Reset and rebuild share one hold of the lock, so other code that takes this lock
            // cannot run between the two.
            EditMap([this] {
                plugin_->ResetControllerMap();
                plugin_->BuildControllerMap();
            });
            MapChanged(true);
        }
    };
    btnClear->OnClick = [this](QWidget*) {
        if (AskYesNo("Clear all mappings?")) {
            EditMap([this] {
                plugin_->ControllerMap.Clear();
                plugin_->BuildControllerMap();
            });
            MapChanged(true);
        }
    };
    btnAutoMap->OnClick = [this](QWidget*) {
        if (AskYesNo(kAutoMapText)) {
            EditMap([this] { plugin_->ApplyControllerMap(); });
            Refresh();
        }
    };
    btnLoad->OnClick = [this](QWidget*) {
        // The rows in rows_ point at entries of the map, so the list is rebuilt once loading
        // returns.
        WithoutStayOnTop([this] { plugin_->ControllerMap.LoadDialog(); });
        Refresh();
    };
    btnSave->OnClick = [this](QWidget*) {
        WithoutStayOnTop([this] { plugin_->ControllerMap.SaveDialog(); });
    };
    btnMsbLsb->OnClick = [this](QWidget*) {
        // Created on first use and kept for later clicks. A QPointer is used so that a calculator
        // destroyed in the meantime is noticed and made anew.
        if (Calculator.isNull()) {
            Calculator = new TfrmRPNXCalculator;
        }
        Calculator->show();
        Calculator->raise();
    };
    btnHelp->OnClick = [](QWidget*) { RunHelpCommand(4110); };
    btnCCs->OnClick = [](QWidget*) { RunHelpCommand(4111); };
    btnNote->OnClick = [](QWidget*) { ShowInfo(kNoteText); };
    btnWhatIsTarget->OnClick = [](QWidget*) { ShowInfo(kTargetText); };
    btnCurveHelp->OnClick = [](QWidget*) { ShowInfo(kCurveText); };
    btnResetCurve->OnClick = [this](QWidget*) {
        TParamCtrlRow* target = SelectedTargetRow();
        if (target != nullptr && AskYesNo("Reset curve?")) {
            EditMap([this, target] {
                // The raw values are in steps of 1/4000: the range 0 to 4000 shows as 0.000 to
                // 1.000 and the rate 1000 as 0.250. Curve numbers start at 1, so curve 1 is the
                // first item of the combo box.
                target->RippleDepthRaw = 0;
                target->RippleRateRaw = 1000;
                target->RangeLow = 0;
                target->RangeHigh = 4000;
                target->Curve = 1;
                plugin_->ControllerMap.Changed();
            });
            Refresh();
        }
    };
}

// Must run once after construction. The combo boxes are set with updating_ raised so that their
// handlers stay quiet, and a single Refresh then fills the window.
void TAForm_ParamMapInfoDlg::Setup() {
    ++updating_;
    cmbxCurve->setCurrentIndex(0);
    cmbxCurve->setMaxVisibleItems(10);
    cmbxMIDIType->setCurrentIndex(cfStandard);
    --updating_;
    xGrid->SetRow(1);
    Refresh();
    setWindowTitle(QString::fromStdString(plugin_->DisplayName + ":- Controller Map"));
    // Set last so that moves during setup are not stored. moveEvent also asks for a visible
    // window, so placing it while hidden is not written either.
    ready_ = true;
}

// The combo box index is used directly as the enum value, so the item order must match
// TControllerFilter. No selection gives -1, which is raised to 0.
TControllerFilter TAForm_ParamMapInfoDlg::Filter() const {
    return static_cast<TControllerFilter>(std::max(0, cmbxMIDIType->currentIndex()));
}

// Grid row 0 is the heading, so grid row 3 is rows_[2]. Returns -1 when the heading, nothing, or a
// row beyond the list is selected.
int TAForm_ParamMapInfoDlg::SelectedRow() const {
    const int row = xGrid->Row() - 1;
    return row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

// Same offset as SelectedRow, checked against the targets of the selected entry; -1 also covers a
// controller that has no entry.
int TAForm_ParamMapInfoDlg::SelectedTarget() const {
    const TParamCtrlMapping* entry = SelectedEntry();
    const int row = dgTargets->Row() - 1;
    return entry != nullptr && row >= 0 && row < static_cast<int>(entry->Rows.size()) ? row : -1;
}

// Null has two meanings: no controller is selected, or the selected one is listed but has no
// mapping. Callers that must tell them apart check SelectedRow first, as EditLabel does.
TParamCtrlMapping* TAForm_ParamMapInfoDlg::SelectedEntry() const {
    const int row = SelectedRow();
    return row >= 0 ? rows_[static_cast<std::size_t>(row)].Entry : nullptr;
}

// A target index of 0 or more implies that SelectedEntry is not null, so it is dereferenced
// without a check. The pointer leads into the map itself, so do not keep it across a change that
// adds or removes targets.
TParamCtrlRow* TAForm_ParamMapInfoDlg::SelectedTargetRow() const {
    const int target = SelectedTarget();
    return target >= 0 ? &SelectedEntry()->Rows[static_cast<std::size_t>(target)] : nullptr;
}

// Rebuilds the list and keeps the selection by position, not by controller. With 5 controllers
// left, grid row 4 stays selected, row 7 falls back to 1, and an empty list gives -1. updating_ is
// a counter rather than a flag so that guarded sections can nest.
void TAForm_ParamMapInfoDlg::Refresh() {
    ++updating_;
    const int row = xGrid->Row();
    rows_ = ControllerRows(plugin_->ControllerMap, Filter());
    xGrid->SetRowCount(static_cast<int>(rows_.size()) + 1);
    xGrid->SetRow(row >= 1 && row <= static_cast<int>(rows_.size()) ? row : (rows_.empty() ? -1 : 1));
    ShowDetails();
    // More than two grid rows means the heading plus at least two targets. isVisibleTo is asked
    // instead of isVisible because Setup refreshes before the window is shown, when isVisible
    // would be false.
    btnDeleteTarget->setVisible(dgTargets->isVisibleTo(this) && dgTargets->RowCount() > 2);
    xGrid->viewport()->update();
    dgTargets->viewport()->update();
    --updating_;
}

void TAForm_ParamMapInfoDlg::ShowDetails() {
    TParamCtrlMapping* entry = SelectedEntry();
    // All panels are hidden first, so each branch below only has to show what suits its target and
    // the early returns leave none behind.
    pnlParam->hide();
    pnlInternalCC->hide();
    pnlCurve->hide();
    if (entry == nullptr) {
        dgTargets->hide();
        btnEditLabel->hide();
        lblNoTargets->show();
        return;
    }
    btnEditLabel->show();
    dgTargets->setVisible(!entry->Rows.empty());
    lblNoTargets->setVisible(entry->Rows.empty());
    const int previous = dgTargets->Row();
    dgTargets->SetRowCount(static_cast<int>(entry->Rows.size()) + 1);
    dgTargets->SetRow(previous >= 1 ? previous : 1);
    const TParamCtrlRow* target = SelectedTargetRow();
    if (target == nullptr) {
        return;
    }
    // Kinds 0, 1 and 2 are a parameter, an internal controller and an alias, and these get the
    // curve panel. An input (3) falls to the default and shows no panel.
    switch (target->TargetKind) {
    case 0:
        // The index comes from the stored map, so it is checked before it is used on ParamInfo and
        // ParamStates.
        if (target->Target >= 0 && target->Target < plugin_->NumParams) {
            const ParamDescriptor& descriptor = plugin_->ParamInfo(target->Target);
            const TParamState& state = plugin_->ParamStates[static_cast<std::size_t>(target->Target)];
            lblName->setText("Name: " + LeftText(descriptor.Name, 30));
            lblShortName->setText("Short Name: " + LeftText(descriptor.Caption, 44));
            lblCC->setText(Numbered("CC Number: ", state.Controllers[0]));
            lblRPN->setText(Numbered("RPN Number: ", state.Controllers[1]));
            lblNRPN->setText(Numbered("NRPN Number: ", state.Controllers[2]));
            lblAbout->setText("About: " + LeftText(descriptor.Hint, 103));
        }
        pnlParam->show();
        cbxMapAsInteger->show();
        ShowCurve(*target);
        break;
    case 1:
        lblInternalCC->setText(QString::fromStdString("Internal CC: " + TargetText(*plugin_, *target, "")));
        pnlInternalCC->show();
        cbxMapAsInteger->hide();
        ShowCurve(*target);
        break;
    case 2:
        cbxMapAsInteger->hide();
        ShowCurve(*target);
        break;
    default:
        break;
    }
}

// Loads the target into the curve controls. Call it only while updating_ is raised, as Refresh
// does: otherwise the first setValue would run CurveEdited and write the controls not yet loaded
// back into the target.
void TAForm_ParamMapInfoDlg::ShowCurve(const TParamCtrlRow& Target) {
    pnlCurve->show();
    tbMin->setValue(Target.RangeLow);
    tbMax->setValue(Target.RangeHigh);
    tbAmount->setValue(Target.RippleDepthRaw);
    tbSpeed->setValue(Target.RippleRateRaw);
    // Curves 1 to 10 map to items 0 to 9, so curve 3 selects item 2. Anything else, such as 0 or
    // 11, shows the first item.
    cmbxCurve->setCurrentIndex(Target.Curve >= 1 && Target.Curve <= 10 ? Target.Curve - 1 : 0);
    cbxMapAsInteger->setChecked(Target.AsInteger);
    for (auto [bar, label] : {std::pair{tbMin, lblMin}, std::pair{tbMax, lblMax},
                              std::pair{tbAmount, lblAmount}, std::pair{tbSpeed, lblSpeed}}) {
        // A slider value of 1000 shows as "0.250" and 4000 as "1.000".
        label->setText(QString::number(bar->value() / 4000.0, 'f', 3));
    }
    pbCurve->SetCurve(static_cast<uint8_t>(cmbxCurve->currentIndex() + 1), tbMin->value() / 4000.0f,
                      tbMax->value() / 4000.0f, tbAmount->value() / 4000.0f, tbSpeed->value() / 4000.0f);
}

// Any change to one control writes the whole set back to the target, so the controls must already
// hold that target's values. The Refresh at the end brings the number labels and the preview up to
// date.
void TAForm_ParamMapInfoDlg::CurveEdited() {
    TParamCtrlRow* target = SelectedTargetRow();
    if (updating_ != 0 || target == nullptr || target->TargetKind >= 4) {
        return;
    }
    EditMap([this, target] {
        target->RangeLow = static_cast<int16_t>(tbMin->value());
        target->RangeHigh = static_cast<int16_t>(tbMax->value());
        target->RippleDepthRaw = static_cast<int16_t>(tbAmount->value());
        target->RippleRateRaw = static_cast<int16_t>(tbSpeed->value());
        target->Curve = static_cast<uint8_t>(cmbxCurve->currentIndex() + 1);
        // The check box is hidden for the other kinds, so their stored flag is left alone.
        if (target->TargetKind == 0) {
            target->AsInteger = cbxMapAsInteger->isChecked();
        }
        plugin_->ControllerMap.Changed();
    });
    Refresh();
}

void TAForm_ParamMapInfoDlg::DrawControllerCell(QPainter& Painter, int Column, int Row, const QRect& Cell) {
    if (Row == 0) {
        PaintGridCell(Painter, Cell, Column == 1 ? "Controller" : "", kGridGrey, clBlack);
        return;
    }
    const std::size_t index = static_cast<std::size_t>(Row - 1);
    // The grid's row count is set separately from rows_, so a row without data is skipped rather
    // than read out of bounds.
    if (index >= rows_.size()) {
        return;
    }
    const TControllerRow& row = rows_[index];
    if (Column == 0) {
        PaintGridCell(Painter, Cell, QString::fromStdString(ControllerRowText(row, Filter())),
                      Row == xGrid->Row() ? kGridDarkGrey : kGridGrey, clBlack);
        return;
    }
    // A controller without a mapping still has its row, with an empty text beside it.
    const QString text =
        row.Entry != nullptr ? QString::fromStdString(MappingText(*plugin_, *row.Entry)) : "";
    const bool odd = Row % 2 == 1;
    PaintGridCell(Painter, Cell, text, odd ? kGridDarkBlue : clWhite, odd ? clWhite : clBlack);
}

void TAForm_ParamMapInfoDlg::DrawTargetCell(QPainter& Painter, int Column, int Row, const QRect& Cell) {
    if (Row == 0) {
        // The titles are indexed without a check, so the grid must not have more than these three
        // columns.
        const char* titles[] = {"", "Target", "Type"};
        PaintGridCell(Painter, Cell, titles[Column], kGridGrey, clBlack);
        return;
    }
    const TParamCtrlMapping* entry = SelectedEntry();
    const std::size_t index = static_cast<std::size_t>(Row - 1);
    if (entry == nullptr || index >= entry->Rows.size()) {
        return;
    }
    const TParamCtrlRow& target = entry->Rows[index];
    QString text;
    if (Column == 0) {
        text = QString::number(Row);
    } else if (Column == 1) {
        text = QString::fromStdString(TargetText(*plugin_, target, "Controller Alias(ie ->VST)"));
    } else {
        static const char* const kKinds[] = {"Parameter", "Internal CC", "Aliased CC", "Input"};
        // The table covers kinds 0 to 3; a higher value shows dashes instead of reading past its
        // end.
        text = target.TargetKind < 4 ? kKinds[target.TargetKind] : "---";
    }
    const bool odd = Row % 2 == 1;
    if (Column == 0) {
        PaintGridCell(Painter, Cell, text, Row == dgTargets->Row() ? kGridDarkGrey : kGridGrey, clBlack);
    } else {
        PaintGridCell(Painter, Cell, text, odd ? kGridDarkBlue : clWhite, odd ? clWhite : clBlack);
    }
}

// Offers a new mapping for one parameter, with a controller number already chosen. Kind 0 means no
// preference and goes straight to the NRPN search; otherwise that kind is tried first, then NRPN,
// then RPN. A negative number means none was found.
void TAForm_ParamMapInfoDlg::MapParameter(int32_t Param, int32_t Kind) {
    TParamCtrlMap& map = plugin_->ControllerMap;
    // Finding a free number may grow the map's tables.
    int32_t number = -1;
    if (Kind != 0) {
        EditMap([&] { number = map.FindFreeNumber(Kind); });
        if (number < 0) {
            ShowInfo("The type of controller is not available or all indexes used up. It will defer to NRPN "
                     "or RPN.");
        }
    }
    if (number < 0) {
        EditMap([&] {
            Kind = cstNRPN;
            number = map.FindFreeNumber(cstNRPN);
            if (number < 0) {
                Kind = cstRPN;
                number = map.FindFreeNumber(cstRPN);
            }
        });
    }
    // Last resort when neither NRPN nor RPN has a free number: the dialog opens on CC 50 and the
    // user can choose another.
    if (number < 0) {
        Kind = cstCC;
        number = 50;
    }
    // These fields hand the choice to EditTarget, which takes precedence from preparedParam_ being
    // 0 or more. EditTarget returns only after the dialog is closed, so preparedParam_ can be
    // reset right after it; left set, later edits would open on this parameter again.
    preparedKind_ = Kind;
    preparedNumber_ = number;
    preparedParam_ = Param;
    EditTarget(-1, -1);
    preparedParam_ = -1;
}

// Runs the dialog and applies its result; false means it was cancelled and the map is unchanged.
// Row and TargetRow count from 0 without the heading. A valid pair edits that target, while a
// valid Row with TargetRow -1 keeps the controller and adds a target to it.
bool TAForm_ParamMapInfoDlg::EditTarget(int Row, int TargetRow) {
    TfrmMapController dialog(*plugin_, this);
    dialog.Initialise();
    bool newTarget = true;
    const TControllerRow* row =
        Row >= 0 && Row < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(Row)] : nullptr;
    if (row == nullptr || preparedParam_ >= 0) {
        if (preparedParam_ < 0) {
            dialog.SetControllerKind(Filter() == cfRPN ? cstRPN : Filter() == cfNRPN ? cstNRPN : cstCC);
        } else {
            // Kinds are set before the selections that depend on them: SetNumber selects only a
            // number that is in the list, and SelectTarget picks a row among targets of the
            // current kind.
            dialog.SetControllerKind(preparedKind_);
            dialog.SetTargetKind(0);
            dialog.SelectTarget(preparedParam_);
            dialog.SetNumber(preparedNumber_);
            dialog.ScrollToSelection();
        }
        row = nullptr;
    } else {
        dialog.SetControllerKind(row->Kind);
        dialog.SetNumber(row->Number);
        if (row->Entry != nullptr && TargetRow >= 0 &&
            TargetRow < static_cast<int>(row->Entry->Rows.size())) {
            const TParamCtrlRow& target = row->Entry->Rows[static_cast<std::size_t>(TargetRow)];
            dialog.SetTargetKind(target.TargetKind);
            if (target.TargetKind == 0 || target.TargetKind == 1) {
                dialog.SelectTarget(target.Target);
            } else if (target.TargetKind == 3) {
                dialog.SelectInput(target.Target, target.Extra);
            }
            newTarget = false;
        }
    }
    // The dialog's position has its own INI section, apart from that of this window, and is used
    // only when both coordinates are stored.
    const int left = IniReadInteger("CCMAPPINGDLGEDIT", "LEFT", kNone);
    const int top = IniReadInteger("CCMAPPINGDLGEDIT", "TOP", kNone);
    if (left != kNone && top != kNone) {
        dialog.move(left, top);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    TParamCtrlMap& map = plugin_->ControllerMap;
    const int32_t kind = dialog.ControllerKind();
    const int32_t number = dialog.Number();
    EditMap([&] {
        if (newTarget) {
            const auto targetKind = static_cast<uint8_t>(dialog.TargetKind());
            if (targetKind == 3) {
                // For an input the second index goes in ahead of the target index, unlike the
                // order in which the two are stored in a row (Target, then Extra).
                map.AddMappingExtra(kind, targetKind, dialog.SecondIndex(), dialog.TargetIndex(), number);
            } else {
                map.AddMapping(kind, targetKind, dialog.TargetIndex(), number);
            }
            return;
        }
        // The target is rewritten first, while row->Entry is still the entry at the old number.
        // MoveMapping gets no target index, so changing CC 7 to CC 10 here concerns the
        // controller's mapping, not just this one target.
        TParamCtrlRow& target = row->Entry->Rows[static_cast<std::size_t>(TargetRow)];
        target.Target = dialog.TargetIndex();
        target.Extra = dialog.SecondIndex();
        target.TargetKind = static_cast<uint8_t>(dialog.TargetKind());
        if (kind != row->Kind || number != row->Number) {
            map.MoveMapping(row->Kind, row->Number, kind, number);
        }
        map.Changed();
    });
    // The list follows the kind just mapped, so that the new mapping is in view.
    TControllerFilter filter = Filter();
    if (filter != cfAllMappings) {
        filter = kind == cstRPN ? cfRPN : kind == cstNRPN ? cfNRPN : cfStandard;
    }
    // Without the guard the combo box handler would select row 1 and refresh in between.
    ++updating_;
    cmbxMIDIType->setCurrentIndex(filter);
    --updating_;
    // Rebuilt here so the loop can look up the mapping's new place; the Refresh below then keeps
    // that row by position. The pointer row refers to the old contents and must not be used from
    // here on.
    rows_ = ControllerRows(map, filter);
    xGrid->SetRowCount(static_cast<int>(rows_.size()) + 1);
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        if (rows_[k].Kind == kind && rows_[k].Number == number) {
            xGrid->SetRow(static_cast<int>(k) + 1);
            xGrid->ScrollToSelection();
            break;
        }
    }
    Refresh();
    return true;
}

// An entry that is not null implies a valid row, so rows_ can be indexed with it. The kind and
// number are read from rows_, which stays unchanged until Refresh.
void TAForm_ParamMapInfoDlg::DeleteEntry() {
    const int row = SelectedRow();
    if (SelectedEntry() == nullptr) {
        ShowInfo("No assigned controller selected.");
        return;
    }
    if (AskYesNo("Delete selected? This will clear all the controller targets...")) {
        const TControllerRow& selected = rows_[static_cast<std::size_t>(row)];
        EditMap([this, &selected] {
            plugin_->ControllerMap.DeleteMapping(selected.Kind, selected.Number);
            plugin_->ControllerMap.Changed();
        });
        Refresh();
    }
}

void TAForm_ParamMapInfoDlg::DeleteTarget() {
    TParamCtrlMapping* entry = SelectedEntry();
    if (entry == nullptr) {
        ShowInfo("No assigned controller selected.");
        return;
    }
    // Removing the only target would leave an entry without targets, so the whole entry is deleted
    // instead; DeleteEntry asks its own question.
    if (entry->Rows.size() == 1) {
        DeleteEntry();
        return;
    }
    const int target = SelectedTarget();
    if (target < 0) {
        ShowInfo("Invalid target row selected");
        return;
    }
    if (AskYesNo("Delete selected target?")) {
        const TControllerRow& selected = rows_[static_cast<std::size_t>(SelectedRow())];
        EditMap([this, &selected, target] {
            plugin_->ControllerMap.DeleteRow(selected.Kind, selected.Number, target);
            plugin_->ControllerMap.Changed();
        });
        Refresh();
    }
}

void TAForm_ParamMapInfoDlg::EditLabel() {
    if (SelectedRow() < 0) {
        ShowInfo("No Controller Selected!");
        return;
    }
    TParamCtrlMapping* entry = SelectedEntry();
    if (entry == nullptr) {
        ShowInfo("Controller must have at least one target...");
        return;
    }
    std::string text = Trim(entry->Name);
    if (InputQuery("Controller Label", "Enter new label:", text)) {
        // Trimmed again because the user may have typed blanks, then cut to kNameMax. An empty
        // label is accepted.
        entry->Name = Trim(text).substr(0, TParamCtrlMapping::kNameMax);
        Refresh();
    }
}

// Standard switches the list to the standard controllers first. The guard keeps the combo box
// handler from refreshing too, so the list is rebuilt once.
void TAForm_ParamMapInfoDlg::MapChanged(bool Standard) {
    if (Standard) {
        ++updating_;
        cmbxMIDIType->setCurrentIndex(cfStandard);
        --updating_;
    }
    Refresh();
}

// The lock is held until Change returns and is released even if it throws. Keep message boxes and
// dialogs out of Change, since the lock would stay held while they wait for the user; MapParameter
// shows its message between two calls for this reason.
void TAForm_ParamMapInfoDlg::EditMap(const std::function<void()>& Change) {
    TDspLockGuard lock;
    Change();
}

// Takes the window out of the topmost layer while a file dialog is open, so that it does not cover
// the dialog. Qt hides a window when its flags change, which is why show() follows both changes.
void TAForm_ParamMapInfoDlg::WithoutStayOnTop(const std::function<void()>& Action) {
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
    Action();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
}

void TAForm_ParamMapInfoDlg::moveEvent(QMoveEvent* Event) {
    TQuickForm::moveEvent(Event);
    // Only moves of a window that is set up and visible are stored; ShowParamMapWindow reads them
    // back.
    if (ready_ && isVisible()) {
        IniWriteInteger("CCMAPPINGSDLG", "LEFT", x());
        IniWriteInteger("CCMAPPINGSDLG", "TOP", y());
    }
}

void TAForm_ParamMapInfoDlg::closeEvent(QCloseEvent* Event) {
    TQuickForm::closeEvent(Event);
    // With WA_DeleteOnClose the object is destroyed only later. Removing the entry now lets
    // ShowParamMapWindow create a new window in the meantime instead of returning the closing one.
    OpenWindows().erase(plugin_);
}

// Null means either that no window was registered or that the registered one has been destroyed.
TAForm_ParamMapInfoDlg* FindParamMapWindow(TDSPPLuginX& Plugin) {
    const auto& windows = OpenWindows();
    const auto found = windows.find(&Plugin);
    return found != windows.end() ? found->second.data() : nullptr;
}

// Brings up the plugin's existing window or creates one. The window deletes itself on close, so
// callers must not delete it or keep the reference beyond that.
TAForm_ParamMapInfoDlg& ShowParamMapWindow(TDSPPLuginX& Plugin) {
    TAForm_ParamMapInfoDlg* window = FindParamMapWindow(Plugin);
    if (window == nullptr) {
        window = new TAForm_ParamMapInfoDlg(Plugin);
        OpenWindows()[&Plugin] = window;
        window->Setup();
        const int left = IniReadInteger("CCMAPPINGSDLG", "LEFT", kNone);
        const int top = IniReadInteger("CCMAPPINGSDLG", "TOP", kNone);
        if (left != kNone && top != kNone) {
            window->move(left, top);
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Centres the window by subtracting its own middle. For 716 x 432 that is (357, 215),
            // so a free area of 1920 x 1040 at the origin, with centre (959, 519), puts the corner
            // at (602, 304).
            window->move(screen->availableGeometry().center() - window->rect().center());
        }
    }
    window->show();
    window->raise();
    return *window;
}

// The window keeps a plain pointer to the plugin, so call this before the plugin is destroyed. The
// entry is removed first, and the destructor then finds nothing left to erase.
void CloseParamMapWindow(TDSPPLuginX& Plugin) {
    if (TAForm_ParamMapInfoDlg* window = FindParamMapWindow(Plugin)) {
        OpenWindows().erase(&Plugin);
        delete window;
    }
}
