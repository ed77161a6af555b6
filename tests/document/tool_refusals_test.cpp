// The project's own tools on files the readers refuse: each prints the reader's message and ends
// with 1, never with an exception that nobody caught.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <tuple>

#include "audiofile/wave_format.h"
#include "support/document_fixture.h"

namespace {

void PutLE32(std::string& to, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        to += static_cast<char>(value >> (8 * i));
}

// A RIFF WAVE file of the given chunks, each an id, a size and its bytes.
std::string Riff(const std::vector<std::tuple<std::string, uint32_t, std::string>>& chunks) {
    std::string body = "WAVE";
    for (const auto& [id, size, bytes] : chunks) {
        body += id;
        PutLE32(body, size);
        body += bytes;
    }
    std::string file = "RIFF";
    PutLE32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string Fmt(uint16_t channels, uint32_t rate) {
    WAVEFORMATEX format{};
    MakeWaveFormat(channels, static_cast<int>(rate), 16, format);
    format.nSamplesPerSec = rate;
    return std::string(reinterpret_cast<const char*>(&format), 16);
}

class ToolRefusalsTest : public DocumentTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
        return dir + name;
    }
    // Runs command; answers its exit status and what it wrote to standard error.
    std::pair<int, std::string> Run(const std::string& command) {
        const std::string err = dir + "stderr.txt";
        const int status = std::system((command + " >/dev/null 2>" + err).c_str());
        std::ifstream in(err);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {std::istreambuf_iterator<char>(in), {}}};
    }
};

TEST_F(ToolRefusalsTest, ARefusedFileIsToldAndEndsWithOne) {
    const std::string samples(64, '\1');
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"four_channels.wav", Riff({{"fmt ", 16, Fmt(4, 44100)}, {"data", 64, samples}})},
        {"zero_rate.wav", Riff({{"fmt ", 16, Fmt(2, 0)}, {"data", 64, samples}})},
        {"no_data.wav", Riff({{"fmt ", 16, Fmt(2, 44100)}})},
        {"huge_list.wav", Riff({{"fmt ", 16, Fmt(2, 44100)}, {"LIST", 0xFFFFFFF0u, samples}})},
    };
    std::filesystem::create_directories(dir + "work");
    for (const auto& file : files) {
        const std::string in = Write(file.name, file.bytes);
        for (const std::string& command :
             {std::string(SW_WORKCOPY) + " " + in + " " + dir + "out.raw",
              std::string(SW_WAVEDOC) + " " + in + " " + dir + "work " + dir + "out.wav"}) {
            const auto [status, told] = Run(command);
            EXPECT_EQ(status, 1) << command << "\n" << told;
            EXPECT_NE(told.find(file.name), std::string::npos) << command << "\n" << told;
            EXPECT_EQ(told.find("terminate"), std::string::npos) << command << "\n" << told;
        }
    }
}

} // namespace
