/*
 * Lists the controllers that drive one parameter of a plug-in and shows them in a small dialog
 * with the parameter's descriptor texts. ParameterMappingLines walks the plug-in's controller map
 * and returns plain strings, so it can be used without the dialog. The constructor only lays out
 * empty controls; Fill puts in the texts and can be called again for another parameter. The result
 * is a snapshot, so later changes to the map show only after another Fill.
 */
#include "plugin/ui/parameter_details_dialog.h"

#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "plugin/dsp_base_plugin.h"
#include "plugin/ui/dialog_controls.h"

namespace {

void AddTargets(std::vector<std::string>& Lines, const TParamCtrlMapping* Mapping, int32_t Param,
                const std::string& Text) {
    if (Mapping == nullptr) {
        return;
    }
    // Each matching row adds its own line, so a controller with two rows for the same parameter is
    // listed twice. Target is compared only when TargetKind is 0, because an equal number under
    // another kind does not mean this parameter.
    for (const TParamCtrlRow& row : Mapping->Rows) {
        if (row.TargetKind == 0 && row.Target == Param) {
            Lines.push_back(Text + (row.AsInteger ? " (Int)" : ""));
        }
    }
}

TQuickLabel* DetailLine(QWidget* Parent, int Top) {
    auto* label = new TQuickLabel(QString(), Parent);
    label->setGeometry(8, Top, 344, 16);
    return label;
}

} // namespace

std::vector<std::string> ParameterMappingLines(TDSPBasePlugin& Plugin, int32_t Param) {
    std::vector<std::string> lines;
    TParamCtrlMap& map = Plugin.ControllerMap;
    // The position in a table is the controller number: a matching integer row in slot 74 of
    // CCMappings gives "Controller - 74 (Int)". Empty slots are null and are skipped by
    // AddTargets.
    const std::pair<const TCCMappings*, const char*> tables[] = {
        {&map.CCMappings, "Controller - "}, {&map.RPNMappings, "RPN - "}, {&map.NRPNMappings, "NRPN - "}};
    for (const auto& [table, prefix] : tables) {
        for (std::size_t n = 0; n < table->size(); ++n) {
            AddTargets(lines, (*table)[n].get(), Param, prefix + std::to_string(n));
        }
    }
    AddTargets(lines, map.PitchBendMapping.get(), Param, "Pitchbend");
    AddTargets(lines, map.KeyPressureMapping.get(), Param, "KeyAft");
    AddTargets(lines, map.ChannelPressureMapping.get(), Param, "ChanAft");
    return lines;
}

TModalForm_ParameterDetails::TModalForm_ParameterDetails(QWidget* Parent) : TQuickForm(Parent) {
    setWindowFlags(Qt::Tool);
    setWindowTitle("Parameter Details");
    setFixedSize(360, 266);
    lblName = DetailLine(this, 8);
    lblCaption = DetailLine(this, 26);
    lblDetails = DetailLine(this, 44);
    lblDetails->setWordWrap(true);
    lblDetails->setGeometry(8, 44, 344, 46);
    lblIndex = DetailLine(this, 92);
    auto* caption = new TQuickLabel("Controllers mapped to this parameter", this);
    caption->setGeometry(8, 116, 344, 16);
    lbControllers = new TQuickListBox(this);
    lbControllers->setGeometry(8, 134, 344, 124);
}

void TModalForm_ParameterDetails::Fill(TDSPBasePlugin& Plugin, int32_t Param) {
    // NumParams itself is already out of range. On this early return the dialog keeps whatever it
    // showed before.
    if (Param < 0 || Param >= Plugin.NumParams) {
        return;
    }
    const ParamDescriptor& descriptor = Plugin.ParamInfo(Param);
    lblName->setText("Parameter Name: " + LeftText(descriptor.Name, 40));
    lblCaption->setText("GUI Caption: " + LeftText(descriptor.Caption, 45));
    lblDetails->setText("Details: " + LeftText(descriptor.Hint, 105));
    lblIndex->setText("Parameter Index: " + QString::number(Param));
    std::vector<std::string> lines = ParameterMappingLines(Plugin, Param);
    if (lines.empty()) {
        lines.emplace_back("No controllers currently mapped for parameter");
    }
    // Clearing first keeps the lines of an earlier Fill from staying in the list.
    lbControllers->clear();
    for (const std::string& line : lines) {
        lbControllers->addItem(QString::fromStdString(line));
    }
}
