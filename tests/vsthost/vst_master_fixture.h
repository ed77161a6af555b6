#pragma once

#include "vsthost/vst_test_support.h"
#include "wrapper_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Wrappers around the test plug-in.
class VstMasterTest : public testing::Test {
protected:
    static std::unique_ptr<TVSTPluginMaster> Wrap(const std::string& library = kTestVstPlugin) {
        return WrapperEnvironment::Wrap(library);
    }

    // The short messages queued for the plug-in from the First on, as hex bytes ("B0 65 02").
    static std::vector<std::string> QueuedMessages(TVSTPluginMaster& master, int First) {
        std::vector<std::string> queued;
        const TVstMidiQueue& queue = master.Host->MidiQueue();
        for (int i = First; i < queue.Queued(); ++i) {
            const char* data = queue.Event(i).midiData;
            char text[12];
            std::snprintf(text, sizeof text, "%02X %02X %02X", static_cast<unsigned char>(data[0]),
                          static_cast<unsigned char>(data[1]), static_cast<unsigned char>(data[2]));
            queued.push_back(text);
        }
        return queued;
    }

    WrapperEnvironment environment;
    MessageRecorder& messages = environment.messages;
};
