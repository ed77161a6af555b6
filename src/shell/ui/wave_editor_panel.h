#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "document/wave_file_view.h"
#include "shell/ui/viewed_document.h"
#include "shell/ui/wave_panel_geometry.h"
#include "shell/ui/wave_record_display.h"

class TWaveFileObject;
class TWavePanelStatus;

enum TMouseHeld : uint8_t { mhNone, mhLeft, mhRight, mhMiddle };

// The control that paints a document's waveform with its selection, play cursor, sample-loop
// markers, level scale, time ruler and recording display into a back buffer, and turns mouse
// gestures into selection and play-position changes. It registers itself as a view of its
// document and follows the document's messages.
class TWaveEditorPanel : public QWidget, public TWaveFileView {
    Q_OBJECT
public:
    explicit TWaveEditorPanel(QWidget* parent = nullptr);
    ~TWaveEditorPanel() override;

    TWaveFileObject* WaveFile() const { return document_.Get(); }
    void SetWaveFile(TWaveFileObject* document);
    // The first visible frame.
    int64_t Position() const { return position_; }
    void SetPosition(int64_t position);
    // Vertical offset in zoom units.
    int32_t YOffset() const { return yOffset_; }
    void SetYOffset(int32_t offset);
    uint32_t VertGridLines() const { return vertGridLines_; }
    void SetVertGridLines(uint32_t lines);
    // The document's selection.
    int64_t LoopStart() const;
    void SetLoopStart(int64_t frame);
    int64_t LoopEnd() const;
    void SetLoopEnd(int64_t frame);
    bool ShowPosition() const { return showPosition_; }
    void SetShowPosition(bool show);
    bool ShowLevels() const { return showLevels_; }
    void SetShowLevels(bool show);
    bool CanControlViews() const { return canControlViews_; }
    void SetCanControlViews(bool can) { canControlViews_ = can; }
    bool ShowRecordGraphics() const { return showRecordGraphics_; }
    void SetShowRecordGraphics(bool show);
    float HorzZoom() const { return horzZoom_; }
    void SetHorzZoom(float zoom);
    float VertZoom() const { return vertZoom_; }
    void SetVertZoom(float zoom);
    TWavePanelStatus* StatusBar() const { return statusBar_; }
    void SetStatusBar(TWavePanelStatus* status) { statusBar_ = status; }

    const TWavePanelGeometry& Geometry() const { return geometry_; }
    // The selection's columns, wave top to wave bottom.
    QRect SelectionRect() const { return selection_; }
    TMouseHeld MouseHeld() const { return held_; }
    // The panel's picture as last painted.
    const QImage& BackBuffer() const { return buffer_; }

    void WaveFileMessage(TWaveFileMessage& message) override;

    std::function<void(QWidget*)> OnAddViewRequest;
    std::function<void(QWidget*)> OnCloseViewRequest;
    // Raised when a mouse drag has set the selection.
    std::function<void(QWidget*)> OnSetLoop;

    static constexpr int kBorderWidth = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int64_t FrameCount() const;
    bool Stereo() const;
    // Recomputes the rectangles and the zoom from the size, the options and the document.
    void UpdateGeometry();
    void UpdateSelection();
    int64_t FrameAt(int x) const;
    void Render();
    void PaintWaveView(QPainter& p);
    void PaintShading(QPainter& p, int offset);
    void PaintRuler(QPainter& p);
    void PaintCentreLines(QPainter& p, int offset);
    void PaintLevels(QPainter& p, int offset, float scale);
    void PaintMarkers(QPainter& p);
    // A channel name drawn over the waveform at the baseline given.
    void PaintLabel(QPainter& p, int x, int baseline, const QString& text);
    void ClearGesture();
    // The view or the document changed: the next paint draws everything again.
    void Changed();

    TViewedDocument document_{*this};
    int64_t position_ = 0;
    int32_t yOffset_ = 0;
    uint32_t vertGridLines_ = 8;
    bool showPosition_ = true;
    bool showLevels_ = true;
    bool canControlViews_ = false;
    bool showRecordGraphics_ = true;
    TWavePanelStatus* statusBar_ = nullptr;
    TWaveRecordDisplay record_;
    // The distances from the pointer to the selection's edges while the selection moves.
    int32_t moveToStart_ = 0;
    int32_t moveToEnd_ = 0;
    bool draggingStart_ = false;
    bool draggingEnd_ = false;
    bool movingSelection_ = false;
    bool selectionMoved_ = false;
    TMouseHeld held_ = mhNone;
    QPoint down_;
    QRect selection_;
    TWavePanelGeometry geometry_;
    float vertZoom_ = 10.0f;
    float horzZoom_ = 1.0f;
    bool mouseMoved_ = false;
    QImage buffer_;
    // Everything below the markers and the selection, as last drawn.
    QImage base_;
    bool baseValid_ = false;
};
