#include "vsthost/vst_editor_window.h"

#include "platform/service_slot.h"

template <> TSeamDescription<VstEditorWindowHandler> DescribeSeam() {
    // The program installs every member: without them a plug-in's editor would never open. A host
    // without windows (a test, a tool) leaves the seam empty and tells its wrapper it has none.
    return {"VST plug-in window",
            {
                SeamMember<&VstEditorWindowHandler::show>("show"),
                SeamMember<&VstEditorWindowHandler::bringToFront>("bringToFront"),
                SeamMember<&VstEditorWindowHandler::close>("close"),
                SeamMember<&VstEditorWindowHandler::resizeEditor>("resizeEditor"),
                SeamMember<&VstEditorWindowHandler::showParamValue>("showParamValue"),
                SeamMember<&VstEditorWindowHandler::refreshPrograms>("refreshPrograms"),
                SeamMember<&VstEditorWindowHandler::selectProgram>("selectProgram"),
            }};
}

VstEditorWindowHandler SetVstEditorWindowHandler(VstEditorWindowHandler handler) {
    return ServiceSlot<VstEditorWindowHandler>::Instance().Install(std::move(handler));
}

VstEditorWindowHandler CurrentVstEditorWindow() {
    return ServiceSlot<VstEditorWindowHandler>::Instance().Current();
}
