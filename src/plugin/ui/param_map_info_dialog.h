#pragma once

#include "controls/ui/quick_form.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

#include "plugin/ui/controller_rows.h"

class TCellGrid;
class TDSPPLuginX;
class TfrmRPNXCalculator;
class TQuickButtonX;
class TQuickCheckBox;
class TQuickComboBox;
class TQuickLabel;
class TQuickPanel;
class TQuickTrackBar;

// The curve a target's incoming values take, drawn lime on black.
class TCurvePreview : public QWidget {
public:
    explicit TCurvePreview(QWidget* Parent);
    // Curve type 1..10 and the four settings as 0..1.
    void SetCurve(uint8_t Curve, float Min, float Max, float Amount, float Speed);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    uint8_t curve_ = 1;
    float min_ = 0, max_ = 1, amount_ = 0, speed_ = 0.25f;
};

// The editor of a plug-in's controller map: which MIDI controllers drive which targets, and
// through which curve. One window per plug-in; it edits the map in place and frees itself when
// closed.
class TAForm_ParamMapInfoDlg : public TQuickForm {
    Q_OBJECT
public:
    explicit TAForm_ParamMapInfoDlg(TDSPPLuginX& Plugin, QWidget* Parent = nullptr);
    ~TAForm_ParamMapInfoDlg() override;

    void Setup();
    void Refresh();
    // Maps Param to a free controller of Kind (176, 20 or 21), asking the user through the
    // map-controller dialog.
    void MapParameter(int32_t Param, int32_t Kind);
    // Runs the map-controller dialog for the controller row Row (-1 a new mapping) and the
    // target row TargetRow (-1 a new target); true when the user confirmed.
    bool EditTarget(int Row, int TargetRow);

    TDSPPLuginX& Plugin() const { return *plugin_; }
    const std::vector<TControllerRow>& Rows() const { return rows_; }
    TControllerFilter Filter() const;
    // The selected controller row (0 based) and target row, -1 for none.
    int SelectedRow() const;
    int SelectedTarget() const;

    TQuickComboBox* cmbxMIDIType;
    TQuickButtonX *btnLoad, *btnSave, *btnClear, *btnDefaults, *btnAutoMap, *btnMsbLsb, *btnHelp, *btnCCs,
        *btnNote;
    TCellGrid* xGrid;
    TQuickButtonX *btnNew, *btnDelete, *btnDeleteTarget;
    TQuickPanel* pnlTargets;
    TQuickButtonX* btnEditLabel;
    TQuickLabel* lblNoTargets;
    TQuickButtonX *btnCreateTarget, *btnWhatIsTarget;
    TCellGrid* dgTargets;
    TQuickPanel* pnlCurve;
    TQuickComboBox* cmbxCurve;
    TQuickTrackBar *tbMin, *tbMax, *tbAmount, *tbSpeed;
    TQuickLabel *lblMin, *lblMax, *lblAmount, *lblSpeed;
    TQuickButtonX *btnResetCurve, *btnCurveHelp;
    TCurvePreview* pbCurve;
    TQuickCheckBox* cbxMapAsInteger;
    TQuickPanel* pnlParam;
    TQuickLabel *lblName, *lblShortName, *lblCC, *lblRPN, *lblNRPN, *lblAbout;
    TQuickPanel* pnlInternalCC;
    TQuickLabel* lblInternalCC;
    QPointer<TfrmRPNXCalculator> Calculator;

protected:
    void moveEvent(QMoveEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildControls();
    void BuildToolBar();
    void BuildControllerList();
    void BuildTargetsPanel();
    void BuildCurvePanel();
    void BuildAboutPanels();
    // What the lists, the curve's controls and the buttons do.
    void ConnectLists();
    void ConnectButtons();
    void ShowDetails();
    void ShowCurve(const TParamCtrlRow& Target);
    void CurveEdited();
    TParamCtrlMapping* SelectedEntry() const;
    TParamCtrlRow* SelectedTargetRow() const;
    void DrawControllerCell(QPainter& Painter, int Column, int Row, const QRect& Cell);
    void DrawTargetCell(QPainter& Painter, int Column, int Row, const QRect& Cell);
    void DeleteEntry();
    void DeleteTarget();
    void EditLabel();
    void MapChanged(bool Standard);
    // Changes the map that the processing thread reads, inside the DSP lock; never around a
    // question or a dialog, which would stall every playing document while it is open.
    void EditMap(const std::function<void()>& Change);
    // Runs a file dialog with the window not kept on top.
    void WithoutStayOnTop(const std::function<void()>& Action);

    TDSPPLuginX* plugin_;
    std::vector<TControllerRow> rows_;
    int updating_ = 0;
    bool ready_ = false;
    int32_t preparedKind_ = 176;
    int32_t preparedNumber_ = 0;
    int32_t preparedParam_ = -1;
};

// The open editor of Plugin's controller map, made and shown when there is none.
TAForm_ParamMapInfoDlg& ShowParamMapWindow(TDSPPLuginX& Plugin);
// The open editor of Plugin's map, or none.
TAForm_ParamMapInfoDlg* FindParamMapWindow(TDSPPLuginX& Plugin);
// Closes the editor of a plug-in that goes.
void CloseParamMapWindow(TDSPPLuginX& Plugin);
