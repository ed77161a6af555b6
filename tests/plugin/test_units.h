#pragma once

#include "plugin/dsp_plugin_x.h"

#include <string>
#include <utility>
#include <vector>

namespace sw::test {

// An effect unit whose processing multiplies its input by Gain. Without Initialise, InitPlugin is
// left to the caller, as the effect loader does for the units its factories make.
class TGainUnit : public TDSPPLuginX {
public:
    explicit TGainUnit(double UnitGain = 1.0, int32_t Inputs = 1, bool Initialise = true) : Gain(UnitGain) {
        PluginName = "GainUnit";
        PluginKind = 2;
        if (Inputs != NumInputs) {
            NumInputs = Inputs;
            CreateIO();
        }
        SetUniqueID('G', 'a', 'i', 'n');
        if (Initialise) {
            InitPlugin();
        }
    }

    void ProcessSamples() override {
        TDSPPLuginX::ProcessSamples();
        const double* in = Inputs[0].Input->SumBuffer.data();
        double* out = Outputs[0].Output->OutputBuffer.data();
        for (int32_t k = 0; k < Context->StereoLength; ++k) {
            out[k] = in[k] * Gain;
        }
    }

    double Gain;
};

// A unit that keeps every block it was given and passes it on unchanged.
class TRecordingUnit : public TGainUnit {
public:
    TRecordingUnit() { PluginName = "RecordingUnit"; }

    void ProcessSamples() override {
        const double* in = Inputs[0].Input->SumBuffer.data();
        Blocks.emplace_back(in, in + Context->StereoLength);
        TGainUnit::ProcessSamples();
    }

    std::vector<std::vector<double>> Blocks;
};

// A unit of four parameters of its own: group 3 "Hall" holds parameters 10 and 11, group 5
// "Room" parameters 12 and 13.
class TSubPresetUnit : public TDSPPLuginX {
public:
    TSubPresetUnit() {
        PluginName = "SubPresetUnit";
        PluginKind = 2;
        SetUniqueID('S', 'u', 'b', 'U');
        SetNumParams(14);
        AddSubPresetGroup(3, "Hall");
        AddSubPresetParam(3, 10);
        AddSubPresetParam(3, 11);
        AddSubPresetGroup(5, "Room");
        AddSubPresetParam(5, 12);
        AddSubPresetParam(5, 13);
        InitPlugin();
    }

    void InitParameters() override {
        TDSPPLuginX::InitParameters();
        for (int32_t i = 10; i < 14; ++i) {
            SetParamInfo(10, ParamInfo(i), "S" + std::to_string(i), 0, 0, 0, 100, "Sub-preset parameter");
        }
        LoadParamDefaults();
    }
};

// An effect unit with an editor of 300 x 200: the body, the title panel and a panel of its own
// (three panels). Parameter 10 is a knob (0..127), 11 a value field asked for on panel 7, which
// does not exist, 12 a switch (0..1) with style bits 6, 13 a horizontal slider (0..1, step 1).
class TEditorUnit : public TDSPPLuginX {
public:
    explicit TEditorUnit(int32_t Width = 300, int32_t Height = 200) {
        PluginName = "EditorUnit";
        PluginKind = 2;
        DefaultTheme = 4;
        HasGUI = true;
        EditorWidth = Width;
        EditorHeight = Height;
        SetUniqueID('E', 'd', 'U', 'n');
        SetNumParams(14);
        InitPlugin();
    }

    void InitParameters() override {
        TDSPPLuginX::InitParameters();
        SetParamInfo(10, ParamInfo(10), "Depth", 0, 64, 0, 127, "How deep");
        SetParamGUIInfo(ParamInfo(10), 1, UnitPanel, 20, 30, 1, "DEPTH", 0);
        SetParamInfo(10, ParamInfo(11), "Lost", 0, 0, 0, 10, "");
        SetParamGUIInfo(ParamInfo(11), 23, 7, 20, 30, 0, "LOST", 0);
        SetParamInfo(11, ParamInfo(12), "Switch", 0, 0, 0, 1, "");
        SetParamGUIInfo(ParamInfo(12), 22, UnitPanel, 120, 30, 0, "SW", 6);
        SetParamInfo(11, ParamInfo(13), "Slide", 0, 0, 0, 1, "Slides");
        SetParamGUIInfo(ParamInfo(13), 7, UnitPanel, 80, 110, 0, "SLIDE", 0);
        LoadParamDefaults();
    }

    // The notes that reached the unit since the last call, once its MIDI queue is applied, as
    // "on <note> <velocity> <channel>" or "off <note> <channel>".
    std::vector<std::string> TakeNotes() {
        FlushMidiEvents();
        return std::exchange(Notes, {});
    }

    // The unit's own panel, which its editor adds after the body and the title panel.
    static constexpr int32_t UnitPanel = 2;

protected:
    void NoteOn(const TPluginMidiEvent& Event) override {
        Notes.push_back("on " + std::to_string(Event.Data1) + " " + std::to_string(Event.Data2) + " " +
                        std::to_string(Event.Data3));
    }
    void NoteOff(const TPluginMidiEvent& Event) override {
        Notes.push_back("off " + std::to_string(Event.Data1) + " " + std::to_string(Event.Data3));
    }

private:
    std::vector<std::string> Notes;
};

} // namespace sw::test
