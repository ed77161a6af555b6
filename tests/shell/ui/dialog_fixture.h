/*
 * Gives each dialog test settings and handlers of its own: SetUp empties a scratch folder, opens
 * the global ini there and puts the handlers in place, and TearDown clears them again. A derived
 * fixture that overrides these calls the base SetUp first and the base TearDown last.
 */
#pragma once

#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include "base/folders.h"
#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "document/document_dialogs.h"
#include "shell/ui/parameter_dialogs.h"
#include "support/test_env.h"

inline void SavePicture(QWidget& dialog, const char* name) {
    dialog.grab().save(QString::fromStdString((sw::test::PictureOutputDir() / name).string()));
}

// Fresh settings files, the documents' dialogs installed and the help contexts asked for
// recorded, for every test.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path folder = sw::test::ScratchDir() / "dialogs";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        gSystemDir = folder.string() + "/";
        OpenGlobalIni((folder / "Plovera_D.ini").string());
        InstallParameterDialogs();
        // The handler holds a pointer to this fixture, so TearDown must replace it before the
        // fixture is destroyed.
        SetHelpCommandHandler({[this](int context) { helpContexts.push_back(context); }});
    }
    void TearDown() override {
        SetHelpCommandHandler({});
        SetDocumentDialogHandler({});
        CloseGlobalIni();
        gSystemDir.clear();
    }
    std::vector<int> helpContexts;
};
