#include "program_fixture.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/help_file.h"
#include "shell/ui/help_viewer.h"
#include "shell/ui/main_form.h"
#include "shell/ui/startup_window.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// PATH holds only the given folder while it lives.
class PathScope {
public:
    explicit PathScope(const fs::path& folder) : previous_(std::getenv("PATH")) {
        setenv("PATH", folder.c_str(), 1);
    }
    ~PathScope() { setenv("PATH", previous_.c_str(), 1); }

private:
    std::string previous_;
};

// Waits until no help page opener of the frame runs any more, and the boxes it caused are shown.
void WaitForOpeners(QWidget& frame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!frame.findChildren<QProcess*>().isEmpty() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Help > Contents and F1, once each, with the desktop's opener (xdg-open) finding no viewer, with
// no opener at all, and with one that opens the page: without a viewer each request is told
// once, with the page's path; a viewer that takes the page is told nothing.
TEST_F(ProgramTest, HelpWithoutAViewerTellsOncePerRequestWhichPageFailed) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    InstallHelpViewer(&frame);
    frame.show();
    QApplication::setActiveWindow(&frame);
    frame.setFocus();
    const std::string told = "error: No program could open the help page " + gHelpFile + ".";
    struct Case {
        const char* name;
        const char* opener; // the xdg-open script, or none
        bool viewer;
    };
    const Case cases[] = {
        {"an opener without a viewer",
         "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n", false},
        {"no opener", nullptr, false},
        {"a viewer", "#!/bin/sh\necho \"$1\" >> \"${0%/*}/opened\"\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bin = sw::test::ScratchDir() / "bin";
        fs::remove_all(bin);
        fs::create_directories(bin);
        if (c.opener != nullptr) {
            std::ofstream(bin / "xdg-open") << c.opener;
            fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        }
        const PathScope path(bin);
        messages.boxes.clear();
        frame.Contents1->trigger();
        WaitForOpeners(frame);
        QTest::keyClick(&frame, Qt::Key_F1);
        WaitForOpeners(frame);
        if (c.viewer) {
            EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front();
            std::ifstream opened(bin / "opened");
            std::string first, second;
            std::getline(opened, first);
            std::getline(opened, second);
            EXPECT_EQ(first, gHelpFile);
            EXPECT_EQ(second, gHelpFile);
        } else {
            EXPECT_EQ(messages.boxes, (std::vector<std::string>{told, told}));
        }
    }
}

} // namespace
