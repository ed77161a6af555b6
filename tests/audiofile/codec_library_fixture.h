#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audiofile/codec_libraries.h"
#include "base/message_boxes.h"
#include "platform/loaded_library.h"

// Runs each test with the codec libraries unloaded at its start and end, the libraries named in
// missing refused, and the messages collected.
class CodecLibraryFixture : public testing::Test {
protected:
    void SetUp() override {
        FreeCodecLibraries();
        auto keep = [this](const std::string& t) { messages.push_back(t); };
        previousBoxes = SetMessageBoxHandler({keep, [](const std::string&) { return false; }, keep, keep});
        previousHook =
            LoadedLibrary::SetLoadHook([this](const std::string& name) { return !missing.count(name); });
    }
    void TearDown() override {
        FreeCodecLibraries();
        LoadedLibrary::SetLoadHook(previousHook);
        SetMessageBoxHandler(previousBoxes);
    }
    void InitAll() {
        InitVorbisDll();
        InitMp3Encoders();
        InitMpgLib();
        InitLibSndFile();
    }
    // Loads every codec library but those named in without.
    void Load(std::set<std::string> without = {}) {
        FreeCodecLibraries();
        missing = std::move(without);
        InitAll();
    }

    std::set<std::string> missing;
    std::vector<std::string> messages;
    MessageBoxHandler previousBoxes;
    LoadedLibrary::LoadHook previousHook;
};
