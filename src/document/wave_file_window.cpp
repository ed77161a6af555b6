/*
 * Builds the document's editor window on the first show request and reuses it afterwards; activate
 * and refresh requests do nothing until it exists.
 */
#include "document/wave_file_object.h"

#include <string>

void TWaveFileObject::ShowEditorWindow(TEditorWindowParent& parent) {
    if (EditorWindow == nullptr) {
        // A null result from the factory leaves the pointer empty, so the next show request tries
        // again.
        EditorWindow = parent.CreateEditorWindow(*this).release();
    }
    if (EditorWindow != nullptr) {
        EditorWindow->ShowWindow();
    }
}

void TWaveFileObject::ActivateEditorWindow() {
    if (EditorWindow != nullptr) {
        EditorWindow->ActivateWindow();
    }
}

void TWaveFileObject::RefreshEditorWindow() {
    if (EditorWindow != nullptr && !Destroying) {
        EditorWindow->RefreshAll();
    }
}

std::string TWaveFileObject::GetEditModeCaption() const {
    if (Info->DirectEdit) {
        return Filename + " ( Destructive Edit )";
    }
    const WAVEFORMATEX& format = Info->WorkFormat;
    return Filename + " ( Offline Edit " + std::to_string(format.wBitsPerSample) + "bit " +
           (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT ? " float )" : " int )");
}
