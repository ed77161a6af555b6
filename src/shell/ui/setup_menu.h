#pragma once

#include <QMenu>
#include <functional>

struct TSoundEngineClient;

// What the Setup menu shows: the engine's driver type, latencies in milliseconds and device rates.
struct TSetupState {
    int DriverType = 0;
    int OutputLatency = -1;
    int InputLatency = -1;
    int OutputRate = 44100;
    int InputRate = 44100;
};

// The main frame's Setup menu: the engine's setup dialog, the driver, and the output and input
// rates and latencies, each item's tag the value it sends to the engine.
class TSetupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TSetupMenu(QWidget* parent = nullptr);

    // Reads the state from the engine through Client (rates of a device without a format: 44100).
    static TSetupState ReadState(TSoundEngineClient* client);
    // The tag of the latency item that shows Ms, 0 for none.
    static int OutputLatencyTag(int ms);
    static int InputLatencyTag(int ms);
    // Check marks and the visibility of the rate and latency menus (hidden for ASIO).
    void Refresh(const TSetupState& state);

    // The engine connection the commands go through.
    std::function<TSoundEngineClient*()> Client;
    // Whether rates and the input latency may change now (a document is active and idle).
    std::function<bool()> CanChange;

    QAction* SoundEngineSetup1;
    QMenu* Driver1;
    QAction* WaveMapper1;
    QAction* DirectX1;
    QAction* ASIO1;
    QMenu* Lowest1;
    QMenu* Latency1;
    QMenu* InQuality1;
    QMenu* Latency4;
    QAction* Whatsthis1;

private:
    QMenu* AddItems(const char* caption, const char* name, const std::vector<std::pair<QString, int>>& items,
                    const char* prefix, void (TSetupMenu::*handler)(int));
    static void Check(QMenu* menu, int tag);
    void DriverClick(int type);
    void OutputRateClick(int rate);
    void OutputLatencyClick(int ms);
    void InputRateClick(int rate);
    void InputLatencyClick(int ms);
};
