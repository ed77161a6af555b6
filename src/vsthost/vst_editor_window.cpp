#include "vsthost/vst_editor_window.h"

#include "platform/service_slot.h"

template <> TSeamDescription<VstEditorWindowHandler> DescribeSeam() {
    // A host without a window tells its wrapper it has none to show, so each member may be empty.
    return {"VST plug-in window",
            {
                OptionalSeamMember<&VstEditorWindowHandler::show>("show"),
                OptionalSeamMember<&VstEditorWindowHandler::bringToFront>("bringToFront"),
                OptionalSeamMember<&VstEditorWindowHandler::close>("close"),
                OptionalSeamMember<&VstEditorWindowHandler::resizeEditor>("resizeEditor"),
                OptionalSeamMember<&VstEditorWindowHandler::showParamValue>("showParamValue"),
                OptionalSeamMember<&VstEditorWindowHandler::refreshPrograms>("refreshPrograms"),
                OptionalSeamMember<&VstEditorWindowHandler::selectProgram>("selectProgram"),
            }};
}

VstEditorWindowHandler SetVstEditorWindowHandler(VstEditorWindowHandler handler) {
    return ServiceSlot<VstEditorWindowHandler>::Instance().Install(std::move(handler));
}

VstEditorWindowHandler CurrentVstEditorWindow() {
    return ServiceSlot<VstEditorWindowHandler>::Instance().Current();
}
