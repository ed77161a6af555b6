/*
 * Builds the Setup menu and translates between its items and the sound engine. A click fetches the
 * current connection through Client and sends the item's tag to the engine; without a connection
 * it does nothing. In the other direction ReadState() collects the engine's values and Refresh()
 * turns them into check marks. The click handlers do not call Refresh(), so the owner has to do so
 * to show what the engine really uses.
 */
#include "shell/ui/setup_menu.h"

#include "base/message_boxes.h"
#include "controls/ui/command_item.h"
#include "engine/dse_requests.h"

namespace {

// Latencies from From milliseconds up to the row above are shown by the item with this Tag.
struct TThreshold {
    int From;
    int Tag;
};

// The first match wins, so tables must run from the highest From to the lowest. A value below the
// last row gives 0, meaning no item.
int TagAt(const std::vector<TThreshold>& table, int ms) {
    for (const TThreshold& row : table) {
        if (ms >= row.From) {
            return row.Tag;
        }
    }
    return 0;
}

// A missing device or a device without a format counts as 44100.
int DeviceRate(const TSPDeviceInfo* info) {
    return info != nullptr && info->Format != nullptr ? int(info->Format->nSamplesPerSec) : 44100;
}

} // namespace

TSetupMenu::TSetupMenu(QWidget* parent) : QMenu("Setup", parent) {
    setObjectName("SoundEngineSetup2");
    menuAction()->setStatusTip("Configure Media Server");
    SoundEngineSetup1 = addAction("Setup...");
    SoundEngineSetup1->setObjectName("SoundEngineSetup1");
    ConnectCommand(SoundEngineSetup1, this, [this] {
        // The connection is looked up at each click, not stored when the menu is built, so the
        // item uses whichever one exists then.
        if (TSoundEngineClient* client = Client ? Client() : nullptr) {
            DSEShowSetup(client);
        }
    });

    Driver1 = addMenu("Driver");
    Driver1->setObjectName("Driver1");
    // Makes one checkable driver item. Its type is both the value sent by DriverClick() and the
    // one Refresh() compares: 0 wave mapper, 1 DirectX, 2 ASIO.
    const auto driver = [this](const char* caption, const char* name, int type) {
        QAction* item = Driver1->addAction(caption);
        item->setObjectName(name);
        item->setData(type);
        item->setCheckable(true);
        ConnectCommand(item, this, [this, type] { DriverClick(type); });
        return item;
    };
    WaveMapper1 = driver("Default (Wave Mapper)", "WaveMapper1", 0);
    DirectX1 = driver("DirectX", "DirectX1", 1);
    ASIO1 = driver("ASIO", "ASIO1", 2);

    Lowest1 = AddItems("Output Quality", "Lowest1",
                       {{"192000hz", 192000},
                        {"96000hz", 96000},
                        {"48000hz - DAT", 48000},
                        {"44100hz - CD", 44100},
                        {"22050hz - FM Radio", 22050},
                        {"11025hz - Cassette Tape", 11025}},
                       "miRate", &TSetupMenu::OutputRateClick);
    Latency1 = AddItems("Output Latency", "Latency1",
                        {{"Longest - 4sec", 4000},
                         {"Very Long - 3sec", 3000},
                         {"Longer - 2sec", 2000},
                         {"Long - 1200ms", 1200},
                         {"Medium Long - 800ms", 800},
                         {"Medium Short - 400ms", 400},
                         {"Short - 200ms", 200},
                         {"Shorter - 100ms", 100},
                         {"Very Short - 50ms", 50},
                         {"Very Short 2 - 30ms", 30},
                         {"Ultra Short - 20ms", 20},
                         {"Shortest - 10ms", 10}},
                        "miLatency", &TSetupMenu::OutputLatencyClick);
    InQuality1 = AddItems("Input Quality", "InQuality1",
                          {{"Highest - 48000hz", 48000},
                           {"High - 44100hz", 44100},
                           {"Medium - 22050hz", 22050},
                           {"Low - 11025hz", 11025}},
                          "miInSR", &TSetupMenu::InputRateClick);
    Latency4 = AddItems("Input Latency", "Latency4",
                        {{"Medium - 150ms", 150},
                         {"Shorter - 100ms", 100},
                         {"Short - 75ms", 75},
                         {"Very Short - 50ms", 50},
                         {"Very Short 2 - 30ms", 30},
                         {"Ultra Short - 20ms", 20},
                         {"Shortest - 10ms", 10}},
                        "miInL", &TSetupMenu::InputLatencyClick);

    Whatsthis1 = addAction("Whats this?");
    Whatsthis1->setObjectName("Whatsthis1");
    ConnectCommand(Whatsthis1, this, [] {
        ShowInfo(
            "Settings for the audio input and output devices. Use the ASIO driver for best performance.");
    });
}

// Item names: the prefix and the tag (miLatency4000), or the prefix and the position from 1 for
// the input rates (miInSR1), and from 3 for the output rates (miRate3 ... miRate8).
QMenu* TSetupMenu::AddItems(const char* caption, const char* name,
                            const std::vector<std::pair<QString, int>>& items, const char* prefix,
                            void (TSetupMenu::*handler)(int)) {
    // Fills one submenu from a list of captions and tags. The member pointer lets the same loop
    // serve four menus with different click handlers.
    QMenu* menu = addMenu(caption);
    menu->setObjectName(name);
    const QString base(prefix);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& [text, tag] = items[i];
        QAction* item = menu->addAction(text);
        const bool byPosition = base == "miInSR" || base == "miRate";
        // Used only for the rate menus; latency items are named after their tag.
        const int number = base == "miRate" ? int(i) + 3 : int(i) + 1;
        item->setObjectName(base + QString::number(byPosition ? number : tag));
        // Check() later finds the item to tick by this value.
        item->setData(tag);
        item->setCheckable(true);
        // The handler and tag are captured by value because the list passed in is gone by the time
        // an item is clicked.
        ConnectCommand(item, this, [this, handler, tag] { (this->*handler)(tag); });
    }
    return menu;
}

// The engine may report a latency that no item offers, so each limit lies below its item's value
// and nearby values share a tick. For example, 190 ms passes the 300 row, meets 150 and ticks the
// 200 ms item. Negative values, such as the default -1, match no row and give 0.
int TSetupMenu::OutputLatencyTag(int ms) {
    static const std::vector<TThreshold> table{{3600, 4000}, {2600, 3000}, {1700, 2000}, {1000, 1200},
                                               {600, 800},   {300, 400},   {150, 200},   {75, 100},
                                               {38, 50},     {25, 30},     {15, 20},     {0, 10}};
    return TagAt(table, ms);
}

// Works like the output table with the input menu's own steps: 101 ms still ticks 100, while 102
// ms ticks 150.
int TSetupMenu::InputLatencyTag(int ms) {
    static const std::vector<TThreshold> table{{102, 150}, {75, 100}, {50, 75}, {38, 50},
                                               {25, 30},   {15, 20},  {0, 10}};
    return TagAt(table, ms);
}

TSetupState TSetupMenu::ReadState(TSoundEngineClient* client) {
    TSetupState state;
    if (client == nullptr) {
        // Without a connection the defaults stand: latencies of -1, which tick nothing, and rates
        // of 44100.
        return state;
    }
    state.DriverType = DSEGetDriverType(client);
    state.OutputLatency = DSEGetOutputLatency(client);
    state.InputLatency = DSEGetInputLatency(client);
    // Without device information only the rates keep their defaults; driver type and latencies are
    // already the engine's.
    if (client->DeviceInfo != nullptr) {
        state.OutputRate = DeviceRate(client->DeviceInfo->Output);
        state.InputRate = DeviceRate(client->DeviceInfo->Input);
    }
    return state;
}

// Ticks the items whose tag equals the given one and clears the others. Tag 0 means none, and the
// explicit test keeps an item without data, which also reads as 0, from being ticked.
void TSetupMenu::Check(QMenu* menu, int tag) {
    for (QAction* item : menu->actions()) {
        item->setChecked(tag != 0 && item->data().toInt() == tag);
    }
}

void TSetupMenu::Refresh(const TSetupState& state) {
    // Rates are compared exactly, unlike latencies: 88200 leaves the whole rate menu without a
    // tick.
    Check(Lowest1, state.OutputRate);
    Check(InQuality1, state.InputRate);
    Check(Latency1, OutputLatencyTag(state.OutputLatency));
    Check(Latency4, InputLatencyTag(state.InputLatency));
    const bool rates = state.DriverType < 2;
    for (QMenu* menu : {Lowest1, InQuality1, Latency1, Latency4}) {
        // The action is the submenu's entry in this menu, so hiding it removes the entry itself.
        menu->menuAction()->setVisible(rates);
    }
    WaveMapper1->setChecked(state.DriverType == 0);
    DirectX1->setChecked(state.DriverType == 1);
    ASIO1->setChecked(state.DriverType == 2);
}

// Does not ask CanChange, unlike the rates and the input latency.
void TSetupMenu::DriverClick(int type) {
    if (TSoundEngineClient* client = Client ? Client() : nullptr) {
        DSESetDriverType(client, type);
    }
}

void TSetupMenu::OutputRateClick(int rate) {
    TSoundEngineClient* client = Client ? Client() : nullptr;
    // The tests run from left to right, so the engine is called only with a connection and
    // permission. The message therefore means that the engine refused; a change blocked by
    // CanChange, or an unset CanChange, ends silently.
    if (client != nullptr && CanChange && CanChange() && !DSESetOutputSampleRate(client, rate)) {
        ShowInfo("Did not set output samplerate");
    }
}

void TSetupMenu::OutputLatencyClick(int ms) {
    TSoundEngineClient* client = Client ? Client() : nullptr;
    // Output latency may change at any time, so CanChange is not asked.
    if (client != nullptr && !DSESetOutputLatency(client, ms)) {
        ShowInfo("Did not set output latency");
    }
}

void TSetupMenu::InputRateClick(int rate) {
    TSoundEngineClient* client = Client ? Client() : nullptr;
    if (client != nullptr && CanChange && CanChange() && !DSESetInputSampleRate(client, rate)) {
        ShowInfo("Did not set input samplerate");
    }
}

void TSetupMenu::InputLatencyClick(int ms) {
    TSoundEngineClient* client = Client ? Client() : nullptr;
    // Input latency needs permission from CanChange, unlike output latency.
    if (client != nullptr && CanChange && CanChange() && !DSESetInputLatency(client, ms)) {
        ShowInfo("Did not set input latency");
    }
}
