/*
 * Keeps a control registered while it lives and applies its defaults on request; the first
 * ApplyDefaults() is left to subclass constructors, as it is pure virtual here.
 */
#include "controls/ui/quick_control.h"

#include "controls/control_registry.h"

TQuickControl::TQuickControl(const void* control) : control_(control) {
    RegisterQuickControl(control_);
}

TQuickControl::~TQuickControl() {
    UnregisterQuickControl(control_);
}

void TQuickControl::SetForceDefaults(bool force) {
    forceDefaults_ = force;
    if (force)
        ApplyDefaults();
}

void TQuickControl::ReapplyDefaults() {
    if (forceDefaults_)
        ApplyDefaults();
}
