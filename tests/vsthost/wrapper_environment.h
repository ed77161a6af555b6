#pragma once

#include "../dsp/global_contexts_guard.h"
#include "base/folders.h"
#include "engine/postback.h"
#include "platform/window_messages.h"
#include "plugin/midi_names.h"
#include "plugin/params_info_manager.h"
#include "support/message_recorder.h"
#include "vsthost/vst_plugin_master.h"

#include <memory>
#include <string>

// What a wrapper finds at start-up (the program's folders, the descriptor cache, the postback
// channel, the MIDI tables and the shared contexts, put back afterwards), with every message box
// recorded.
class WrapperEnvironment {
public:
    WrapperEnvironment() {
        ForgetFolders();
        InitAppPaths();
        CreateParamsInfoManager();
        InitPostbackWindow();
        InitXsMidi();
    }
    ~WrapperEnvironment() {
        ProcessPostedMessages();
        DonePostbackWindow();
        FreeParamsInfoManager();
        ForgetFolders();
    }
    WrapperEnvironment(const WrapperEnvironment&) = delete;
    WrapperEnvironment& operator=(const WrapperEnvironment&) = delete;

    // A wrapper around Library, loaded as the effect loader loads it.
    static std::unique_ptr<TVSTPluginMaster> Wrap(const std::string& Library) {
        std::unique_ptr<TVSTPluginMaster> master(static_cast<TVSTPluginMaster*>(*CreateVSTPluginMaster()));
        master->ModuleFileName = Library;
        master->InitPlugin();
        return master;
    }

    GlobalContextsGuard contexts;
    MessageRecorder messages;
};
