#pragma once

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickComboBox;

// The drawn piano keyboard of the PC-keyboard map: one 20-pixel column per map entry 0..28, the
// key's character on it. Holding the mouse on a key and typing a character gives that key the
// character's code.
class TPCKeyboardBox : public QWidget {
public:
    explicit TPCKeyboardBox(QWidget* Parent);

    // The entry under X, or -1.
    static int EntryAt(int X);
    // The entry held with the mouse, or -1.
    int Held() const { return held_; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    int held_ = -1;
};

// The editor of the PC-keyboard map.
class TfrmPCKeyMap : public TQuickForm {
    Q_OBJECT
public:
    explicit TfrmPCKeyMap(QWidget* Parent = nullptr);

    // The titles of the map files in the maps folder into the preset list.
    void FillPresets();

    TPCKeyboardBox* pBox;
    TQuickButtonX* btnDefaults;
    TQuickButtonX* btnSave;
    TQuickButtonX* btnDel;
    TQuickComboBox* cmbxPresets;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void SavePreset();
    void DeletePreset();
    void LoadPreset();
};

// Shows the one editor of the PC-keyboard map, made on first use and kept for later calls.
TfrmPCKeyMap& ShowPCKeyMap();
