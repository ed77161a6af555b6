#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "controls/colors.h"
#include "controls/picture.h"

class TSPTheme;
class TSPThemeControlStyle;

// A font of a built-in entry: name, point size, style bits and, where given, colour.
struct TThemeFont {
    const char* Name;
    int Size;
    std::uint8_t Style = 0;
    std::optional<TColor> Color = {};
};

// The embedded pictures of the built-in themes, each decoded once however many styles use it.
class TThemePictures {
public:
    // The picture of the resource, or none when it is missing or does not decode.
    const TPicture* Find(const std::string& ResName);

private:
    std::map<std::string, std::unique_ptr<TPicture>> FLoaded;
};

// Adds the entries of the built-in themes to one theme. Every builder changes a style only
// between its BeginUpdate and EndUpdate, so each style's bitmap is made once. A picture that is
// missing leaves its style without one; the entry is still added and draws from its colours.
class TThemeBuilder {
public:
    TThemeBuilder(TSPTheme& Theme, TThemePictures& Pictures) : FTheme(Theme), FPictures(Pictures) {}

    void AddKnob(const std::string& Name, const std::string& Picture, const TThemeFont& Font,
                 std::int32_t PointerWidth, TColor PointerColor);
    void AddSlider(const std::string& Name, const std::string& Picture, bool Vertical,
                   const TThemeFont& FontA, const TThemeFont& FontB);
    void AddSwitch(const std::string& Name, const std::string& Off, const std::string& On,
                   const TThemeFont& FontA, const TThemeFont& FontB);
    void AddLabel(const std::string& Name, const std::string& Picture, const TThemeFont& Font);
    void AddLED(const std::string& Name, const std::string& Picture, const TThemeFont& Font);
    void AddVUMeter(const std::string& Name, const std::string& Picture, bool Vertical,
                    const TThemeFont& Font);

    struct TValueEditLook {
        TThemeFont FontA;
        TThemeFont FontB;
        TColor InactiveText;
    };
    // A value field drawn from its pictures, or, with shading, from the field colour with a
    // gradient and bevel, the active field in that colour scaled by Factor; the pictures still
    // give it its size.
    struct TFieldShading {
        TColor Field;
        std::int16_t Gradient;
        std::int16_t Bevel;
        float Factor;
    };
    void AddValueEdit(const std::string& Name, const std::string& Inactive, const std::string& Active,
                      const TValueEditLook& Look, const std::optional<TFieldShading>& Shading);

    // A button drawn from its pictures, or, with shading, from the Up and Down colours with a
    // gradient and bevel (negated while down); the pictures still give it its size.
    struct TButtonShading {
        TColor Up;
        TColor Down;
        std::int16_t Gradient;
        std::int16_t Bevel;
    };
    void AddButton(const std::string& Name, const std::string& Up, const std::string& Down,
                   const TThemeFont& FontA, const TThemeFont& FontB,
                   const std::optional<TButtonShading>& Shading);

    // A panel surface: its colour, caption colour (style B's font) and, where given, frame
    // colours, shading (percent) and a tiled picture, all in style A.
    struct TSurfaceLook {
        const char* Name;
        TColor Color;
        TColor Caption;
        std::optional<TColor> Light = {};
        std::optional<TColor> Dark = {};
        std::int16_t Gradient = 0;
        std::int16_t Bevel = 0;
        const char* Picture = nullptr;
    };
    void AddSurface(const TSurfaceLook& Look);

private:
    void LoadPicture(TSPThemeControlStyle& Style, const std::string& ResName);

    TSPTheme& FTheme;
    TThemePictures& FPictures;
};
