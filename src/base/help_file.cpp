/*
 * Connects the help command to the desktop viewer. The hook is counted: CreateHelpHook installs it
 * for the first user and ReleaseHelpHook removes it with the last, so a call of InitHelpFile also
 * needs a release. A request then runs OpenContents, which hands gHelpFile to the viewer handler.
 */
#include "base/help_file.h"

#include <filesystem>
#include <utility>

#include "base/folders.h"
#include "base/help_command.h"
#include "platform/service_slot.h"

template <> TSeamDescription<HelpViewerHandler> DescribeSeam() {
    return {"help viewer",
            {
                SeamMember<&HelpViewerHandler::open>("open"),
            }};
}

std::string gHelpFile;

namespace {

constexpr char kContentsPage[] = "Help/Plovera.html";
int gHookUsers = 0;

void OpenContents() {
    if (const auto viewer = ServiceSlot<HelpViewerHandler>::Instance().Current(); viewer.open) {
        viewer.open(gHelpFile);
    }
}

} // namespace

std::string ReadOnlyFilesDir() {
    return SONWICK_SHARE_DIR "/";
}

void InitHelpFile() {
    gHelpFile = ReadOnlyFilesDir() + kContentsPage;
    CreateHelpHook();
}

void AssignHelpFile() {
    std::error_code ec;
    if (!gDataDir.empty() && std::filesystem::is_directory(gDataDir, ec)) {
        gHelpFile = ReadOnlyFilesDir() + kContentsPage;
    }
}

void CreateHelpHook() {
    if (gHookUsers++ == 0) {
        // The context number is dropped, and gHelpFile is read when help is asked for, so a later
        // change of it counts.
        SetHelpCommandHandler({[](int) { OpenContents(); }});
    }
}

void ReleaseHelpHook() {
    // The test for users above 0 keeps a surplus release from making the count negative, after
    // which the next CreateHelpHook would not install the hook.
    if (gHookUsers > 0 && --gHookUsers == 0) {
        SetHelpCommandHandler({});
    }
}

int HelpHookUsers() {
    return gHookUsers;
}

HelpViewerHandler SetHelpViewerHandler(HelpViewerHandler handler) {
    return ServiceSlot<HelpViewerHandler>::Instance().Install(std::move(handler));
}
