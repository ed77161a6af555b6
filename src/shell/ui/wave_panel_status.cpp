/*
 * Shows a panel's selection in two editable fields, next to a text describing its file. Edits go
 * to the panel through SetLoopStart and SetLoopEnd; in the other direction UpdateFile and
 * UpdateSelection pull the values from the panel's document. Nothing is cached, so one of them has
 * to be called after the document or its selection changes.
 */
#include "shell/ui/wave_panel_status.h"

#include <QLabel>
#include <QPainter>

#include "audiofile/wave_format.h"
#include "controls/frame_routines.h"
#include "controls/ui/audio_edit.h"
#include "controls/ui/widget_font.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"
#include "shell/ui/wave_editor_panel.h"

namespace {

// The bytes the samples take in the file's own format: plain samples are counted by their frames,
// compressed ones by the data the document holds.
int64_t FileDataBytes(const TAudioFileInfo& info) {
    const uint16_t tag = info.FileFormat.wFormatTag;
    // 1000 frames of 16-bit stereo PCM, at 4 bytes a block, count as 4000 bytes. A block size of 0
    // falls through to DataSize.
    if ((tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT) && info.FileFormat.nBlockAlign > 0)
        return info.FrameCount * info.FileFormat.nBlockAlign;
    return info.DataSize;
}

} // namespace

std::string GroupThousands(int64_t n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string grouped = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 and one before the 5. The sign is kept out of the digits, so -123456 does not become
        // "-,123,456".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

TWavePanelStatus::TWavePanelStatus(QWidget* parent)
    : QWidget(parent), start_(new TAudioEdit(this)), end_(new TAudioEdit(this)), label_(new QLabel(this)) {
    // paintEvent fills the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (TAudioEdit* field : {start_, end_}) {
        field->SetAudioEditKind(aekNormal);
        field->SetMinValue(0);
        // The range stays at 0 to 0 until UpdateFile finds a document.
        field->SetMaxValue(0);
        field->resize(100, field->height());
    }
    start_->OnChange = [this](QWidget*) {
        if (panel_ != nullptr)
            panel_->SetLoopStart(static_cast<int64_t>(start_->Value()));
    };
    end_->OnChange = [this](QWidget*) {
        if (panel_ != nullptr)
            panel_->SetLoopEnd(static_cast<int64_t>(end_->Value()));
    };
    label_->setAttribute(Qt::WA_TranslucentBackground);
    SetFontColor(label_, clWhite);
    label_->setText("Unknown");
    label_->adjustSize();
    Layout();
}

void TWavePanelStatus::SetPanel(TWaveEditorPanel* panel) {
    // This links one way only; the panel's pointer back is set separately by its SetStatusBar.
    panel_ = panel;
    UpdateFile();
}

int TWavePanelStatus::FieldHeight() const {
    return start_->height();
}

std::string TWavePanelStatus::Describe(const TWaveFileObject* document) {
    if (document == nullptr || !document->Info->Opened)
        return "Unknown";
    const TAudioFileInfo& info = *document->Info;
    return FormatDescription(info.FileFormat) + " : " + std::to_string(info.FrameCount) +
           " smps per chn : " + GroupThousands(FileDataBytes(info)) + " bytes";
}

void TWavePanelStatus::UpdateFile() {
    const TWaveFileObject* document = panel_ != nullptr ? panel_->WaveFile() : nullptr;
    const double frames = document != nullptr ? static_cast<double>(document->LengthInFrames()) : 0;
    // The limits change before UpdateSelection sets the values, so the new selection meets the new
    // file's range rather than the previous one.
    for (TAudioEdit* field : {start_, end_})
        field->SetMaxValue(frames);
    label_->setText(QString::fromStdString(Describe(document)));
    label_->adjustSize();
    UpdateSelection();
    // Repeated because the label's new height affects its vertical centring.
    Layout();
}

void TWavePanelStatus::UpdateSelection() {
    const TWaveFileObject* document = panel_ != nullptr ? panel_->WaveFile() : nullptr;
    start_->SetValue(document != nullptr ? static_cast<double>(document->LoopStart) : 0);
    end_->SetValue(document != nullptr ? static_cast<double>(document->LoopEnd) : 0);
}

void TWavePanelStatus::Layout() {
    start_->move(6, 6);
    // With fields 100 pixels wide, the second starts at 112 and the label at 218.
    end_->move(start_->x() + start_->width() + 6, 6);
    label_->move(end_->x() + end_->width() + 6, (height() - label_->height()) / 2);
}

void TWavePanelStatus::resizeEvent(QResizeEvent*) {
    Layout();
}

void TWavePanelStatus::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The options object may be absent, in which case a fixed colour is used. The frame is drawn
    // after the fill, which would otherwise cover it.
    p.fillRect(rect(), ToQColor(gWaveOptions ? gWaveOptions->BackgroundColor : RGBColor(17, 19, 89)));
    DrawBorderedFrame3D(p, {0, 0, width(), height()}, clBlack, RGBColor(128, 128, 128), clWhite, 2);
}
