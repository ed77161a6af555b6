#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/stream.h"
#include "controls/colors.h"
#include "controls/rect_helpers.h"
#include "themes/theme_control_style.h"

class QPainter;
class TThemeEntryKey;

// A theme entry: a named look of one kind of themed control, made of style A (the control at
// rest: its picture, background, frame and caption font) and style B (its active or foreground
// part: the "on" picture, the thumb, the value text).
//
// Entries are made by NewThemeEntry<T>() in two phases: first the class's default look is given
// to both styles while the entry's own fields still hold zero, and only then does the class set
// its own fields. So a fader made this way has the knob look although IsSlider is true; the
// slider builder calls SetDefaults again.
class TSPThemeControl {
public:
    explicit TSPThemeControl(const TThemeEntryKey&);
    virtual ~TSPThemeControl();
    TSPThemeControl(const TSPThemeControl&) = delete;
    TSPThemeControl& operator=(const TSPThemeControl&) = delete;

    // Empty pictures and no bitmaps in both styles, frame counts -1, no picture names.
    virtual void ClearPictures();
    // No name, and both styles without a picture.
    virtual void Reset();
    virtual void StyleChanged();
    // The default look of the entry's class.
    virtual void SetDefaults();
    // Called after a style changed.
    virtual void Changed();
    // Style A's background with Caption inside.
    virtual void Paint(QPainter& Painter, TRect& Rect, const std::string& Caption);
    virtual void LoadFromStream(TStream& Stream, std::uint32_t& Version);
    virtual void SaveToStream(TStream& Stream) const;
    // Both styles and the name of Source; subclasses copy their own fields from a source of
    // their class.
    virtual void Assign(const TSPThemeControl& Source);

    void SetName(const std::string& Value) { Name = Value; }
    // Bracket a temporary change of style A's (and B's) alignments: no notification in between,
    // and the saved alignments back afterwards.
    void PushAlignment();
    void PopAlignment();
    // Style A's background into Rect; a caption goes inside, in style B's font, colour and
    // alignments, 3 pixels in from the edges. Rect grows by what the text covers.
    void PaintWithCaption(QPainter& Painter, TRect& Rect, const std::string& Caption);

    std::string Name;
    const std::unique_ptr<TSPThemeControlStyle> StyleA;
    const std::unique_ptr<TSPThemeControlStyle> StyleB;

protected:
    // The second phase of construction: the class's own fields after the default look.
    virtual void InitFields() {}

    template <class T> friend std::unique_ptr<T> NewThemeEntry();
};

// Only NewThemeEntry makes the key, so an entry cannot be made without its default look.
class TThemeEntryKey {
    TThemeEntryKey() = default;
    template <class T> friend std::unique_ptr<T> NewThemeEntry();
};

template <class T> std::unique_ptr<T> NewThemeEntry() {
    auto entry = std::make_unique<T>(TThemeEntryKey());
    TSPThemeControl& base = *entry;
    base.SetDefaults();
    base.InitFields();
    return entry;
}

// Entries of HFaders, Knobs and VFaders: a knob, or a slider moving up or across.
class TSPThemeFader : public TSPThemeControl {
public:
    using TSPThemeControl::TSPThemeControl;
    // The knob look while IsSlider is false, the slider look while it is true.
    void SetDefaults() override;
    void LoadFromStream(TStream& Stream, std::uint32_t& Version) override;
    void SaveToStream(TStream& Stream) const override;
    void Assign(const TSPThemeControl& Source) override;

    void SetHorizontal(bool Value) { Horizontal = Value; }
    void SetPointerStyle(std::uint8_t Value) { PointerStyle = Value; }
    void SetIsSlider(bool Value) { IsSlider = Value; }
    void SetPointerWidth(std::int32_t Value) { PointerWidth = Value; }
    void SetPointerColor(TColor Value) { PointerColor = Value; }

    bool Horizontal = false;
    // 0 a dot, 1 a line, 2 none.
    std::uint8_t PointerStyle = 0;
    bool IsSlider = false;
    std::int32_t PointerWidth = 0;
    TColor PointerColor = 0;

protected:
    void InitFields() override;
};

// Entries of the three meter lists: level meters and LEDs, which take their place on a panel but
// draw nothing.
class TSPThemeVUMeter : public TSPThemeControl {
public:
    using TSPThemeControl::TSPThemeControl;
    void SetDefaults() override;
    void LoadFromStream(TStream& Stream, std::uint32_t& Version) override;
    void SaveToStream(TStream& Stream) const override;
    void Assign(const TSPThemeControl& Source) override;

    void SetIsLED(bool Value) { IsLED = Value; }
    void SetHorizontal(bool Value) { Horizontal = Value; }

    bool IsLED = false;
    bool Horizontal = false;

protected:
    // The meter's look once more: each of its setters has already notified once.
    void InitFields() override { SetDefaults(); }
};

class TSPThemeSwitch : public TSPThemeControl {
public:
    using TSPThemeControl::TSPThemeControl;
    void SetDefaults() override;
};

class TSPThemeLabel : public TSPThemeControl {
public:
    using TSPThemeControl::TSPThemeControl;
    void SetDefaults() override;
};

class TSPThemeSurface : public TSPThemeControl {
public:
    using TSPThemeControl::TSPThemeControl;
    void SetDefaults() override;
};

class TSPThemeValueEdit : public TSPThemeControl {
public:
    using TSPThemeControl::TSPThemeControl;
    void SetDefaults() override;
};

// Buttons, envelopes and scopes keep the base look.
class TSPThemeButton : public TSPThemeControl {
public:
    using TSPThemeControl::TSPThemeControl;
};

class TSPThemeEnvelope : public TSPThemeControl {
public:
    using TSPThemeControl::TSPThemeControl;
};

class TSPThemeScope : public TSPThemeControl {
public:
    using TSPThemeControl::TSPThemeControl;
};
