/*
 * Converts between a 14-bit number and its two 7-bit halves in a small window that stays on top.
 * Both directions take their input through ReadLimited, which corrects an edit that is out of
 * range before the number is used. A conversion runs only on a button click, so typing on one side
 * leaves the other as it was. The edits' text is the only state.
 */
#include "plugin/ui/rpnx_calculator.h"

#include "base/number_text.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "plugin/ui/dialog_controls.h"

namespace {

// Puts the edit 18 pixels below Top, under its caption: a Top of 64 gives 82, level with the
// Encode button. The caption may run 120 pixels beyond the edit.
TQuickEdit* CalculatorEdit(QWidget* Parent, const char* Caption, int Left, int Top, int Width) {
    auto* label = new TQuickLabel(Caption, Parent);
    label->setGeometry(Left, Top, Width + 120, 16);
    auto* edit = new TQuickEdit(Parent);
    edit->setGeometry(Left, Top + 18, Width, 21);
    edit->setText("0");
    return edit;
}

// The edit's number limited to Low..High; the edit shows the limit when it was passed.
int ReadLimited(TQuickEdit& Edit, int Low, int High) {
    const int value = SafeStrToInt(Edit.text().toStdString());
    // Both limits are valid values themselves. With 0..16383, an entry of 20000 becomes 16383 in
    // the edit and in the result.
    if (value < Low || value > High) {
        const int limited = value < Low ? Low : High;
        Edit.setText(QString::number(limited));
        return limited;
    }
    return value;
}

} // namespace

TfrmRPNXCalculator::TfrmRPNXCalculator(QWidget* Parent) : TQuickForm(Parent) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle("Coarse/Fine (MSB/LSB) Calculator");
    resize(360, 214);
    edtEncoded = CalculatorEdit(this, "Encoded Coarse/Fine Value (0..16383)", 8, 8, 100);
    btnDeEncode = AddButton(this, "De-Encode", {120, 26, 90, 23});
    edtCoarse = CalculatorEdit(this, "Coarse/MSB", 8, 64, 100);
    edtFine = CalculatorEdit(this, "Fine/LSB", 120, 64, 100);
    btnEncode = AddButton(this, "Encode", {232, 82, 90, 23});
    auto* text = new TQuickLabel(
        "Encoded numbers are how humans think of them and the un-encoded MSB/LSB pair is how MIDI thinks of "
        "these numbers. Example RPN 129 is MSB=1 and LSB=1 to MIDI.",
        this);
    text->setWordWrap(true);
    text->setGeometry(8, 120, 344, 80);
    btnDeEncode->OnClick = [this](QWidget*) { DeEncode(); };
    btnEncode->OnClick = [this](QWidget*) { Encode(); };
}

void TfrmRPNXCalculator::DeEncode() {
    const int value = ReadLimited(*edtEncoded, 0, 16383);
    // 300 gives 300 / 128 = 2 here and 300 % 128 = 44 below. The limit of 16383 keeps both halves
    // within 0..127.
    edtCoarse->setText(QString::number(value / 128));
    edtFine->setText(QString::number(value % 128));
}

void TfrmRPNXCalculator::Encode() {
    const int coarse = ReadLimited(*edtCoarse, 0, 127);
    const int fine = ReadLimited(*edtFine, 0, 127);
    // The reverse of DeEncode: 2 and 44 give 2 * 128 + 44 = 300. The largest pair, 127 and 127,
    // gives 16383, so the sum needs no limit of its own.
    edtEncoded->setText(QString::number(coarse * 128 + fine));
}
