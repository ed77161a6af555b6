/*
 * Keeps one style's look and the bitmap made from its picture. Setters store a value and call
 * Changed, which rebuilds the bitmap and then tells the owner through OnChange. BeginUpdate and
 * EndUpdate bracket several changes so that this happens once, and they must be paired, since a
 * count other than zero silences Changed. Code that writes the fields directly has to see to the
 * notification itself.
 */
#include "themes/theme_control_style.h"

#include <QPainter>

#include "controls/bitmap_helpers.h"
#include "controls/font_helpers.h"

TSPThemeControlStyle::TSPThemeControlStyle() = default;
TSPThemeControlStyle::~TSPThemeControlStyle() = default;

void TSPThemeControlStyle::BeginUpdate() {
    ++UpdateCount;
}

void TSPThemeControlStyle::EndUpdate() {
    --UpdateCount;
    Changed();
}

void TSPThemeControlStyle::Changed() {
    // Brackets nest: after two BeginUpdate calls the first EndUpdate takes the count from 2 to 1
    // and stops here, and the second reaches 0 and goes on.
    if (UpdateCount != 0)
        return;
    // Rebuilt before OnChange, so the listener finds a bitmap that matches the new settings.
    UpdateBitmap();
    if (OnChange)
        OnChange(*this);
}

void TSPThemeControlStyle::UpdateBitmap() {
    // Freed first, so a style whose picture is empty or has no image ends up without a bitmap, not
    // with the old one.
    FreeBitmap();
    const QImage& graphic = Picture.Image();
    if (Picture.Empty() || graphic.isNull())
        return;
    auto bitmap = std::make_unique<TThemeBitmap>();
    if (graphic.hasAlphaChannel()) {
        // The bitmap has no transparency of its own: what the picture leaves open shows the
        // bitmap's white.
        bitmap->Image = QImage(graphic.size(), QImage::Format_RGB32);
        // A new QImage of a given size has undefined pixels, so it must be filled before anything
        // is blended onto it.
        bitmap->Image.fill(Qt::white);
        QPainter painter(&bitmap->Image);
        painter.drawImage(0, 0, graphic);
    } else {
        bitmap->Image = graphic.convertToFormat(QImage::Format_RGB32);
    }
    bitmap->Transparent = Transparent;
    Bitmap = std::move(bitmap);
}

void TSPThemeControlStyle::FreeBitmap() {
    Bitmap.reset();
}

void TSPThemeControlStyle::NewPicture() {
    Picture.Clear();
    Changed();
}

// Sends no notification, unlike NewPicture, and drops the name as well.
void TSPThemeControlStyle::ClearPicture() {
    PictureName.clear();
    Picture.Clear();
}

void TSPThemeControlStyle::LoadPicture(const std::string& ResName, const std::string& Kind) {
    const std::unique_ptr<TPicture> loaded = LoadPictureFromRCData(ResName, Kind);
    // When nothing was loaded, the style keeps its present picture and name.
    if (loaded)
        TakePicture(*loaded, ResName + "." + Kind);
}

void TSPThemeControlStyle::TakePicture(const TPicture& Loaded, const std::string& Name) {
    // Clears Picture before the copy, so Loaded must not be this style's own Picture. Outside an
    // update this call and the Changed below each notify.
    NewPicture();
    Picture = Loaded;
    PictureName = Name;
    Changed();
}

// Notifies even when the value stays the same, as do the setters from here to
// SetInactiveTextColor.
void TSPThemeControlStyle::SetColor(TColor Value) {
    Color = Value;
    Changed();
}

void TSPThemeControlStyle::SetFrameLightColor(TColor Value) {
    FrameLightColor = Value;
    Changed();
}

void TSPThemeControlStyle::SetFrameDarkColor(TColor Value) {
    FrameDarkColor = Value;
    Changed();
}

void TSPThemeControlStyle::SetHAlign(std::uint8_t Value) {
    HAlign = Value;
    Changed();
}

void TSPThemeControlStyle::SetVAlign(std::uint8_t Value) {
    VAlign = Value;
    Changed();
}

void TSPThemeControlStyle::SetTileHorz(bool Value) {
    TileHorz = Value;
    Changed();
}

void TSPThemeControlStyle::SetTileVert(bool Value) {
    TileVert = Value;
    Changed();
}

void TSPThemeControlStyle::SetNoBackground(bool Value) {
    NoBackground = Value;
    Changed();
}

void TSPThemeControlStyle::SetFrameCount(std::int32_t Value) {
    FrameCount = Value;
    Changed();
}

void TSPThemeControlStyle::SetInactiveTextColor(TColor Value) {
    InactiveTextColor = Value;
    Changed();
}

void TSPThemeControlStyle::SetBevelContrast(std::int16_t Value) {
    // An equal value returns early, which spares a bitmap rebuild and a notification.
    if (Value == BevelContrast)
        return;
    BevelContrast = Value;
    Changed();
}

void TSPThemeControlStyle::SetGradientContrast(std::int16_t Value) {
    if (Value == GradientContrast)
        return;
    GradientContrast = Value;
    Changed();
}

void TSPThemeControlStyle::SetIgnorePicture(bool Value) {
    if (Value == IgnorePicture)
        return;
    IgnorePicture = Value;
    Changed();
}

QFont TSPThemeControlStyle::CreateFontHandle() const {
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // arguments.
    return ::CreateFontHandle(Font.Name, Font.Size, Font.Style, Font.Charset);
}

void TSPThemeControlStyle::Assign(const TSPThemeControlStyle& Source) {
    FreeBitmap();
    // The fields are written directly inside one bracket, so the copy ends in a single rebuild and
    // notification. OnChange, the update count and the saved alignments stay this style's own,
    // which keeps it tied to its entry.
    BeginUpdate();
    Picture = Source.Picture;
    PictureName = Source.PictureName;
    FrameCount = Source.FrameCount;
    Transparent = Source.Transparent;
    TileHorz = Source.TileHorz;
    TileVert = Source.TileVert;
    SplitMode = Source.SplitMode;
    Font = Source.Font;
    NoBackground = Source.NoBackground;
    Color = Source.Color;
    InactiveTextColor = Source.InactiveTextColor;
    FrameWidth = Source.FrameWidth;
    FrameLightColor = Source.FrameLightColor;
    FrameDarkColor = Source.FrameDarkColor;
    HAlign = Source.HAlign;
    VAlign = Source.VAlign;
    GradientContrast = Source.GradientContrast;
    BevelContrast = Source.BevelContrast;
    IgnorePicture = Source.IgnorePicture;
    EndUpdate();
}
