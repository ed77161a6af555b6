/*
 * Checks the theme data in memory: styles with their pictures and change notifications, the
 * entries that own two styles, and the lists that hold entries. The style tests count calls of
 * OnChange, since a style tells its user about a change through that callback and holds it back
 * between BeginUpdate and EndUpdate. The entry tests build objects with NewThemeEntry and look at
 * defaults, copying and clearing. The list tests cover index handling and the global theme
 * objects, which InitSPThemes creates and FreeSPThemes must release again, because these tests do
 * not use the fixture that would do it for them.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/message_boxes.h"
#include "themes/sp_themes.h"
#include "themes/theme_control.h"
#include "themes/theme_lists.h"

namespace {

// The resource name without its kind. LoadPicture takes the kind separately, and the style then
// reports both joined, as "SPTHEMESILVER_KNOBDEFAULT.gif".
constexpr const char* kKnobPicture = "SPTHEMESILVER_KNOBDEFAULT";

} // namespace

// Three setters run inside one update, yet a single notification arrives, and it comes from
// EndUpdate. The bitmap is likewise absent until then, so code that reads Bitmap inside an update
// has to expect null.
TEST(ThemeStyleTest, APictureLoadedInsideAnUpdateIsDecodedOnceAtEndUpdate) {
    TSPThemeControlStyle style;
    int changes = 0;
    style.OnChange = [&changes](TSPThemeControlStyle&) { ++changes; };
    style.BeginUpdate();
    style.LoadPicture(kKnobPicture, "gif");
    // The strip is 1440 pixels wide, so 48 frames make each one 1440 / 48 = 30 pixels wide, the
    // same as its height.
    style.SetFrameCount(48);
    style.SetColor(RGBColor(1, 2, 3));
    EXPECT_EQ(style.Bitmap, nullptr) << "nothing is decoded inside the update";
    EXPECT_EQ(changes, 0);
    style.EndUpdate();
    EXPECT_EQ(changes, 1);
    ASSERT_NE(style.Bitmap, nullptr);
    EXPECT_EQ(style.Bitmap->Image.size(), QSize(1440, 30));
    EXPECT_EQ(style.PictureName, "SPTHEMESILVER_KNOBDEFAULT.gif");

    // The same load without an update, for contrast: it costs two notifications where the whole
    // group above cost one.
    TSPThemeControlStyle outside;
    int outsideChanges = 0;
    outside.OnChange = [&outsideChanges](TSPThemeControlStyle&) { ++outsideChanges; };
    outside.LoadPicture(kKnobPicture, "gif");
    EXPECT_EQ(outsideChanges, 2) << "outside an update the new picture and the loaded one each notify";
}

// A failed load must leave the earlier picture in place, both its name and its decoded bitmap, and
// must not notify.
TEST(ThemeStyleTest, AMissingPictureChangesNothing) {
    TSPThemeControlStyle style;
    style.LoadPicture(kKnobPicture, "gif");
    // Counting starts after the first, successful load, so its own notifications do not disturb
    // the expected zero.
    int changes = 0;
    style.OnChange = [&changes](TSPThemeControlStyle&) { ++changes; };
    // Two ways to miss: a name that does not exist, and an existing name asked for with the wrong
    // kind.
    for (const auto& [name, kind] : {std::pair{"NO_SUCH_PICTURE", "gif"}, {kKnobPicture, "jpg"}}) {
        style.LoadPicture(name, kind);
        EXPECT_EQ(style.PictureName, "SPTHEMESILVER_KNOBDEFAULT.gif") << name << " " << kind;
        ASSERT_NE(style.Bitmap, nullptr);
    }
    EXPECT_EQ(changes, 0);
}

// SetTransparent stores the flag but leaves the existing bitmap as it is. The bitmap takes the
// flag over when Changed runs, so a caller who needs the effect immediately has to trigger a
// change.
TEST(ThemeStyleTest, TransparencyTakesEffectAtTheNextChange) {
    TSPThemeControlStyle style;
    style.LoadPicture(kKnobPicture, "gif");
    ASSERT_FALSE(style.Bitmap->Transparent);
    style.SetTransparent(true);
    EXPECT_FALSE(style.Bitmap->Transparent);
    style.Changed();
    EXPECT_TRUE(style.Bitmap->Transparent);
}

TEST(ThemeStyleTest, ShadingSettersNotifyOnlyWhenTheValueChanges) {
    TSPThemeControlStyle style;
    int changes = 0;
    style.OnChange = [&changes](TSPThemeControlStyle&) { ++changes; };
    // These are the values a new style already has, so the three calls change nothing and must
    // stay silent.
    style.SetBevelContrast(0);
    style.SetGradientContrast(0);
    style.SetIgnorePicture(false);
    EXPECT_EQ(changes, 0);
    // Each of these differs from the stored value and notifies once, which gives 3. The contrast
    // may be negative.
    style.SetBevelContrast(10);
    style.SetGradientContrast(-16);
    style.SetIgnorePicture(true);
    EXPECT_EQ(changes, 3);
    style.SetColor(style.Color); // the colour setter always notifies
    EXPECT_EQ(changes, 4);
}

// A new fader reports IsSlider as true but is dressed as a knob. Code that wants the slider look
// therefore cannot rely on the flag alone.
TEST(ThemeEntryTest, AFaderMadeWithoutTheSliderBuilderHasTheKnobLookAlthoughItIsASlider) {
    const auto fader = NewThemeEntry<TSPThemeFader>();
    EXPECT_TRUE(fader->IsSlider);
    EXPECT_FALSE(fader->Horizontal);
    EXPECT_EQ(fader->PointerStyle, 1);
    EXPECT_EQ(fader->PointerWidth, 2);
    EXPECT_EQ(fader->PointerColor, clWhite);
    // The knob look: a white knob face in style B and a lit frame edge in style A.
    EXPECT_EQ(fader->StyleB->Color, clWhite);
    EXPECT_FALSE(fader->StyleB->NoBackground);
    EXPECT_EQ(fader->StyleA->FrameLightColor, RGBColor(119, 119, 119));

    // Running SetDefaults on the finished entry replaces the knob look: style B turns from white
    // to grey 153 and loses its background, and the light frame edge of style A turns black.
    fader->SetDefaults();
    EXPECT_EQ(fader->StyleB->Color, RGBColor(153, 153, 153));
    EXPECT_TRUE(fader->StyleB->NoBackground);
    EXPECT_EQ(fader->StyleA->FrameLightColor, clBlack);
}

// A table test: each row holds a fresh entry of one class next to the values its two styles must
// start with, and one loop compares them all. A new class needs a further row here.
TEST(ThemeEntryTest, EachClassHasItsDefaultLook) {
    // One row. It owns its entry through the unique_ptr, so rows can be moved but not copied.
    struct TExpected {
        std::string Class;
        std::unique_ptr<TSPThemeControl> Entry;
        TColor ColorA, ColorB;
        int FrameWidthA, FrameWidthB;
        bool NoBackgroundA, NoBackgroundB, TransparentA, TransparentB;
        int HAlignB, VAlignB;
        TFont FontB;
        TColor InactiveB;
    };
    const TColor g204 = RGBColor(204, 204, 204), g238 = RGBColor(238, 238, 238), green = RGBColor(0, 255, 0);
    const TFont smallFonts{"Small Fonts", 7, g204, 0}, bold10{"Arial", 10, RGBColor(68, 68, 68), 1};
    std::vector<TExpected> cases;
    // Builds a row from compact arguments. The temporary is moved into the vector, which a row
    // with a unique_ptr requires, and the four flags are spread over their named fields in order.
    const auto expect = [&cases](std::string name, std::unique_ptr<TSPThemeControl> entry, TColor a, TColor b,
                                 int frameA, int frameB, std::array<bool, 4> flags, int hB, int vB,
                                 TFont font, TColor inactive) {
        cases.push_back({std::move(name), std::move(entry), a, b, frameA, frameB, flags[0], flags[1],
                         flags[2], flags[3], hB, vB, std::move(font), inactive});
    };
    // Flags: no background A and B, transparent A and B.
    expect("button", NewThemeEntry<TSPThemeButton>(), RGBColor(85, 85, 85), RGBColor(153, 153, 153), 1, 2,
           {false, false, false, false}, 1, 0, smallFonts, clBlack);
    expect("switch", NewThemeEntry<TSPThemeSwitch>(), clBlack, green, 1, 1, {true, true, true, true}, 2, 0,
           {"Arial", 8, g204, 1 | 4}, clBlack);
    expect("label", NewThemeEntry<TSPThemeLabel>(), RGBColor(210, 210, 210), clWhite, 1, 0,
           {false, false, false, false}, 1, 1, bold10, clBlack);
    expect("meter", NewThemeEntry<TSPThemeVUMeter>(), clBlack, green, 1, 0, {true, true, true, true}, 1, 2,
           smallFonts, clBlack);
    expect("surface", NewThemeEntry<TSPThemeSurface>(), RGBColor(204, 204, 204), RGBColor(51, 51, 51), 1, 0,
           {false, true, false, false}, 0, 0, bold10, clBlack);
    expect("value field", NewThemeEntry<TSPThemeValueEdit>(), clWhite, g238, 0, 0,
           {false, false, false, false}, 1, 1, {"Small Fonts", 7, clBlack, 0}, g238);
    // Taken by reference, because a row cannot be copied.
    for (const TExpected& c : cases) {
        SCOPED_TRACE(c.Class);
        const TSPThemeControlStyle& a = *c.Entry->StyleA;
        const TSPThemeControlStyle& b = *c.Entry->StyleB;
        EXPECT_EQ(a.Color, c.ColorA);
        EXPECT_EQ(b.Color, c.ColorB);
        EXPECT_EQ(a.FrameWidth, c.FrameWidthA);
        EXPECT_EQ(b.FrameWidth, c.FrameWidthB);
        EXPECT_EQ(a.NoBackground, c.NoBackgroundA);
        EXPECT_EQ(b.NoBackground, c.NoBackgroundB);
        EXPECT_EQ(a.Transparent, c.TransparentA);
        EXPECT_EQ(b.Transparent, c.TransparentB);
        EXPECT_EQ(b.HAlign, c.HAlignB);
        EXPECT_EQ(b.VAlign, c.VAlignB);
        EXPECT_EQ(b.Font.Name, c.FontB.Name);
        EXPECT_EQ(b.Font.Size, c.FontB.Size);
        EXPECT_EQ(b.Font.Color, c.FontB.Color);
        EXPECT_EQ(b.Font.Style, c.FontB.Style);
        EXPECT_EQ(b.InactiveTextColor, c.InactiveB);
        // Shared by all six classes: one frame and no picture in style A until something is
        // loaded.
        EXPECT_EQ(a.FrameCount, 1);
        EXPECT_TRUE(a.Picture.Empty());
    }
}

// PushAlignment and PopAlignment bracket a temporary change of alignment. Here style A goes from 1
// and 0 to 0 and 2 and back again.
TEST(ThemeEntryTest, AlignmentsPushedAndPoppedComeBackWithoutANotification) {
    const auto entry = NewThemeEntry<TSPThemeSwitch>();
    int changes = 0;
    // Installed before the push, so a notification from the push, the setters or the pop would be
    // counted.
    entry->StyleA->OnChange = [&changes](TSPThemeControlStyle&) { ++changes; };
    entry->PushAlignment();
    entry->StyleA->SetHAlign(0);
    entry->StyleA->SetVAlign(2);
    entry->PopAlignment();
    EXPECT_EQ(entry->StyleA->HAlign, 1);
    EXPECT_EQ(entry->StyleA->VAlign, 0);
    // The pair must leave no update open, as an open update would hold back later notifications of
    // this style.
    EXPECT_EQ(entry->StyleA->UpdateCount, 0);
    EXPECT_EQ(changes, 0);
}

TEST(ThemeEntryTest, AssignCopiesTheStylesAndTheFadersOwnFields) {
    const auto source = NewThemeEntry<TSPThemeFader>();
    source->SetName("Copied");
    source->StyleA->LoadPicture(kKnobPicture, "gif");
    source->StyleA->SetFrameCount(48);
    // Written straight into the field, without the setter, to show that Assign copies what is
    // stored.
    source->StyleB->BevelContrast = -12;
    source->SetIsSlider(false);
    source->SetPointerColor(RGBColor(9, 8, 7));
    const auto copy = NewThemeEntry<TSPThemeFader>();
    copy->Assign(*source);
    EXPECT_EQ(copy->Name, "Copied");
    EXPECT_EQ(copy->StyleA->PictureName, "SPTHEMESILVER_KNOBDEFAULT.gif");
    EXPECT_EQ(copy->StyleA->FrameCount, 48);
    ASSERT_NE(copy->StyleA->Bitmap, nullptr);
    EXPECT_EQ(copy->StyleB->BevelContrast, -12);
    EXPECT_FALSE(copy->IsSlider);
    EXPECT_EQ(copy->PointerColor, RGBColor(9, 8, 7));

    // A switch has no pointer fields to receive, so the assignment must cope with a source of
    // another class.
    const auto switchEntry = NewThemeEntry<TSPThemeSwitch>();
    switchEntry->Assign(*source); // only the styles and the name from another class
    EXPECT_EQ(switchEntry->Name, "Copied");
}

TEST(ThemeEntryTest, ClearPicturesLeavesBothStylesWithoutPictures) {
    const auto entry = NewThemeEntry<TSPThemeSwitch>();
    entry->StyleA->LoadPicture(kKnobPicture, "gif");
    entry->StyleB->LoadPicture(kKnobPicture, "gif");
    entry->ClearPictures();
    for (const TSPThemeControlStyle* style : {entry->StyleA.get(), entry->StyleB.get()}) {
        EXPECT_TRUE(style->Picture.Empty());
        EXPECT_EQ(style->Bitmap, nullptr);
        // Clearing sets the frame count to -1, not to the 1 that a new entry starts with.
        EXPECT_EQ(style->FrameCount, -1);
        EXPECT_EQ(style->PictureName, "");
    }
}

// Past the end the index wraps by the number of entries: with 3 entries, 3 gives entry 0 and 7
// gives 7 % 3 = 1. Negative indices need their own check, because in C++ -4 % 3 is -1 and not a
// valid position.
TEST(ThemeListTest, GetThemeStyleWrapsPastTheEndAndRefusesNegativeIndices) {
    TSPThemeSwitches list(nullptr);
    EXPECT_EQ(GetThemeStyle(&list, 0), nullptr) << "an empty list has no entry";
    for (int i = 0; i < 3; ++i)
        list.AddEntry(list.EntryClass());
    const struct {
        int index;
        int expected; // -1: none
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, -1}, {-4, -1}};
    for (const auto& c : cases) {
        TSPThemeControl* found = GetThemeStyle(&list, c.index);
        if (c.expected < 0)
            EXPECT_EQ(found, nullptr) << c.index;
        else
            EXPECT_EQ(found, list.GetEntry(c.expected)) << c.index;
    }
    EXPECT_NE(dynamic_cast<TSPThemeSwitch*>(list.GetEntry(0)), nullptr)
        << "the list makes entries of its class";
}

TEST(ThemeListTest, GetAItemOutsideTheListAnswersNoneWithOneMessage) {
    InitSPThemes();
    int boxes = 0;
    // Each of the four kinds of message box only counts itself, and the one that asks a question
    // answers false. The old handler is kept to be put back.
    const MessageBoxHandler previous = SetMessageBoxHandler(
        {[&](const std::string&) { ++boxes; }, [&](const std::string&) { return ++boxes, false; },
         [&](const std::string&) { ++boxes; }, [&](const std::string&) { ++boxes; }});
    testing::internal::CaptureStderr();
    TSPTheme* theme = gSPThemes->GetAItem(5);
    const std::string reported = testing::internal::GetCapturedStderr();
    // Restored before the checks, since the lambdas refer to the local counter and must not
    // outlive this test.
    SetMessageBoxHandler(previous);
    EXPECT_EQ(theme, nullptr);
    EXPECT_EQ(reported, "EXCEPTION in  TFastList.Get() - Index = 5\n");
    EXPECT_EQ(boxes, 0);
    // Index 4 still works, so the list holds five themes and 5 is the first index past its end.
    EXPECT_EQ(gSPThemes->GetAItem(4)->Name, "Blue Plovera Theme");
    FreeSPThemes();
}

// Releasing must set all four globals to null, so that the second call finds nothing left to free.
TEST(ThemeListTest, FreeSPThemesTwiceDoesNothingTheSecondTime) {
    InitSPThemes();
    ASSERT_NE(gSPThemeBitmap, nullptr);
    EXPECT_EQ(gSPThemeBitmap->size(), QSize(100, 100));
    EXPECT_EQ(gSPThemeBitmap->pixel(50, 50), qRgb(255, 255, 255));
    FreeSPThemes();
    FreeSPThemes();
    EXPECT_EQ(gSPThemes, nullptr);
    EXPECT_EQ(gSPThemeLock, nullptr);
    EXPECT_EQ(gSPThemeCanvas, nullptr);
    EXPECT_EQ(gSPThemeBitmap, nullptr);
}
