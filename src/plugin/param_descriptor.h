#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The description of one plug-in parameter. Values are kept normalised (0..1) and converted with
// the float range wherever they are shown or used; the integer range serves only the import of
// old banks. All instances of one effect share one array of these (TParamsInfoManager).
struct ParamDescriptor {
    static constexpr std::size_t kNameMax = 24;
    static constexpr std::size_t kHintMax = 96;
    static constexpr std::size_t kCaptionMax = 32;

    int16_t DisplayKind = 0; // how the value is shown as text (ParamValueToText)
    int32_t MinInt = 0;
    int32_t MaxInt = 0;
    float MinValue = 0;
    float MaxValue = 0;
    float UnitScale = 1;
    float Step = 1;          // the editor control's increment is Step / (MaxValue - MinValue)
    float DefaultValue = 0;  // normalised
    uint8_t Flags = 0;       // stored for the plug-in's own use
    std::string Name;        // at most kNameMax characters
    std::string Hint;        // at most kHintMax characters
    bool IsGlobal = false;   // one value for the plug-in, not one per program
    uint8_t LegacyScale = 0; // how a value of an old ".pch" bank converts (ImportPch)
    int32_t GuiTop = -1;
    int32_t GuiLeft = -1;
    int32_t GUIControlKind = -1; // the themed control that shows the parameter; -1 none
    int32_t PanelIndex = -1;
    int32_t StyleIndex = 0;
    std::string Caption; // at most kCaptionMax characters
    int32_t StyleBits = 0;
};

using TParamDescriptors = std::vector<ParamDescriptor>;

// The fillers every effect unit builds its parameter table with; the argument order is the one
// all units use. The default is given as a plain value of the range and stored normalised.
void SetParamInfo(int16_t DisplayKind, ParamDescriptor& Desc, const std::string& Name, uint8_t Flags,
                  int32_t Default, int32_t Min, int32_t Max, const std::string& Hint);
void SetParamInfoFloat(int16_t DisplayKind, ParamDescriptor& Desc, const std::string& Name, uint8_t Flags,
                       int32_t Default, int32_t MinInt, int32_t MaxInt, float MinValue, float MaxValue,
                       float Step, uint8_t LegacyScale, const std::string& Hint);
void SetParamInfoScaled(int16_t DisplayKind, ParamDescriptor& Desc, const std::string& Name, uint8_t Flags,
                        int32_t Default, int32_t Min, int32_t Max, float Step, const std::string& Hint);
// Fills the editor part only.
void SetParamGUIInfo(ParamDescriptor& Desc, int32_t GUIControlKind, int32_t PanelIndex, int32_t Left,
                     int32_t Top, int32_t StyleIndex, const std::string& Caption, int32_t StyleBits);
