#pragma once

#include "plugin/dsp_base_plugin.h"

#include <string>
#include <utility>
#include <vector>

namespace sw::test {

// A small plug-in of the tests and fuzz targets: Count parameters "P0", "P1", ... of range
// 0..100 (display kind 10) with the defaults 10, 11, ..., and Programs programs (128 unless
// said) filled from them. It records the hooks the model calls and serves its presets from
// PresetFolder.
class TTestPlugin : public TDSPBasePlugin {
public:
    explicit TTestPlugin(int32_t Count = 12, const std::string& Name = "TestPlug", int32_t Programs = 128);

    // Makes parameter Index global.
    void MakeGlobal(int32_t Index);
    // Program Program's value of parameter Index, read without the current program.
    float ProgramValue(int32_t Program, int32_t Index) const;

    std::string GetInstrumentName() override { return PresetFolder; }
    std::string GetFactoryBankName() override { return FactoryBank; }
    void ControllerMapChanged() override { ++MapChanges; }

    std::string PresetFolder;
    std::string FactoryBank;
    std::vector<int32_t> ChangedParams;
    int ProgramIndexChanges = 0;
    int ProgramNameChanges = 0;
    int MapChanges = 0;
    // The programs read from chunks, with the versions they were stored under.
    std::vector<std::pair<int32_t, int32_t>> LoadedPrograms;

protected:
    void ParameterChanged(int32_t Index) override { ChangedParams.push_back(Index); }
    void ProgramIndexChanged() override { ++ProgramIndexChanges; }
    void ProgramNamesChanged() override { ++ProgramNameChanges; }
    void ProgramLoaded(int32_t Index, int32_t Version) override {
        LoadedPrograms.emplace_back(Index, Version);
    }
};

// What a reader of stored data may change: programs, global values, the current program, the
// bank name, the options and the controller map (as its stream form).
struct TPluginSnapshot {
    std::vector<std::string> Names;
    std::vector<std::vector<float>> Values;
    std::vector<float> Globals;
    int32_t Current = 0;
    std::string BankName;
    std::vector<int32_t> Options;
    std::string Map;
    bool operator==(const TPluginSnapshot&) const = default;
};
TPluginSnapshot Snapshot(TDSPBasePlugin& Plugin);

} // namespace sw::test
