// The plug-in readers' fuzz targets, replayed in the normal build: their seeds, and every input
// that once broke a check (tests/fuzz/cases/<target>/).
#include "plugin_fixture.h"
#include "plugin_fuzz.h"
#include "stored_bytes.h"
#include "support/test_env.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The parameter is a target's name, which selects both the target and its directory of stored
// cases.
class FuzzReplayTest : public testing::TestWithParam<std::string> {
protected:
    PluginEnvironment environment;

    // Each problem is a non-fatal failure, so one input can report several and the remaining
    // inputs still run.
    void Replay(const Bytes& input, const std::string& what) {
        const auto* target = sw::fuzz::FindPluginTarget(GetParam());
        // This ASSERT leaves only Replay, not the calling test, which is why the test body checks
        // the target for itself.
        ASSERT_NE(target, nullptr);
        for (const std::string& problem :
             sw::fuzz::RunPluginInput(*target, input.data(), input.size(), sw::test::ScratchDir())) {
            ADD_FAILURE() << what << ": " << problem;
        }
    }
};

TEST_P(FuzzReplayTest, SeedsAndInputsThatOnceFailedKeepEveryCheck) {
    const auto* target = sw::fuzz::FindPluginTarget(GetParam());
    ASSERT_NE(target, nullptr);
    const auto seeds = target->Seeds();
    // Without this check a target with no seeds would pass having replayed nothing.
    EXPECT_FALSE(seeds.empty());
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        Replay(seeds[i], "seed " + std::to_string(i));
    }
    // With an error code, a directory that cannot be opened yields an empty range instead of an
    // exception, so a target without stored cases still passes.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(SW_FUZZ_CASES_DIR) / GetParam(), error)) {
        Replay(ReadBytes(entry.path()), entry.path().filename().string());
    }
}

INSTANTIATE_TEST_SUITE_P(PluginReaders, FuzzReplayTest,
                         testing::Values("fxp_reader", "bank_reader", "plugin_chunk", "plugin_state",
                                         "controller_map", "pch_bank", "sub_presets"));

} // namespace
