/*
 * Fills a plug-in's parameter descriptors from a unit's table, one row at a time.
 */
#include "effects/unit_params.h"

#include "plugin/dsp_base_plugin.h"

namespace {

constexpr int32_t kUnitControlStyle = 1;

} // namespace

void SetUnitParams(TDSPBasePlugin& Plugin, std::span<const TUnitParam> Rows) {
    for (const TUnitParam& row : Rows) {
        ParamDescriptor& desc = Plugin.ParamInfo(row.Index);
        SetParamInfo(row.DisplayKind, desc, row.Name, row.Flags, row.Default, row.Min, row.Max, row.Hint);
        // A kNoControl row still gets its descriptor, but its panel, position and caption go
        // unused.
        if (row.Control != kNoControl) {
            SetParamGUIInfo(desc, row.Control, row.Panel, row.Left, row.Top, kUnitControlStyle, row.Caption,
                            row.StyleBits);
        }
    }
}
