#pragma once

#include "audiofile/export_options.h"
#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickCheckBox;
class TQuickComboBox;
class TQuickEdit;
class TQuickGroupBox;
class TQuickListBox;

// The Save Audio File dialog: the file name, one of the common formats or the format chooser,
// the description of the format, and normalising. Export mode ("Export Audio File") keeps the
// formats in the presets file; Save mode does not touch it.
class TAForm_SaveAudioFile : public TQuickForm {
    Q_OBJECT
public:
    TAForm_SaveAudioFile(RExportOptions& options, bool saveMode, QWidget* parent = nullptr);

    static constexpr int kHelpContext = 1305;

    TQuickGroupBox* gbFormat;
    TQuickListBox* lbFormat;
    TQuickComboBox* cmbxCommonFormat;
    TQuickButtonX* Button4;
    TQuickCheckBox* cbxNormalize;
    TQuickGroupBox* gbFilename;
    TQuickEdit* edtFilename;
    TQuickButtonX* Button5;
    TQuickGroupBox* gbExportWhat;
    TQuickComboBox* cmbxExportType;
    TQuickCheckBox* cbxForceAllData;
    TQuickButtonX* Button1;
    TQuickButtonX* Button2;
    TQuickButtonX* Button3;

    void Refresh();
    // The edit's name with the format's default extension.
    void FitExtension(const std::string& name);
    void CommonFormatChange();
    void AdvancedClick();
    void BrowseClick();
    void OkClick();

private:
    RExportOptions& options_;
    bool saveMode_;
    int updating_ = 0;
};

// Shows the dialog on options; true when it was closed with OK (options then hold the choice).
bool ExecuteSaveAudioDialog(RExportOptions& options, bool saveMode);
