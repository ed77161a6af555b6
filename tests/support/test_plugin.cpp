/*
 * Sets up a plug-in with predictable parameters and copies a plug-in's state into a value that
 * tests can compare. Snapshot holds copies, so later changes to the plug-in do not reach it.
 */
#include "support/test_plugin.h"

#include "base/memory_stream.h"

namespace sw::test {

TTestPlugin::TTestPlugin(int32_t Count, const std::string& Name, int32_t Programs) {
    PluginName = Name;
    NumPrograms = Programs;
    SetUniqueID('T', 's', 't', 'P');
    SetNumParams(Count);
    AllocParamInfos(Count);
    // Parameter i gets the default 10 + i: P0 has 10 and P11 has 21. The defaults must be loaded
    // before InitPrograms fills the programs from them.
    for (int32_t i = 0; i < Count; ++i) {
        SetParamInfo(10, ParamInfo(i), "P" + std::to_string(i), 0, 10 + i, 0, 100, "Test parameter");
    }
    LoadParamDefaults();
    InitPrograms(true);
}

void TTestPlugin::MakeGlobal(int32_t Index) {
    ParamInfo(Index).IsGlobal = true;
}

// An index out of range throws std::out_of_range.
float TTestPlugin::ProgramValue(int32_t Program, int32_t Index) const {
    return Programs.at(static_cast<std::size_t>(Program)).Values.at(static_cast<std::size_t>(Index));
}

TPluginSnapshot Snapshot(TDSPBasePlugin& Plugin) {
    TPluginSnapshot snapshot;
    for (const TDSPPluginProgram& program : Plugin.Programs) {
        snapshot.Names.push_back(program.Name);
        snapshot.Values.push_back(program.Values);
    }
    for (const TParamState& state : Plugin.ParamStates) {
        snapshot.Globals.push_back(state.Value);
    }
    snapshot.Current = Plugin.CurrentProgram();
    snapshot.BankName = Plugin.BankName;
    snapshot.Options = {Plugin.ResetCCMode, Plugin.Theme, Plugin.TempoSyncMode, Plugin.ModResolution};
    // The map is kept as its stream bytes, so comparing snapshots compares what would be stored.
    TMemoryStream map;
    Plugin.ControllerMap.WriteToStream(map);
    snapshot.Map.assign(static_cast<const char*>(map.Memory()), static_cast<std::size_t>(map.Size()));
    return snapshot;
}

} // namespace sw::test
