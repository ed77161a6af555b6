/*
 * Draws a document's waveform with its grid, scales, markers and selection, and lets the mouse set
 * the play position and the loop. Painting works in two layers: base_ keeps the waveform and what
 * lies under it until Changed drops it, and buffer_ is a copy that gets the markers and the
 * inverted selection at each paint. geometry_ converts between frames and pixels, so
 * UpdateGeometry has to follow a change of size, zoom or document. The mouse handlers change the
 * document's loop, not selection_, which is computed again when a message reaches WaveFileMessage.
 */
#include "shell/ui/wave_editor_panel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "controls/frame_routines.h"
#include "controls/shade_routines.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"
#include "platform/rounding.h"
#include "shell/ui/image_line_canvas.h"
#include "shell/ui/wave_panel_status.h"

namespace {

// Asks every view to repaint; nothing in the program sends it, a view still answers it.
constexpr uint32_t WM_WAVEFILE_REDRAW = 1551;

constexpr TColor clGray = RGBColor(128, 128, 128);

// The colours of the view, from the options (the Blue scheme without them).
struct TViewColors {
    TColor background = RGBColor(17, 19, 89);
    TColor font = clWhite;
    TColor fade = RGBColor(47, 37, 231);
    TColor wave = clWhite;
    TColor majorLine = RGBColor(192, 192, 192);
    TColor minorLine = clWhite;
    TColor markerLine = clBlack;
    bool allowFade = true;
    bool dragSelection = false;
};

TViewColors ViewColors() {
    TViewColors c;
    if (const TVandraWaveOptions* o = gWaveOptions.get()) {
        // Filled by position: the order has to match the members of TViewColors. The colours share
        // one type, so two swapped ones would still compile.
        c = {o->BackgroundColor, o->FontColor,       o->FadeColor, o->WaveColor,    o->MajorLineColor,
             o->MinorLineColor,  o->MarkerLineColor, o->AllowFade, o->DragSelection};
    }
    return c;
}

QRect ToRect(const TRect& r) {
    return ToQRect(r);
}

// Takes its rectangle by value, so the areas in geometry_ keep their size when a frame is drawn
// around them.
TRect Grown(TRect r, int n) {
    GrowRect(r, n);
    return r;
}

QPen LinePen(TColor color, int width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(ToQColor(color), width, style);
    // Qt's default square cap would lengthen a line by half the pen width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

TWaveEditorPanel::TWaveEditorPanel(QWidget* parent) : QWidget(parent) {
    // Holds because Render fills the whole picture in each of its branches; a branch that left
    // pixels unpainted would show old content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves have to arrive without a pressed button too, for the cursor that marks a selection
    // edge.
    setMouseTracking(true);
    // A click in the waveform takes the keyboard from a number field, so that the window's short
    // cuts act on the audio again.
    setFocusPolicy(Qt::ClickFocus);
    resize(200, 100);
    UpdateGeometry();
}

TWaveEditorPanel::~TWaveEditorPanel() = default;

void TWaveEditorPanel::SetWaveFile(TWaveFileObject* document) {
    // Setting the same document again keeps the scroll position; another one starts at frame 0.
    if (!document_.Set(document))
        return;
    position_ = 0;
    UpdateGeometry();
    Changed();
}

int64_t TWaveEditorPanel::FrameCount() const {
    return WaveFile() != nullptr ? WaveFile()->LengthInFrames() : 0;
}

// Any channel count other than 1 is drawn as two halves; without a document the view counts as
// mono.
bool TWaveEditorPanel::Stereo() const {
    return WaveFile() != nullptr && WaveFile()->Channels() != 1;
}

// Limited below at 0 but not above. selection_ is held in pixels, so scrolling has to compute it
// again, while the zoom stays as it is.
void TWaveEditorPanel::SetPosition(int64_t position) {
    position_ = std::max<int64_t>(position, 0);
    UpdateSelection();
    Changed();
}

void TWaveEditorPanel::SetYOffset(int32_t offset) {
    yOffset_ = offset;
    Changed();
}

void TWaveEditorPanel::SetVertGridLines(uint32_t lines) {
    vertGridLines_ = lines;
    Changed();
}

int64_t TWaveEditorPanel::LoopStart() const {
    return WaveFile() != nullptr ? WaveFile()->LoopStart : 0;
}

void TWaveEditorPanel::SetLoopStart(int64_t frame) {
    if (WaveFile() != nullptr)
        WaveFile()->SetLoopStart(frame);
}

int64_t TWaveEditorPanel::LoopEnd() const {
    return WaveFile() != nullptr ? WaveFile()->LoopEnd : 0;
}

void TWaveEditorPanel::SetLoopEnd(int64_t frame) {
    if (WaveFile() != nullptr)
        WaveFile()->SetLoopEnd(frame);
}

void TWaveEditorPanel::SetShowPosition(bool show) {
    showPosition_ = show;
    // The ruler takes part in the layout, so showing or hiding it moves the other areas. The level
    // scale does not, and SetShowLevels gets by with a repaint.
    UpdateGeometry();
    Changed();
}

void TWaveEditorPanel::SetShowLevels(bool show) {
    showLevels_ = show;
    Changed();
}

void TWaveEditorPanel::SetShowRecordGraphics(bool show) {
    showRecordGraphics_ = show;
    Changed();
}

void TWaveEditorPanel::SetHorzZoom(float zoom) {
    horzZoom_ = zoom;
    UpdateGeometry();
    Changed();
}

void TWaveEditorPanel::SetVertZoom(float zoom) {
    vertZoom_ = zoom;
    Changed();
}

void TWaveEditorPanel::UpdateGeometry() {
    const QFontMetrics metrics(font());
    geometry_.Layout(width(), height(), kBorderWidth, showPosition_, metrics.horizontalAdvance("1000.00"),
                     metrics.height());
    geometry_.Zoom(FrameCount(), horzZoom_);
    // Comes last because it converts the loop to pixels with the layout and zoom just computed.
    UpdateSelection();
}

void TWaveEditorPanel::UpdateSelection() {
    const int32_t start = geometry_.EdgeToX(LoopStart(), position_);
    const int32_t end = geometry_.EdgeToX(LoopEnd(), position_);
    // Both QRect corners are inclusive, hence the - 1: edges at 100 and 200 cover columns 100 to
    // 199, and equal edges give a width of 0, which inverts nothing.
    selection_ = QRect(QPoint(start, geometry_.Wave.Top), QPoint(end - 1, geometry_.Wave.Bottom - 1));
}

int64_t TWaveEditorPanel::FrameAt(int x) const {
    return WaveFile() != nullptr ? geometry_.XToFrame(x, position_, FrameCount()) : 0;
}

void TWaveEditorPanel::WaveFileMessage(TWaveFileMessage& message) {
    switch (message.Msg) {
    case WM_WAVEFILE_REDRAW:
        Changed();
        break;
    case WM_WAVEFILE_SELCHANGE:
        // The selection is drawn over base_, so the kept waveform stays valid and a plain update
        // is enough.
        UpdateSelection();
        update();
        break;
    case WM_WAVEFILE_CHANGE:
        // The length may have changed, and the zoom depends on it.
        UpdateGeometry();
        Changed();
        break;
    case WM_WAVEFILE_TICK:
        // Only a tick carrying both expected parameters is answered with 1; another leaves Result
        // as it came. The repaint reuses base_, which keeps ticks cheap during playback.
        if (message.WParam == kWaveFileWParam && message.LParam == kWaveFileLParam) {
            update();
            message.Result = 1;
        }
        break;
    default:
        break;
    }
}

void TWaveEditorPanel::resizeEvent(QResizeEvent*) {
    UpdateGeometry();
    // Qt repaints a resized widget by itself, so no update is requested here.
    baseValid_ = false;
}

void TWaveEditorPanel::Changed() {
    baseValid_ = false;
    update();
}

void TWaveEditorPanel::paintEvent(QPaintEvent*) {
    Render();
    QPainter(this).drawImage(0, 0, buffer_);
}

// Fills buffer_ in one of three ways: a cross without a document, the recording display during a
// take, otherwise the waveform view.
void TWaveEditorPanel::Render() {
    if (buffer_.size() != size())
        buffer_ = QImage(size(), QImage::Format_RGB32);
    const TViewColors colors = ViewColors();
    // Dropping the kept picture here makes the first paint after a recording draw the new audio.
    if (WaveFile() == nullptr || WaveFile()->Recording)
        baseValid_ = false;
    if (WaveFile() == nullptr) {
        QPainter p(&buffer_);
        p.fillRect(rect(), ToQColor(colors.background));
        p.setPen(ToQColor(colors.font));
        p.drawLine(0, 0, width() - 1, height() - 1);
        p.drawLine(0, height() - 1, width() - 1, 0);
        return;
    }
    if (WaveFile()->Recording) {
        QPainter p(&buffer_);
        p.setFont(font());
        p.fillRect(rect(), ToQColor(colors.background));
        record_.Paint(p, *WaveFile(), p.fontMetrics().boundingRect("gjkWWl").height(), showRecordGraphics_);
        return;
    }
    // The waveform and what lies under it change only with the document or the view; a cursor
    // tick draws the markers and the selection over the kept picture again.
    if (!baseValid_ || base_.size() != size()) {
        base_ = QImage(size(), QImage::Format_RGB32);
        {
            QPainter p(&base_);
            p.setFont(font());
            PaintWaveView(p);
        }
        // The vertical shift in pixels grows with the zoom: an offset of 10 at zoom 2 gives 10 * 2
        // * 0.25 = 5. PaintWaveView and PaintMarkers use the same formula, and all three have to
        // agree.
        const int offset = RoundToInt(yOffset_ * vertZoom_ * 0.25);
        // Pixels per unit of level: 25 at zoom 1 in mono and 12.5 in stereo, where a channel has
        // half the height. PaintLevels gets the same value, so that its labels fit the waveform.
        const float scale = vertZoom_ * 25 * (Stereo() ? 0.5f : 1.0f);
        const TRect& wave = geometry_.Wave;
        TImageLineCanvas canvas(base_, colors.wave, WaveFile()->WaveWidth);
        const TWaveRect waveRect{wave.Left, wave.Top, wave.Right, wave.Bottom};
        WaveFile()->DrawWave(
            canvas, {waveRect, waveRect, offset, scale, position_, position_ + geometry_.VisibleFrames});
        baseValid_ = true;
    }
    // The markers go onto a copy, so that base_ stays free of them for the next tick.
    buffer_ = base_.copy();
    {
        QPainter p(&buffer_);
        p.setFont(font());
        PaintMarkers(p);
    }
    // The selection shows inverted.
    const QRect inverted = selection_.intersected(buffer_.rect());
    // The selection can reach outside the view, so it is cut to the buffer before pixels are
    // written. The XOR flips the three colour bytes and keeps the top one: 0xFF111359 becomes
    // 0xFFEEECA6.
    for (int y = inverted.top(); y <= inverted.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(buffer_.scanLine(y));
        for (int x = inverted.left(); x <= inverted.right(); ++x)
            line[x] ^= 0x00FFFFFFu;
    }
}

// Everything under the waveform: background, fade, frames, ruler, centre lines and level scale.
void TWaveEditorPanel::PaintWaveView(QPainter& p) {
    const TViewColors colors = ViewColors();
    const int offset = RoundToInt(yOffset_ * vertZoom_ * 0.25);
    p.fillRect(rect(), ToQColor(colors.background));
    if (colors.allowFade)
        PaintShading(p, offset);
    const int b = kBorderWidth;
    DrawBorderedFrame3D(p, Grown(geometry_.Wave, b), clBlack, clGray, clWhite, b);
    if (showLevels_)
        DrawBorderedFrame3D(p, Grown(geometry_.Level, b), clBlack, clGray, clWhite, b);
    if (showPosition_) {
        DrawBorderedFrame3D(p, Grown(geometry_.Ruler, b), clBlack, clGray, clWhite, b);
        // PaintRuler divides by the line count, so it must not be 0. With no more frames than
        // lines the step would be one frame or less, and rounded labels could repeat.
        if (vertGridLines_ > 0 && static_cast<int64_t>(vertGridLines_) < geometry_.VisibleFrames)
            PaintRuler(p);
    }
    PaintCentreLines(p, offset);
    if (showLevels_)
        PaintLevels(p, offset, vertZoom_ * 25 * (Stereo() ? 0.5f : 1.0f));
}

void TWaveEditorPanel::PaintShading(QPainter& p, int offset) {
    const TRect& wave = geometry_.Wave;
    const int height = wave.Bottom - wave.Top;
    // The band limits from top to bottom, shaded alternately up and down. In stereo with a height
    // of 200, a top of 0 and no offset they are 0, 50, 100, 150 and 200, so the shades change at
    // both centre lines and between the channels.
    std::vector<int> edges{wave.Top};
    if (Stereo()) {
        for (int i = 1; i <= 3; ++i)
            edges.push_back(wave.Top + offset + i * (height / 4));
    } else {
        edges.push_back(wave.Top + offset + height / 2);
    }
    edges.push_back(wave.Bottom);
    p.save();
    p.setClipRect(ToRect(wave));
    p.setBrush(ToQColor(ViewColors().fade));
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        // The offset can push an inner limit out of the wave area; the band is cut to the area and
        // skipped when nothing is left.
        const TRect band{wave.Left, std::max(edges[i], wave.Top), wave.Right,
                         std::min(edges[i + 1], wave.Bottom)};
        if (band.Bottom > band.Top)
            DrawShadeLines(p, band, i % 2 == 0 ? kShadeUp : kShadeDown, 0.3f);
    }
    p.restore();
}

// Grid lines sit at whole multiples of the step, so they scroll with the audio. With 1000 visible
// frames, 10 lines and half a pixel per frame the step is 100 frames or 50 pixels. At position 130
// the offset is 65 pixels, first is 2, and the first line stands 35 pixels into the wave area with
// the label 200.
void TWaveEditorPanel::PaintRuler(QPainter& p) {
    const TRect& wave = geometry_.Wave;
    const TRect& ruler = geometry_.Ruler;
    const double step = static_cast<double>(geometry_.VisibleFrames) / vertGridLines_;
    const double stepPixels = step * geometry_.PixelsPerFrame;
    // Without a positive step x would never reach the right edge and the loop below would not end.
    if (stepPixels <= 0)
        return;
    const double offsetPixels = static_cast<double>(position_) * geometry_.PixelsPerFrame;
    const double first = static_cast<double>(std::llrint(offsetPixels / stepPixels + 0.5));
    double x = first * stepPixels - offsetPixels + wave.Left;
    double label = (x - wave.Left) * geometry_.FramesPerPixel + static_cast<double>(position_);
    p.save();
    // Wider than the wave area, because the labels stand in the ruler and a centred one can reach
    // past the side.
    p.setClipRect(QRect(0, 0, width(), height()));
    const QPen dotted = LinePen(ViewColors().minorLine, 1, Qt::DotLine);
    while (x < wave.Right) {
        const int column = RoundToInt(x);
        p.setPen(dotted);
        p.drawLine(column, wave.Top, column, wave.Bottom - 1);
        const QString text = QString::number(std::llround(label));
        const int textWidth = p.fontMetrics().horizontalAdvance(text);
        p.setPen(ToQColor(ViewColors().font));
        p.drawText(QRect(column - textWidth / 2, ruler.Top, textWidth, ruler.Bottom - ruler.Top),
                   Qt::AlignCenter, text);
        x += stepPixels;
        label += step;
    }
    p.restore();
}

void TWaveEditorPanel::PaintCentreLines(QPainter& p, int offset) {
    const TRect& wave = geometry_.Wave;
    const int height = wave.Bottom - wave.Top;
    const TColor major = ViewColors().majorLine;
    p.save();
    p.setClipRect(ToRect(wave));
    if (!Stereo()) {
        p.setPen(LinePen(major, 2));
        const int y = wave.Top + height / 2 + offset;
        p.drawLine(wave.Left, y, wave.Right, y);
        p.restore();
        return;
    }
    p.setPen(LinePen(major, 1));
    for (const int y : {wave.Top + height / 4 + offset, wave.Top + 3 * (height / 4) + offset})
        p.drawLine(wave.Left, y, wave.Right, y);
    // The clip ends here, so that the divider between the channels can run past the wave area,
    // through the level scale too.
    p.restore();
    p.setPen(LinePen(major, 2));
    const int divider = wave.Top + height / 2 + offset;
    p.drawLine(1, divider, width() - 2, divider);
}

// Labels every (text height + 12) pixels from each centre line, positive above it; every second
// label also gets a dotted line across the wave area.
void TWaveEditorPanel::PaintLevels(QPainter& p, int offset, float scale) {
    // The labels divide by the scale.
    if (scale <= 0)
        return;
    const TRect& wave = geometry_.Wave;
    const TRect& level = geometry_.Level;
    const int height = wave.Bottom - wave.Top;
    const int textHeight = p.fontMetrics().height();
    const int spacing = p.fontMetrics().boundingRect("00.00").height() + 12;
    const int textX = level.Left + kBorderWidth + (Stereo() ? 6 : 4);
    // A centre line with the vertical limits its labels must keep to. In stereo the two bands meet
    // at the divider, so the labels of one channel stay out of the other.
    struct TBand {
        int centre, top, bottom;
    };
    std::vector<TBand> bands;
    const int divider = wave.Top + height / 2 + offset;
    if (Stereo()) {
        bands = {{wave.Top + height / 4 + offset, level.Top, divider},
                 {wave.Top + 3 * (height / 4) + offset, divider, level.Bottom}};
    } else {
        bands = {{wave.Top + height / 2 + offset, level.Top, level.Bottom}};
    }
    const QPen dotted = LinePen(ViewColors().minorLine, 1, Qt::DotLine);
    auto label = [&](int y, double value) {
        p.setPen(ToQColor(ViewColors().font));
        p.drawText(QRect(textX, y - textHeight / 2, level.Right - textX, textHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::number(value, 'f', 2));
    };
    for (const TBand& band : bands) {
        label(band.centre, 0.0);
        for (int i = 1;; ++i) {
            const int y = band.centre + i * spacing;
            // Stops before a label would touch the lower limit; the upward loop stops one text
            // height earlier still.
            if (y + textHeight / 2 >= band.bottom)
                break;
            label(y, -i * spacing / static_cast<double>(scale));
            if (i % 2 == 0) {
                p.setPen(dotted);
                p.drawLine(wave.Left, y, wave.Right - 1, y);
            }
        }
        for (int i = 1;; ++i) {
            const int y = band.centre - i * spacing;
            if (y - textHeight / 2 <= band.top + textHeight)
                break;
            // The distance in pixels divided by pixels per unit: with a spacing of 24 and a scale
            // of 25 the first label reads 0.96 and the second, which gets the dotted line, 1.92.
            label(y, i * spacing / static_cast<double>(scale));
            if (i % 2 == 0) {
                p.setPen(dotted);
                p.drawLine(wave.Left, y, wave.Right - 1, y);
            }
        }
    }
}

// The play cursor, the first sample loop and the channel names over the waveform.
void TWaveEditorPanel::PaintMarkers(QPainter& p) {
    const TViewColors colors = ViewColors();
    const TRect& wave = geometry_.Wave;
    auto vertical = [&](int64_t frame, TColor color) {
        const int32_t x = geometry_.FrameToX(frame, position_);
        // A marker outside the visible frames is left out rather than drawn at the border.
        if (x >= wave.Left && x < wave.Right) {
            p.setPen(LinePen(color, 1));
            p.drawLine(x, wave.Top, x, wave.Bottom - 1);
        }
    };
    vertical(static_cast<int64_t>(WaveFile()->PlayPosition), colors.majorLine);
    const TAudioFileInfo& info = *WaveFile()->Info;
    if (info.HasSamplerInfo && !info.SampleLoops.empty()) {
        vertical(info.SampleLoops.front().Start, colors.markerLine);
        vertical(info.SampleLoops.front().End, colors.markerLine);
    }
    if (Stereo()) {
        const int height = wave.Bottom - wave.Top;
        const int divider = wave.Top + height / 2 + RoundToInt(yOffset_ * vertZoom_ * 0.25);
        const int ascent = p.fontMetrics().ascent();
        // "Left" keeps its place at the top whatever the offset, while "Right" moves with the
        // divider.
        PaintLabel(p, 10, 10 + ascent, "Left");
        PaintLabel(p, 10, divider + 10 + ascent, "Right");
    }
}

// The text colour is often the wave's own: a ring of the background colour around the letters
// keeps a label readable over any waveform while it stays transparent.
void TWaveEditorPanel::PaintLabel(QPainter& p, int x, int baseline, const QString& text) {
    const TViewColors colors = ViewColors();
    p.setPen(ToQColor(colors.background));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                p.drawText(x + dx, baseline + dy, text);
    // The letters come after the eight shifted copies, which would otherwise cover them.
    p.setPen(ToQColor(colors.font));
    p.drawText(x, baseline, text);
}

void TWaveEditorPanel::ClearGesture() {
    draggingStart_ = draggingEnd_ = movingSelection_ = false;
}

void TWaveEditorPanel::mousePressEvent(QMouseEvent* event) {
    // One button at a time: a second press during a gesture is ignored and leaves the first
    // gesture as it is.
    if (held_ != mhNone)
        return;
    const QPoint point = event->position().toPoint();
    switch (event->button()) {
    case Qt::LeftButton:
        held_ = mhLeft;
        break;
    case Qt::RightButton:
        held_ = mhRight;
        break;
    case Qt::MiddleButton:
        held_ = mhMiddle;
        break;
    default:
        return;
    }
    down_ = point;
    mouseMoved_ = false;
    // Right and middle are only remembered as held; they start no gesture, and moves during them
    // just set the cursor.
    if (held_ != mhLeft || WaveFile() == nullptr)
        return;
    const int32_t startX = geometry_.EdgeToX(LoopStart(), position_);
    const int32_t endX = geometry_.EdgeToX(LoopEnd(), position_);
    // A press below the wave area moves the play position at once.
    if (point.y() >= geometry_.Wave.Bottom) {
        ClearGesture();
        WaveFile()->SetPlayPosition(static_cast<double>(FrameAt(point.x())));
    } else if (std::abs(point.x() - startX) <= 1) {
        // An edge is caught within one pixel to either side. The start is tested first, so it wins
        // when both edges are that close.
        draggingStart_ = true;
    } else if (std::abs(point.x() - endX) <= 1) {
        draggingEnd_ = true;
    } else if (ViewColors().dragSelection && point.x() >= startX && point.x() < endX) {
        movingSelection_ = true;
        // The distances to both edges are kept, so that the selection follows the pointer from
        // where it was caught. With edges at 100 and 300 a press at 150 stores 50 and 150; a move
        // to 170 then asks for 120 and 320.
        moveToStart_ = point.x() - startX;
        moveToEnd_ = endX - point.x();
    }
    update();
}

void TWaveEditorPanel::mouseMoveEvent(QMouseEvent* event) {
    mouseMoved_ = true;
    const int x = event->position().toPoint().x();
    if (held_ != mhLeft) {
        const bool nearEdge =
            WaveFile() != nullptr && (std::abs(x - geometry_.EdgeToX(LoopStart(), position_)) <= 1 ||
                                      std::abs(x - geometry_.EdgeToX(LoopEnd(), position_)) <= 1);
        setCursor(nearEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    if (WaveFile() == nullptr)
        return;
    const int64_t frame = FrameAt(x);
    if (draggingStart_) {
        if (frame < WaveFile()->LoopEnd) {
            WaveFile()->SetLoopStart(frame);
        } else {
            // The pointer has passed the other edge, so the two swap roles and the next move sets
            // the end. With a loop of 100 to 200, dragging the start to 190 and then 230 leaves it
            // at 190; a move to 235 makes the loop 190 to 235. The branch below does the same the
            // other way round.
            draggingStart_ = false;
            draggingEnd_ = true;
        }
    } else if (draggingEnd_) {
        if (WaveFile()->LoopStart < frame) {
            WaveFile()->SetLoopEnd(frame);
        } else {
            draggingEnd_ = false;
            draggingStart_ = true;
        }
    } else if (movingSelection_) {
        selectionMoved_ = true;
        WaveFile()->SetLoop(FrameAt(x - moveToStart_), FrameAt(x + moveToEnd_));
    } else {
        // No edge was caught: a new selection runs from the press point to the pointer. Dragging
        // to the left passes the larger frame first. A drag that began on the ruler ends up here
        // too.
        WaveFile()->SetLoop(FrameAt(down_.x()), frame);
    }
    setToolTip(QString::number(frame));
}

void TWaveEditorPanel::mouseReleaseEvent(QMouseEvent* event) {
    const TMouseHeld was = held_;
    held_ = mhNone;
    draggingStart_ = draggingEnd_ = false;
    if (was == mhLeft && event->button() == Qt::LeftButton && WaveFile() != nullptr) {
        // Any move since the press makes it a drag, which reports the loop through OnSetLoop when
        // one is set. A press without a move is a click and sets the play position.
        if (mouseMoved_) {
            selectionMoved_ = false;
            if (OnSetLoop)
                OnSetLoop(this);
        } else {
            WaveFile()->SetPlayPosition(static_cast<double>(FrameAt(event->position().toPoint().x())));
        }
    }
    ClearGesture();
    setToolTip({});
}

// The panel forgets a held button whenever it loses the mouse without a release.
bool TWaveEditorPanel::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        held_ = mhNone;
        ClearGesture();
        break;
    case QEvent::Leave:
        // A drag may leave the panel and go on, since Qt keeps sending it the moves while the
        // button is down; the gesture is dropped only when no button is pressed.
        if (QGuiApplication::mouseButtons() == Qt::NoButton) {
            held_ = mhNone;
            ClearGesture();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
