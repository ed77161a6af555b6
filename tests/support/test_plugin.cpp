#include "support/test_plugin.h"

namespace sw::test {

TTestPlugin::TTestPlugin(int32_t Count, const std::string& Name) {
    PluginName = Name;
    SetUniqueID('T', 's', 't', 'P');
    SetNumParams(Count);
    AllocParamInfos(Count);
    for (int32_t i = 0; i < Count; ++i) {
        SetParamInfo(10, ParamInfo(i), "P" + std::to_string(i), 0, 10 + i, 0, 100, "Test parameter");
    }
    LoadParamDefaults();
    InitPrograms(true);
}

void TTestPlugin::MakeGlobal(int32_t Index) {
    ParamInfo(Index).IsGlobal = true;
}

float TTestPlugin::ProgramValue(int32_t Program, int32_t Index) const {
    return Programs.at(static_cast<std::size_t>(Program)).Values.at(static_cast<std::size_t>(Index));
}

} // namespace sw::test
