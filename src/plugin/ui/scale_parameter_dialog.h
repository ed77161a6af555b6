#pragma once

#include <QDialog>

#include <string>
#include <vector>

class TQuickButtonX;
class TQuickEdit;
class TQuickListBox;

// Asks for a parameter and a percentage (0 to 999) by which that parameter is scaled in every
// program. OK is refused, with a message, until both are right.
class TModalForm_ScaleParameter : public QDialog {
    Q_OBJECT
public:
    explicit TModalForm_ScaleParameter(const std::vector<std::string>& Names, QWidget* Parent = nullptr);

    // The percentage as a factor: the whole number in the edit x 0.01, -0.01 for other text.
    float Factor() const;

    TQuickListBox* lbParam;
    TQuickEdit* edtPercent;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;

private:
    void btnOkClick();
};
