/*
 * Builds the child controls of the controller-map window at fixed pixel positions, one method for
 * each area, and stores them in the members through which the rest of the class reaches them.
 * Nothing here reads the map or connects a handler, and the lines about a parameter start out
 * empty. Coordinates are relative to the parent, so a control inside a panel counts from that
 * panel's corner. Controls are created with a Qt parent that deletes them, so the member pointers
 * own nothing. The areas meet at shared edges, so resizing one means moving its neighbours.
 */
#include "plugin/ui/param_map_info_dialog.h"

#include <tuple>
#include <utility>
#include <vector>

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/track_bar.h"
#include "plugin/ui/cell_grid.h"
#include "plugin/ui/dialog_controls.h"

// The controls of the controller-map window, panel by panel, in their places.

namespace {

// The width is read from the parent at this moment, so a panel needs its geometry before lines are
// added to it. A panel 200 wide gives lines of 192, with 4 free on each side, and a later resize
// of the panel does not change them.
TQuickLabel* PanelLine(QWidget* Parent, int Top, int Height = 16) {
    auto* label = new TQuickLabel(QString(), Parent);
    label->setGeometry(4, Top, Parent->width() - 8, Height);
    return label;
}

TQuickPanel* AddPanel(QWidget* Parent, QRect Bounds) {
    auto* panel = new TQuickPanel(Parent);
    panel->setGeometry(Bounds);
    return panel;
}

// A list of rows 16 high with columns of the widths given.
TCellGrid* AddGrid(QWidget* Parent, QRect Bounds, std::vector<int> Columns, const char* Hint) {
    auto* grid = new TCellGrid(Parent);
    grid->setGeometry(Bounds);
    grid->SetColumns(std::move(Columns));
    grid->SetRowHeight(16);
    grid->setToolTip(Hint);
    return grid;
}

// The curve's sliders and the panels on the right use a smaller type.
QFont SmallFont(const QWidget& Window) {
    // Only the size of this copy is changed, so family and style follow the window. The window's
    // own font has to be set before the panels are built.
    QFont small = Window.font();
    small.setPixelSize(11);
    return small;
}

} // namespace

// The controller-kind choice and the row of buttons beside it.
void TAForm_ParamMapInfoDlg::BuildToolBar() {
    cmbxMIDIType = new TQuickComboBox(this);
    cmbxMIDIType->setGeometry(4, 4, 110, 22);
    cmbxMIDIType->addItems({"Standard", "RPN", "NRPN", "All Mappings"});
    int left = 118;
    // Each call places a button at the current left and then moves left on by 66, the width of 64
    // plus a gap of 2. The order of the calls is therefore the order on screen: Load sits at 118,
    // Save at 184 and Note! at 646.
    const auto topButton = [&](const char* Caption) {
        TQuickButtonX* button = AddButton(this, Caption, {left, 4, 64, 22});
        left += 66;
        return button;
    };
    btnLoad = topButton("Load");
    btnSave = topButton("Save");
    btnClear = topButton("Clear");
    btnDefaults = topButton("Defaults");
    btnAutoMap = topButton("Auto Map");
    btnMsbLsb = topButton("MSB/LSB");
    btnHelp = topButton("Help");
    btnCCs = topButton("CCs");
    btnNote = topButton("Note!");
}

// The list of controllers on the left and the buttons below it.
void TAForm_ParamMapInfoDlg::BuildControllerList() {
    // The two columns take 241 of the 262 pixels, which leaves 21 free at the right.
    xGrid = AddGrid(this, {4, 32, 262, 364}, {64, 177},
                    "Shows an incoming MIDI controller. The right hand side shows what the controller will "
                    "map to.");
    btnNew = AddButton(this, "New", {4, 402, 60, 24});
    btnDelete = AddButton(this, "Delete", {68, 402, 60, 24});
    btnDeleteTarget = AddButton(this, "Delete Target", {132, 402, 110, 24});
}

// The targets of the selected controller.
void TAForm_ParamMapInfoDlg::BuildTargetsPanel() {
    pnlTargets = AddPanel(this, {272, 32, 440, 160});
    AddLabel(pnlTargets, "Target/s for controller", 4, 6);
    btnEditLabel = AddButton(pnlTargets, "Edit Controller Label", {286, 2, 150, 22});
    lblNoTargets =
        new TQuickLabel("No targets are defined for the selected controller type and number, click below "
                        "to add a target for the controller.",
                        pnlTargets);
    lblNoTargets->setWordWrap(true);
    lblNoTargets->setGeometry(4, 30, 432, 60);
    // The grid covers 28 to 128 and the notice above 30 to 90, so they overlap and only one of
    // them can usefully be visible at a time.
    dgTargets = AddGrid(pnlTargets, {4, 28, 432, 100}, {48, 266, 114},
                        "Shows what the controller on the left will affect. Double click to edit or create a "
                        "new target.");
    btnCreateTarget = AddButton(pnlTargets, "Create New Target", {4, 132, 150, 24});
    btnWhatIsTarget = AddButton(pnlTargets, "What is a target?", {158, 132, 150, 24});
}

// The selected target's curve, its preview and its four sliders.
void TAForm_ParamMapInfoDlg::BuildCurvePanel() {
    pnlCurve = AddPanel(this, {272, 196, 236, 232});
    AddLabel(pnlCurve, "CURVE", 4, 0);
    cmbxCurve = new TQuickComboBox(pnlCurve);
    cmbxCurve->setGeometry(4, 16, 112, 22);
    // The entries have the indexes 0 to 9 while the preview's curve types run from 1 to 10, so an
    // index is not itself a curve type.
    cmbxCurve->addItems({"Linear", "Log1", "Log2", "Log3", "Thin Center1", "Thin Center2", "Thin Center3",
                         "Wide Center1", "Wide Center2", "Wide Center3"});
    btnResetCurve = AddButton(pnlCurve, "Reset Curve", {120, 16, 86, 22});
    btnCurveHelp = AddButton(pnlCurve, "?", {210, 16, 22, 22});
    pbCurve = new TCurvePreview(pnlCurve);
    pbCurve->setGeometry(4, 42, 200, 112);
    const QFont small = SmallFont(*this);
    int top = 156;
    // The tuples hold the addresses of the members, so the assignments through bar and value in
    // the loop set tbMin, lblMin and the others themselves.
    for (auto [bar, value, caption] :
         {std::tuple{&tbMin, &lblMin, "Min"}, std::tuple{&tbMax, &lblMax, "Max"},
          std::tuple{&tbAmount, &lblAmount, "Amt"}, std::tuple{&tbSpeed, &lblSpeed, "Spd"}}) {
        TQuickLabel* label = AddLabel(pnlCurve, caption, 4, top);
        label->setFont(small);
        *bar = new TQuickTrackBar(pnlCurve);
        (*bar)->setOrientation(Qt::Horizontal);
        (*bar)->setRange(0, 4000);
        (*bar)->setGeometry(32, top, 160, 14);
        *value = new TQuickLabel("0.000", pnlCurve);
        (*value)->setFont(small);
        (*value)->setGeometry(196, top, 38, 14);
        // The four rows start at 156, 170, 184 and 198, so the last one ends at 212, exactly where
        // the check box below begins. A fifth slider would need that box moved.
        top += 14;
    }
    cbxMapAsInteger = new TQuickCheckBox("Map As Integer", pnlCurve);
    cbxMapAsInteger->setGeometry(4, 212, 200, 18);
    cbxMapAsInteger->setToolTip(
        "Use for switch parameters where the controller number is directly set to the "
        "parameter.");
}

// The two panels that share the bottom right corner: about the mapped parameter, and about an
// internal controller.
void TAForm_ParamMapInfoDlg::BuildAboutPanels() {
    const QFont small = SmallFont(*this);
    pnlParam = AddPanel(this, {512, 196, 200, 232});
    pnlParam->setFont(small);
    AddLabel(pnlParam, "ABOUT PARAMETER MAPPING:", 4, 2)->setFont(small);
    lblName = PanelLine(pnlParam, 20);
    lblShortName = PanelLine(pnlParam, 36);
    lblCC = PanelLine(pnlParam, 52);
    lblRPN = PanelLine(pnlParam, 68);
    lblNRPN = PanelLine(pnlParam, 84);
    lblAbout = PanelLine(pnlParam, 100, 124);
    lblAbout->setWordWrap(true);
    // This line is 124 high, so its text is aligned to the top to start right below the line above
    // instead of in the middle of the space.
    lblAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // These are the same bounds as pnlParam. A later sibling lies on top in Qt, so this panel
    // covers the other one unless it is hidden.
    pnlInternalCC = AddPanel(this, {512, 196, 200, 232});
    pnlInternalCC->setFont(small);
    AddLabel(pnlInternalCC, "ABOUT INTERNAL CC:", 4, 2)->setFont(small);
    lblInternalCC = PanelLine(pnlInternalCC, 20);
    for (QWidget* line :
         {static_cast<QWidget*>(lblName), static_cast<QWidget*>(lblShortName), static_cast<QWidget*>(lblCC),
          static_cast<QWidget*>(lblRPN), static_cast<QWidget*>(lblNRPN), static_cast<QWidget*>(lblAbout),
          static_cast<QWidget*>(lblInternalCC)}) {
        line->setFont(small);
    }
}
