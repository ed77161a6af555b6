#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "document/editor_window.h"
#include "engine/postback.h"
#include "shims/ui/editor_window_list.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class TAForm_WaveEditorMDI;
class TMasterToolbar;
class TSetupMenu;
class TWaveFileObject;

// Close request of an editor window, queued to the frame: the record names the document.
inline constexpr int kCloseDocumentRequest = 10001;

// The program's main window: the menus, the master tool bar and the status line around the
// editor windows of the open documents. Most menus belong to the active document and are rebuilt
// from it whenever something changes. Both builds keep their editor windows in the frame's own
// list, which knows the active one; the first build's windows sit in an MDI area as well, the
// second build's are top-level windows.
class TAAForm_WaveEditorMainForm : public QMainWindow, public TEditorWindowParent {
    Q_OBJECT
public:
    explicit TAAForm_WaveEditorMainForm(bool mdi = true);
    ~TAAForm_WaveEditorMainForm() override;

    // Recent files, menus, master volume and tool bar; once, after creation.
    void Startup();
    void RefreshMenus();
    TWaveFileObject* ActiveDocument() const;
    // Now false queues the close (an editor window's request) and answers false.
    bool CloseActiveDocument(bool now);
    bool CloseDocument(TWaveFileObject& document, bool now);
    // True when a new document was made; a file already open comes to the front.
    bool OpenFile(const std::string& fileName);
    bool OpenFilesDialog();
    void ActivateDocument(TWaveFileObject& document);

    std::unique_ptr<TEditorWindow> CreateEditorWindow(TWaveFileObject& document) override;
    void RequestCloseDocument(TWaveFileObject& document) override;
    bool QueryCloseDocument(TWaveFileObject& document) override;

    // The frame's editor windows. A new window is registered as it is made and becomes the active
    // one; activating a window makes it the active one and refreshes the frame; a window leaves
    // the list in its close query (EditorWindowClosing, always true), or when it is destroyed.
    // When the active window leaves, the one used last of those left becomes the active one.
    void RegisterEditorWindow(TAForm_WaveEditorMDI& window);
    void UnregisterEditorWindow(const QWidget* window);
    bool EditorWindowClosing(TAForm_WaveEditorMDI& window);
    TAForm_WaveEditorMDI* GetActiveEditorWindow() const;
    void SetActiveEditorWindow(TAForm_WaveEditorMDI* window);
    // Editor windows are not reached by index: none for every index.
    QWidget* GetMDIChildren(int index) const;
    // The number of listed editor windows.
    int MDIChildCount() const { return fEditorWindows.Count(); }
    // The frame's title bar, menu bar and, while it shows, master tool bar, in screen coordinates;
    // empty while the frame is hidden. Plug-in windows open clear of it, and the second build
    // cascades its editor windows below it.
    QRect MenuAndToolbarArea() const;
    // What the window manager draws around the frame, and so around the program's other windows;
    // none before it has framed it.
    QMargins WindowFrameMargins() const;

    void New1Click();
    void New2Click();
    void Open1Click();
    void Save1Click();
    void SaveAs2Click();
    void SaveAs1Click();
    void Close1Click();
    void CloseAll1Click();
    void Tile1Click();
    void Cascade1Click();
    void MinimizeAll1Click();
    void ArrangeAll1Click();

    // The close handler's last step: the start-up window closes and shuts the program down.
    std::function<void()> OnClosed;

    // The files the last Open command opened, in the dialog's order.
    QStringList OpenedFiles;
    QMdiArea* MdiArea = nullptr;
    TMasterToolbar* pnlToolbar;
    QLabel* pnlStatus;
    QMenu* File1;
    QAction* New1;
    QAction* New2;
    QAction* Open1;
    QAction* Save1;
    QAction* SaveAs2;
    QAction* SaveAs1;
    QMenu* miReopen1;
    QAction* Close1;
    QAction* CloseAll1;
    QAction* Exit1;
    QMenu* Edit1;
    QMenu* Amplify1;
    QMenu* miFX;
    QMenu* Loop1;
    QMenu* miQuorl1;
    TSetupMenu* SoundEngineSetup2;
    QMenu* View1;
    QAction* MasterToolbar1;
    QMenu* Wave1;
    QMenu* Window1;
    QAction* Tile1;
    QAction* Cascade1;
    QAction* MinimizeAll1;
    QAction* ArrangeAll1;
    QMenu* Help1;
    QAction* Contents1;
    QAction* About1;

    static constexpr int kHelpContext = 1284;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    QMenu* DocumentMenu(const char* title, const char* name, const char* placeholder);
    void RebuildDocumentMenu(QMenu* menu, const std::function<void(QMenu&, TWaveFileObject&)>& build);
    void RebuildWaveMenu();
    void UpdateEnabling();
    // The save question of a modified document: false keeps it (Cancel, or the save failed).
    bool AskToSave(TWaveFileObject& document);
    // Frees the document, which frees its editor window.
    void FreeDocument(TWaveFileObject& document);
    void HandlePostback(const TPostbackRecord& record);
    TPostbackMethod PostbackHandler() {
        return PostbackMethod<TAAForm_WaveEditorMainForm, &TAAForm_WaveEditorMainForm::HandlePostback>(this);
    }
    bool IsListed(const TWaveFileObject* document) const;
    // The document Close All asks next: the active one, else that of the most recent window left.
    TWaveFileObject* NextToClose() const;
    // The first build's area makes the frame's active editor window its active one, when it is not.
    void ShowActiveEditorActiveInArea();
    // A listed editor window that was activated becomes the active one.
    void WindowActivated(QWidget* window);
    // The listed editor window of the document, or none.
    TAForm_WaveEditorMDI* WindowOf(const TWaveFileObject& document) const;
    void WindowGone(const QWidget* window, TWaveFileObject& document);
    // Moves the new window to where it covers no other editor window's place, inside the area in
    // reach.
    void PlaceApart(TAForm_WaveEditorMDI& window);
    // Where the editor windows can be reached: the MDI area's viewport (empty while the frame is
    // hidden), or the second build's screen's available area.
    QRect EditorWindowArea() const;
    // The keyboard goes back to the active editor window once a window of the program has closed
    // (a file dialog, a question, the progress window), when the program would otherwise be left
    // without it: no window of the program active, a closed one active, or the editor window's
    // own window active with the keyboard elsewhere. The editor window's window is made the
    // active one only when the program had the keyboard (the window that closed was the active
    // one): another program the user went to keeps it. A window that is still open and active
    // keeps it, and nothing happens while a modal dialog, a menu or the progress window is up.
    void GiveKeyboardToActiveEditor(bool activate);
    // The same once the events of the window that closed are through: the window system's answer
    // to an activation asked for before the window closed can come after it.
    void GiveKeyboardLater(bool activate);
    // Qt can be left believing that no window of the program has the keyboard while the window
    // system gave it to one: its notice of that came while a closed window still held Qt's
    // keyboard, or was of a kind Qt passes over. A moment after Qt lost its keyboard window, the
    // program's window that the window system gave the keyboard to is made Qt's active window;
    // the keyboard is never taken from another program.
    void FollowWindowSystemKeyboardLater();
    void FollowWindowSystemKeyboard();
    void SaveWindowPosition();
    // Where the second build's cascade starts: just below the frame's menu and tool bar.
    QPoint CascadeOrigin() const;

    bool fMdi;
    // Where the editor windows go: the MDI area, or the part of the frame that the second
    // build's top-level windows open over.
    QWidget* fWindowArea;
    bool fShown = false;
    bool fDestroying = false;
    bool fKeyboardQueued = false;
    bool fActivateQueued = false;
    QTimer* fKeyboardFollow = nullptr;
    TEditorWindowList fEditorWindows;
    // Documents whose window asked to close and that are still there.
    std::set<TWaveFileObject*> fCloseRequests;
};

// The product caption of the frame without an active document.
inline constexpr char kFrameCaption[] = "Sonwick - Audio File Editor";
