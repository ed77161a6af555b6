// Every test process of this folder keeps the audio temporary files in its own scratch folder.
#include <gtest/gtest.h>

#include "base/folders.h"
#include "support/test_env.h"

namespace {

class AudioTempDirEnvironment : public testing::Environment {
public:
    void SetUp() override { gAudioTempDir = (sw::test::ScratchDir() / "temp").string() + "/"; }
};

const auto* const gRegistered = testing::AddGlobalTestEnvironment(new AudioTempDirEnvironment);

} // namespace
