#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/stream.h"
#include "controls/colors.h"
#include "controls/font_record.h"
#include "controls/picture.h"
#include "controls/rect_helpers.h"
#include "themes/theme_canvas.h"

class QFont;
class QPainter;
class TSPThemeControlStyle;

using TThemeStyleEvent = std::function<void(TSPThemeControlStyle& Sender)>;

// One drawing style of a theme entry: a picture (a strip of FrameCount frames when FrameCount is
// 2 or more) with its decoded bitmap, a font, colours, alignments and painting options.
//
// Every change through a setter ends in Changed, which rebuilds the bitmap and raises OnChange;
// between BeginUpdate and EndUpdate nothing happens until the last EndUpdate, so a series of
// changes decodes the bitmap once. FrameWidth, IgnorePicture, GradientContrast and BevelContrast
// may also be set directly, without a notification.
class TSPThemeControlStyle {
public:
    TSPThemeControlStyle();
    ~TSPThemeControlStyle();
    TSPThemeControlStyle(const TSPThemeControlStyle&) = delete;
    TSPThemeControlStyle& operator=(const TSPThemeControlStyle&) = delete;

    void BeginUpdate();
    void EndUpdate();
    // When no update is open: rebuilds the bitmap, then raises OnChange.
    void Changed();
    // The bitmap of the picture as it is now, transparent when Transparent is set; none for an
    // empty picture.
    void UpdateBitmap();
    void FreeBitmap();
    // A new empty picture, then Changed.
    void NewPicture();
    // Forgets the picture and its name, without a notification.
    void ClearPicture();
    // Loads the embedded picture ResName of kind Kind ("gif", "jpg", anything else a bitmap).
    // A picture that is missing or does not decode changes nothing.
    void LoadPicture(const std::string& ResName, const std::string& Kind);
    // Takes a picture loaded elsewhere as if LoadPicture had loaded it under Name ("resource
    // name.kind"): the builders share one decoded picture between the styles that use it.
    void TakePicture(const TPicture& Loaded, const std::string& Name);
    void SetPictureName(const std::string& Name) { PictureName = Name; }

    void SetColor(TColor Value);
    void SetFrameLightColor(TColor Value);
    void SetFrameDarkColor(TColor Value);
    void SetHAlign(std::uint8_t Value);
    void SetVAlign(std::uint8_t Value);
    void SetTileHorz(bool Value);
    void SetTileVert(bool Value);
    void SetNoBackground(bool Value);
    void SetFrameCount(std::int32_t Value);
    void SetInactiveTextColor(TColor Value);
    void SetBevelContrast(std::int16_t Value);
    void SetGradientContrast(std::int16_t Value);
    void SetIgnorePicture(bool Value);
    // Takes effect at the next UpdateBitmap.
    void SetTransparent(bool Value) { Transparent = Value; }

    // The font of this style for the painter, at 96 dpi.
    QFont CreateFontHandle() const;
    // Copies every drawing field and the picture of Source, then rebuilds the bitmap once.
    void Assign(const TSPThemeControlStyle& Source);

    // Background, picture and frame of the style in Rect.
    void PaintBackground(QPainter& Painter, const TRect& Rect) const;
    // The frame alone, in FrameLightColor and FrameDarkColor.
    void PaintFrame(QPainter& Painter, const TRect& Rect) const;

    // The style's layout in a theme style stream. The reader runs inside an update, so the
    // bitmap is decoded once; errors of the stream reach the caller, and what was read so far
    // stays.
    void SaveToStream(TStream& Stream) const;
    void LoadFromStream(TStream& Stream, std::uint32_t Version);

    bool NoBackground = false;
    bool TileHorz = false;
    bool TileVert = false;
    std::int8_t FrameWidth = 1;
    TColor FrameDarkColor = RGBColor(68, 68, 68);
    TColor FrameLightColor = RGBColor(102, 102, 102);
    TColor Color = RGBColor(85, 85, 85);
    TFont Font{.Color = RGBColor(204, 204, 204)};
    TPicture Picture;
    std::uint8_t HAlign = 0;
    std::uint8_t VAlign = 0;
    std::uint8_t SavedHAlign = 0;
    std::uint8_t SavedVAlign = 0;
    std::int32_t FrameCount = 0;
    bool Transparent = false;
    // How a picture that is neither tiled nor drawn once is split: 0 not at all, 1 four
    // quarters, 2 left and right halves, 3 top and bottom halves.
    std::uint8_t SplitMode = 0;
    TThemeStyleEvent OnChange;
    std::string PictureName;
    TColor InactiveTextColor = clBlack;
    std::int16_t GradientContrast = 0;
    std::int16_t BevelContrast = 0;
    bool IgnorePicture = false;
    std::int32_t UpdateCount = 0;
    std::unique_ptr<TThemeBitmap> Bitmap;

private:
    void PaintPicture(QPainter& Painter, const TRect& Rect) const;
};
