#include "base/message_boxes.h"
#include "document/wave_file_object.h"

// Rendering the selection through the effect is still to come: until then the user is told, so
// that the command is never silently without result.
void TWaveFileObject::ApplyEffect() {
    if (!EffectLoaded()) {
        return;
    }
    ShowInfo("Applying an effect to the selection is not available yet.");
}
