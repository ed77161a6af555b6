// Every caption on every unit's editor is drawn whole in its place, in the fonts the machine
// stands in with for the themes' faces: none runs under a neighbour or out of its panel.
#include "controls/font_helpers.h"
#include "effects/effect_family.h"
#include "platform/service_slot.h"
#include "platform/window_messages.h"
#include "plugin/effect_modules.h"
#include "plugin/ui/dsp_editor_panel.h"
#include "plugin/ui/internal_plugin_window.h"
#include "plugin/ui/plugin_x_editor.h"
#include "support/effect_render.h"
#include "support/message_recorder.h"
#include "support/rect_checks.h"
#include "support/test_env.h"
#include "support/themed_windows.h"
#include "themes/sp_themes.h"
#include "themes/theme_control.h"
#include "themes/theme_control_style.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_label.h"
#include "themes/theme_gui_panel.h"
#include "themes/theme_gui_state.h"
#include "universalfx/section_units.h"
#include "universalfx/universal_fx.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class UnitCaptionsTest : public testing::Test, protected sw::test::ThemedWindows {
protected:
    UnitCaptionsTest() {
        InstallPluginWindows();
        EffectUnitsStartup();
        SectionUnitsStartup();
        UniversalFxStartup();
    }

    TServiceSeamsSnapshot seams;
    MessageRecorder messages;
    std::unique_ptr<sw::test::TEffectRender> render;
};

bool IsEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

using sw::test::Describe;
using sw::test::Inside;

// Whether two rectangles, neither empty, share a pixel.
bool Overlap(const TRect& a, const TRect& b) {
    return !IsEmpty(a) && !IsEmpty(b) && sw::test::Meet(a, b);
}

std::string Name(TSPThemeGUIControl& control) {
    const std::string caption = control.GetCaption();
    return caption.empty() ? "control " + std::to_string(control.Index) : "\"" + caption + "\"";
}

// What a panel's children cover once painted: a control its picture and the captions and values
// drawn beside it.
struct TCovered {
    TSPThemeGUIControl* Control;
    TRect Place;
};

// Checks the captions of Panel and of everything in it; the body itself has no caption box.
void CheckPanel(TSPThemeGUIPanel& panel) {
    std::vector<TCovered> children;
    for (int32_t i = 0; i < panel.Controls.Count(); ++i) {
        TSPThemeGUIControl& child = *panel.Controls.GetControl(i);
        if (!child.IsVisible()) {
            continue;
        }
        children.push_back(
            {&child, child.IsPanel() ? child.BoundsRect() : UnionRect(child.BoundsRect(), child.PaintRect)});
    }
    const TRect bounds = panel.BoundsRect();
    if (!IsEmpty(panel.CaptionBox)) {
        SCOPED_TRACE("caption box of panel \"" + panel.GetCaption() + "\"");
        EXPECT_TRUE(Inside(panel.CaptionBox, bounds))
            << Describe(panel.CaptionBox) << " in " << Describe(bounds);
        for (const TCovered& child : children) {
            EXPECT_FALSE(Overlap(panel.CaptionBox, child.Place))
                << Describe(panel.CaptionBox) << " runs under " << Name(*child.Control) << " at "
                << Describe(child.Place);
        }
    }
    for (const TCovered& child : children) {
        SCOPED_TRACE(Name(*child.Control));
        if (child.Control->IsPanel()) {
            CheckPanel(static_cast<TSPThemeGUIPanel&>(*child.Control));
            continue;
        }
        EXPECT_TRUE(Inside(child.Place, bounds)) << Describe(child.Place) << " out of " << Describe(bounds);
        for (const TCovered& other : children) {
            if (other.Control != child.Control) {
                EXPECT_FALSE(Overlap(child.Place, other.Place))
                    << Describe(child.Place) << " runs under " << Name(*other.Control) << " at "
                    << Describe(other.Place);
            }
        }
        // A label cuts its text at its edge: the whole text must fit inside its margin of three.
        if (auto* label = dynamic_cast<TSPThemeGUILabel*>(child.Control); label && label->SPThemeControl()) {
            const QFontMetrics metrics(label->SPThemeControl()->StyleB->CreateFontHandle());
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(label->GetCaption())),
                      label->Width - 6)
                << "the label's text is cut";
        }
    }
}

// The pages of the tree's page groups, as (group, page).
void CollectPages(const TSPThemeGUIPanel& panel, std::set<std::pair<int16_t, int16_t>>& pages) {
    for (int32_t i = 0; i < panel.Controls.Count(); ++i) {
        const TSPThemeGUIControl& child = *panel.Controls.GetControl(i);
        if (child.IsPanel()) {
            if (child.PageGroup != 0) {
                pages.insert({child.PageGroup, child.Page});
            }
            CollectPages(static_cast<const TSPThemeGUIPanel&>(child), pages);
        }
    }
}

// The faces the themes name are drawn in the families that stand for them, installed by
// scripts/setup: a missing family would leave the choice to the font system's fallback.
TEST(ThemeFaces, AreDrawnInTheInstalledFamiliesThatStandForThem) {
    struct Face {
        const char* name;
        const char* family;
    };
    for (const Face face : {Face{"Arial", "Liberation Sans"}, Face{"Trebuchet Ms", "Liberation Sans"},
                            Face{"Verdana", "DejaVu Sans"}, Face{"Tahoma", "DejaVu Sans Condensed"},
                            Face{"Small Fonts", "DejaVu Sans"}}) {
        for (const std::uint8_t style : {std::uint8_t{0}, std::uint8_t{fsBold}}) {
            SCOPED_TRACE(std::string(face.name) + (style ? " bold" : ""));
            EXPECT_EQ(QFontInfo(CreateFontHandle(face.name, 9, style, 0)).family().toStdString(),
                      face.family);
        }
    }
}

// Every unit, and every page of a unit whose editor has pages.
TEST_F(UnitCaptionsTest, EveryCaptionOfEveryUnitEditorFitsItsPlace) {
    for (const TEffectModule& module : kEffectModules) {
        SCOPED_TRACE(module.EffectName);
        render = std::make_unique<sw::test::TEffectRender>(module.ModuleFileName);
        ASSERT_TRUE(render->Unit().ShowEditor());
        auto* window = dynamic_cast<TAForm_InternalPlugin*>(render->Unit().Window);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        Deliver();
        std::string name = module.EffectName;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        TSPThemeGUIBody& body = *EditorOf(render->Unit())->Body;
        std::set<std::pair<int16_t, int16_t>> pages;
        CollectPages(body, pages);
        // Painted as the user sees it, which places every caption; the first page as it opens.
        int shown = 0;
        const auto check = [&] {
            const QImage picture = window->grab().toImage();
            const std::string file =
                "unit_captions_" + name + (shown == 0 ? "" : "_page" + std::to_string(shown));
            EXPECT_TRUE(picture.save(
                QString::fromStdString((sw::test::PictureOutputDir() / (file + ".png")).string())));
            ++shown;
            CheckPanel(body);
        };
        check();
        for (const auto& [group, page] : pages) {
            SCOPED_TRACE("page " + std::to_string(page) + " of group " + std::to_string(group));
            body.ShowPage(group, page);
            Deliver();
            check();
        }
        window->close();
        Deliver();
        render.reset();
        Deliver();
    }
}

} // namespace
