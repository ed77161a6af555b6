#include "shell/ui/wave_editor_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "controls/embedded_picture.h"
#include "controls/font_helpers.h"
#include "controls/ui/speed_button_x.h"
#include "document/wave_file_object.h"
#include "shell/ui/editor_free_space.h"
#include "shell/ui/editor_popup_menu.h"
#include "shell/ui/wave_editor_window.h"

namespace {

struct TButtonSpec {
    const char* name;
    const char* hint;
    const char* picture;
    // A command sent to the document by name, or none for the transport buttons.
    const char* command;
};

const TButtonSpec kButtons[] = {
    {"btn01_Menu", "Command menu", "TB_MENU", nullptr},
    {"btnRecord", "Record", "TB_RECORD", nullptr},
    {"btnPlay", "Play", "TB_PLAY", nullptr},
    {"btnStop", "Stop", "TB_STOP", nullptr},
    {"btnPause", "Pause", "TB_PAUSE", nullptr},
    {"SpeedButtonX1", "Play loop forward", "TB_LOOP_FORWARD", nullptr},
    {"SpeedButtonX2", "Play loop ping-pong", "TB_LOOP_PINGPONG", nullptr},
    {"SpeedButtonX3", "Play loop backwards", "TB_LOOP_BACKWARDS", nullptr},
    {"SpeedButtonX4", "Play loop once", "TB_LOOP_ONCE", nullptr},
    {"SpeedButtonX5", "Rewind to start and stop", "TB_REWIND_STOP", nullptr},
    {"btnRewind", "Rewind", "TB_REWIND", nullptr},
    {"btnFF", "Fast-forward", "TB_FAST_FORWARD", nullptr},
    {"btnCut", "Cut selection", "TB_CUT", "cut"},
    {"btnCopy", "Copy selection", "TB_COPY", "copy"},
    {"btnPaste", "Paste Insert", "TB_PASTE", "paste"},
    {"btnSelectAll", "Select All", "TB_SELECT_ALL", "selectall"},
    {"btnCrop", "Crop to selection", "TB_CROP", "cropselection"},
    {"btnFadeIn", "Fade in", "TB_FADE_IN", "fadein"},
    {"btnFadeOut", "Fade out", "TB_FADE_OUT", "fadeout"},
    {"btnMarkLoop", "Mark Loop", "TB_MARK_LOOP", "markloop"},
    {"btnlszerocrossback", "Find zero crossing from loop start going backwards", "TB_LS_ZERO_BACK",
     "lszerocrossback"},
    {"btnlszerocrossfwd", "Find zero crossing from loop start going forwards", "TB_LS_ZERO_FORWARD",
     "lszerocrossfwd"},
    {"btnlezerocrossback", "Find zero crossing from loop end going backwards", "TB_LE_ZERO_BACK",
     "lezerocrossback"},
    {"btnlezerocrossfwd", "Find zero crossing from loop end going forwards", "TB_LE_ZERO_FORWARD",
     "lezerocrossfwd"},
    {"btnFullView", "Hide/Show full view", "TB_FULL_VIEW", nullptr},
};

constexpr int kHelpContext = 1284;

// Every item of the menu and its submenus that has a short cut.
void CollectShortcutItems(QMenu& menu, QList<QAction*>& items) {
    for (QAction* item : menu.actions()) {
        if (QMenu* sub = item->menu())
            CollectShortcutItems(*sub, items);
        else if (!item->shortcut().isEmpty())
            items.append(item);
    }
}

} // namespace

TAForm_WaveEditorMDI::TAForm_WaveEditorMDI(QWidget* parent)
    : QWidget(parent), toolBar_(new QWidget(this)), volumePanel_(new QWidget(this)),
      status_(new QLabel(this)), popup_(new TEditorPopupMenu(this)) {
    setObjectName("AForm_WaveEditorMDI");
    setWindowTitle("Wave Editor");
    setProperty("HelpContext", kHelpContext);
    QFont font(MapFontFamily("Arial"));
    font.setPixelSize(12);
    setFont(font);
    resize(700, 400);
    toolBar_->setFixedHeight(kToolBarHeight);
    volumePanel_->setFixedHeight(27);
    volumePanel_->hide();
    status_->setFixedHeight(19);
    status_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(volumePanel_);
    layout->addWidget(status_);
    CreateToolBar();
    popup_->OnSave = [this](bool asExport) {
        if (document_ != nullptr) {
            document_->SaveAudio(asExport);
            RefreshAll();
        }
    };
    posTimer_.setInterval(100);
    connect(&posTimer_, &QTimer::timeout, this, &TAForm_WaveEditorMDI::PosTimerTick);
}

TAForm_WaveEditorMDI::~TAForm_WaveEditorMDI() {
    posTimer_.stop();
}

void TAForm_WaveEditorMDI::SetEngineClient(TSoundEngineClient* client) {
    popup_->SetEngineClient(client);
}

TSpeedButtonX* TAForm_WaveEditorMDI::Button(const std::string& name) const {
    for (TSpeedButtonX* button : buttons_)
        if (button->objectName().toStdString() == name)
            return button;
    return nullptr;
}

void TAForm_WaveEditorMDI::CreateToolBar() {
    int x = 2;
    for (const TButtonSpec& spec : kButtons) {
        auto* button = new TSpeedButtonX(toolBar_);
        button->setObjectName(spec.name);
        button->setToolTip(spec.hint);
        button->setGeometry(x, 2, kButtonWidth, kButtonHeight);
        button->SetColor(0x80000000u | 15);
        button->SetPictureOff(EmbeddedPicture(spec.picture));
        button->SetPictureOn(EmbeddedPicture(spec.picture));
        button->SetClickTogglesOn(false);
        x += kButtonWidth;
        buttons_.push_back(button);
        if (spec.command != nullptr) {
            const std::string command = spec.command;
            button->OnClick = [this, command](QWidget*) {
                if (document_ != nullptr)
                    document_->ExecuteCommand(command);
            };
        }
    }
    for (const char* name : {"btnPlay", "btnRecord", "btnPause"})
        Button(name)->SetHoldOn(true);
    Button("btn01_Menu")->OnClick = [this](QWidget* sender) {
        if (document_ == nullptr)
            return;
        popup_->popup(sender->mapToGlobal(QPoint(0, 0)));
    };
    Button("btnRecord")->OnClick = [this](QWidget*) {
        Transport([](TWaveFileObject& d) { d.SetRecording(true); });
    };
    Button("btnPlay")->OnClick = [this](QWidget*) { Play(0); };
    Button("btnStop")->OnClick = [this](QWidget*) { StopClick(); };
    Button("btnPause")->OnClick = [this](QWidget*) {
        Transport([](TWaveFileObject& d) { d.TogglePause(); });
    };
    Button("SpeedButtonX1")->OnClick = [this](QWidget*) { Play(2); };
    Button("SpeedButtonX2")->OnClick = [this](QWidget*) { Play(3); };
    Button("SpeedButtonX3")->OnClick = [this](QWidget*) { Play(4); };
    Button("SpeedButtonX4")->OnClick = [this](QWidget*) { Play(1); };
    Button("SpeedButtonX5")->OnClick = [this](QWidget*) {
        Transport([](TWaveFileObject& d) {
            d.SetPlaying(false);
            d.SetRecording(false);
            d.SetPlayPosition(0);
        });
    };
    rewind_ = Button("btnRewind");
    fastForward_ = Button("btnFF");
    rewind_->installEventFilter(this);
    fastForward_->installEventFilter(this);
    Button("btnFullView")->OnClick = [this](QWidget*) {
        if (document_ != nullptr && waveWindow_ != nullptr)
            waveWindow_->ShowFullView(!waveWindow_->FullViewShown());
    };
}

void TAForm_WaveEditorMDI::Transport(const std::function<void(TWaveFileObject&)>& action, bool refresh) {
    if (document_ == nullptr)
        return;
    action(*document_);
    if (refresh)
        RefreshAll();
}

void TAForm_WaveEditorMDI::Play(uint8_t mode) {
    Transport([mode](TWaveFileObject& d) {
        d.SetPlayMode(mode);
        d.SetPlaying(true);
    });
}

void TAForm_WaveEditorMDI::StopClick() {
    Transport([](TWaveFileObject& d) {
        d.SetPlaying(false);
        d.SetRecording(false);
    });
}

// Rewind and fast-forward act while held: the document's flag is set and the position timer
// runs from press to release.
bool TAForm_WaveEditorMDI::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == rewind_ || watched == fastForward_) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        HoldWind(watched == fastForward_, event->type() == QEvent::MouseButtonPress);
    }
    return QWidget::eventFilter(watched, event);
}

void TAForm_WaveEditorMDI::HoldWind(bool forward, bool down) {
    if (document_ == nullptr)
        return;
    if (down) {
        forward ? document_->SetFastForward(true) : document_->SetRewind(true);
        posTimer_.start();
    } else {
        posTimer_.stop();
        forward ? document_->SetFastForward(false) : document_->SetRewind(false);
    }
}

void TAForm_WaveEditorMDI::PosTimerTick() {
    if (document_ == nullptr || document_->Playing)
        return;
    const double step = static_cast<double>(document_->Info->WorkFormat.nSamplesPerSec / 2);
    if (document_->FastForward)
        document_->SetPlayPosition(document_->PlayPosition + step);
    else if (document_->Rewind)
        document_->SetPlayPosition(document_->PlayPosition - step);
}

void TAForm_WaveEditorMDI::InitEditor() {
    CheckEditorSpaceOnce();
    waveWindow_ = new TWaveEditorWindow(this);
    waveWindow_->SetWaveFile(document_);
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, waveWindow_, 1);
    popup_->SetDocument(document_);
    if (mode_ == 2 && parentWidget() != nullptr) {
        const QWidget* frame = parentWidget()->window();
        move(0, 0);
        resize(std::max(100, frame->width() - 40), std::max(100, frame->height() - 4));
    }
    RefreshAll();
}

void TAForm_WaveEditorMDI::RefreshAll() {
    UpdateCaption();
    UpdateTransportButtons();
    RebuildMenus();
}

void TAForm_WaveEditorMDI::UpdateCaption() {
    if (document_ == nullptr)
        return;
    const std::string& name = document_->Filename;
    const std::string caption =
        name + (document_->Info->DirectEdit
                    ? " ( Destructive Edit )"
                    : " ( Offline Edit " + std::to_string(document_->Info->WorkFormat.wBitsPerSample) +
                          "bit " + (document_->Info->WorkFormat.wFormatTag == 3 ? " float )" : " int )"));
    if (windowTitle().toStdString() != caption)
        setWindowTitle(QString::fromStdString(caption));
}

void TAForm_WaveEditorMDI::UpdateTransportButtons() {
    if (document_ == nullptr)
        return;
    Button("btnPlay")->SetButtonOn(document_->Playing || document_->Recording);
    Button("btnRecord")->SetButtonOn(document_->Recording);
    Button("btnPause")->SetButtonOn(document_->Paused);
}

void TAForm_WaveEditorMDI::RebuildMenus() {
    popup_->RebuildMenus();
    InstallShortcuts();
}

// The command menu's short cuts work while this window is active.
void TAForm_WaveEditorMDI::InstallShortcuts() {
    for (QAction* item : actions())
        removeAction(item);
    QList<QAction*> items;
    CollectShortcutItems(*popup_, items);
    for (QAction* item : items)
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addActions(items);
}

void TAForm_WaveEditorMDI::closeEvent(QCloseEvent* event) {
    if (document_ == nullptr) {
        event->accept();
        return;
    }
    event->ignore();
    if (OnCloseRequest)
        OnCloseRequest(*document_);
}
