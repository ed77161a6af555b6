/*
 * Dialog that gathers the file name, format and flags of an audio export into the caller's
 * RExportOptions. Format changes go straight into options_.Format, while the name and the flags
 * stay in the controls until OkClick copies them. Refresh is the common path after a change: it
 * lists the description again and has FitExtension bring the name's extension in line with the
 * format. updating_ counts the stretches in which the dialog changes its own controls, and the
 * signal handlers do nothing while it is above zero. The constructor fills the controls before it
 * connects the signals.
 */
#include "audiofile/ui/save_audio_dialog.h"

#include <QFileDialog>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "audiofile/ui/dialog_controls.h"
#include "audiofile/ui/qt_file_filter.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_lists.h"

namespace {

constexpr char kSection[] = "SAVEAUDIOFILEDLG";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so a char of a non-ASCII name
    // has to go through unsigned char first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string StyleTitle(uint8_t style) {
    static const char* const kTitles[] = {
        "PCM", "ACM", "MP3 using BladeEnc", "MP3 using L.A.M.E.", "Ogg Vorbis", "Other ( libSndFile )"};
    return style < std::size(kTitles) ? kTitles[style] : "Unknown";
}

// The parts are joined without a separator, so one of them has to bring it.
std::string PresetsFile() {
    return gSystemDir + kFormatPresetsFile;
}

// Counts a refresh-free stretch while the dialog fills its own controls.
class TUpdateGuard {
public:
    // A count instead of a flag lets guards nest: FitExtension, called under the constructor's
    // guard, takes it from 1 to 2 and back to 1, so the outer stretch stays guarded.
    explicit TUpdateGuard(int& count) : count_(count) { ++count_; }
    ~TUpdateGuard() { --count_; }
    // A copy would count down a second time without having counted up.
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    int& count_;
};

} // namespace

TAForm_SaveAudioFile::TAForm_SaveAudioFile(RExportOptions& options, bool saveMode, QWidget* parent)
    : TQuickForm(parent), options_(options), saveMode_(saveMode) {
    setObjectName("AForm_SaveAudioFile");
    setWindowFlag(Qt::Tool);
    setWindowTitle(saveMode ? "Save Audio File" : "Export Audio File");
    setFixedSize(468, 268);

    gbFormat = PlaceGroup(this, "Format", "gbFormat", {8, 6, 350, 190});
    cmbxCommonFormat = new TQuickComboBox(gbFormat);
    cmbxCommonFormat->setObjectName("cmbxCommonFormat");
    cmbxCommonFormat->setGeometry(10, 20, 238, 22);
    cmbxCommonFormat->setMaxVisibleItems(32);
    Button4 = PlaceButton(gbFormat, "Advanced...", "Button4", {254, 18, 86, 25});
    Button4->setToolTip("Change the format properties of the output file .");
    lbFormat = new TQuickListBox(gbFormat);
    lbFormat->setObjectName("lbFormat");
    lbFormat->setGeometry(10, 50, 330, 108);
    lbFormat->setToolTip("This is a description of the format of the output file .");
    cbxNormalize = new TQuickCheckBox("Normalize Output File", gbFormat);
    cbxNormalize->setObjectName("cbxNormalize");
    cbxNormalize->setGeometry(10, 164, 300, 17);
    cbxNormalize->setChecked(true);
    cbxNormalize->setToolTip(
        "Forces the output file to be at full volume with no clipping or to soft files created.");

    gbFilename = PlaceGroup(this, "Export Filename", "gbFilename", {8, 202, 350, 56});
    edtFilename = new TQuickEdit(gbFilename);
    edtFilename->setObjectName("edtFilename");
    edtFilename->setGeometry(10, 22, 298, 22);
    edtFilename->setToolTip("Name of file where audio data will be written");
    Button5 = PlaceButton(gbFilename, "...", "Button5", {314, 21, 26, 24});
    Button5->setToolTip("Browse for new filename");

    // Hidden, but its settings are still read, kept and handed on.
    gbExportWhat = PlaceGroup(this, "Export What", "gbExportWhat", {8, 264, 350, 70});
    cmbxExportType = new TQuickComboBox(gbExportWhat);
    cmbxExportType->setObjectName("cmbxExportType");
    cmbxExportType->setGeometry(10, 20, 180, 22);
    cmbxExportType->addItems({"Whole Wave", "Marked Selection"});
    cbxForceAllData =
        new TQuickCheckBox("Force compression routines to use all data (OGG, MP3 etc)", gbExportWhat);
    cbxForceAllData->setObjectName("cbxForceAllData");
    cbxForceAllData->setGeometry(10, 46, 330, 17);
    cbxForceAllData->setToolTip(
        "Some compressed formats will not use all the data. Check this to force all the "
        "data to be used all though it make leave a long tail of silence at the end of "
        "the compressed file.");
    gbExportWhat->hide();

    Button1 = PlaceButton(this, "&Ok", "Button1", {368, 12, 90, 25});
    Button2 = PlaceButton(this, "&Cancel", "Button2", {368, 44, 90, 25});
    Button2->SetModalResult(mrCancel);
    Button2->SetCancel(true);
    Button3 = PlaceHelpButton(this, "Button3", {368, 76, 90, 25}, kHelpContext);

    {
        const TUpdateGuard guard(updating_);
        // Entry 0 is a caption, entries 1 to kCommonFormatCount are the formats and the last one
        // opens the chooser. CommonFormatChange relies on this layout.
        cmbxCommonFormat->addItem("Pick Format");
        for (int i = 0; i < kCommonFormatCount; ++i)
            cmbxCommonFormat->addItem(Q(CommonFormatName(i)));
        cmbxCommonFormat->addItem("Other...");
        cmbxCommonFormat->setCurrentIndex(0);
        // A stored index outside the list, such as -1 or 2, falls back to 0, the whole wave.
        const int exportWhat = IniReadInteger(kSection, "EXPORTWHAT", 0);
        cmbxExportType->setCurrentIndex(exportWhat >= 0 && exportWhat < cmbxExportType->count() ? exportWhat
                                                                                                : 0);
        cbxNormalize->setChecked(IniReadBool(kSection, "NORMALIZE", cbxNormalize->isChecked()));
        cbxForceAllData->setChecked(IniReadBool(kSection, "FORCEALLDATA", true));
        // Puts the name into the edit, fitted to the format as passed in. LoadFormats may change
        // that format afterwards, so the Refresh below fits the extension again.
        FitExtension(options_.FileName);
        if (!saveMode_)
            options_.Format.LoadFormats(PresetsFile());
    }
    Refresh();

    // setCurrentIndex emits currentIndexChanged for the dialog's own changes as well as the
    // user's, hence the check of updating_.
    connect(cmbxCommonFormat, &QComboBox::currentIndexChanged, this, [this] {
        if (updating_ == 0)
            CommonFormatChange();
    });
    connect(cmbxExportType, &QComboBox::currentIndexChanged, this, [this] {
        if (updating_ == 0)
            Refresh();
    });
    connect(edtFilename, &QLineEdit::editingFinished, this, [this] {
        if (updating_ == 0)
            Refresh();
    });
    Button4->OnClick = [this](QWidget*) { AdvancedClick(); };
    Button5->OnClick = [this](QWidget*) { BrowseClick(); };
    Button1->OnClick = [this](QWidget*) { OkClick(); };
    OnEnterKey(this, [this] { OkClick(); });
}

void TAForm_SaveAudioFile::Refresh() {
    lbFormat->clear();
    lbFormat->addItem(Q("Export style :- " + StyleTitle(options_.Format.Style)));
    std::vector<std::string> lines;
    options_.Format.DescribeFormat(lines);
    for (const std::string& line : lines)
        lbFormat->addItem(Q(line));
    // The edit's own text is fed back, so a name that was typed gets the extension of the current
    // format here.
    FitExtension(edtFilename->text().toStdString());
}

// A blank name stays blank, so that OK can ask for one.
void TAForm_SaveAudioFile::FitExtension(const std::string& name) {
    std::string fitted = name;
    if (!Trim(name).empty()) {
        const std::filesystem::path path(name);
        // path::extension() includes the dot, so DefaultExtension has to include it too. With
        // ".mp3" wanted, "song.wav" and "song" both become "song.mp3", while "song.MP3" stays as
        // typed because the comparison ignores case.
        const std::string wanted = Lower(Trim(options_.Format.DefaultExtension()));
        if (Lower(Trim(path.extension().string())) != wanted)
            fitted = std::filesystem::path(name).replace_extension().string() + wanted;
    }
    const TUpdateGuard guard(updating_);
    edtFilename->setText(Q(fitted));
}

void TAForm_SaveAudioFile::CommonFormatChange() {
    const int index = cmbxCommonFormat->currentIndex();
    if (index == cmbxCommonFormat->count() - 1) {
        AdvancedClick();
    } else if (index > 0) {
        // The caption takes entry 0, so entry 3 is common format 2. An index of 0 or -1 changes
        // nothing.
        options_.Format.SetCommonFormat(index - 1);
        Refresh();
    }
    // Going back to "Pick Format" makes a second pick of the same format a change of index, which
    // emits the signal again. The guard keeps this reset from calling the method once more.
    const TUpdateGuard guard(updating_);
    cmbxCommonFormat->setCurrentIndex(0);
}

// Whatever the chooser answered, the description and the extension follow the format: its
// Cancel keeps the styles already clicked.
void TAForm_SaveAudioFile::AdvancedClick() {
    TAudioFormat& format = options_.Format;
    if (format.Execute() && format.Style == kStyleLameMP3) {
        TLameConfig& lame = format.LameConfig;
        // Both rates end up equal. ResampleRate 22050 with SampleRate 44100 makes both 22050, and
        // ResampleRate 0 with SampleRate 44100 makes both 44100.
        if (lame.ResampleRate != 0)
            lame.SampleRate = lame.ResampleRate;
        else
            lame.ResampleRate = lame.SampleRate;
    }
    Refresh();
}

void TAForm_SaveAudioFile::BrowseClick() {
    const std::filesystem::path current(edtFilename->text().toStdString());
    QFileDialog dialog(this, "Save Audio File", Q(current.parent_path().string()),
                       QtFileFilter(gAudioFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(Q(current.filename().string()));
    // The chosen name goes through FitExtension, so an extension of another format gives way to
    // that of the current one.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        FitExtension(dialog.selectedFiles().first().toStdString());
}

void TAForm_SaveAudioFile::OkClick() {
    // The extension is fitted before the existence check, so the overwrite question is about the
    // very name that is handed back.
    FitExtension(edtFilename->text().toStdString());
    const std::string name = Trim(edtFilename->text().toStdString());
    if (name.empty()) {
        ShowError("Must have a filename ...");
        // The dialog stays open, here and after a No below, with nothing stored yet.
        return;
    }
    if (std::filesystem::exists(name) &&
        !AskYesNo("That file already exists , do you want to overwrite it ?"))
        return;
    // These are the keys the constructor reads back, in both modes.
    IniWriteInteger(kSection, "EXPORTWHAT", cmbxExportType->currentIndex());
    IniWriteBool(kSection, "NORMALIZE", cbxNormalize->isChecked());
    IniWriteBool(kSection, "FORCEALLDATA", cbxForceAllData->isChecked());
    options_.FileName = name;
    options_.WholeWave = cmbxExportType->currentIndex() == 0;
    options_.Normalize = cbxNormalize->isChecked();
    options_.ForceAllData = cbxForceAllData->isChecked();
    if (!saveMode_)
        options_.Format.SaveFormats(PresetsFile());
    done(mrOk);
}

// The format in options may have changed even when the answer is false: it is edited in place, and
// in export mode the constructor has loaded the presets into it.
bool ExecuteSaveAudioDialog(RExportOptions& options, bool saveMode) {
    TAForm_SaveAudioFile dialog(options, saveMode);
    return dialog.exec() == mrOk;
}
