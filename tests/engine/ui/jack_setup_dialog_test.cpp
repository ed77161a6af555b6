// The JACK setup dialog against a real JACK server with its dummy backend.
#include "controls/ui/widget_pictures.h"
#include "engine/engine_fixture.h"
#include "support/jack_server.h"
#include "support/modal_dialog.h"

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "engine/asio_driver.h"
#include "engine/driver_setup_dialogs.h"
#include "engine/engine_settings.h"
#include "engine/postback.h"
#include "engine/ui/install_sound_setup.h"
#include "engine/ui/jack_setup_dialog.h"
#include "engine/ui/sound_setup_dialog.h"

#include <QRegularExpression>
#include <QTest>
#include <jack/jack.h>

#include <optional>

namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const TQuickListBox& list) {
    Lines lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

// Gives -1 for no selection, so an empty or deselected list can be told from one with row 0
// selected.
int SelectedRow(const TQuickListBox& list) {
    const auto selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

void ClickRow(TQuickListBox& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
}

void SilentSource(const TSPCallbackParams&) {}

// The program's dialogs installed as the program installs them, while it lives.
class InstalledSetupDialogs {
public:
    InstalledSetupDialogs() { InstallSoundSetupDialogs(); }
    ~InstalledSetupDialogs() {
        SetDriverSetupDialogs(fDialogs);
        SetSoundEngineServices(fServices);
    }
    InstalledSetupDialogs(const InstalledSetupDialogs&) = delete;
    InstalledSetupDialogs& operator=(const InstalledSetupDialogs&) = delete;

private:
    // The initializers run in declaration order before the constructor body: the services are
    // saved and the old dialogs are taken out, and only then does InstallSoundSetupDialogs put new
    // ones in. Saving after the installation would keep the new state as the old one.
    SoundEngineServices fServices = CurrentSoundEngineServices();
    DriverSetupDialogs fDialogs = SetDriverSetupDialogs({});
};

// The engine on the JACK driver of a server of the test's own.
class JackSetupDialogTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InitPostbackWindow();
    }
    void TearDown() override {
        // The window goes last, not in the reverse order of SetUp, so it still exists while the
        // base class takes the engine down.
        EngineTest::TearDown();
        DonePostbackWindow();
    }

    void StartOnJack(sw::test::JackServerOptions options) {
        // The server must be up before the driver tries to reach it. Connecting is a step of its
        // own, so a test can restart the engine while the same server runs on.
        server.emplace(options);
        ConnectJack();
    }

    void ConnectJack() {
        Connect({}, [](SoundEngineServices& services) {
            // The capture copies the previous factory before the assignment replaces it, so driver
            // types other than 2 are still made as before and the lambda does not call itself.
            services.createDriver =
                [others = services.createDriver](TSPSoundEngine& engine,
                                                 uint8_t type) -> std::unique_ptr<TCustomSPDriver> {
                if (type == 2)
                    return std::make_unique<TSPASIODriver>(&engine);
                return others(engine, type);
            };
        });
        Engine().SetDriverType(2);
    }

    // A client source, so that the engine plays.
    void Play() { Request(kAddAudioSource, reinterpret_cast<std::intptr_t>(&SilentSource), this); }

    // The reference cast throws std::bad_cast if the engine runs on another driver, so a test
    // fails at once and does not read a wrong object.
    TSPASIODriver& Jack() { return dynamic_cast<TSPASIODriver&>(*Engine().Driver()); }

    std::unique_ptr<TAForm_ASIOSetup> Open(TSPASIODriver& driver) {
        auto dialog = std::make_unique<TAForm_ASIOSetup>(driver);
        dialog->Prepare();
        dialog->show();
        return dialog;
    }

    // The physical ports that the driver's two outputs are connected to.
    Lines PlayedOn() {
        // Asks the server through a second client, so the result is the real wiring and not what
        // the driver believes. JackNoStartServer keeps the call from launching a server, and
        // JackServerName makes it use the test's server, whose name is the last argument.
        jack_status_t status{};
        jack_client_t* probe =
            jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                             &status, server->Name().c_str());
        Lines ports;
        // Without a connection the list stays empty, so the caller's comparison fails instead of
        // the null client being used.
        if (!probe)
            return ports;
        for (int i = 0; i < 2; ++i) {
            const std::string name = Jack().Client().OutputPortName(i);
            // This call also works for ports that belong to another client, unlike
            // jack_port_get_connections. It returns a null-terminated array, or null for an
            // unconnected port, and the caller frees it with jack_free.
            const char** connections =
                jack_port_get_all_connections(probe, jack_port_by_name(probe, name.c_str()));
            for (const char** port = connections; port && *port; ++port)
                ports.emplace_back(*port);
            jack_free(connections);
        }
        jack_client_close(probe);
        return ports;
    }

    static int32_t StoredOutputChannel() {
        // Read from the settings file itself, so the tests see what was really saved; -1 marks a
        // missing entry and cannot be mistaken for channel 0.
        return TIniFile(EngineSettingsFileName()).ReadInteger("ASIO", "OUTPUTCHANNEL", -1);
    }

    // As a member of the fixture the server is destroyed after TearDown has run, so it is still
    // there while the engine is taken down.
    std::optional<sw::test::JackServer> server;
};

TEST_F(JackSetupDialogTest, ShowsWhatTheServerOffers) {
    // Odd channel counts leave a last channel without a partner: the input row then shows the
    // single name, while the output row keeps the separator. One period of 256 frames at 48000 Hz
    // lasts 5.33 ms, which fits the 5 ms shown.
    StartOnJack({.Rate = 48000, .Period = 256, .CaptureChannels = 3, .PlaybackChannels = 5});
    auto dialog = Open(Jack());
    EXPECT_EQ(dialog->windowTitle(), "JACK Setup");
    EXPECT_EQ(dialog->gbDriverInfo->title(), "   JACK Driver Information   ");
    ASSERT_EQ(dialog->ComboBoxASIOdrivers->count(), 1);
    EXPECT_EQ(dialog->ComboBoxASIOdrivers->currentText().toStdString(), server->Name());
    EXPECT_EQ(dialog->lblName->text().toStdString(), "name : " + server->Name());
    EXPECT_TRUE(QRegularExpression("^version : \\$[0-9a-f]{8}$").match(dialog->lblVersion->text()).hasMatch())
        << dialog->lblVersion->text().toStdString();
    EXPECT_NE(dialog->lblVersion->text(), "version : $00000000");
    EXPECT_EQ(dialog->lblInputChannels->text(), "input channels : 3");
    EXPECT_EQ(dialog->lblOutputChannels->text(), "output channels : 5");
    EXPECT_EQ(LinesOf(*dialog->ListBoxRates), Lines{"48000"});
    EXPECT_EQ(SelectedRow(*dialog->ListBoxRates), 0);
    EXPECT_EQ(LinesOf(*dialog->ListBoxInp), (Lines{"capture_1 / capture_2", "capture_3"}));
    EXPECT_EQ(LinesOf(*dialog->ListBoxOutp),
              (Lines{"playback_1 / playback_2", "playback_3 / playback_4", "playback_5 / "}));
    EXPECT_EQ(SelectedRow(*dialog->ListBoxOutp), 0);
    EXPECT_EQ(dialog->lblOutputLatency->text(), "Actual Output Latency : 5ms");
    EXPECT_EQ(LinesOf(*dialog->lbBuffers),
              (Lines{"Minimum : 256", "Maximum : 256", "Preferred : 256", "Granularity : 0"}));
    EXPECT_FALSE(dialog->gbBuffers->isVisible());
    EXPECT_EQ(dialog->ButtonOK->Caption(), "Ok");
    EXPECT_TRUE(dialog->ButtonSetup->isVisible());
    SavePicture(*dialog, "jack_setup");
    EXPECT_TRUE(boxes->boxes.empty());
}

// The rate list holds the rate the server runs at when it is one of the probed rates; OK, with
// that rate or none selected, leaves the engine processing at the server's rate, never at a rate
// the server does not run at.
class JackSetupRateTest : public JackSetupDialogTest, public testing::WithParamInterface<int> {};

TEST_P(JackSetupRateTest, OkKeepsTheRateTheServerRunsAt) {
    const int rate = GetParam();
    StartOnJack({.Rate = rate, .Period = 256});
    for (const bool deselect : {false, true}) {
        auto dialog = Open(Jack());
        // 50000 is not among the probed rates, so the list is empty, yet OK must still keep the
        // engine at that rate.
        if (rate == 50000) {
            EXPECT_TRUE(LinesOf(*dialog->ListBoxRates).empty());
        } else {
            EXPECT_EQ(LinesOf(*dialog->ListBoxRates), Lines{std::to_string(rate)});
            EXPECT_EQ(SelectedRow(*dialog->ListBoxRates), 0);
        }
        if (deselect)
            dialog->ListBoxRates->clearSelection();
        QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
        EXPECT_EQ(dialog->result(), mrOk);
        EXPECT_EQ(Jack().Context->SampleRate, rate) << "deselected " << deselect;
        EXPECT_EQ(Jack().Format.nSamplesPerSec, static_cast<uint32_t>(rate));
        EXPECT_EQ(Jack().Format.nAvgBytesPerSec, static_cast<uint32_t>(rate) * 8) << "float stereo";
    }
    EXPECT_TRUE(boxes->boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Rates, JackSetupRateTest, testing::Values(48000, 32000, 88200, 192000, 50000));

// Through the sound setup dialog's "Driver Setup ...": the chosen pair is stored, played on and
// selected again; a pair without a partner plays, and shows, the first pair. The stored pair
// survives a restart of the engine.
TEST_F(JackSetupDialogTest, ChosenOutputPairIsStoredAndPlayedOn) {
    StartOnJack({.Rate = 48000, .Period = 256, .PlaybackChannels = 5});
    InstalledSetupDialogs installed;
    auto setup = std::make_unique<TAForm_SoundSetup>(&Engine());
    setup->Prepare();
    setup->show();
    ASSERT_EQ(setup->cbxAudioDriver->currentIndex(), 2);
    const auto choosePair = [&](int row, int shownBefore) {
        // The action is registered before the click, because the click opens the dialog modally
        // and returns only once it is closed.
        WhenModalShown<TAForm_ASIOSetup>([row, shownBefore](TAForm_ASIOSetup& jack) {
            EXPECT_EQ(SelectedRow(*jack.ListBoxOutp), shownBefore);
            ClickRow(*jack.ListBoxOutp, row);
            QTest::mouseClick(jack.ButtonOK, Qt::LeftButton);
        });
        QTest::mouseClick(setup->btnDriverSetup, Qt::LeftButton);
    };
    Play();
    ASSERT_TRUE(Jack().OutputRunning);
    EXPECT_EQ(PlayedOn(), (Lines{"system:playback_1", "system:playback_2"}));

    // A row stores its first channel, row * 2: row 1 stores 2 and row 2 stores 4. The second
    // argument is the row expected to be selected when the dialog opens.
    choosePair(1, 0);
    EXPECT_EQ(StoredOutputChannel(), 2);
    EXPECT_EQ(PlayedOn(), (Lines{"system:playback_3", "system:playback_4"}));
    // Channel 4 has no partner among five, so the driver plays on the first pair although 4 is
    // stored. The next dialog therefore opens on row 0, not on row 2.
    choosePair(2, 1);
    EXPECT_EQ(StoredOutputChannel(), 4);
    EXPECT_EQ(PlayedOn(), (Lines{"system:playback_1", "system:playback_2"}));
    choosePair(1, 0);
    EXPECT_EQ(StoredOutputChannel(), 2);

    // The dialog was given a pointer to the engine, so it goes before the engine does. The same
    // server keeps running, and the stored setting carries the pair over to the new engine.
    setup.reset();
    Disconnect();
    ConnectJack();
    Play();
    EXPECT_EQ(Jack().OutputChannel, 2);
    EXPECT_EQ(PlayedOn(), (Lines{"system:playback_3", "system:playback_4"}));
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(JackSetupDialogTest, DriverSetupTellsThatTheServerSetsPeriodsAndRates) {
    StartOnJack({.Rate = 44100, .Period = 512});
    auto dialog = Open(Jack());
    QTest::mouseClick(dialog->ButtonSetup, Qt::LeftButton);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0],
              "info: The JACK server's periods and sample rate are set with the JACK server's own settings "
              "tool (for example QjackCtl, or the options of jackd), not from this program. Change them "
              "there and start the server again; this dialog then shows the new values.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(LinesOf(*dialog->ListBoxRates), Lines{"44100"});
    EXPECT_EQ(LinesOf(*dialog->lbBuffers).at(2), "Preferred : 512");
}

// Choosing the server opens it at once: a driver that had not reached it shows what it offers.
TEST_F(JackSetupDialogTest, ChoosingTheServerOpensItAtOnce) {
    server.emplace(sw::test::JackServerOptions{});
    TSPASIODriver driver(nullptr);
    auto dialog = Open(driver);
    EXPECT_EQ(dialog->lblName->text(), "name :");
    EXPECT_TRUE(LinesOf(*dialog->ListBoxOutp).empty());
    // Qt emits activated when the user picks an entry, even the current one, so this stands for
    // choosing the entry that is already shown.
    emit dialog->ComboBoxASIOdrivers->activated(0);
    EXPECT_TRUE(driver.ClientOpen());
    EXPECT_EQ(dialog->lblName->text().toStdString(), "name : " + server->Name());
    EXPECT_EQ(LinesOf(*dialog->ListBoxOutp), Lines{"playback_1 / playback_2"});
    EXPECT_EQ(LinesOf(*dialog->ListBoxRates), Lines{"44100"});
    EXPECT_TRUE(boxes->boxes.empty());
}

// Without a server the dialog shows the bare captions and empty lists; choosing the server that
// does not run says so once and changes nothing, and OK still closes.
TEST_F(JackSetupDialogTest, WithoutAServerShowsNoChannels) {
    TSPASIODriver driver(nullptr);
    auto dialog = Open(driver);
    EXPECT_EQ(dialog->lblName->text(), "name :");
    EXPECT_EQ(dialog->lblVersion->text(), "version : ");
    EXPECT_EQ(dialog->lblInputChannels->text(), "input channels : ");
    EXPECT_EQ(dialog->lblOutputChannels->text(), "output channels : ");
    EXPECT_EQ(dialog->ListBoxRates->count() + dialog->ListBoxInp->count() + dialog->ListBoxOutp->count(), 0);
    SavePicture(*dialog, "jack_setup_no_server");
    emit dialog->ComboBoxASIOdrivers->activated(0);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    // A search with rfind at position 0 tests for the prefix only and leaves the rest of the text
    // open.
    EXPECT_EQ(boxes->boxes[0].rfind("error: The JACK server \"", 0), 0u) << boxes->boxes[0];
    EXPECT_EQ(dialog->lblName->text(), "name :");
    QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), mrOk);
    // OK with no rate to choose leaves the driver at 44100, and the box count of 1 shows that it
    // did not report the absent server a second time.
    EXPECT_EQ(driver.Context->SampleRate, 44100);
    EXPECT_EQ(boxes->boxes.size(), 1u);
}

} // namespace
