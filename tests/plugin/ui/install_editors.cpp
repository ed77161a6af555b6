// The plug-ins these tests make get the program's editor, and TEditorUnit its own.
#include "editor_unit_editor.h"

namespace {

const bool kPluginTestEditorsInstalled = [] {
    sw::test::InstallEditorUnitEditors();
    return true;
}();

} // namespace
