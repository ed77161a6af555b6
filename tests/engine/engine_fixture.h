#pragma once

#include "engine/dse_requests.h"
#include "engine/sound_engine.h"
#include "support/message_recorder.h"
#include "support/test_sound_driver.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A test that connects one client to the engine over the test driver, with a fresh settings file
// and every message box recorded (questions answered No unless the test says otherwise).
class EngineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs the test driver with the options, lets adjust change the services (drivers of other
    // kinds) before the engine starts, and connects the client.
    void Connect(TTestSoundDriverOptions options = {},
                 const std::function<void(SoundEngineServices&)>& adjust = {});
    void Disconnect();
    int32_t Request(int32_t code, std::intptr_t argument = 0, void* userData = nullptr);
    // Starts a fresh record of the message boxes, answering questions Yes or No.
    void AnswerQuestions(bool yes);

    TSPSoundEngine& Engine() { return *SoundEngine(); }
    TTestSoundDriver& Driver() { return *CurrentTestSoundDriver(); }
    TTestSoundDevice& Output(int index = 0) { return Driver().Outputs->Device(index); }
    TTestSoundDevice& Input(int index = 0) { return Driver().Inputs->Device(index); }

    TSoundEngineClient client;
    bool connected = false;
    // The codes of the notifications the client received, in order.
    std::vector<int32_t> notifications;
    std::unique_ptr<MessageRecorder> boxes = std::make_unique<MessageRecorder>();
    std::unique_ptr<TTestSoundDriverInstaller> installer;
};
