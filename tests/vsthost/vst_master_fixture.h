#pragma once

#include "vsthost/vst_test_support.h"
#include "wrapper_environment.h"

#include <gtest/gtest.h>

// Wrappers around the test plug-in.
class VstMasterTest : public testing::Test {
protected:
    static std::unique_ptr<TVSTPluginMaster> Wrap(const std::string& library = kTestVstPlugin) {
        return WrapperEnvironment::Wrap(library);
    }

    WrapperEnvironment environment;
    MessageRecorder& messages = environment.messages;
};
