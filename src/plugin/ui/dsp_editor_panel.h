#pragma once

#include "themes/ui/theme_host_widget.h"

class TDSPPLuginX;

// The surface of a built-in plug-in's window that shows the plug-in's themed body, at the
// editor's size, and hands it the mouse. The body stays the plug-in's; it is detached when the
// panel goes.
class TDSPEditorPanel : public TThemeHostWidget {
public:
    explicit TDSPEditorPanel(QWidget* Parent = nullptr);

    void Bind(TDSPPLuginX& Plugin);
    TDSPPLuginX* Plugin() const { return FPlugin; }

private:
    TDSPPLuginX* FPlugin = nullptr;
};
