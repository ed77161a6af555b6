/*
 * Stacks a main view over a strip showing the whole file and hands both the same document. A
 * selection dragged in the strip comes back through OnSetLoop and zooms the main view to it.
 * Layout applies the strip's visibility and zoom, tracks its height and writes both settings; it
 * runs on construction, on toggling and on every resize.
 */
#include "shell/ui/wave_editor_window.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "base/ini_helpers.h"
#include "document/ui/document_menus.h"
#include "document/wave_file_object.h"
#include "shell/ui/wave_editor_panel.h"
#include "shell/ui/wave_view_port.h"

namespace {

constexpr char kEditorWindowSection[] = "WAVEWND";

} // namespace

TWaveEditorWindow::TWaveEditorWindow(QWidget* parent)
    : QWidget(parent), splitter_(new QSplitter(Qt::Vertical, this)), fullView_(new TWaveEditorPanel),
      viewPort_(new TWaveViewPort) {
    fullView_->SetShowPosition(false);
    fullView_->SetShowLevels(false);
    fullView_->SetShowRecordGraphics(false);
    fullView_->hide();
    fullView_->OnSetLoop = [this](QWidget*) { ZoomToSelection(); };
    fullView_->setMinimumHeight(4);
    // Both views were created without a parent; addWidget makes the splitter their parent and thus
    // their owner.
    splitter_->addWidget(viewPort_);
    splitter_->addWidget(fullView_);
    splitter_->setHandleWidth(4);
    splitter_->setChildrenCollapsible(false);
    splitter_->setOpaqueResize(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    fullViewShown_ = IniReadBool(kEditorWindowSection, "FULLVIEWVISIBLE", false);
    Layout();
    pageHeight_ = std::max(4, IniReadInteger(kEditorWindowSection, "PAGEHEIGHT", 40));
    Layout();
}

TWaveEditorWindow::~TWaveEditorWindow() = default;

void TWaveEditorWindow::SetWaveFile(TWaveFileObject* document) {
    document_.Set(document);
    fullView_->SetWaveFile(document);
    viewPort_->SetWaveFile(document);
}

void TWaveEditorWindow::WaveFileMessage(TWaveFileMessage&) {}

void TWaveEditorWindow::ShowFullView(bool show) {
    fullViewShown_ = show;
    Layout();
}

void TWaveEditorWindow::PlaceSplitter() {
    const int total = splitter_->height() - splitter_->handleWidth();
    // With 300 pixels to share and a page height of 40 the sizes are 260 and 40. With only 30, the
    // strip is cut to 26.
    splitter_->setSizes({std::max(0, total - pageHeight_), std::min(pageHeight_, std::max(4, total - 4))});
}

void TWaveEditorWindow::AddEditItems(QMenu& menu) {
    if (WaveFile() != nullptr)
        BuildEditMenu(menu, *WaveFile());
}

void TWaveEditorWindow::AddOptionsItems(QMenu& menu) {
    if (WaveFile() != nullptr)
        BuildOptionsMenu(menu, *WaveFile());
}

void TWaveEditorWindow::ZoomToSelection() {
    if (WaveFile() == nullptr)
        return;
    const int64_t length = WaveFile()->LoopEnd - WaveFile()->LoopStart;
    // Selecting 10000 of 100000 frames gives 10 * 0.98 = 9.8, so slightly more than the selection
    // fits. An empty selection gives 0, which the lower limit of 1 turns into the whole file.
    const double zoom = length > 0 ? static_cast<double>(WaveFile()->LengthInFrames()) / length * 0.98 : 0;
    viewPort_->SetHorzZoom(static_cast<float>(std::max(zoom, 1.0)));
    viewPort_->ScrollToFrame(WaveFile()->LoopStart);
}

void TWaveEditorWindow::Layout() {
    // Must be evaluated before setVisible, which clears the hidden state it tests.
    const bool appears = fullViewShown_ && fullView_->isHidden();
    fullView_->setVisible(fullViewShown_);
    if (appears)
        PlaceSplitter();
    if (fullViewShown_) {
        fullView_->SetHorzZoom(1);
        fullView_->SetVertZoom(static_cast<float>(height()) / 100);
        // A strip that has just appeared is skipped, because its height may not have settled yet;
        // otherwise the current height, including a splitter drag, is taken over.
        if (!appears && fullView_->height() >= 4)
            pageHeight_ = fullView_->height();
    }
    IniWriteInteger(kEditorWindowSection, "PAGEHEIGHT", pageHeight_);
    IniWriteBool(kEditorWindowSection, "FULLVIEWVISIBLE", fullViewShown_);
}

void TWaveEditorWindow::resizeEvent(QResizeEvent*) {
    Layout();
}
