#pragma once

#include "plugin/dsp_base_plugin.h"

#include <string>
#include <vector>

namespace sw::test {

// A small plug-in of the tests and fuzz targets: Count parameters "P0", "P1", ... of range
// 0..100 (display kind 10) with the defaults 10, 11, ..., 128 programs filled from them. It
// records the hooks the model calls and serves its presets from PresetFolder.
class TTestPlugin : public TDSPBasePlugin {
public:
    explicit TTestPlugin(int32_t Count = 12, const std::string& Name = "TestPlug");

    // Makes parameter Index global.
    void MakeGlobal(int32_t Index);
    // Program Program's value of parameter Index, read without the current program.
    float ProgramValue(int32_t Program, int32_t Index) const;

    std::string GetInstrumentName() override { return PresetFolder; }
    std::string GetFactoryBankName() override { return FactoryBank; }

    std::string PresetFolder;
    std::string FactoryBank;
    std::vector<int32_t> ChangedParams;
    int ProgramIndexChanges = 0;
    int ProgramNameChanges = 0;

protected:
    void ParameterChanged(int32_t Index) override { ChangedParams.push_back(Index); }
    void ProgramIndexChanged() override { ++ProgramIndexChanges; }
    void ProgramNamesChanged() override { ++ProgramNameChanges; }
};

} // namespace sw::test
