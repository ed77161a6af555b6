#pragma once

#include "base/folders.h"
#include "engine/postback.h"
#include "platform/window_messages.h"
#include "plugin/params_info_manager.h"
#include "support/message_recorder.h"
#include "support/test_plugin.h"

#include <gtest/gtest.h>

// What a plug-in finds at start-up: the program's folders, the descriptor cache and the
// postback channel.
struct PluginEnvironment {
    PluginEnvironment() {
        ForgetFolders();
        InitAppPaths();
        CreateParamsInfoManager();
        InitPostbackWindow();
    }
    ~PluginEnvironment() {
        DonePostbackWindow();
        FreeParamsInfoManager();
        ForgetFolders();
    }
    PluginEnvironment(const PluginEnvironment&) = delete;
    PluginEnvironment& operator=(const PluginEnvironment&) = delete;
};

// A test plug-in of 12 parameters, with every message box recorded.
class PluginTest : public testing::Test {
protected:
    PluginEnvironment environment;
    MessageRecorder messages;
    sw::test::TTestPlugin plugin;
};
