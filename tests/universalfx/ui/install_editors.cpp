// The effect units and multi-effects these tests make get the program's editors.
#include "effects/ui/synthcard_fx_editor.h"
#include "plugin/ui/plugin_x_editor.h"
#include "universalfx/ui/gfx_editor.h"

namespace {

const bool kUniversalfxTestEditorsInstalled = [] {
    InstallPluginXEditor();
    InstallEffectUnitEditors();
    InstallMultiEffectEditors();
    return true;
}();

} // namespace
