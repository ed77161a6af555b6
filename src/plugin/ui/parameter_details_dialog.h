#pragma once

#include "controls/ui/quick_form.h"

#include <cstdint>
#include <string>
#include <vector>

class TDSPBasePlugin;
class TQuickLabel;
class TQuickListBox;

// The controllers mapped to one parameter of a plug-in, each as "Controller - 74", "RPN - 3",
// "NRPN - 12", "Pitchbend", "KeyAft" or "ChanAft" with " (Int)" when it maps as an integer: the
// controllers, RPNs and NRPNs each in number order, then the single sources.
std::vector<std::string> ParameterMappingLines(TDSPBasePlugin& Plugin, int32_t Param);

// What MIDI learn shows for a picked parameter: its name, caption, hint and index, and the
// controllers mapped to it.
class TModalForm_ParameterDetails : public TQuickForm {
    Q_OBJECT
public:
    explicit TModalForm_ParameterDetails(QWidget* Parent = nullptr);

    // Fills the dialog for Param; nothing for an index outside the plug-in's parameters.
    void Fill(TDSPBasePlugin& Plugin, int32_t Param);

    TQuickLabel* lblName;
    TQuickLabel* lblCaption;
    TQuickLabel* lblDetails;
    TQuickLabel* lblIndex;
    TQuickListBox* lbControllers;
};
