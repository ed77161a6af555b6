#pragma once

#include "plugin/dsp_plugin_x.h"

#include <vector>

namespace sw::test {

// An effect unit whose processing multiplies its input by Gain.
class TGainUnit : public TDSPPLuginX {
public:
    explicit TGainUnit(double UnitGain = 1.0, int32_t Inputs = 1) : Gain(UnitGain) {
        PluginName = "GainUnit";
        PluginKind = 2;
        if (Inputs != NumInputs) {
            NumInputs = Inputs;
            CreateIO();
        }
        SetUniqueID('G', 'a', 'i', 'n');
        InitPlugin();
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

} // namespace sw::test
