// The program installs every service its headless code can ask for.
#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "base/input_box.h"
#include "engine/engine_services.h"
#include "engine/sound_engine.h"
#include "platform/service_slot.h"
#include "program_fixture.h"
#include "shell/ui/main_form.h"
#include "shell/ui/startup_window.h"
#include "support/modal_dialog.h"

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

TEST_F(ProgramTest, TheProgramsStartUpFillsEverySeamAndTheCheckFindsAMemberLeftEmpty) {
    driver.reset();
    MessageBoxAnswerer boxes;
    ASSERT_TRUE(StartAsProgram());
    ASSERT_NE(startup->MainForm(), nullptr);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{}) << "the start-up on the real drivers asked nothing";
    EXPECT_EQ(EmptyRequiredMembers(), std::vector<std::string>{});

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
    };
    for (const Case& c : cases) {
        const std::function<void()> putBack = c.emptyIt();
        EXPECT_EQ(EmptyRequiredMembers(), std::vector<std::string>{c.empty});
        putBack();
    }
    EXPECT_EQ(EmptyRequiredMembers(), std::vector<std::string>{});
}

} // namespace
