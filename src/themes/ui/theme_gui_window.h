#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "themes/theme_gui_body.h"
#include "themes/ui/theme_host_widget.h"

// A stand-alone window with a themed body of its own, on which its owner builds controls from
// explicit descriptions (the generic panel of a plug-in without an editor). The owner sets the
// five events before building; every control built gets them. The body fills the window.
class TSPThemeGUIWindow : public TThemeHostWidget {
public:
    explicit TSPThemeGUIWindow(QWidget* Parent = nullptr);
    // Detaches and frees the body with its controls.
    ~TSPThemeGUIWindow() override;

    // Shows the body in this window.
    void Attach();
    // Makes the control of Kind (the parameter control kinds, without the choice list window of
    // kind 27) on Parent (the body when none) and answers it; none for kind -1 or an unknown
    // kind. Caption is not used: captions come from OnGetCaption.
    TSPThemeGUIControl* BuildControls(std::int32_t Kind, TSPThemeGUIControl* Parent, float Step,
                                      float Maximum, float Minimum, const std::string& Caption,
                                      std::int32_t StyleBits, std::int32_t StyleIndex, std::int32_t Top,
                                      std::int32_t Left, std::int32_t Index);
    TSPThemeGUIControl* FindControl(std::int32_t Index);

    const std::unique_ptr<TSPThemeGUIBody> Body;
    TGUITextEvent OnGetCaption;
    TGUIValueEvent OnGetValue;
    TGUIValueEvent OnValueChange;
    TGUIChoicesEvent OnGetChoices;
    TGUIValueTextEvent OnGetValueText;

protected:
    void resizeEvent(QResizeEvent* Event) override;
};
