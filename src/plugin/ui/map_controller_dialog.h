#pragma once

#include "controls/ui/quick_form.h"

#include <cstdint>
#include <utility>
#include <vector>

class TCellGrid;
class TDSPPLuginX;
class TQuickButtonX;
class TQuickComboBox;
class TQuickPanel;

// Chooses one controller (its kind and number) and one target (a parameter, an internal
// controller, an alias or an input's level) for the controller-map editor.
class TfrmMapController : public TQuickForm {
    Q_OBJECT
public:
    explicit TfrmMapController(TDSPPLuginX& Plugin, QWidget* Parent = nullptr);

    // Controller "Controller", target "Parameter", number 0.
    void Initialise();
    void SetControllerKind(int32_t Kind);
    void SetTargetKind(int32_t Kind);
    // Selected when the number list has it.
    void SetNumber(int32_t Number);
    // The row of that parameter, or of that internal controller.
    void SelectTarget(int32_t Index);
    // The row of that input link, with "Input Level" only.
    void SelectInput(int32_t Port, int32_t Link);
    void ScrollToSelection();

    // The choice, read after OK.
    int32_t ControllerKind() const;
    int32_t Number() const;
    int32_t TargetKind() const;
    int32_t TargetIndex() const;
    int32_t SecondIndex() const;

    TQuickComboBox* cmbxType;
    TQuickComboBox* cmbxNumber;
    TQuickComboBox* cmbxMapTo;
    TQuickPanel* pnlParams;
    TCellGrid* dgParams;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;
    TQuickButtonX* btnHelp;

protected:
    void moveEvent(QMoveEvent* Event) override;

private:
    void Rebuild();
    void RebuildNumbers();
    void DrawCell(QPainter& Painter, int Column, int Row, const QRect& Cell);
    void btnOkClick();

    TDSPPLuginX* plugin_;
    std::vector<int32_t> internal_;                   // the internal controllers offered
    std::vector<std::pair<int32_t, int32_t>> inputs_; // the input links offered: port and link
    bool ready_ = false;
};
