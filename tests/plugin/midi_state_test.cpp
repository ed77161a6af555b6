/*
 * Checks the MIDI tables and the conversion of controller values into the outputs a plug-in works
 * with. A controller has a normalised value and a converted output; ControllerChanged derives the
 * second from the first, while a reset writes both directly. The last test covers when a program
 * change triggers such a reset.
 */
#include "plugin/midi_names.h"
#include "plugin/midi_state.h"
#include "plugin_fixture.h"

#include <gtest/gtest.h>

TEST(MidiNamesTest, NamesTheInternalControllersAndNormalisesDataBytes) {
    InitXsMidi();
    EXPECT_EQ(MidiControllerNames[3], "");
    EXPECT_EQ(MidiControllerNames[7], "Volume Coarse");
    // Entries above 127 are internal controllers, beyond the range a MIDI controller number can
    // reach.
    EXPECT_EQ(MidiControllerNames[131], "RPN PitchBend Range");
    EXPECT_EQ(MidiControllerNames[133], "RPN Coarse Tune");
    EXPECT_DOUBLE_EQ(MidiNormTable[127], 1.0);
    // The divisor is 127, so the top byte gives exactly 1 and 64 gives about 0.504, not one half.
    EXPECT_DOUBLE_EQ(MidiNormTable[64], 64.0 / 127);
}

TEST(MidiNamesTest, PitchBendSplitsIntoTwoDataBytes) {
    // The bend is shifted by 8192 and split into 7-bit halves: 1 becomes 8193 = 64 * 128 + 1, so
    // Lsb is 1 and Msb 64. Values outside -8192 to 8191 are clamped first.
    const struct {
        int16_t Value;
        uint8_t Lsb, Msb;
    } cases[] = {{0, 0, 64}, {-8192, 0, 0}, {8191, 127, 127}, {1, 1, 64}, {-9000, 0, 0}, {9000, 127, 127}};
    for (const auto& c : cases) {
        // No case expects 99, so a byte left unwritten fails.
        uint8_t lsb = 99, msb = 99;
        PitchBendToMidiBytes(c.Value, lsb, msb);
        EXPECT_EQ(lsb, c.Lsb) << c.Value;
        EXPECT_EQ(msb, c.Msb) << c.Value;
    }
}

TEST_F(PluginTest, ControllersConvertByTheirKindAndAResetKeepsTheDefaults) {
    EXPECT_EQ(plugin.MidiState.ControllerValues[72], 0.0);
    // The default output is set directly: a value of 0 goes with a gain of 1 until the controller
    // first changes.
    EXPECT_EQ(plugin.MidiState.ControllerOutputs[72], 1.0f);
    plugin.MidiState.ControllerValues[72] = 1.0;
    plugin.ControllerChanged(0, 72);
    EXPECT_FLOAT_EQ(plugin.MidiState.ControllerOutputs[72], 10.0f) << "+20 dB";
    plugin.MidiState.ControllerValues[70] = 0.25;
    plugin.ControllerChanged(0, 70);
    // Controller 70 is bipolar: 2 * 0.25 - 1 = -0.5. Controller 1 below passes its value through.
    EXPECT_FLOAT_EQ(plugin.MidiState.ControllerOutputs[70], -0.5f);
    plugin.MidiState.ControllerValues[1] = 0.3;
    plugin.ControllerChanged(0, 1);
    EXPECT_FLOAT_EQ(plugin.MidiState.ControllerOutputs[1], 0.3f);

    plugin.ResetControllers();
    EXPECT_EQ(plugin.MidiState.ControllerOutputs[72], 1.0f) << "a reset does not convert";
    EXPECT_EQ(plugin.MidiState.ControllerOutputs[70], 0.0f);
    EXPECT_EQ(plugin.MidiState.ControllerValues[7], 1.0);
    // This is 2 / 128, which matches the bend range of 2.
    EXPECT_EQ(plugin.MidiState.ControllerValues[131], 0.015625);
    EXPECT_EQ(plugin.MidiState.BendRange, 2.0);
    EXPECT_TRUE(gControllerConversion);
}

TEST_F(PluginTest, ControllersResetAroundAProgramChangeByTheModeInForce) {
    const int32_t global = gResetCCMode;
    // Modes 1 and 2 put the volume back to 1, mode 3 keeps what was set.
    for (const int32_t mode : {1, 2, 3}) {
        plugin.ResetCCMode = mode;
        plugin.MidiState.ControllerValues[7] = 0.2;
        plugin.UpdateAllParams();
        EXPECT_EQ(plugin.MidiState.ControllerValues[7], mode == 3 ? 0.2 : 1.0) << mode;
    }
    plugin.ResetCCMode = 0;
    gResetCCMode = 3;
    plugin.MidiState.ControllerValues[7] = 0.2;
    plugin.UpdateAllParams();
    EXPECT_EQ(plugin.MidiState.ControllerValues[7], 0.2) << "0 follows the global mode";
    // The mode is global to the process, so later tests would inherit the 3.
    gResetCCMode = global;
}
