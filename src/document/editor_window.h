#pragma once

#include <memory>

class TWaveFileObject;

// A document's editor window as the headless document sees it. The window layer makes it through
// the window's parent; from then on the document owns it and frees it when the document goes. A
// window that is destroyed first (its frame went) calls DetachEditorWindow, so the document never
// frees it twice.
class TEditorWindow {
public:
    virtual ~TEditorWindow() = default;
    // Shows the window.
    virtual void ShowWindow() = 0;
    // Restores the window when minimised, then shows it in front.
    virtual void ActivateWindow() = 0;
    // Caption, transport buttons and menus follow the document again.
    virtual void RefreshAll() = 0;
};

// Where editor windows live: the main frame.
class TEditorWindowParent {
public:
    virtual ~TEditorWindowParent() = default;
    // A new editor window of the document, set up and not yet shown.
    virtual std::unique_ptr<TEditorWindow> CreateEditorWindow(TWaveFileObject& document) = 0;
    // An editor window asks to close: the parent closes the document later (asking to save it
    // first), which frees the window. The window itself never closes.
    virtual void RequestCloseDocument(TWaveFileObject& document) = 0;
    // A top-level editor window's close query: the save question is asked now. True when the
    // document may go (saved, or the changes declined); the parent then frees it later, which
    // frees the window. False keeps both.
    virtual bool QueryCloseDocument(TWaveFileObject& document) = 0;
};
