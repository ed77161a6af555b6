/*
 * Checks how RebuildRecordSources refills the global RecordSourceList by running the registered
 * handlers. The first two tests rename the fixture's input devices, call UpdateDeviceInfo, and let
 * AddAudioInRecordSources turn each device into three sources. The last one registers handlers of
 * its own to watch the list while it is rebuilt.
 */
#include "engine/record_sources.h"
#include "engine_fixture.h"

namespace {

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const TXRecordSource& source : RecordSourceList)
        names.push_back(source.Name);
    return names;
}

TEST_F(EngineTest, EachInputDeviceGivesStereoLeftAndRightSourcesInOrder) {
    Connect({1, 2});
    // A name of blanks only counts as missing: its sources are called "AudioIn?" below.
    Driver().Inputs->Device(1).Name = "   ";
    Engine().UpdateDeviceInfo();
    AddRecordSourceHandler(&AddAudioInRecordSources, nullptr);
    // Set by hand, so that the check after the rebuild shows the rebuild clearing it.
    RecordSourcesChanged = true;
    RebuildRecordSources();
    EXPECT_FALSE(RecordSourcesChanged);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"AUDIO IN: Test Input 0 - Stereo", "AUDIO IN: Test Input 0 - Left",
                                        "AUDIO IN: Test Input 0 - Right", "AUDIO IN: AudioIn? - Stereo",
                                        "AUDIO IN: AudioIn? - Left", "AUDIO IN: AudioIn? - Right"}));
    for (std::size_t i = 0; i < RecordSourceList.size(); ++i) {
        // Key is the device's index and Channel the place within its three sources: entry 4 is
        // device 1, channel 1, its Left source.
        EXPECT_EQ(RecordSourceList[i].Key, static_cast<int32_t>(i / 3));
        EXPECT_EQ(RecordSourceList[i].Channel, i % 3);
        EXPECT_EQ(RecordSourceList[i].Kind, kRecordSourceAudioIn);
    }
}

TEST_F(EngineTest, ALongDeviceNameIsShortenedSoThatEverySourceKeepsItsSuffix) {
    Connect({1, 1});
    // Long ALSA names, one with a character of several bytes where the cut falls.
    Driver().Inputs->Device(0).Name = "  HDA Intel PCH, ALC3246 Analog (hw:0,0) capture device  ";
    Engine().UpdateDeviceInfo();
    AddRecordSourceHandler(&AddAudioInRecordSources, nullptr);
    RebuildRecordSources();
    // After the 10-byte prefix, the suffixes of 9, 7 and 8 bytes leave 29, 31 and 30 bytes for the
    // device name, 48 in all. For Right the 30th byte is a blank, which is dropped.
    EXPECT_EQ(Names(), (std::vector<std::string>{"AUDIO IN: HDA Intel PCH, ALC3246 Analog - Stereo",
                                                 "AUDIO IN: HDA Intel PCH, ALC3246 Analog ( - Left",
                                                 "AUDIO IN: HDA Intel PCH, ALC3246 Analog - Right"}));
    Driver().Inputs->Device(0).Name = "Entrée ligne de la carte intégrée à la mère";
    Engine().UpdateDeviceInfo();
    RebuildRecordSources();
    // The é takes two bytes. Up to "int" the name has 29, so the é fits into Left's 31 but would
    // be split at Right's 30 and is left out whole.
    EXPECT_EQ(Names(), (std::vector<std::string>{"AUDIO IN: Entrée ligne de la carte int - Stereo",
                                                 "AUDIO IN: Entrée ligne de la carte inté - Left",
                                                 "AUDIO IN: Entrée ligne de la carte int - Right"}));
    for (const std::string& name : Names())
        EXPECT_LE(name.size(), kRecordSourceNameLength) << name;
}

TEST_F(EngineTest, RebuildingCallsEveryHandlerInOrderOnAnEmptiedList) {
    RecordSourceList.assign(2, TXRecordSource{});
    std::vector<int> order;
    const auto handler = [](TXRecordSources& list, void* data) {
        static_cast<std::vector<int>*>(data)->push_back(static_cast<int>(list.size()));
        list.push_back({});
    };
    // Registered twice, the handler also runs twice: it sees 0 entries, then the one it added
    // itself. The two entries put in beforehand must be gone by then.
    AddRecordSourceHandler(handler, &order);
    AddRecordSourceHandler(handler, &order);
    RebuildRecordSources();
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    ClearRecordSourceHandlers();
    RebuildRecordSources();
    EXPECT_TRUE(RecordSourceList.empty());
}

} // namespace
