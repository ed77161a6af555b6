#pragma once

#include <cstdint>

#include "controls/ui/data_viewport.h"
#include "document/wave_file_view.h"
#include "shell/ui/viewed_document.h"

class TWaveEditorPanel;
class TWaveFileObject;
class TWavePanelStatus;
class TWaveHorzZoom;

// The main view: the status bar and the waveform panel inside a view port whose bars scroll
// and zoom the panel. The horizontal bar counts frames, or groups of frames when a file holds
// more than the bar's integer range.
class TWaveViewPort : public TDataViewPort, public TWaveFileView {
    Q_OBJECT
public:
    explicit TWaveViewPort(QWidget* parent = nullptr);
    ~TWaveViewPort() override;

    TWaveFileObject* WaveFile() const { return document_.Get(); }
    void SetWaveFile(TWaveFileObject* document);
    TWaveEditorPanel* Panel() const { return panel_; }
    TWavePanelStatus* Status() const { return status_; }
    TWaveHorzZoom* HorzZoomBar() const;

    // Scrolls so that the frame lies as far into the bar's range as it lies into the file.
    void LocateFrame(int64_t frame);
    void LocatePlayPosition();
    // Scrolls so that the view starts at the frame.
    void ScrollToFrame(int64_t frame);
    // Zooms so that every column shows framesPerPixel frames.
    void ZoomToFramesPerPixel(int framesPerPixel);
    // The frames one step of the horizontal bar stands for.
    int64_t FramesPerBarStep() const { return framesPerStep_; }

    void WaveFileMessage(TWaveFileMessage& message) override;

protected:
    void UpdateScrollRanges() override;
    void LayoutBars() override;
    void HorzScrolled() override;
    void VertScrolled() override;
    void HorzZoomChanged() override;
    void VertZoomChanged() override;

private:
    TViewedDocument document_{*this};
    TWaveEditorPanel* panel_;
    TWavePanelStatus* status_;
    int64_t framesPerStep_ = 1;
};
