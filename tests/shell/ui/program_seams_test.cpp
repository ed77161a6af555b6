// The program installs every service its headless code can ask for, and every built-in effect
// can be made by the name the effect loader knows it by.
#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "base/input_box.h"
#include "effects/effect_family.h"
#include "engine/engine_services.h"
#include "engine/sound_engine.h"
#include "platform/service_slot.h"
#include "plugin/plugin_editor.h"
#include "program_fixture.h"
#include "shell/ui/main_form.h"
#include "shell/ui/startup_window.h"
#include "support/modal_dialog.h"
#include "universalfx/section_units.h"
#include "universalfx/universal_fx.h"
#include "vsthost/vst_editor_window.h"

namespace {

// "seam: member" for every member that is empty and not marked optional.
std::vector<std::string> EmptyRequiredMembers() {
    std::vector<std::string> empty;
    for (const TSeamState& seam : ServiceSeams()) {
        for (const TSeamMemberState& member : seam.Members) {
            if (!member.Filled && !member.Optional) {
                empty.push_back(seam.Name + ": " + member.Name);
            }
        }
    }
    return empty;
}

// The built-in units by module file name: the family table's, the sections' own units and the
// multi-effect, each from the table of the library that holds it, not from what was registered.
std::vector<TEffectUnitInfo> BuiltInUnits() {
    std::vector<TEffectUnitInfo> units;
    std::set<std::string> names;
    std::vector<TEffectUnitInfo> all = EffectUnits();
    all.insert(all.end(), SectionUnits().begin(), SectionUnits().end());
    all.push_back(TUniversalFX::Info());
    for (const TEffectUnitInfo& unit : all) {
        if (names.insert(unit.ModuleFileName).second) {
            units.push_back(unit);
        }
    }
    return units;
}

// "effect factory: <module file name>" for every built-in unit whose name finds no factory, or
// another unit's.
std::vector<std::string> MissingEffectFactories() {
    std::vector<std::string> missing;
    for (const TEffectUnitInfo& unit : BuiltInUnits()) {
        if (FindEffectFactory(unit.ModuleFileName) != unit.Factory) {
            missing.push_back(std::string("effect factory: ") + unit.ModuleFileName);
        }
    }
    return missing;
}

// What the start-up must leave in place: every required seam member and every effect factory.
std::vector<std::string> StartUpGaps() {
    std::vector<std::string> gaps = EmptyRequiredMembers();
    const std::vector<std::string> factories = MissingEffectFactories();
    gaps.insert(gaps.end(), factories.begin(), factories.end());
    return gaps;
}

// Unregisters a module's factory; the answer registers it again.
std::function<void()> WithoutFactory(const char* module) {
    const TEffectFactory factory = FindEffectFactory(module);
    UnregisterEffectFactory(module);
    return [module, factory] { RegisterEffectFactory(module, factory); };
}

TEST_F(ProgramTest, TheProgramsStartUpFillsEverySeamAndTheCheckFindsAMemberLeftEmpty) {
    driver.reset();
    MessageBoxAnswerer boxes;
    ASSERT_TRUE(StartAsProgram());
    ASSERT_NE(startup->MainForm(), nullptr);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{}) << "the start-up on the real drivers asked nothing";
    EXPECT_EQ(StartUpGaps(), std::vector<std::string>{});
    // Thirty-seven units and the multi-effect: the built-in items of the Effects menu.
    EXPECT_EQ(BuiltInUnits().size(), 38u);

    struct Case {
        const char* empty;
        std::function<std::function<void()>()> emptyIt;
    };
    const Case cases[] = {
        {"input box: ask",
         [] {
             const InputBoxHandler before = SetInputBoxHandler({});
             return [before] { SetInputBoxHandler(before); };
         }},
        {"sound engine services: showBusyCursor",
         [] {
             SoundEngineServices services = CurrentSoundEngineServices();
             const SoundEngineServices before = services;
             services.showBusyCursor = nullptr;
             SetSoundEngineServices(services);
             return [before] { SetSoundEngineServices(before); };
         }},
        {"VST plug-in window: show",
         [] {
             VstEditorWindowHandler handler = CurrentVstEditorWindow();
             const VstEditorWindowHandler before = handler;
             handler.show = nullptr;
             SetVstEditorWindowHandler(handler);
             return [before] { SetVstEditorWindowHandler(before); };
         }},
        {"Built-in plug-in editor: EffectUnit",
         [] {
             TPluginEditorHandler handler = CurrentPluginEditorHandler();
             const TPluginEditorHandler before = handler;
             handler.EffectUnit = nullptr;
             SetPluginEditorHandler(handler);
             return [before] { SetPluginEditorHandler(before); };
         }},
        {"effect factory: UNIT15.DLL", [] { return WithoutFactory("UNIT15.DLL"); }},
        {"effect factory: UNIT08.DLL", [] { return WithoutFactory("UNIT08.DLL"); }},
        {"effect factory: UNIT01.DLL", [] { return WithoutFactory("UNIT01.DLL"); }},
    };
    for (const Case& c : cases) {
        const std::function<void()> putBack = c.emptyIt();
        EXPECT_EQ(StartUpGaps(), std::vector<std::string>{c.empty});
        putBack();
    }
    EXPECT_EQ(StartUpGaps(), std::vector<std::string>{});
}

} // namespace
