#pragma once

#include <QFileDialog>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QMenu;
class QPushButton;
class QVBoxLayout;
class TMediaPreviewPlayer;

// The program's file dialogs: Qt's own file dialog with a column on its right whose buttons pop
// up the recently used folders and the favourite folders, kept as text files in gWindowsDir. The
// folder of the file last selected is remembered when the dialog closes, also after Cancel.
class TOpenXDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TOpenXDialog(QWidget* owner = nullptr);
    ~TOpenXDialog() override;

    // True when the user chose a file.
    bool Execute();

    // Why the name about to be taken does not fit, or empty: the dialog says why and stays open.
    std::function<std::string(const std::string& fileName)> CheckName;

    void RecentFolderBtnClick();
    void FavFolderBtnClick();
    void FolderMenuClick(QAction* item);
    void FavouriteMenuClick(QAction* item);

    std::string RecentFoldersFile;
    std::string FavFoldersFile;
    std::string LastSelected;
    QMenu* PopupMenu;
    QFrame* XMainPanel;
    QFrame* XCmdPanel;
    QPushButton* RecentFolderBtn;
    QPushButton* FavFolderBtn;

protected:
    // Each time the user selects another entry.
    virtual void SelectionChanged(const QString& path);
    void accept() override;
    void done(int result) override;
    QVBoxLayout* PanelLayout() const { return panelLayout_; }

private:
    QVBoxLayout* panelLayout_;
};

// The same as a save dialog.
class TSaveXDialog : public TOpenXDialog {
    Q_OBJECT
public:
    explicit TSaveXDialog(QWidget* owner = nullptr);
};

// Adds a preview of the selected audio file: PLAY from the start, STOP, and Auto Play (kept in
// the global settings ini) that plays each file as it is selected. The second build has no
// preview: its media dialogs are the plain ones.
class TOpenMediaDialog : public TOpenXDialog {
    Q_OBJECT
public:
    explicit TOpenMediaDialog(QWidget* owner = nullptr);
    ~TOpenMediaDialog() override;

    void PlayButtonClick();
    void StopButtonClick();
    void AutoPlayClick();

    QFrame* PaintPanel;
    QPushButton* PlayButton;
    QPushButton* StopButton;
    QCheckBox* Autplay;
    std::unique_ptr<TMediaPreviewPlayer> Player;

protected:
    void SelectionChanged(const QString& path) override;
    void done(int result) override;
};

class TSaveMediaDialog : public TOpenMediaDialog {
    Q_OBJECT
public:
    explicit TSaveMediaDialog(QWidget* owner = nullptr);
};

// The plain open dialog of File, Open: no side column.
class TXOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TXOpenDialog(QWidget* owner = nullptr);
    bool Execute();
};

// Whether the media dialogs offer a preview (the first build) or not (the second).
void SetMediaPreviewEnabled(bool enabled);
bool MediaPreviewEnabled();

// The documents' save-as dialog becomes the media save dialog (the plain one without preview in
// the second build).
void InstallMediaSaveDialog(QWidget* parent);

// The program's open and save file dialogs (base/file_dialogs.h: the plug-ins' preset, bank and
// controller-map files) become TOpenXDialog and TSaveXDialog.
void InstallFileDialogs(QWidget* parent);
