#include "shell/ui/wave_editor_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "controls/embedded_picture.h"
#include "controls/font_helpers.h"
#include "controls/ui/speed_button_x.h"
#include "document/wave_file_object.h"
#include "shell/ui/editor_free_space.h"
#include "shell/ui/editor_popup_menu.h"
#include "shell/ui/wave_editor_window.h"
#include "shims/ui/owned_window.h"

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

// The enabled, visible item of the menu or its submenus whose short cut is Keys.
QAction* FindShortcut(const QMenu& menu, const QKeySequence& keys) {
    for (QAction* item : menu.actions()) {
        if (!item->isVisible() || !item->isEnabled())
            continue;
        if (QMenu* sub = item->menu()) {
            if (QAction* found = FindShortcut(*sub, keys))
                return found;
        } else if (!item->shortcut().isEmpty() && item->shortcut() == keys) {
            return item;
        }
    }
    return nullptr;
}

// The sub-window of an editor window inside an MDI area, or none.
QMdiSubWindow* SubWindowOf(const QWidget& window) {
    return qobject_cast<QMdiSubWindow*>(window.parentWidget());
}

} // namespace

TAForm_WaveEditorMDI::TAForm_WaveEditorMDI(QWidget* parent)
    : QWidget(parent), toolBar_(new QWidget(this)), volumePanel_(new QWidget(this)),
      status_(new QLabel(this)), popup_(new TEditorPopupMenu(this)) {
    setObjectName("AForm_WaveEditorMDI");
    setWindowTitle("Wave Editor");
    setProperty("helpContext", kHelpContext);
    // Activating the window gives it the keyboard, so that its command menu's short cuts work.
    setFocusPolicy(Qt::ClickFocus);
    QFont font(MapFontFamily("Arial"));
    font.setPixelSize(12);
    setFont(font);
    resize(sizeHint());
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
    if (document_ != nullptr)
        document_->DetachEditorWindow();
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
    if (mode_ == 2)
        PlaceInFrame();
    // The keyboard starts in the window itself, not in its first number field, whenever the
    // window becomes active.
    setFocus();
    RefreshAll();
}

QSize TAForm_WaveEditorMDI::SizeInFrame(const QWidget& area) {
    return {std::max(100, area.window()->width() - 40), std::max(100, area.height() - 4)};
}

// At the top left of the frame's window area.
void TAForm_WaveEditorMDI::PlaceInFrame() {
    const QWidget* area = frameArea_.data();
    if (area == nullptr)
        return;
    const QSize size = SizeInFrame(*area);
    if (QMdiSubWindow* sub = SubWindowOf(*this)) {
        sub->setGeometry(QRect(QPoint(0, 0), size));
    } else {
        move(area->mapToGlobal(QPoint(0, 0)));
        resize(size);
    }
}

void TAForm_WaveEditorMDI::ShowWindow() {
    if (QMdiSubWindow* sub = SubWindowOf(*this))
        sub->show();
    show();
}

void TAForm_WaveEditorMDI::ActivateWindow() {
    QWidget* window = SubWindowOf(*this) != nullptr ? parentWidget() : this;
    if (window->isMinimized())
        window->showNormal();
    ShowWindow();
    if (QMdiSubWindow* sub = SubWindowOf(*this); sub != nullptr && sub->mdiArea() != nullptr) {
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        raise();
        activateWindow();
    }
}

void TAForm_WaveEditorMDI::RefreshAll() {
    UpdateCaption();
    UpdateTransportButtons();
    RebuildMenus();
}

void TAForm_WaveEditorMDI::UpdateCaption() {
    if (document_ == nullptr)
        return;
    const QString caption = QString::fromStdString(document_->GetEditModeCaption());
    if (windowTitle() != caption)
        setWindowTitle(caption);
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
}

QAction* TAForm_WaveEditorMDI::ShortcutItem(const QKeyEvent& key) const {
    if (document_ == nullptr || key.key() == Qt::Key_unknown)
        return nullptr;
    // The keypad's Delete is the Delete of the short cut, as Qt's own short cuts take it.
    return FindShortcut(*popup_, QKeySequence(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier,
                                                              static_cast<Qt::Key>(key.key()))));
}

// The command menu's short cuts work while the keyboard is in this window, and they win over
// the frame's menus, which carry the same document items: Qt fires neither of two short cuts
// that match at once. A child that wants the key itself (a number field's Delete) keeps it.
bool TAForm_WaveEditorMDI::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && ShortcutItem(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Space starts playing from the play position, or stops what plays or records, as the Play and
// Stop buttons do.
void TAForm_WaveEditorMDI::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && document_ != nullptr) {
        event->accept();
        if (document_->Playing || document_->Recording)
            StopClick();
        else
            Play(0);
        return;
    }
    if (QAction* item = ShortcutItem(*event)) {
        event->accept();
        item->trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Inside the frame the window does not close itself: the frame asks the save question later and
// frees the document, which frees this window. A top-level window asks the question now.
void TAForm_WaveEditorMDI::closeEvent(QCloseEvent* event) {
    if (document_ == nullptr || parent_ == nullptr) {
        event->setAccepted(document_ == nullptr);
        return;
    }
    if (isWindow()) {
        event->setAccepted(parent_->QueryCloseDocument(*document_));
        return;
    }
    event->ignore();
    parent_->RequestCloseDocument(*document_);
}

TAForm_WaveEditorMDI* NewEditorWindow(TWaveFileObject& document, TEditorWindowParent& parent,
                                      TSoundEngineClient* client, QWidget& area) {
    auto* window = new TAForm_WaveEditorMDI();
    window->SetDocument(&document);
    window->SetMode(2);
    window->SetWindowParent(&parent);
    window->SetEngineClient(client);
    window->SetFrameArea(&area);
    if (auto* mdi = qobject_cast<QMdiArea*>(&area)) {
        QMdiSubWindow* sub = mdi->addSubWindow(window);
        // The document frees its window, not the sub-window around it: the empty sub-window is
        // hidden at once and freed later. When the sub-window itself is being destroyed (the
        // cast fails while it is) it takes its window with it.
        QObject::connect(window, &QObject::destroyed, mdi, [sub = QPointer<QWidget>(sub)] {
            if (auto* live = qobject_cast<QMdiSubWindow*>(sub.data())) {
                live->hide();
                live->deleteLater();
            }
        });
    } else {
        // A window of its own that the window system keeps above the frame, also when a click on
        // the frame's menu raises the frame.
        window->setParent(nullptr, Qt::Window);
        MakeOwnedWindow(*window, *area.window());
    }
    window->InitEditor();
    return window;
}
