/*
 * Builds a small fixed-size tool window that shows built-in help text and offers a web page in the
 * browser. The constructor lays the controls out at fixed positions, fills the memo from a
 * constant table of lines and ties the button to btnInternetClick. A click hands the stored
 * address to the desktop, and the dialog closes only when that succeeds.
 */
#include "plugin/ui/quick_help_dialog.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/message_boxes.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"

// The header's extern declaration gives this const array external linkage. Without it the const
// would make the array local to this file, and other files using the name would not link.
const char kDefaultPluginWebPage[] = "https://sonwick.org/plugins/";

namespace {

// Each entry becomes one line of the memo, which does not wrap, so the breaks chosen here are the
// ones the user sees.
const char* const kHelpLines[] = {
    "All knobs and value faders can be adjusted by selecting the control ",
    "and moving the mouse up or down. To fine tune a control, left click ",
    "to increment the value and right click to decrement the value. Other ",
    "controls like switches and popup selectors just let you pick a value ",
    "or turn a value on or off.",
    "",
    "Most parameters for things like volume and amounts use a DB log ",
    "scaled value, which means that there is a fine degree of control ",
    "between 0 and 1, and a not so fine amount for greater values. For ",
    "volumes a value of 1 indicates a level of 0 Db and a value of 0 is ",
    "-60 Db. Consult the manual for more details.",
    "",
    "Fine tune a value also by holding down SHIFT as you move the ",
    "mouse up or down.",
    "",
    "Use the EC parameter to control envelope continue level if the",
    "attack portion of notes is making to many clicks.",
    "",
    "To control how MIDI controllers are affected by program change,",
    "see the menu on the button labelled \"Menu\". Then click the",
    "\"MIDI CC Reset Mode\" item. ",
    "",
    "How MIDI controllers are used for all the presets in the current",
    "bank can be edited and controlled by clicking the \"Controllers\"",
    "menu item in the menu on the menu button.",
    "",
    "",
};

} // namespace

TModalForm_QuickHelp::TModalForm_QuickHelp(std::string Address, QWidget* Parent)
    : TQuickForm(Parent), address_(std::move(Address)) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle("Quick Help");
    setFixedSize(411, 394);
    btnInternet = new TQuickButtonX(this);
    btnInternet->SetCaption("See internet for more info and updates...");
    btnInternet->setGeometry(8, 8, 395, 25);
    auto* caption = new TQuickLabel("How to use the controls...", this);
    caption->setGeometry(8, 40, 395, 16);
    Memo = new TQuickMemo(this);
    Memo->setGeometry(8, 58, 395, 328);
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines;
    for (const char* line : kHelpLines) {
        lines << line;
    }
    Memo->setPlainText(lines.join('\n'));
    btnInternet->OnClick = [this](QWidget*) { btnInternetClick(); };
}

void TModalForm_QuickHelp::btnInternetClick() {
    // The result tells whether the request could be handed over, not whether the page loaded. On
    // failure the dialog stays open behind the message, so the help can still be read.
    if (QDesktopServices::openUrl(QUrl(QString::fromStdString(address_)))) {
        accept();
    } else {
        ShowInfo("Could not start the web browser.");
    }
}
