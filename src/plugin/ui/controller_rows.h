#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDSPBasePlugin;
class TParamCtrlMap;
struct TParamCtrlMapping;
struct TParamCtrlRow;

// The lists the controller-map editor shows.
enum TControllerFilter { cfStandard, cfRPN, cfNRPN, cfAllMappings };

// One line of the editor's controller list: a source, its number and its mapping (none when the
// source is not mapped).
struct TControllerRow {
    int32_t Kind;
    TParamCtrlMapping* Entry;
    int32_t Number;
};

// "Standard": channel pressure, key pressure and pitch bend, then controllers 0..127, mapped or
// not. "RPN", "NRPN": every place of that table. "All Mappings": only the mapped sources: the
// three single ones, then the controllers, RPNs and NRPNs.
std::vector<TControllerRow> ControllerRows(TParamCtrlMap& Map, TControllerFilter Filter);

// What the controller column shows for a row under Filter.
std::string ControllerRowText(const TControllerRow& Row, TControllerFilter Filter);

// A target as the lists name it: a parameter's name, else its caption, else "Reserved"; an
// internal controller's name; AliasText for an alias; an input's name.
std::string TargetText(TDSPBasePlugin& Plugin, const TParamCtrlRow& Target, const char* AliasText);

// The controller column's text of a mapping: its label, else its first target, else "No Target".
std::string MappingText(TDSPBasePlugin& Plugin, const TParamCtrlMapping& Mapping);
