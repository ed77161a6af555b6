// A fuzz target in the normal build: its seeds and every input that once made it fail run through
// it again, so that the target's own checks (and the sanitizers of `make asan`) judge each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_places.h"
#include "support/test_env.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

class FuzzReplay : public testing::Test {
public:
    void TestBody() override;
};

void FuzzReplay::TestBody() {
    // The target writes the seeds it makes itself into an empty corpus folder, as under libFuzzer.
    const fs::path corpus = sw::test::ScratchDir() / "corpus";
    fs::create_directories(corpus);
    std::string program = "replay", folder = corpus.string();
    char* arguments[] = {program.data(), folder.data(), nullptr};
    int argc = 2;
    char** argv = arguments;
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> inputs;
    for (const fs::path& source :
         {corpus, fs::path(kFuzzReplayPlaces.seeds), fs::path(kFuzzReplayPlaces.cases)}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(source, ec)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no seeds";
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        std::ifstream in(input, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(0, LLVMFuzzerTestOneInput(bytes.data(), bytes.size()));
    }
}

// Registered by hand, not by TEST: the suite carries the name of the program's target, which
// each program gives (replay_places.cpp), and this source is compiled once for all of them.
const bool kRegistered =
    (testing::RegisterTest(kFuzzReplayPlaces.suite, "TheSeedsAndEveryInputThatOnceFailedRunClean", nullptr,
                           nullptr, __FILE__, __LINE__, []() -> testing::Test* { return new FuzzReplay; }),
     true);

} // namespace
