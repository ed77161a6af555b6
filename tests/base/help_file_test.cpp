/*
 * Checks that help requests reach a replaceable viewer with the path of the contents page, and
 * that this page and the pages it names exist on disk. InitHelpFile sets gHelpFile and adds a user
 * to a shared hook count, so every call needs a matching ReleaseHelpHook.
 */
#include "base/help_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "base/folders.h"
#include "base/help_command.h"
#include "support/test_env.h"

namespace {

// Every help request, whatever its context, opens the contents page once.
TEST(HelpFile, EveryRequestOpensTheContentsPageThroughOneHook) {
    std::vector<std::string> opened;
    SetHelpViewerHandler({[&opened](const std::string& file) { opened.push_back(file); }});
    // The count is compared with its value at the start, so users left by other code in the same
    // program do not matter.
    const int users = HelpHookUsers();
    InitHelpFile();
    InitHelpFile();
    EXPECT_EQ(HelpHookUsers(), users + 2);
    EXPECT_EQ(gHelpFile, ReadOnlyFilesDir() + "Help/Plovera.html");
    EXPECT_TRUE(std::filesystem::exists(gHelpFile)) << "the contents page ships with the build";
    for (int context : {1284, 0, 1288}) {
        RunHelpCommand(context);
    }
    // Three requests give three identical entries, so the context number has no influence on the
    // page.
    EXPECT_EQ(opened, std::vector<std::string>(3, gHelpFile));

    // The handler refers to the local vector, so it is removed before that vector goes out of
    // scope.
    SetHelpViewerHandler({});
    RunHelpCommand(1284); // no viewer: nothing happens
    ReleaseHelpHook();
    ReleaseHelpHook();
    EXPECT_EQ(HelpHookUsers(), users);
}

TEST(HelpFile, TheContentsPageLinksTheOtherPages) {
    InitHelpFile();
    const std::filesystem::path folder = std::filesystem::path(gHelpFile).parent_path();
    std::ifstream contents(gHelpFile);
    const std::string text((std::istreambuf_iterator<char>(contents)), std::istreambuf_iterator<char>());
    for (const char* page : {"main-window.html", "editor-window.html", "file-dialogs.html"}) {
        EXPECT_NE(text.find(page), std::string::npos) << page;
        EXPECT_TRUE(std::filesystem::exists(folder / page)) << page;
    }
    // Balances the InitHelpFile call above, which leaves the hook count as it was found.
    ReleaseHelpHook();
}

} // namespace
