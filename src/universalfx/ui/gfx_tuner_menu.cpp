/*
 * Appends a "Tuner" submenu to the plug-in menu. The ticks are read from the output stage while
 * the menu is built, and choosing an item writes straight back to that stage, so a tick shows the
 * state at the time of building.
 */
#include "base/message_boxes.h"
#include "base/music_names.h"
#include "themes/theme_popup_menu.h"
#include "universalfx/gfx_synth.h"
#include "universalfx/ui/gfx_editor.h"

namespace {

constexpr int32_t kTunerNotes = 128;

} // namespace

void TGfxEditor::BuildPluginMenu(TThemeMenuItem& Menu, uint8_t Flag) {
    TPluginXEditor::BuildPluginMenu(Menu, Flag);
    if (!Engine.EngineReady) {
        return;
    }
    // The dividing bar is added only after other items, so that the menu does not begin with one.
    if (!Menu.Items.empty()) {
        Menu.Add("-");
    }
    // The handlers capture the stage inside the engine, not a local copy, so they still work after
    // this method has returned.
    TGfxOutputStage& out = Engine.OutStage;
    TThemeMenuItem& tuner = Menu.Add("Tuner");
    tuner.Add("Enabled", 0, [&out](TThemeMenuItem&) { out.TunerOn = !out.TunerOn; }).Checked = out.TunerOn;
    TThemeMenuItem& pitch = tuner.Add("Pitch");
    for (int32_t note = 0; note < kTunerNotes; ++note) {
        TThemeMenuItem& item =
            pitch.Add(MidiNoteToName(note), note, [&out](TThemeMenuItem& Item) { out.TunerNote = Item.Tag; });
        item.Checked = note == out.TunerNote;
        // A column of a dividing bar for every octave.
        item.Break = note > 0 && note % 12 == 0;
    }
    TThemeMenuItem& shape = tuner.Add("Shape");
    const char* shapes[] = {"Sine", "Saw", "Square", "Triangle"};
    // The tag is the stored shape number, 0 for sine up to 3 for triangle; reordering the names
    // would change what saved numbers mean.
    for (int32_t k = 0; k < 4; ++k) {
        shape.Add(shapes[k], k, [&out](TThemeMenuItem& Item) { out.TunerShape = Item.Tag; }).Checked =
            k == out.TunerShape;
    }
    tuner.Add("Whats This?", 0, [](TThemeMenuItem&) {
        ShowInfo(
            "The tuner is like a pitch fork. It produces a tone for tuning instruments whose pitch is "
            "not in tune. Some sounds, for example FM and physical-modelling sounds, need tuning because "
            "feedback and other side effects detune them.");
    });
}
