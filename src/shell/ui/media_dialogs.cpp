/*
 * Extends Qt's file dialog with a side column for recent and favourite folders and, for media
 * files, a preview player, and installs these dialogs as handlers for requests from the rest of
 * the program. A selection change goes through the virtual SelectionChanged, which records the
 * path and in the media dialogs also opens the file in the player. On OK, accept may refuse the
 * name and keep the dialog open; closing goes through done, which updates the folder history. A
 * global flag, read at each media save request, picks the dialog with or without preview.
 */
#include "shell/ui/media_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "base/audio_files_history.h"
#include "base/file_dialogs.h"
#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "controls/ui/command_item.h"
#include "controls/ui/history_menus.h"
#include "document/document_dialogs.h"
#include "document/ui/document_dialogs_qt.h"
#include "shell/engine_client.h"
#include "shell/media_preview.h"

namespace fs = std::filesystem;

namespace {

bool gPreviewEnabled = true;

// Adds a slash only where one is missing: "/a" and "/a/" both give "/a/name". An empty gWindowsDir
// gives the bare name, relative to the working directory.
std::string WindowsDirFile(const char* name) {
    std::string folder = gWindowsDir;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder + name;
}

// The error_code overload makes a failed query count as "not a folder" instead of throwing; IsFile
// does the same for files.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// The lists live in the folder shared with the sibling products, made when first written.
void MakeListFolder(const std::string& listFile) {
    // An existing folder is no error here, and a real failure is ignored rather than thrown out of
    // the dialog code.
    std::error_code ignored;
    fs::create_directories(fs::path(listFile).parent_path(), ignored);
}

// Folder entries carry a closing slash, so that the plain string comparison in FavouriteMenuClick
// finds duplicates. An empty name stays empty and does not turn into the root folder.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

QPushButton* PanelButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // 148 pixels held the caption in the narrow system font the dialog was laid out for; the
    // wider font used here needs more, so the button grows to fit its caption.
    button->setFixedSize(std::max(148, button->sizeHint().width()), 24);
    return button;
}

// Qt's own dialog, so that the side column can sit in its layout.
void SetUpFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
}

} // namespace

TOpenXDialog::TOpenXDialog(QWidget* owner) : QFileDialog(owner) {
    setObjectName("OpenXDialog");
    // Has to come before layout() is asked for below: the grid belongs to Qt's own dialog, not to
    // a native one.
    SetUpFileDialog(*this);
    RecentFoldersFile = WindowsDirFile("FennaryRecentFolders.txt");
    FavFoldersFile = WindowsDirFile("FennaryFavFolders.txt");
    PopupMenu = new QMenu(this);

    XMainPanel = new QFrame(this);
    XMainPanel->setObjectName("XMainPanel");
    XMainPanel->setFrameShape(QFrame::NoFrame);
    panelLayout_ = new QVBoxLayout(XMainPanel);
    panelLayout_->setContentsMargins(3, 3, 3, 3);
    XCmdPanel = new QFrame(XMainPanel);
    XCmdPanel->setObjectName("XCmdPanel");
    XCmdPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* commands = new QVBoxLayout(XCmdPanel);
    commands->setContentsMargins(6, 6, 6, 6);
    commands->setSpacing(2);
    RecentFolderBtn = PanelButton("Choose Recent Folder...", "RecentFolderBtn", XCmdPanel);
    FavFolderBtn = PanelButton("Choose Favourite Folder...", "FavFolderBtn", XCmdPanel);
    commands->addWidget(RecentFolderBtn);
    commands->addWidget(FavFolderBtn);
    panelLayout_->addWidget(XCmdPanel);
    panelLayout_->addStretch();
    // Appends a column that spans all rows: a grid with columns 0 to 2 gets the panel in column 3.
    // With another kind of layout the panel is not placed in it.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->addWidget(XMainPanel, 0, grid->columnCount(), grid->rowCount(), 1);
    }

    connect(RecentFolderBtn, &QPushButton::clicked, this, &TOpenXDialog::RecentFolderBtnClick);
    connect(FavFolderBtn, &QPushButton::clicked, this, &TOpenXDialog::FavFolderBtnClick);
    // The lambda calls the virtual method when the signal comes, by which time the derived dialog
    // is complete, so the override in TOpenMediaDialog is the one that runs.
    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { SelectionChanged(path); });
}

TOpenXDialog::~TOpenXDialog() = default;

// True also guarantees a non-empty selection, so callers may take the first file without a test of
// their own.
bool TOpenXDialog::Execute() {
    return exec() == QDialog::Accepted && !selectedFiles().isEmpty();
}

void TOpenXDialog::SelectionChanged(const QString& path) {
    // Keeps at most the first 260 characters. The entry may be a folder as well as a file; done
    // sorts that out.
    LastSelected = path.left(260).toStdString();
}

void TOpenXDialog::accept() {
    if (CheckName) {
        // The name as the dialog is about to take it, default ending added.
        const QStringList names = selectedFiles();
        // Only the first name is checked. With nothing selected the reason is empty, and the case
        // is left to Qt's own accept.
        const std::string why = names.isEmpty() ? "" : CheckName(names.first().toStdString());
        if (!why.empty()) {
            ShowError(why);
            return;
        }
    }
    QFileDialog::accept();
}

// Qt's accept and reject both end here, which is why Cancel also remembers the folder. A selected
// folder or an empty LastSelected adds nothing; for "/a/b/c.wav" the entry is "/a/b/".
void TOpenXDialog::done(int result) {
    QFileDialog::done(result);
    if (IsFile(LastSelected)) {
        MakeListFolder(RecentFoldersFile);
        AddToFolderHistoryFile(WithSlash(fs::path(LastSelected).parent_path().string()), RecentFoldersFile);
    }
    QToolTip::hideText();
}

void TOpenXDialog::RecentFolderBtnClick() {
    QToolTip::hideText();
    // The menu is shared by both buttons and filled anew from the file at each click, so entries
    // from the other list must go first.
    PopupMenu->clear();
    FillFolderHistoryMenu(RecentFoldersFile, PopupMenu, PopupMenu,
                          [this](QAction* item) { FolderMenuClick(item); });
    if (PopupMenu->actions().isEmpty()) {
        ShowInfo("You have'nt opened any folders or files for this list yet. The folders will be remembered "
                 "as you "
                 "open more files.");
        return;
    }
    // popup returns at once; the choice arrives later in FolderMenuClick. The menu therefore has
    // to be a member and not a local object.
    PopupMenu->popup(RecentFolderBtn->mapToGlobal(QPoint(0, 0)));
}

void TOpenXDialog::FavFolderBtnClick() {
    QToolTip::hideText();
    PopupMenu->clear();
    // Without a favourites file the menu holds just the two commands, with no separator above
    // them.
    if (IsFile(FavFoldersFile)) {
        FillFolderHistoryMenu(FavFoldersFile, PopupMenu, PopupMenu,
                              [this](QAction* item) { FolderMenuClick(item); });
        PopupMenu->addSeparator();
    }
    // The tag kept in the action's data is what FavouriteMenuClick tells the commands apart by: 0
    // adds, 1 clears. The item is captured by value because the lambda runs after this function
    // has returned.
    const auto command = [this](const char* caption, int tag) {
        QAction* item = PopupMenu->addAction(caption);
        item->setData(tag);
        ConnectCommand(item, this, [this, item] { FavouriteMenuClick(item); });
    };
    command("Add Current Folder To Favourite Folders", 0);
    command("Clear Favourite Folders", 1);
    PopupMenu->popup(FavFolderBtn->mapToGlobal(QPoint(0, 0)));
}

// The folder is looked at again when chosen: one deleted since the menu opened is not entered.
void TOpenXDialog::FolderMenuClick(QAction* item) {
    // The path is taken from the status tip, not from the caption, so whatever fills the menu has
    // to put the full folder there.
    const std::string folder = item->statusTip().toStdString();
    if (IsFolder(folder)) {
        setDirectory(QString::fromStdString(folder));
    }
}

void TOpenXDialog::FavouriteMenuClick(QAction* item) {
    // Tag 0 adds the folder now shown in the dialog; any other tag counts as the clear command,
    // which asks first.
    if (item->data().toInt() == 0) {
        const std::string folder = WithSlash(directory().absolutePath().trimmed().toStdString());
        if (!IsFolder(folder)) {
            return;
        }
        // The list is read from the file, extended and written back in one go, so no copy is kept
        // in the dialog. A folder already listed is not added twice, though the file is still
        // written.
        TAudioFilesHistory favourites;
        favourites.Folders = true;
        if (IsFile(FavFoldersFile)) {
            favourites.LoadFromFile(FavFoldersFile);
        }
        if (std::find(favourites.Entries.begin(), favourites.Entries.end(), folder) ==
            favourites.Entries.end()) {
            favourites.Entries.push_back(folder);
        }
        MakeListFolder(FavFoldersFile);
        favourites.SaveToFile(FavFoldersFile);
    } else if (AskYesNo("Clear Favourite Folders list?")) {
        // Deleting the file is what empties the list: FavFolderBtnClick tests for the file before
        // it fills the menu. A file already gone is no error.
        std::error_code ignored;
        fs::remove(FavFoldersFile, ignored);
    }
}

TSaveXDialog::TSaveXDialog(QWidget* owner) : TOpenXDialog(owner) {
    setObjectName("SaveXDialog");
    setAcceptMode(QFileDialog::AcceptSave);
}

TOpenMediaDialog::TOpenMediaDialog(QWidget* owner)
    : TOpenXDialog(owner), Player(std::make_unique<TMediaPreviewPlayer>(ConnectedEngineClient())) {
    setObjectName("OpenMediaDialog");
    PaintPanel = new QFrame(XMainPanel);
    PaintPanel->setObjectName("PaintPanel");
    auto* preview = new QVBoxLayout(PaintPanel);
    preview->setContentsMargins(6, 6, 6, 6);
    PlayButton = PanelButton("PLAY", "PlayButton", PaintPanel);
    PlayButton->setFlat(true);
    PlayButton->setToolTip("Play Media File");
    StopButton = PanelButton("STOP", "StopButton", PaintPanel);
    StopButton->setFlat(true);
    StopButton->setToolTip("Stop");
    Autplay = new QCheckBox("Auto Play", PaintPanel);
    Autplay->setObjectName("Autplay");
    // Restoring the state here does not write it back to the ini, since AutoPlayClick hangs on
    // clicked, which setChecked does not emit.
    Autplay->setChecked(IniReadBool("OPTIONS", "OPENMEDIA_AUTOPLAY", false));
    preview->addWidget(PlayButton);
    preview->addWidget(StopButton);
    preview->addWidget(Autplay);
    preview->addStretch();
    // The base column holds the command panel at index 0 and a stretch at index 1. Inserting at 1
    // puts the preview between them, so a change to the base column has to keep this index right.
    PanelLayout()->insertWidget(1, PaintPanel, 1);
    // Both buttons stay off until SelectionChanged has opened a file.
    PlayButton->setEnabled(false);
    StopButton->setEnabled(false);

    connect(PlayButton, &QPushButton::clicked, this, &TOpenMediaDialog::PlayButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TOpenMediaDialog::StopButtonClick);
    connect(Autplay, &QCheckBox::clicked, this, &TOpenMediaDialog::AutoPlayClick);
}

// Covers a dialog destroyed without passing through done. The destructor is defined here because
// the unique_ptr needs the full player type, which the header only declares.
TOpenMediaDialog::~TOpenMediaDialog() {
    Player->Close();
}

void TOpenMediaDialog::SelectionChanged(const QString& path) {
    const std::string file = path.toStdString();
    bool opened = false;
    if (IsFile(file)) {
        // The previous file is closed before the next one is opened in the same player.
        Player->Close();
        opened = Player->Open(file);
        if (opened && Autplay->isChecked() && Player->CanPlay()) {
            Player->Play();
        }
    }
    // opened is still false for a folder, a missing path or a file the player could not open, and
    // both buttons then go off.
    PlayButton->setEnabled(opened);
    StopButton->setEnabled(opened);
    // The base method records the path for the folder history, so the override has to pass it on
    // in every case.
    TOpenXDialog::SelectionChanged(path);
}

void TOpenMediaDialog::PlayButtonClick() {
    // The button is enabled by a successful Open alone, so whether the file can play is asked
    // again at the click.
    if (Player->CanPlay()) {
        Player->Play();
    }
}

void TOpenMediaDialog::StopButtonClick() {
    Player->Stop();
}

void TOpenMediaDialog::AutoPlayClick() {
    IniWriteBool("OPTIONS", "OPENMEDIA_AUTOPLAY", Autplay->isChecked());
}

void TOpenMediaDialog::done(int result) {
    // The player is closed before exec returns, since the caller of a save dialog may then write
    // to the very file that was being previewed.
    Player->Close();
    TOpenXDialog::done(result);
}

TSaveMediaDialog::TSaveMediaDialog(QWidget* owner) : TOpenMediaDialog(owner) {
    setObjectName("SaveMediaDialog");
    setAcceptMode(QFileDialog::AcceptSave);
}

TXOpenDialog::TXOpenDialog(QWidget* owner) : QFileDialog(owner) {
    setObjectName("XOpenDialog");
    SetUpFileDialog(*this);
}

bool TXOpenDialog::Execute() {
    return exec() == QDialog::Accepted && !selectedFiles().isEmpty();
}

void SetMediaPreviewEnabled(bool enabled) {
    gPreviewEnabled = enabled;
}

bool MediaPreviewEnabled() {
    return gPreviewEnabled;
}

void InstallMediaSaveDialog(QWidget* parent) {
    // Takes out the handler now in place, so that its other members are kept: only mediaSave is
    // replaced before it is set again at the end.
    DocumentDialogHandler handler = SetDocumentDialogHandler({});
    // The handler keeps the bare parent pointer, so the parent must live as long as the handler
    // can be called.
    handler.mediaSave = [parent](const TMediaSaveRequest& request, std::string& chosen) {
        // Just one of the two owners is filled and dialog points into it; both go out of scope
        // with the request. The common base lets the set-up below serve either kind.
        std::unique_ptr<TSaveXDialog> plain;
        std::unique_ptr<TSaveMediaDialog> media;
        TOpenXDialog* dialog = nullptr;
        if (gPreviewEnabled) {
            media = std::make_unique<TSaveMediaDialog>(parent);
            dialog = media.get();
        } else {
            plain = std::make_unique<TSaveXDialog>(parent);
            dialog = plain.get();
        }
        dialog->setWindowTitle(QString::fromStdString(request.Title));
        dialog->setDirectory(QString::fromStdString(request.InitialDir));
        dialog->setNameFilter(QtFileFilter(request.Filter));
        dialog->setDefaultSuffix(QString::fromStdString(request.DefaultExt));
        // The option is the negative of the request: OverwritePrompt true leaves Qt's question on.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
        // Comes after setDirectory, because an absolute file name moves the dialog to its own
        // folder, which setDirectory would undo.
        dialog->selectFile(QString::fromStdString(request.FileName));
        dialog->CheckName = request.RefuseName;
        // On Cancel, chosen keeps the value the caller gave it.
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
            return false;
        }
        chosen = dialog->selectedFiles().first().toStdString();
        return true;
    };
    SetDocumentDialogHandler(std::move(handler));
}

namespace {

// The shared path for open and save requests: the caller picks the dialog class, and with it the
// accept mode, and this function fills in the request. It returns false without touching chosen
// when the user cancels.
bool RunFileDialog(TOpenXDialog& dialog, const FileDialogRequest& request, std::string& chosen) {
    dialog.setWindowTitle(QString::fromStdString(request.Title));
    dialog.setDirectory(QString::fromStdString(request.InitialDir));
    dialog.setNameFilter(QtFileFilter(request.Filter));
    dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
    // Otherwise the file mode stays at Qt's default, which also accepts a name that does not exist
    // yet.
    if (request.FileMustExist) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.selectFile(QString::fromStdString(request.FileName));
    if (!dialog.Execute()) {
        return false;
    }
    chosen = dialog.selectedFiles().first().toStdString();
    return true;
}

} // namespace

void InstallFileDialogs(QWidget* parent) {
    // The two handlers are told apart by position: open first, then save. Each builds its dialog
    // on the stack per request, so nothing but the list files carries over to the next one, and
    // parent must outlive both handlers.
    SetFileDialogHandler({[parent](const FileDialogRequest& request, std::string& chosen) {
                              TOpenXDialog dialog(parent);
                              return RunFileDialog(dialog, request, chosen);
                          },
                          [parent](const FileDialogRequest& request, std::string& chosen) {
                              TSaveXDialog dialog(parent);
                              return RunFileDialog(dialog, request, chosen);
                          }});
}
