#pragma once

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickEdit;

// Converts a 14-bit RPN or NRPN number between the number people think in and the MSB/LSB pair
// that MIDI sends. Text that is no number counts as 0; values are limited to their range and the
// edit shows the limit.
class TfrmRPNXCalculator : public TQuickForm {
    Q_OBJECT
public:
    explicit TfrmRPNXCalculator(QWidget* Parent = nullptr);

    void DeEncode();
    void Encode();

    TQuickEdit* edtEncoded;
    TQuickEdit* edtCoarse;
    TQuickEdit* edtFine;
    TQuickButtonX* btnDeEncode;
    TQuickButtonX* btnEncode;
};
