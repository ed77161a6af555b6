/*
 * Runs the program's main frame: it lays out the toolbar, the editor window area and the status
 * line, and opens, saves and closes documents. ActiveDocument decides what the menus and commands
 * act on, and RefreshMenus rebuilds title and menus from it after a change. Closing passes through
 * AskToSave to FreeDocument, either at once or by a posted request that HandlePostback picks up
 * later. The frame shares the global file list and history with the rest of the program and tests
 * both for null. After construction, Startup loads the history, and the first show loads the
 * language file.
 */
#include "shell/ui/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <filesystem>

#include "base/audio_files_history.h"
#include "base/folders.h"
#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "controls/font_helpers.h"
#include "controls/ui/command_item.h"
#include "controls/ui/history_menus.h"
#include "document/document_dialogs.h"
#include "document/ui/document_dialogs_qt.h"
#include "document/ui/document_menus.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "options/wave_options.h"
#include "platform/ini_file.h"
#include "shell/engine_client.h"
#include "shell/ui/localizer.h"
#include "shell/ui/master_toolbar.h"
#include "shell/ui/media_dialogs.h"
#include "shell/ui/program_application.h"
#include "shell/ui/setup_menu.h"
#include "shell/ui/wave_editor_form.h"

namespace fs = std::filesystem;

namespace {

// The object name is what a language file key finds the item by, as in "New1.Caption", so renaming
// an item cuts it off from its translation.
QAction* Item(QMenu* menu, const QString& caption, const char* name, QObject* receiver,
              const std::function<void()>& onClick) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    ConnectCommand(item, receiver, onClick);
    return item;
}

QMenu* Menu(QMenuBar* bar, const QString& title, const char* name) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(name);
    return menu;
}

std::string HistoryFileName() {
    return gSystemDir + kAudioFilesHistoryFileName;
}

// The Extra of a close request whose save question a top-level window's close query answered.
constexpr int32_t kQuestionAnswered = 1;

// How long the window system's notices of where the keyboard went may still be on their way.
constexpr int kKeyboardSettleMs = 250;

} // namespace

TAAForm_WaveEditorMainForm::TAAForm_WaveEditorMainForm(bool mdi) : fMdi(mdi) {
    fEditorWindows.Create();
    setObjectName("AAForm_WaveEditorMainForm");
    setProperty("helpContext", kHelpContext);
    setWindowTitle(kFrameCaption);
    QFont font(MapFontFamily("Arial"));
    font.setPixelSize(12);
    setFont(font);
    resize(800, 560);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pnlToolbar = new TMasterToolbar(central);
    column->addWidget(pnlToolbar);
    // fWindowArea is set in both modes, while MdiArea is created only in this branch, so code that
    // needs sub-windows applies to MDI mode alone.
    if (fMdi) {
        MdiArea = new QMdiArea(central);
        MdiArea->setObjectName("MdiArea");
        // The frame's face is black behind the editor windows, which keep their own colours.
        MdiArea->setBackground(Qt::black);
        // A window left partly outside the area, once the frame was made smaller, is scrolled to.
        MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        fWindowArea = MdiArea;
        connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            // Qt reports null when the area loses its active sub-window; that is passed over, so
            // no editor window is announced as active for it.
            if (sub != nullptr) {
                WindowActivated(sub->widget());
            }
        });
    } else {
        // The top-level editor windows open over this part of the frame.
        fWindowArea = new QWidget(central);
        fWindowArea->setObjectName("WindowArea");
        QPalette black = fWindowArea->palette();
        black.setColor(QPalette::Window, Qt::black);
        fWindowArea->setPalette(black);
        // A plain child widget does not paint its own palette background unless this is set, and
        // the black would not show.
        fWindowArea->setAutoFillBackground(true);
    }
    column->addWidget(fWindowArea, 1);
    pnlStatus = new QLabel(central);
    pnlStatus->setObjectName("pnlStatus");
    pnlStatus->setFixedHeight(21);
    pnlStatus->setAutoFillBackground(true);
    QPalette status = pnlStatus->palette();
    status.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    status.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ButtonText));
    pnlStatus->setPalette(status);
    column->addWidget(pnlStatus);
    setCentralWidget(central);

    BuildMenus();
    fKeyboardFollow = new QTimer(this);
    // Single shot: starting the timer again while it runs begins the 250 ms anew, and the check
    // runs once the wait is over.
    fKeyboardFollow->setSingleShot(true);
    fKeyboardFollow->setInterval(kKeyboardSettleMs);
    connect(fKeyboardFollow, &QTimer::timeout, this, [this] { FollowWindowSystemKeyboard(); });
    // Under another application class the cast gives null and the frame works without this notice.
    if (auto* application = qobject_cast<TProgramApplication*>(QCoreApplication::instance())) {
        connect(application, &TProgramApplication::WindowClosed, this,
                [this](bool wasActive) { GiveKeyboardLater(wasActive); });
    }
    // A window that closed can still be made the active one afterwards, by an activation asked
    // for while it was open; and Qt can lose its keyboard window while the window system gives
    // the keyboard to one of the program's.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (window == nullptr) {
            FollowWindowSystemKeyboardLater();
        } else if (!window->isVisible()) {
            GiveKeyboardLater(true);
        }
    });
    // Only an empty history is made here, if none exists yet; Startup reads its file.
    if (!gAudioFilesHistory) {
        gAudioFilesHistory = std::make_unique<TAudioFilesHistory>();
    }
    if (gWaveFilesManager != nullptr) {
        // The callback holds this frame, so the destructor has to clear it before the frame is
        // gone.
        gWaveFilesManager->OnFilesChanged = [this](TWaveFileObject*) { RefreshMenus(); };
    } else {
        ShowInfo("gWaveFiles = NIL");
    }
}

// The order counts: callbacks and posted requests are cut off before the editor windows are
// deleted, since deleting them can lead back into the frame's code.
TAAForm_WaveEditorMainForm::~TAAForm_WaveEditorMainForm() {
    if (gWaveFilesManager != nullptr) {
        gWaveFilesManager->OnFilesChanged = nullptr;
    }
    // The global becomes null here, so code that runs during the teardown finds no history; the
    // local pointer keeps it for the save below and frees it at the end.
    std::unique_ptr<TAudioFilesHistory> history = std::move(gAudioFilesHistory);
    // From here on RefreshMenus returns at once and does not rebuild menus for windows that are
    // going away.
    fDestroying = true;
    pnlToolbar->StopMeter();
    // A close request still waiting would otherwise be delivered to a frame that no longer exists.
    CancelPostbacks(PostbackHandler());
    SaveWindowPosition();
    if (history && !gSystemDir.empty()) {
        history->SaveToFile(HistoryFileName());
    }
    // The editor windows of documents still open go with the frame; their documents forget them.
    for (QWidget* window : fEditorWindows.Windows()) {
        delete window;
    }
}

void TAAForm_WaveEditorMainForm::SaveWindowPosition() {
    // Without a system folder there is no place for the options file, so the position is not kept.
    if (gSystemDir.empty()) {
        return;
    }
    TIniFile ini(gSystemDir + kOptionsIniFileName);
    // geometry() is the area inside the window borders, so whoever restores these numbers has to
    // set them by the same measure.
    const QRect frame = geometry();
    ini.WriteInteger("SONWICKMAIN", "LEFT", frame.left());
    ini.WriteInteger("SONWICKMAIN", "TOP", frame.top());
    ini.WriteInteger("SONWICKMAIN", "WIDTH", frame.width());
    ini.WriteInteger("SONWICKMAIN", "HEIGHT", frame.height());
}

// The hidden placeholder must be added first and stay first: RebuildDocumentMenu takes the first
// action of the menu for it and keeps only that one.
QMenu* TAAForm_WaveEditorMainForm::DocumentMenu(const char* title, const char* name,
                                                const char* placeholder) {
    QMenu* menu = Menu(menuBar(), title, name);
    QAction* item = menu->addAction(placeholder);
    item->setObjectName(QString(name) + "Placeholder");
    item->setVisible(false);
    return menu;
}

void TAAForm_WaveEditorMainForm::BuildMenus() {
    File1 = Menu(menuBar(), "&File", "File1");
    New1 = Item(File1, "&New", "New1", this, [this] { New1Click(); });
    New2 = Item(File1, "New...", "New2", this, [this] { New2Click(); });
    Open1 = Item(File1, "&Open...", "Open1", this, [this] { Open1Click(); });
    Save1 = Item(File1, "&Save", "Save1", this, [this] { Save1Click(); });
    Save1->setShortcut(QKeySequence("Ctrl+S"));
    SaveAs2 = Item(File1, "Save As...", "SaveAs2", this, [this] { SaveAs2Click(); });
    SaveAs1 = Item(File1, "&Export", "SaveAs1", this, [this] { SaveAs1Click(); });
    miReopen1 = File1->addMenu("Reopen");
    miReopen1->setObjectName("miReopen1");
    // Hidden while it is empty; RefreshMenus hands the menu to the history to be filled.
    miReopen1->menuAction()->setVisible(false);
    Close1 = Item(File1, "Close", "Close1", this, [this] { Close1Click(); });
    CloseAll1 = Item(File1, "Close All", "CloseAll1", this, [this] { CloseAll1Click(); });
    Exit1 = Item(File1, "E&xit", "Exit1", this, [this] { close(); });

    Edit1 = DocumentMenu("&Edit", "Edit1", "<...>");
    Amplify1 = DocumentMenu("Volume", "Amplify1", "<...>");
    miFX = DocumentMenu("Effects", "miFX", "<-.->");
    Loop1 = DocumentMenu("Loop", "Loop1", "<...>");
    miQuorl1 = DocumentMenu("Options", "miQuorl1", "<...>");
    // Besides the rebuild in RefreshMenus, each document menu is built anew as it opens, so its
    // items match the document's state at that moment.
    connect(Edit1, &QMenu::aboutToShow, this, [this] { RebuildDocumentMenu(Edit1, BuildEditMenu); });
    connect(Amplify1, &QMenu::aboutToShow, this, [this] { RebuildDocumentMenu(Amplify1, BuildVolumeMenu); });
    connect(miFX, &QMenu::aboutToShow, this, [this] { RebuildDocumentMenu(miFX, BuildEffectsMenu); });
    connect(Loop1, &QMenu::aboutToShow, this, [this] { RebuildDocumentMenu(Loop1, BuildLoopMenu); });
    connect(miQuorl1, &QMenu::aboutToShow, this, [this] { RebuildDocumentMenu(miQuorl1, BuildOptionsMenu); });

    SoundEngineSetup2 = new TSetupMenu(this);
    menuBar()->addMenu(SoundEngineSetup2);
    // Both are functions rather than values, so the menu can ask for the engine client and the
    // active document of the moment, which change while the program runs.
    SoundEngineSetup2->Client = [] { return ConnectedEngineClient(); };
    SoundEngineSetup2->CanChange = [this] {
        TWaveFileObject* document = ActiveDocument();
        return document != nullptr && document->CanEdit();
    };
    connect(SoundEngineSetup2, &QMenu::aboutToShow, this, [this] { UpdateEnabling(); });

    View1 = Menu(menuBar(), "View", "View1");
    MasterToolbar1 =
        Item(View1, "Master Toolbar", "MasterToolbar1", this, [this] { pnlToolbar->ToggleVisibility(); });
    MasterToolbar1->setCheckable(true);
    // The toolbar's visibility is also set outside this menu, for instance by LoadVisibility, so
    // the check mark is read from the toolbar each time the menu opens.
    connect(View1, &QMenu::aboutToShow, this,
            [this] { MasterToolbar1->setChecked(pnlToolbar->isVisible()); });

    // Left empty here; RebuildWaveMenu adds one item for each document.
    Wave1 = Menu(menuBar(), "Wave", "Wave1");
    Window1 = Menu(menuBar(), "&Window", "Window1");
    Tile1 = Item(Window1, "&Tile", "Tile1", this, [this] { Tile1Click(); });
    Cascade1 = Item(Window1, "&Cascade", "Cascade1", this, [this] { Cascade1Click(); });
    MinimizeAll1 = Item(Window1, "Minimize All", "MinimizeAll1", this, [this] { MinimizeAll1Click(); });
    ArrangeAll1 = Item(Window1, "&Arrange All", "ArrangeAll1", this, [this] { ArrangeAll1Click(); });

    Help1 = Menu(menuBar(), "&Help", "Help1");
    Contents1 = Item(Help1, "&Contents", "Contents1", this, [] { RunHelpCommand(kHelpContext); });
    About1 = Item(Help1, "&About...", "About1", this, [] {
        if (gWaveOptions != nullptr) {
            gWaveOptions->ShowAbout();
        }
    });
}

void TAAForm_WaveEditorMainForm::Startup() {
    if (gAudioFilesHistory && !gSystemDir.empty()) {
        // A history that cannot be read is reported and the start goes on with what is there.
        try {
            gAudioFilesHistory->LoadFromFile(HistoryFileName());
        } catch (const std::exception& error) {
            ShowError(error.what());
        }
    }
    RefreshMenus();
    pnlToolbar->LoadVolume();
    pnlToolbar->LoadVisibility();
}

void TAAForm_WaveEditorMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // fShown is set only once a localizer exists, so a show without one leaves the work to a later
    // show.
    if (fShown || !gFspLocalizer) {
        return;
    }
    fShown = true;
    gFspLocalizer->LoadLanguageFile(gFspLocalizer->LanguageFileName());
    // The section is named because the class name, which an empty section would stand for, is a
    // different one.
    gFspLocalizer->LocalizeForm(this, "MainForm");
    // Has to follow the localizing: a "Caption" key of the form sets the window title, and this
    // puts back the title that belongs to the active document.
    RefreshMenus();
}

bool TAAForm_WaveEditorMainForm::event(QEvent* event) {
    // Tips end here instead of in QMainWindow's own handling; an empty tip, sent when the pointer
    // leaves an item, clears the line.
    if (event->type() == QEvent::StatusTip) {
        pnlStatus->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    // Open1Click disables the frame while its dialog is open, and enabling it again leads here.
    // The isEnabled test leaves out the change to disabled.
    if (event->type() == QEvent::EnabledChange && isEnabled()) {
        ShowActiveEditorActiveInArea();
    }
    return QMainWindow::event(event);
}

// The pointer must still point to a living document, because Destroying is read before the list is
// searched.
bool TAAForm_WaveEditorMainForm::IsListed(const TWaveFileObject* document) const {
    return document != nullptr && !document->Destroying && gWaveFilesManager != nullptr &&
           gWaveFilesManager->Files.Contains(document);
}

TWaveFileObject* TAAForm_WaveEditorMainForm::ActiveDocument() const {
    const TAForm_WaveEditorMDI* window = GetActiveEditorWindow();
    TWaveFileObject* document = window != nullptr ? window->Document() : nullptr;
    // Null stands for every case without a usable document: no active window, a document being
    // destroyed or not listed, or one without an editor window. The list test comes first, so
    // HasEditorWindow is not called on null.
    return IsListed(document) && document->HasEditorWindow() ? document : nullptr;
}

void TAAForm_WaveEditorMainForm::RefreshMenus() {
    if (fDestroying) {
        return;
    }
    TWaveFileObject* document = ActiveDocument();
    setWindowTitle(document != nullptr ? QString::fromStdString(document->GetEditModeCaption())
                                       : kFrameCaption);
    if (gAudioFilesHistory) {
        // The function runs later, on a click, when the history may be gone or shorter, so both
        // are tested again.
        gAudioFilesHistory->FillReopenMenu(miReopen1, [this](QAction* item) {
            const size_t index = size_t(item->data().toInt());
            if (!gAudioFilesHistory || index >= gAudioFilesHistory->Entries.size()) {
                return;
            }
            // A copy is needed: adding the file changes Entries, and a reference into it could
            // then point to another name or to freed memory.
            const std::string file = gAudioFilesHistory->Entries[index];
            // OpenFile gives false for a file that was already open and was only brought to the
            // front, so the order of the history changes only for a file that is newly opened.
            if (OpenFile(file)) {
                gAudioFilesHistory->Add(file);
                RefreshMenus();
            }
        });
    }
    RebuildDocumentMenu(miQuorl1, BuildOptionsMenu);
    RebuildDocumentMenu(Edit1, BuildEditMenu);
    RebuildDocumentMenu(Amplify1, BuildVolumeMenu);
    RebuildDocumentMenu(Loop1, BuildLoopMenu);
    RebuildDocumentMenu(miFX, BuildEffectsMenu);
    RebuildWaveMenu();
    // Comes last, so that the enabling is decided after all menus have been rebuilt.
    UpdateEnabling();
}

// The placeholder keeps the menu openable while it is rebuilt.
void TAAForm_WaveEditorMainForm::RebuildDocumentMenu(
    QMenu* menu, const std::function<void(QMenu&, TWaveFileObject&)>& build) {
    TWaveFileObject* document = ActiveDocument();
    menu->menuAction()->setEnabled(document != nullptr);
    // Without a document the old items stay in the disabled menu until the next rebuild.
    if (document == nullptr) {
        return;
    }
    QAction* placeholder = menu->actions().first();
    placeholder->setVisible(true);
    // Submenus go first: deleting one also removes its entry from the menu, so the loop below does
    // not meet it.
    for (QMenu* submenu : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        delete submenu;
    }
    // actions() returns a list of its own, so removing items from the menu does not disturb the
    // loop.
    for (QAction* item : menu->actions()) {
        if (item != placeholder) {
            menu->removeAction(item);
            // An action owned by another object is only taken out of the menu; deleting it would
            // leave its owner's other users with a dead pointer.
            if (item->parent() == menu) {
                delete item;
            }
        }
    }
    build(*menu, *document);
    placeholder->setVisible(false);
}

void TAAForm_WaveEditorMainForm::RebuildWaveMenu() {
    Wave1->clear();
    if (gWaveFilesManager == nullptr) {
        return;
    }
    for (int i = 0; i < gWaveFilesManager->Files.Count(); ++i) {
        const TWaveFileObject* document = gWaveFilesManager->Files.GetItem(i);
        QAction* item = Wave1->addAction(MenuCaption(fs::path(document->Filename).filename().string()));
        item->setData(i);
        // The item keeps the position instead of a pointer, which would dangle once the document
        // is freed. The list may have become shorter by the time of the click, so the position is
        // tested again.
        ConnectCommand(item, this, [this, i] {
            if (gWaveFilesManager != nullptr && i < gWaveFilesManager->Files.Count()) {
                ActivateDocument(*gWaveFilesManager->Files.GetItem(i));
            }
        });
    }
}

void TAAForm_WaveEditorMainForm::UpdateEnabling() {
    TWaveFileObject* document = ActiveDocument();
    const bool any = document != nullptr;
    for (QMenu* menu : {Window1, Wave1, miQuorl1, Edit1, Amplify1, Loop1, miFX}) {
        menu->menuAction()->setEnabled(any);
    }
    for (QAction* item : {Save1, SaveAs2, SaveAs1, Close1, CloseAll1}) {
        item->setEnabled(any);
    }
    // The test of any comes first in both lines, so document is not read when it is null.
    const bool setup = any && document->CanEdit();
    SoundEngineSetup2->menuAction()->setEnabled(setup);
    // Exit is blocked only while the active document plays or records; without a document it is
    // open.
    Exit1->setEnabled(!any || !(document->Playing || document->Recording));
    // The engine state is read only when the setup menu can be used.
    if (setup) {
        SoundEngineSetup2->Refresh(TSetupMenu::ReadState(ConnectedEngineClient()));
    }
}

void TAAForm_WaveEditorMainForm::RequestCloseDocument(TWaveFileObject& document) {
    CloseDocument(document, false);
}

// True means that the document is gone. With now false the answer is false even though a close
// request was posted.
bool TAAForm_WaveEditorMainForm::CloseActiveDocument(bool now) {
    TWaveFileObject* document = ActiveDocument();
    if (!now) {
        if (document != nullptr) {
            CloseDocument(*document, false);
        }
        return false;
    }
    return document != nullptr && CloseDocument(*document, true);
}

// With now false the close is only posted, so a caller that runs inside the document's own window
// code can return before the document is deleted.
bool TAAForm_WaveEditorMainForm::CloseDocument(TWaveFileObject& document, bool now) {
    if (!now) {
        // HandlePostback takes the entry out again, so of two requests for one document the first
        // is served and the second finds nothing.
        fCloseRequests.insert(&document);
        PostbackCall(kCloseDocumentRequest, &document, PostbackHandler(), 0, 0);
        return false;
    }
    // The list test comes first, so a document that is already going raises no save question.
    if (!IsListed(&document) || !AskToSave(document)) {
        return false;
    }
    FreeDocument(document);
    return true;
}

// True lets the close go on; Cancel or a failed save keeps the document open.
bool TAAForm_WaveEditorMainForm::AskToSave(TWaveFileObject& document) {
    if (!document.Modified) {
        return true;
    }
    switch (AskYesNoCancel("Save changes to " + document.Filename + " ?")) {
    case TYesNoCancel::Cancel:
        return false;
    case TYesNoCancel::Yes:
        document.BeginUpdate();
        // A failed save ends the update, because the document stays in use. After a good save the
        // update is left open, as both callers go on to free the document.
        if (!document.SaveAudio(false)) {
            document.EndUpdate(false);
            return false;
        }
        return true;
    case TYesNoCancel::No:
        document.DeleteGraphicCache();
        return true;
    }
    return false;
}

// The reference is dead after the delete, so callers must not touch the document again. The menus
// are rebuilt at once because they still describe it.
void TAAForm_WaveEditorMainForm::FreeDocument(TWaveFileObject& document) {
    delete &document;
    RefreshMenus();
}

// The window is still inside its close query: it leaves the list now, and the document, and with
// it the window, goes later, after the query has returned.
bool TAAForm_WaveEditorMainForm::QueryCloseDocument(TWaveFileObject& document) {
    if (!IsListed(&document) || !AskToSave(document)) {
        return false;
    }
    fCloseRequests.insert(&document);
    // The extra value tells HandlePostback that the save question has been answered, so the user
    // is not asked a second time.
    PostbackCall(kCloseDocumentRequest, &document, PostbackHandler(), 0, kQuestionAnswered);
    TAForm_WaveEditorMDI* window = WindowOf(document);
    // The result tells the window whether it may close; without a window nothing stands in the
    // way.
    return window == nullptr || EditorWindowClosing(*window);
}

// The request names the document whose window asked to close; a document that went meanwhile
// left the requests when its window went, so a new document at the same address is not closed.
void TAAForm_WaveEditorMainForm::HandlePostback(const TPostbackRecord& record) {
    auto* document = static_cast<TWaveFileObject*>(record.Pointer);
    // The order of these tests matters: the pointer may be stale, and erase only compares
    // addresses, while IsListed reads the document. Only a pointer still found among the requests
    // goes on to IsListed.
    if (record.RequestCode != kCloseDocumentRequest || fCloseRequests.erase(document) == 0 ||
        !IsListed(document)) {
        return;
    }
    if (record.Extra == kQuestionAnswered) {
        FreeDocument(*document);
    } else {
        // The user has not been asked yet on this path, so the full close with its save question
        // runs.
        CloseDocument(*document, true);
    }
}

// A name that is no file the program can open (missing, a folder, a device) is told by the
// document's open, as every other refusal.
bool TAAForm_WaveEditorMainForm::OpenFile(const std::string& fileName) {
    // Stays false for a file that is already open and only gets activated, so callers can tell
    // newly opened files from the others.
    bool opened = false;
    if (TWaveFileObject* open =
            gWaveFilesManager != nullptr ? gWaveFilesManager->FindFile(fileName) : nullptr) {
        ActivateDocument(*open);
    } else {
        auto* document = new TWaveFileObject();
        if (document->OpenFile(fileName)) {
            // A file just loaded counts as unchanged, so closing it straight away raises no save
            // question.
            document->SetModified(false);
            document->ShowEditorWindow(*this);
            opened = true;
        } else {
            // The document was made only for this file; when the open fails nobody else will free
            // it.
            delete document;
        }
    }
    RefreshMenus();
    return opened;
}

bool TAAForm_WaveEditorMainForm::OpenFilesDialog() {
    TXOpenDialog dialog(this);
    dialog.setWindowTitle("Open File/s");
    dialog.setDefaultSuffix("wav");
    dialog.setNameFilter(QtFileFilter(gAudioFileFilter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDirectory(QString::fromStdString(IniReadString("PATHS", "WAVE", gAppDir)));
    // Emptied before the dialog runs, so after a cancel Open1Click finds no names left from the
    // last time to add to the history.
    OpenedFiles.clear();
    if (!dialog.Execute()) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    // Each file is opened on its own: one that fails or is already open is left out of OpenedFiles
    // and the rest still follow.
    for (const QString& file : chosen) {
        if (OpenFile(file.toStdString())) {
            OpenedFiles << file;
        }
    }
    if (!OpenedFiles.isEmpty()) {
        // The folder is taken from the first chosen file, even if that one did not open:
        // "/music/a.wav" stores "/music/", where the next dialog starts.
        IniWriteString("PATHS", "WAVE", fs::path(chosen.first().toStdString()).parent_path().string() + "/");
    }
    return !OpenedFiles.isEmpty();
}

void TAAForm_WaveEditorMainForm::New1Click() {
    auto* document = new TWaveFileObject();
    // A false result means there is no document to show, so the object is freed and the menus stay
    // as they are.
    if (!document->NewFile()) {
        delete document;
        return;
    }
    document->ShowEditorWindow(*this);
    RefreshMenus();
}

void TAAForm_WaveEditorMainForm::New2Click() {
    if (gWaveOptions == nullptr) {
        return;
    }
    // The dialog works on a copy, so the options keep their format when the user cancels.
    WAVEFORMATEX format = gWaveOptions->NewFormat;
    if (ShowGetFormatDialog(format, 0)) {
        // Stored before New1Click, so that the new document is made with the chosen format already
        // in the options.
        gWaveOptions->NewFormat = format;
        New1Click();
    }
}

void TAAForm_WaveEditorMainForm::Open1Click() {
    // Keeps the frame's commands out of reach while the files are chosen and opened.
    setEnabled(false);
    OpenFilesDialog();
    if (gAudioFilesHistory) {
        for (const QString& file : OpenedFiles) {
            gAudioFilesHistory->Add(file.toStdString());
        }
    }
    setEnabled(true);
    // Runs after the history has grown, so the Reopen menu shows the new entries.
    RefreshMenus();
}

void TAAForm_WaveEditorMainForm::Save1Click() {
    if (TWaveFileObject* document = ActiveDocument(); document != nullptr && document->SaveAudio(false)) {
        RefreshMenus();
    }
    RefreshMenus();
}

void TAAForm_WaveEditorMainForm::SaveAs2Click() {
    if (TWaveFileObject* document = ActiveDocument()) {
        document->SaveAs();
    }
    RefreshMenus();
}

void TAAForm_WaveEditorMainForm::SaveAs1Click() {
    if (TWaveFileObject* document = ActiveDocument()) {
        // Export differs from Save only in the flag passed to SaveAudio.
        document->SaveAudio(true);
    }
    RefreshMenus();
}

void TAAForm_WaveEditorMainForm::Close1Click() {
    CloseActiveDocument(true);
}

// Every editor window of the list is asked in turn, the active one first, then the most recent
// one left, until the user cancels: the list, not the active window, says what is left.
void TAAForm_WaveEditorMainForm::CloseAll1Click() {
    // The next document is looked up afresh in each round, because closing one deletes it and
    // changes which window is active.
    while (TWaveFileObject* document = NextToClose()) {
        // False covers a cancel and a failed save alike; either ends the whole run and leaves the
        // remaining documents open.
        if (!CloseDocument(*document, true)) {
            return;
        }
        // Lets pending window events run, so that a newly activated window is known before the
        // next lookup.
        QApplication::processEvents();
    }
}

TWaveFileObject* TAAForm_WaveEditorMainForm::NextToClose() const {
    if (TWaveFileObject* active = ActiveDocument()) {
        return active;
    }
    const std::vector<QWidget*> windows = fEditorWindows.Windows();
    // Walked from the end, where the most recent windows stand.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const auto* window = qobject_cast<const TAForm_WaveEditorMDI*>(*it);
        // Windows whose document is already going are passed over; otherwise CloseDocument would
        // refuse them and end the loop early.
        if (window != nullptr && IsListed(window->Document())) {
            return window->Document();
        }
    }
    return nullptr;
}

void TAAForm_WaveEditorMainForm::closeEvent(QCloseEvent* event) {
    // Asked before anything is changed, so a refusal leaves the frame and every document as they
    // were.
    if (gWaveFilesManager != nullptr && !gWaveFilesManager->CanCloseAll()) {
        event->ignore();
        return;
    }
    event->accept();
    // No window is brought to the front as the others go.
    fEditorWindows.SetActive(nullptr);
    if (gWaveFilesManager != nullptr) {
        // Comes after the acceptance, since emptying the list cannot be taken back.
        gWaveFilesManager->Files.Clear();
    }
    // Called last, when the file list is already empty; it may be unset.
    if (OnClosed) {
        OnClosed();
    }
}
