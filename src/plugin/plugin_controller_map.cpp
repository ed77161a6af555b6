/*
 * Rebuilds the controller map from its defaults, which are NRPN mappings made only when
 * MapParamsByNRPN is set.
 */
#include "plugin/dsp_base_plugin.h"

void TDSPBasePlugin::ResetControllerMap() {
    ControllerMap.BeginUpdate();
    ControllerMap.Clear();
    SetDefaultControllerMap();
    ControllerMap.EndUpdate();
}

void TDSPBasePlugin::SetDefaultControllerMap() {
    MapParamsToNRPN();
}

void TDSPBasePlugin::MapParamsToNRPN() {
    if (MapParamsByNRPN) {
        MapParamRange(cstNRPN, 0, 10, NumParams - 1);
    }
}

// Limit is exclusive: 10 and 13 map parameters 10 to 12. The free number is looked up again after
// each mapping, as the last one is then taken.
void TDSPBasePlugin::MapParamRange(int32_t Type, uint8_t Kind, int32_t First, int32_t Limit) {
    for (int32_t p = First; p < Limit; ++p) {
        ControllerMap.AddMapping(Type, Kind, p, ControllerMap.FindFreeNumber(Type));
    }
}

void TDSPBasePlugin::MapParamToNRPN(int32_t Index) {
    ControllerMap.AddMapping(cstNRPN, 0, Index, ControllerMap.FindFreeNumber(cstNRPN));
}
