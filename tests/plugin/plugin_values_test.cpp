/*
 * Checks how a plug-in stores parameter values and programs and when it applies them. Values are
 * kept normalised from 0 to 1 within the current program, except for global parameters, which stay
 * the same across programs. A program change marks itself as pending and is applied by the next
 * BeginProcess, and the notices for the window wait until posted messages are processed.
 * ChangedParams logs each applied parameter, so the tests clear it before the step they measure.
 */
#include "dsp/dsp_context.h"
#include "platform/dsp_lock.h"
#include "plugin_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST_F(PluginTest, SettersClampAndReadersIgnoreIndexesWithoutAParameter) {
    plugin.SetParamNormalized(3, 1.5f);
    EXPECT_EQ(plugin.GetParamNormalized(3), 1.0f);
    plugin.SetParamNormalized(3, -0.2f);
    EXPECT_EQ(plugin.GetParamNormalized(3), 0.0f);
    // NaN fails every comparison, so a clamp made of two plain comparisons could let it through;
    // it has to end as 0.
    plugin.SetParamNormalized(3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(plugin.GetParamNormalized(3), 0.0f);
    plugin.SetParamFloat(4, 250.0f);
    // The parameter's range ends at 100, so 250 is clamped to 1.0 and 25 below is stored as 0.25.
    EXPECT_EQ(plugin.GetParamNormalized(4), 1.0f);
    plugin.SetParamFloat(4, 25.0f);
    EXPECT_FLOAT_EQ(plugin.GetParamNormalized(4), 0.25f);
    EXPECT_EQ(plugin.GetParamInt(4), 25);

    plugin.ChangedParams.clear();
    // The nearest invalid index on each side of the valid range.
    for (const int32_t index : {plugin.NumParams, -1}) {
        plugin.SetParamNormalized(index, 0.5f);
        EXPECT_EQ(plugin.GetParamNormalized(index), 0.0f);
        EXPECT_EQ(plugin.GetParamFloat(index), 0.0f);
    }
    EXPECT_TRUE(plugin.ChangedParams.empty()) << "nothing was stored, nothing is applied";
}

TEST_F(PluginTest, AGlobalParameterKeepsItsValueWhenTheProgramChanges) {
    plugin.MakeGlobal(2);
    plugin.SetParamNormalized(2, 0.75f);
    plugin.SetParamNormalized(5, 0.75f);
    plugin.SetProgram(1);
    EXPECT_EQ(plugin.GetParamNormalized(2), 0.75f);
    // The test plug-in's defaults rise by 0.01 with the index, so parameter 5 starts at 0.15.
    EXPECT_FLOAT_EQ(plugin.GetParamNormalized(5), 0.15f) << "program 1 holds the default";
    // Writes into program 7 without selecting it, which is why the current program is still 1
    // afterwards.
    plugin.SetProgramParam(7, 5, 40.0f);
    EXPECT_EQ(plugin.GetProgramParamInt(7, 5), 40);
    EXPECT_EQ(plugin.CurrentProgram(), 1);
}

TEST_F(PluginTest, AProgramChangeIsAppliedAtTheNextBlockOrAtOnceInsideTheProgramLock) {
    // One empty block takes care of anything still waiting from start-up, so the log shows the
    // program change alone.
    plugin.BeginProcess();
    plugin.EndProcess();
    plugin.ChangedParams.clear();
    plugin.SetProgram(5);
    EXPECT_TRUE(plugin.ChangedParams.empty());
    EXPECT_TRUE(plugin.ProgramPending);
    plugin.BeginProcess();
    EXPECT_EQ(plugin.ChangedParams.size(), 12u) << "every parameter is applied before the block";
    EXPECT_FALSE(plugin.ProgramPending);
    plugin.EndProcess();

    plugin.ChangedParams.clear();
    plugin.LockPrograms();
    plugin.SetProgram(6);
    // No BeginProcess follows, so the 12 changes must have been applied by the time the lock is
    // released.
    plugin.UnlockPrograms();
    EXPECT_EQ(plugin.ChangedParams.size(), 12u);
}

TEST_F(PluginTest, AProgramIndexOutsideTheProgramsIsIgnored) {
    plugin.SetProgram(3);
    plugin.BeginProcess();
    plugin.EndProcess();
    // Valid programs are 0 to 127. The value 128 is the first one beyond them, and 70000 does not
    // fit in 16 bits.
    for (const int32_t index : {500, 128, -1, 70000}) {
        plugin.SetProgram(index);
        plugin.BeginProcess();
        // Stored during the block to show that an ignored program change leaves the current
        // program writable.
        plugin.SetParamNormalized(0, 0.5f);
        plugin.EndProcess();
        EXPECT_EQ(plugin.CurrentProgram(), 3) << index;
    }
    EXPECT_FLOAT_EQ(plugin.GetParamNormalized(0), 0.5f);
}

TEST_F(PluginTest, ProgramNotificationsArriveOnTheWindowThreadUnlessThePlugInWent) {
    plugin.SetProgram(2);
    plugin.PostDisplayUpdate();
    // Posting only queues the notices; nothing may reach the plug-in before the messages are
    // processed.
    EXPECT_EQ(plugin.ProgramIndexChanges, 0);
    ProcessPostedMessages();
    EXPECT_EQ(plugin.ProgramIndexChanges, 1);
    EXPECT_EQ(plugin.ProgramNameChanges, 1);

    auto other = std::make_unique<sw::test::TTestPlugin>();
    other->SetProgram(4);
    plugin.SetProgram(5);
    // Goes while its own notice is still queued. That notice must be dropped, and the one posted
    // by the surviving plug-in must still arrive.
    other.reset();
    ProcessPostedMessages();
    EXPECT_EQ(plugin.ProgramIndexChanges, 2) << "another plug-in's going cancels only its own";
}

TEST_F(PluginTest, ParamTimeToSamplesCountsMillisecondsOrTicks) {
    // Parameter 0 holds the time, parameter 1 the unit (0 milliseconds, 1 ticks).
    plugin.ParamInfo(0).MaxValue = 1000;
    // The maxima are set first, because SetParamFloat clamps to the range of the parameter.
    plugin.ParamInfo(1).MaxValue = 1;
    plugin.SetParamFloat(0, 250);
    plugin.SetParamFloat(1, 0);
    ASSERT_EQ(plugin.Context->SampleRate, 44100);
    // The result uses whole samples per millisecond: 44100 Hz counts as 44, so 250 ms give 250 *
    // 44 = 11000 and not 11025.
    EXPECT_EQ(plugin.ParamTimeToSamples(0, 1), 11000);
    plugin.SetParamFloat(1, 1);
    plugin.MsPerTick = 5;
    // With 5 ms to a tick, 250 ticks are 1250 ms, and 1250 * 44 = 55000.
    EXPECT_EQ(plugin.ParamTimeToSamples(0, 1), 55000);
}

TEST_F(PluginTest, EnsureProgramNamesNamesTheFirstProgramOnlyWhenAllAreBlank) {
    // A name made of spaces counts as blank, so the first program still gets its default name.
    plugin.SetProgramName(4, "  ");
    plugin.EnsureProgramNames();
    EXPECT_EQ(plugin.GetProgramName(0), "Default");
    // Program 9 now has a name, so the first one is left blank.
    plugin.SetProgramName(0, "");
    plugin.SetProgramName(9, "Mine");
    plugin.EnsureProgramNames();
    EXPECT_EQ(plugin.GetProgramName(0), "");
    std::vector<std::string> list{"old"};
    plugin.GetProgramList(list);
    // The list is replaced, not extended: the old entry is gone and each of the 128 programs has a
    // line, named or not.
    ASSERT_EQ(list.size(), 128u);
    EXPECT_EQ(list[9], "9-Mine");
    EXPECT_EQ(list[127], "127-");
}

TEST_F(PluginTest, DefaultsComeBackPerParameterOrForTheWholeProgram) {
    plugin.MakeGlobal(1);
    plugin.SetParamNormalized(1, 0.9f);
    plugin.SetParamNormalized(2, 0.9f);
    // The first argument is the program, the second the parameter.
    plugin.SetParamDefault(0, 2);
    EXPECT_FLOAT_EQ(plugin.GetParamNormalized(2), 0.12f);
    plugin.SetParamNormalized(2, 0.9f);
    plugin.SetAllParamsDefault();
    // Resetting the whole program includes the global parameter.
    EXPECT_FLOAT_EQ(plugin.GetParamNormalized(1), 0.11f);
    EXPECT_FLOAT_EQ(plugin.GetParamNormalized(2), 0.12f);
}
