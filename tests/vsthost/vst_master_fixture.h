#pragma once

#include "../dsp/global_contexts_guard.h"
#include "base/folders.h"
#include "engine/postback.h"
#include "platform/window_messages.h"
#include "plugin/midi_names.h"
#include "plugin/params_info_manager.h"
#include "support/message_recorder.h"
#include "vsthost/vst_plugin_master.h"
#include "vsthost/vst_test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// What a wrapper finds at start-up (the program's folders, the descriptor cache, the postback
// channel and the shared contexts, put back afterwards), with every message box recorded.
class VstMasterTest : public testing::Test {
protected:
    VstMasterTest() {
        ForgetFolders();
        InitAppPaths();
        CreateParamsInfoManager();
        InitPostbackWindow();
        InitXsMidi();
    }
    ~VstMasterTest() override {
        ProcessPostedMessages();
        DonePostbackWindow();
        FreeParamsInfoManager();
        ForgetFolders();
    }

    // A wrapper around the test plug-in, loaded as the effect loader loads it.
    static std::unique_ptr<TVSTPluginMaster> Wrap(const std::string& library = kTestVstPlugin) {
        std::unique_ptr<TVSTPluginMaster> master(static_cast<TVSTPluginMaster*>(*CreateVSTPluginMaster()));
        master->ModuleFileName = library;
        master->InitPlugin();
        return master;
    }

    GlobalContextsGuard contexts;
    MessageRecorder messages;
};
