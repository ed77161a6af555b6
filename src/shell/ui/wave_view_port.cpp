/*
 * Connects a wave document with the status bar, the waveform panel and the two zoom bars. Document
 * changes come in through SetWaveFile and WaveFileMessage and refresh the status and the scroll
 * ranges; bar movements come in through the overridden hooks and go on to the panel.
 * UpdateScrollRanges sets framesPerStep_, which the conversions between bar positions and frames
 * rely on, so it has to run whenever the file's length or the horizontal zoom changes.
 */
#include "shell/ui/wave_view_port.h"

#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "document/wave_file_object.h"
#include "shell/ui/wave_editor_panel.h"
#include "shell/ui/wave_panel_status.h"
#include "shell/ui/wave_zoom_bars.h"

TWaveViewPort::TWaveViewPort(QWidget* parent)
    : TDataViewPort(parent, TNoBars{}), panel_(new TWaveEditorPanel(this)),
      status_(new TWavePanelStatus(this)) {
    vertZoom_ = 10.0f;
    SetBorderWidth(2);
    status_->SetPanel(panel_);
    panel_->SetStatusBar(status_);
    panel_->SetVertZoom(vertZoom_);
    // The bars come after the panel and the status bar because LayoutBars and the scroll hooks use
    // both.
    CreateBars(new TWaveHorzZoom(this), new TWaveVertZoom(this));
    UpdateScrollRanges();
}

TWaveViewPort::~TWaveViewPort() = default;

// The cast holds because the constructor hands a TWaveHorzZoom to CreateBars as the horizontal
// bar.
TWaveHorzZoom* TWaveViewPort::HorzZoomBar() const {
    return static_cast<TWaveHorzZoom*>(HorzBar());
}

void TWaveViewPort::SetWaveFile(TWaveFileObject* document) {
    if (!document_.Set(document))
        return;
    panel_->SetWaveFile(document);
    status_->UpdateFile();
    UpdateScrollRanges();
}

void TWaveViewPort::WaveFileMessage(TWaveFileMessage& message) {
    switch (message.Msg) {
    case 1551:
        update();
        status_->update();
        status_->raise();
        break;
    case WM_WAVEFILE_SELCHANGE:
        status_->UpdateSelection();
        break;
    case WM_WAVEFILE_CHANGE:
        status_->UpdateFile();
        UpdateScrollRanges();
        break;
    default:
        break;
    }
}

void TWaveViewPort::UpdateScrollRanges() {
    if (HorzBar() == nullptr)
        return;
    QScrollBar* horz = HorzBar()->ScrollBar();
    if (WaveFile() != nullptr) {
        const double frames = static_cast<double>(WaveFile()->LengthInFrames());
        // The range covers the frames that do not fit in the view: 1,000,000 frames at zoom 4 show
        // 250,000 and leave 750,000. At zoom 1 or below it is 0.
        const int64_t maximum = std::max<int64_t>(0, std::llrint(frames - frames / horzZoom_));
        // Divides rounding up so that the steps fit an int: a maximum of 6,000,000,000 gives 3
        // frames per step and 2,000,000,000 steps.
        framesPerStep_ = std::max<int64_t>(1, (maximum + INT_MAX - 1) / INT_MAX);
        const auto steps = static_cast<int>(maximum / framesPerStep_);
        // Keeps the scroll bar from signalling a changed value while its range and page step are
        // only partly updated.
        const QSignalBlocker quiet(horz);
        horz->setRange(0, steps);
        horz->setPageStep(static_cast<int>(std::clamp<int64_t>(std::llrint(steps * 0.001), 10, 32000)));
        HorzBar()->SetPosition(std::min(HorzBar()->Position(), steps));
        if (horzZoom_ <= 1)
            panel_->SetPosition(0);
    }
    QScrollBar* vert = VertBar()->ScrollBar();
    const QSignalBlocker quiet(vert);
    // Each call centres the vertical bar again, so a horizontal zoom or a changed file also resets
    // the panel's offset.
    vert->setRange(-4096, 4096);
    VertBar()->SetPosition(0);
    panel_->SetYOffset(0);
}

void TWaveViewPort::LayoutBars() {
    TDataViewPort::LayoutBars();
    const int b = BorderWidth();
    const int statusHeight = status_->FieldHeight() + 12;
    // With a border of 2 both children start at x 4 and are 14 pixels narrower than the space
    // beside the vertical bar; a very small window gives 0, not a negative size.
    const int w = width() - BarThickness() - 4 * b - 6;
    status_->setGeometry(2 * b, 2 * b, std::max(0, w), statusHeight);
    panel_->setGeometry(2 * b, 2 * b + statusHeight + 2, std::max(0, w),
                        std::max(0, height() - BarThickness() - 4 * b - statusHeight - 6));
}

void TWaveViewPort::HorzScrolled() {
    panel_->SetPosition(horzZoom_ > 1 ? HorzBar()->Position() * framesPerStep_ : 0);
}

void TWaveViewPort::VertScrolled() {
    // The bar's values grow downwards, so a position of -100 becomes an offset of 100.
    panel_->SetYOffset(-VertBar()->Position());
}

void TWaveViewPort::HorzZoomChanged() {
    UpdateScrollRanges();
    panel_->SetHorzZoom(horzZoom_);
}

void TWaveViewPort::VertZoomChanged() {
    UpdateScrollRanges();
    panel_->SetVertZoom(vertZoom_);
}

// Keeps the frame in view by proportion: frame 250,000 of 1,000,000 with a maximum of 750,000
// starts the view at 187,500, which puts the frame a quarter of the way across the 250,000 visible
// ones. Without frames it goes to the start.
void TWaveViewPort::LocateFrame(int64_t frame) {
    const int64_t frames = WaveFile() != nullptr ? WaveFile()->LengthInFrames() : 0;
    const double r = frames > 0 ? static_cast<double>(frame) / static_cast<double>(frames) : 0;
    QScrollBar* bar = HorzBar()->ScrollBar();
    const double p = std::clamp((bar->maximum() - bar->minimum()) * r + bar->minimum(),
                                static_cast<double>(bar->minimum()), static_cast<double>(bar->maximum()));
    const int position = static_cast<int>(std::llrint(p));
    HorzBar()->SetPosition(position);
    panel_->SetPosition(position * framesPerStep_);
}

void TWaveViewPort::ScrollToFrame(int64_t frame) {
    const int32_t steps = HorzBar()->ScrollBar()->maximum();
    // The bar rounds down to a whole step and stops at its end, while the panel gets the exact
    // frame: at 3 frames per step, frame 100 puts the bar at 33.
    HorzBar()->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(frame / framesPerStep_, 0, steps)));
    panel_->SetPosition(frame);
}

void TWaveViewPort::LocatePlayPosition() {
    if (WaveFile() != nullptr)
        LocateFrame(static_cast<int64_t>(WaveFile()->PlayPosition));
}

void TWaveViewPort::ZoomToFramesPerPixel(int framesPerPixel) {
    if (WaveFile() == nullptr)
        return;
    // At least 1, so that a panel without width does not cause a division by zero. For example,
    // 1,000,000 frames at 4 per pixel over 1000 pixels need a zoom of 250.
    const int waveWidth = std::max(1, panel_->Geometry().WaveWidth());
    SetHorzZoom(static_cast<float>(static_cast<double>(WaveFile()->LengthInFrames()) /
                                   (static_cast<double>(framesPerPixel) * waveWidth)));
}
