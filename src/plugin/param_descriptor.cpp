/*
 * Fills parameter descriptors: one group of functions sets range, default and texts, another the
 * editor placement. The float and scaled variants first run SetParamInfo and then overwrite what
 * differs, so that order must stay. Neither group touches the other's fields, so they can be
 * called in either order.
 */
#include "plugin/param_descriptor.h"

namespace {

// The limit counts bytes of the string.
std::string Cut(const std::string& text, std::size_t max) {
    return text.size() > max ? text.substr(0, max) : text;
}

} // namespace

void SetParamInfo(int16_t DisplayKind, ParamDescriptor& Desc, const std::string& Name, uint8_t Flags,
                  int32_t Default, int32_t Min, int32_t Max, const std::string& Hint) {
    Desc.DisplayKind = DisplayKind;
    Desc.MinInt = Min;
    Desc.MaxInt = Max;
    Desc.MinValue = static_cast<float>(Min);
    Desc.MaxValue = static_cast<float>(Max);
    Desc.UnitScale = 1;
    // A default of 50 in 0..200 is stored as 0.25. Max must differ from Min, as their difference
    // is the divisor. The cast to double prevents an integer division.
    Desc.DefaultValue = static_cast<float>(static_cast<double>(Default - Min) / (Max - Min));
    Desc.Step = 1;
    Desc.Name = Cut(Name, ParamDescriptor::kNameMax);
    Desc.Hint = Cut(Hint, ParamDescriptor::kHintMax);
    Desc.Flags = Flags;
    Desc.LegacyScale = 0;
}

void SetParamInfoFloat(int16_t DisplayKind, ParamDescriptor& Desc, const std::string& Name, uint8_t Flags,
                       int32_t Default, int32_t MinInt, int32_t MaxInt, float MinValue, float MaxValue,
                       float Step, uint8_t LegacyScale, const std::string& Hint) {
    SetParamInfo(DisplayKind, Desc, Name, Flags, Default, MinInt, MaxInt, Hint);
    Desc.MinValue = MinValue;
    Desc.MaxValue = MaxValue;
    // The default is normalised again over the float range: 5 in 0..20 gives 0.25, even if the
    // integer range is 0..100. MinValue and MaxValue must differ.
    Desc.DefaultValue = (static_cast<float>(Default) - MinValue) / (MaxValue - MinValue);
    Desc.Step = Step;
    Desc.LegacyScale = LegacyScale;
}

void SetParamInfoScaled(int16_t DisplayKind, ParamDescriptor& Desc, const std::string& Name, uint8_t Flags,
                        int32_t Default, int32_t Min, int32_t Max, float Step, const std::string& Hint) {
    SetParamInfo(DisplayKind, Desc, Name, Flags, Default, Min, Max, Hint);
    // Set after SetParamInfo, which resets Step to 1.
    Desc.Step = Step;
}

// Left comes before Top here, the reverse of their order in the struct.
void SetParamGUIInfo(ParamDescriptor& Desc, int32_t GUIControlKind, int32_t PanelIndex, int32_t Left,
                     int32_t Top, int32_t StyleIndex, const std::string& Caption, int32_t StyleBits) {
    Desc.GUIControlKind = GUIControlKind;
    Desc.PanelIndex = PanelIndex;
    Desc.GuiLeft = Left;
    Desc.GuiTop = Top;
    Desc.StyleIndex = StyleIndex;
    Desc.Caption = Cut(Caption, ParamDescriptor::kCaptionMax);
    Desc.StyleBits = StyleBits;
}
