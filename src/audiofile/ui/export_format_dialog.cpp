/*
 * Modal chooser that edits the caller's TAudioFormat in place. Picking an entry in cbStyle runs
 * StyleClick, which sets the style on format_, puts the list back in step if another style
 * resulted, and has Describe rebuild both description panes. format_ is a reference, so the format
 * must outlive the dialog, and Cancel leaves the styles already picked in place.
 * InstallExportFormatDialog registers a handler that runs the dialog and answers true for OK.
 */
#include "audiofile/ui/export_format_dialog.h"

#include "audiofile/ui/dialog_controls.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"

namespace {

// The position in kNames is the style number, so the order must match the kStyle constants: "LAME
// MP3" gives 3. An unknown or empty name gives kStylePCM.
uint8_t StyleOfName(const QString& name) {
    static const char* const kNames[] = {"PCM", "ACM WAV", "BLADE MP3", "LAME MP3", "OGG VORBIS", "OTHER"};
    for (uint8_t style = 0; style < std::size(kNames); ++style)
        if (name == kNames[style])
            return style;
    return kStylePCM;
}

} // namespace

TAForm_ExportFormat::TAForm_ExportFormat(TAudioFormat& format, QWidget* parent)
    : TQuickForm(parent), format_(format) {
    setObjectName("AForm_ExportFormat");
    setWindowFlag(Qt::Tool);
    setWindowTitle("Audio Format");
    setFixedSize(470, 330);

    gbFormat = PlaceGroup(this, "Format", "gbFormat", {8, 6, 350, 316});
    lbFormat = new TQuickListBox(gbFormat);
    lbFormat->setObjectName("lbFormat");
    lbFormat->setGeometry(10, 20, 330, 96);
    lbFormat->setToolTip("This is a description of the format of the output file .");
    PlaceLabel(gbFormat, "Use Format Type:", {10, 124, 200, 18});
    cbStyle = new TQuickComboBox(gbFormat);
    cbStyle->setObjectName("cbStyle");
    cbStyle->setGeometry(10, 144, 220, 22);
    cbStyle->setToolTip("Select which method to use , then click options to change formats .");
    ButtonOptions = PlaceButton(gbFormat, "Options ...", "ButtonOptions", {240, 142, 100, 25});
    ButtonOptions->setToolTip("Change the format properties of the output file .");
    PlaceLabel(gbFormat, "About Selected Format Type:", {10, 176, 250, 18});
    moStyleInfo = new TQuickMemo(gbFormat);
    moStyleInfo->setObjectName("moStyleInfo");
    moStyleInfo->setGeometry(10, 196, 330, 110);
    moStyleInfo->setReadOnly(true);

    Button1 = PlaceButton(this, "&Ok", "Button1", {370, 12, 90, 25});
    Button2 = PlaceButton(this, "&Cancel", "Button2", {370, 44, 90, 25});
    Button2->SetModalResult(mrCancel);
    Button2->SetCancel(true);
    ButtonHelp = PlaceHelpButton(this, "ButtonHelp", {370, 76, 90, 25}, kHelpContext);

    std::vector<std::string> names;
    TAudioFormat::FillStyleNames(names);
    for (const std::string& name : names)
        cbStyle->addItem(QString::fromStdString(name));
    SelectStyleName();
    Describe();

    connect(cbStyle, &QComboBox::activated, this, [this] { StyleClick(); });
    ButtonOptions->OnClick = [this](QWidget*) { Describe(); };
    Button1->OnClick = [this](QWidget*) { OkClick(); };
    OnEnterKey(this, [this] { OkClick(); });
}

void TAForm_ExportFormat::SelectStyleName() {
    const QSignalBlocker block(cbStyle);
    // The style number doubles as the list index, which relies on FillStyleNames giving the names
    // in style order. A style beyond the end of the list leaves nothing selected.
    cbStyle->setCurrentIndex(format_.Style < cbStyle->count() ? format_.Style : -1);
}

void TAForm_ExportFormat::StyleClick() {
    const uint8_t chosen = StyleOfName(cbStyle->currentText());
    format_.SetStyle(chosen);
    // SetStyle can settle on a style other than the one asked for, so the result is read back.
    if (format_.Style != chosen)
        SelectStyleName();
    Describe();
}

void TAForm_ExportFormat::Describe() {
    lbFormat->clear();
    std::vector<std::string> lines;
    format_.DescribeFormat(lines);
    for (const std::string& line : lines)
        lbFormat->addItem(QString::fromStdString(line));
    moStyleInfo->setPlainText(QString::fromStdString(format_.StyleDescription()));
}

void TAForm_ExportFormat::OkClick() {
    // OK applies the entry shown even when nothing was picked. With no entry selected the text is
    // empty and the style becomes PCM.
    format_.SetStyle(StyleOfName(cbStyle->currentText()));
    done(mrOk);
}

void InstallExportFormatDialog() {
    SetAudioFormatDialogHandler({[](TAudioFormat& format) {
        TAForm_ExportFormat dialog(format);
        return dialog.exec() == mrOk;
    }});
}
