#pragma once

#include "controls/ui/quick_form.h"

#include <string>

class TQuickButtonX;
class TQuickMemo;

// How a plug-in's editor is played, with a button that opens the plug-in's web page in the
// user's browser.
class TModalForm_QuickHelp : public TQuickForm {
    Q_OBJECT
public:
    explicit TModalForm_QuickHelp(std::string Address, QWidget* Parent = nullptr);

    // The page the button opens.
    const std::string& Address() const { return address_; }

    TQuickButtonX* btnInternet;
    TQuickMemo* Memo;

private:
    void btnInternetClick();
    std::string address_;
};

// The page of a plug-in that names none of its own.
extern const char kDefaultPluginWebPage[];
