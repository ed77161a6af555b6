/*
 * Shows what the chosen JACK server offers and stores the pair of playback ports to use. The
 * constructor only builds empty controls, so Prepare must run before the dialog is shown; it lists
 * the servers and calls UpdateForm, which fills the form through ShowServer or ShowNoServer
 * depending on whether the driver has an open client. Choosing another server or pressing the
 * setup button ends in UpdateForm again, so the form follows the driver's present state. The
 * output pair, by contrast, waits in the list until OK, when Store hands it to the driver with the
 * engine suspended, if there is one.
 */
#include "engine/ui/jack_setup_dialog.h"

#include "base/message_boxes.h"
#include "engine/asio_driver.h"
#include "engine/sound_engine.h"
#include "engine/ui/jack_setup_values.h"
#include "engine/ui/setup_dialog_parts.h"

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"

#include <algorithm>
#include <exception>

namespace {

void FillLines(TQuickListBox& list, const std::vector<std::string>& lines) {
    // Emptied first, because UpdateForm may run many times during one dialog and lines would
    // otherwise pile up.
    list.clear();
    for (const std::string& line : lines)
        list.addItem(QString::fromStdString(line));
}

// The ports' names without the server's client name ("playback_1").
std::vector<std::string> ShortNames(const std::vector<std::string>& ports) {
    std::vector<std::string> names;
    names.reserve(ports.size());
    for (const std::string& port : ports)
        names.push_back(JackClient::ShortName(port));
    return names;
}

} // namespace

TAForm_ASIOSetup::TAForm_ASIOSetup(TSPASIODriver& driver, QWidget* parent)
    : TQuickForm(parent), fDriver(driver) {
    setObjectName("AForm_ASIOSetup");
    setWindowTitle("JACK Setup");
    setFixedSize(600, 352);

    ComboBoxASIOdrivers = MakeSetupCombo(this, {}, "ComboBoxASIOdrivers", {12, 12, 350, 24});
    ButtonSetup = MakeSetupButton(this, "Driver Setup...", "ButtonSetup", {372, 11, 110, 25});

    gbDriverInfo = MakeSetupGroup(this, "   JACK Driver Information   ", "gbDriverInfo", {12, 46, 470, 122});
    lblName = MakeSetupLabel(gbDriverInfo, "name :", "lblName", {12, 22, 446, 18});
    lblVersion = MakeSetupLabel(gbDriverInfo, "version : ", "lblVersion", {12, 40, 446, 18});
    lblInputChannels =
        MakeSetupLabel(gbDriverInfo, "input channels : ", "lblInputChannels", {12, 58, 446, 18});
    lblOutputChannels =
        MakeSetupLabel(gbDriverInfo, "output channels : ", "lblOutputChannels", {12, 76, 446, 18});
    lblOutputLatency =
        MakeSetupLabel(gbDriverInfo, "Actual Output Latency : ", "lblOutputLatency", {12, 94, 446, 18});

    MakeSetupLabel(this, "Sample Rates", "lblRates", {12, 176, 90, 18});
    ListBoxRates = MakeSetupList(this, "ListBoxRates", {12, 194, 90, 96});
    ListBoxRates->setToolTip(
        "The JACK server runs at one sample rate. To change it, use the JACK server's own "
        "settings tool.");
    MakeSetupLabel(this, "Inputs", "lblInputs", {112, 176, 180, 18});
    ListBoxInp = MakeSetupList(this, "ListBoxInp", {112, 194, 180, 96});
    MakeSetupLabel(this, "Outputs", "lblOutputs", {302, 176, 180, 18});
    ListBoxOutp = MakeSetupList(this, "ListBoxOutp", {302, 194, 180, 96});

    gbBuffers = MakeSetupGroup(this, "Buffer Sizes :", "gbBuffers", {494, 120, 96, 100});
    lbBuffers = MakeSetupList(gbBuffers, "lbBuffers", {6, 20, 84, 74});
    gbBuffers->hide();

    lblTip = MakeSetupLabel(this,
                            "Tip : if the JACK server crashes or freezes, start it again on the ALSA backend "
                            "(jackd -d alsa) or choose the ALSA driver.",
                            "lblTip", {12, 300, 470, 40});
    lblTip->setWordWrap(true);

    const TSetupButtons buttons = MakeSetupButtons(
        this, {500, 12}, {"ButtonOK", "ButtonCancel", "ButtonHelp"}, [this] { ButtonOKClick(); },
        kHelpContext);
    ButtonOK = buttons.Ok;
    ButtonCancel = buttons.Cancel;
    ButtonHelp = buttons.Help;
    ButtonOK->SetCaption("Ok");
    ButtonCancel->SetCaption("Cancel");
    ButtonHelp->SetCaption("Help");

    // Qt sends activated only when the user picks an entry, not when code sets the index. Prepare
    // can therefore select the stored server without resetting the driver.
    connect(ComboBoxASIOdrivers, &QComboBox::activated, this,
            [this](int index) { ComboBoxASIOdriversChange(index); });
    ButtonSetup->OnClick = [this](QWidget*) { ButtonSetupClick(); };
}

void TAForm_ASIOSetup::Prepare() {
    ComboBoxASIOdrivers->clear();
    for (const std::string& name : fDriver.DriverNames)
        ComboBoxASIOdrivers->addItem(QString::fromStdString(name));
    // A stored index beyond the list, for instance 2 when two servers are listed, selects nothing
    // instead of a wrong entry.
    ComboBoxASIOdrivers->setCurrentIndex(
        fDriver.DriverIndex < ComboBoxASIOdrivers->count() ? fDriver.DriverIndex : -1);
    UpdateForm();
}

void TAForm_ASIOSetup::UpdateForm() {
    // These two lists are cleared here for both branches, since ShowNoServer does not touch them
    // and would leave the old server's rates and sizes on show.
    ListBoxRates->clear();
    lbBuffers->clear();
    // Asking the server can throw. The error is reported here, so the dialog stays open and the
    // user can still choose another server or cancel.
    try {
        if (fDriver.ClientOpen())
            ShowServer();
        else
            ShowNoServer();
    } catch (const std::exception&) {
        ShowError("Exception 1 in TAForm_ASIOSetup.UpdateForm");
    }
}

void TAForm_ASIOSetup::ShowServer() {
    const JackClient& client = fDriver.Client();
    // The flag selects the direction: false gives the ports to record from, true those to play on.
    const std::vector<std::string> capture = ShortNames(client.PhysicalPorts(false));
    const std::vector<std::string> playback = ShortNames(client.PhysicalPorts(true));
    const auto names = fDriver.DriverNames;
    const auto index =
        static_cast<std::size_t>(std::clamp(fDriver.DriverIndex, 0, static_cast<int32_t>(names.size()) - 1));
    lblName->setText(QString::fromStdString("name : " + (names.empty() ? std::string() : names[index])));
    lblVersion->setText(QString::fromStdString(VersionLabelText(JackVersionText())));
    lblInputChannels->setText("input channels : " + QString::number(capture.size()));
    lblOutputChannels->setText("output channels : " + QString::number(playback.size()));

    // A server runs at exactly one rate: the one it was started with.
    const auto rate = static_cast<int32_t>(client.SampleRate());
    // The probe accepts nothing but the server's own rate, so the list gets one line, or none when
    // that rate is not among the probed ones: 48000 is listed, 176400 is not.
    for (const int32_t offered : OfferedSampleRates([rate](int32_t probed) { return probed == rate; }))
        ListBoxRates->addItem(QString::number(offered));
    // Can come back empty for such an unlisted rate, hence the check before taking the first
    // match.
    const auto current = ListBoxRates->findItems(QString::number(rate), Qt::MatchExactly);
    if (!current.isEmpty())
        ListBoxRates->setCurrentItem(current.front());

    FillLines(*ListBoxInp, ChannelPairLines(capture, false));
    FillLines(*ListBoxOutp, ChannelPairLines(playback, true));
    // The pair that plays: a stored channel without a partner plays on the first pair.
    const int pair = fDriver.OutputPair() / 2;
    // When the server has fewer pairs than the stored one needs, no row is selected here, and
    // Store then leaves the stored channel alone unless the user picks a pair.
    if (pair < ListBoxOutp->count())
        ListBoxOutp->setCurrentRow(pair);

    lblOutputLatency->setText("Actual Output Latency : " + QString::number(fDriver.GetOutputLatency()) +
                              "ms");
    FillLines(*lbBuffers, BufferSizeLines(static_cast<int32_t>(client.BufferSize())));
}

void TAForm_ASIOSetup::ShowNoServer() {
    lblName->setText("name :");
    lblVersion->setText("version : ");
    lblInputChannels->setText("input channels : ");
    lblOutputChannels->setText("output channels : ");
    ListBoxInp->clear();
    ListBoxOutp->clear();
}

// Choosing a server takes effect at once, even when the dialog is cancelled afterwards.
void TAForm_ASIOSetup::ComboBoxASIOdriversChange(int index) {
    // A combo box uses -1 for no entry, which must not reach the driver as a server index.
    if (index < 0)
        return;
    // The index is set before the reset, and the form is refreshed last so that it shows the state
    // after the reset.
    fDriver.SetDriverIndex(index);
    fDriver.ResetDriver();
    UpdateForm();
}

// JACK has no control panel of a driver: the period and the rate belong to the server.
void TAForm_ASIOSetup::ButtonSetupClick() {
    ShowInfo("The JACK server's periods and sample rate are set with the JACK server's own settings tool "
             "(for example QjackCtl, or the options of jackd), not from this program. Change them there "
             "and start the server again; this dialog then shows the new values.");
    // Reads the server again after the message, so that a changed period or rate appears without
    // reopening the dialog.
    UpdateForm();
    // Brings the dialog back to the front, since the user may have been working in another window.
    raise();
    activateWindow();
}

void TAForm_ASIOSetup::ButtonOKClick() {
    if (TSPSoundEngine* engine = fDriver.Engine) {
        // The suspension lives until the end of this block, so it covers all of Store and is over
        // before the dialog closes. A driver without an engine has nothing to suspend and is
        // stored directly.
        TSPSoundEngine::TSuspension suspension(*engine);
        Store();
    } else {
        Store();
    }
    done(mrOk);
}

void TAForm_ASIOSetup::Store() {
    // Row 1 becomes channel 2, the first of its pair. With no row selected the driver keeps its
    // channel, which is the case after ShowNoServer has emptied the list.
    if (!ListBoxOutp->selectedItems().isEmpty())
        fDriver.SetOutputChannel(2 * ListBoxOutp->currentRow());
    // The engine processes at the rate the server actually runs at, whatever is selected: the list
    // only ever offers that rate, and any other rate would play too fast or too slow. Without a
    // server the rate stays the one the driver last ran at.
    fDriver.LastRate = -1;
    fDriver.UpdateFormat();
    fDriver.ResetDriver();
}
