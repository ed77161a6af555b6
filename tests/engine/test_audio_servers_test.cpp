// The audio servers that the driver tests run against: a dummy JACK server per test and ALSA's
// null device in a configuration of the test's own.
#include "support/alsa_test_config.h"
#include "support/jack_server.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

jack_client_t* OpenClient(const std::string& server) {
    jack_status_t status{};
    // JackNoStartServer keeps the library from launching a server itself, which would make the
    // check for a stopped server meaningless. JackServerName makes it read the name passed as the
    // last argument.
    return jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                            server.c_str());
}

class TestJackServer : public testing::TestWithParam<sw::test::JackServerOptions> {};

TEST_P(TestJackServer, RunsAtItsRatePeriodAndChannelsAndIsTheDefaultServer) {
    // Copied, since the server changes the variable while it lives. The variable must be set
    // before the test, as a string cannot be built from null.
    const std::string before = std::getenv("JACK_DEFAULT_SERVER");
    std::string name;
    {
        sw::test::JackServer server(GetParam());
        name = server.Name();
        EXPECT_EQ(std::getenv("JACK_DEFAULT_SERVER"), name);
        jack_client_t* client = OpenClient(name);
        ASSERT_NE(client, nullptr) << server.Log();
        EXPECT_EQ(jack_get_sample_rate(client), static_cast<jack_nframes_t>(GetParam().Rate));
        EXPECT_EQ(jack_get_buffer_size(client), static_cast<jack_nframes_t>(GetParam().Period));
        // JACK names directions from the graph's side: a physical output port delivers captured
        // sound, so the count is compared with CaptureChannels.
        const char** ports = jack_get_ports(client, nullptr, nullptr, JackPortIsPhysical | JackPortIsOutput);
        int count = 0;
        // The list ends with a null entry, and is itself null when no port matches.
        while (ports && ports[count])
            ++count;
        jack_free(ports);
        EXPECT_EQ(count, GetParam().CaptureChannels);
        jack_client_close(client);
        server.Stop();
        EXPECT_FALSE(server.Running());
        EXPECT_EQ(OpenClient(name), nullptr);
    }
    // The end of the server's scope has put the former default back.
    EXPECT_EQ(std::getenv("JACK_DEFAULT_SERVER"), before);
}

INSTANTIATE_TEST_SUITE_P(Settings, TestJackServer,
                         testing::Values(sw::test::JackServerOptions{.Rate = 44100, .Period = 256},
                                         sw::test::JackServerOptions{
                                             .Rate = 96000, .Period = 32, .CaptureChannels = 3}));

std::vector<std::string> PcmHintNames() {
    // Drops ALSA's cached configuration, so that the hints come from the one in force now.
    snd_config_update_free_global();
    void** hints = nullptr;
    EXPECT_EQ(snd_device_name_hint(-1, "pcm", &hints), 0);
    std::vector<std::string> names;
    for (void** hint = hints; hint && *hint; ++hint) {
        // The caller owns the returned string, which is null when the hint has no name. It is
        // copied into the list before being freed.
        char* name = snd_device_name_get_hint(*hint, "NAME");
        names.push_back(name ? name : "");
        free(name);
    }
    snd_device_name_free_hint(hints);
    return names;
}

TEST(TestAlsaConfig, DefaultIsTheNullDeviceAndAddedDevicesAppearInOrder) {
    EXPECT_EQ(PcmHintNames(), (std::vector<std::string>{"default", "null"}));
    {
        // Added in reverse alphabetical order, to tell the order of adding from a sorted one.
        sw::test::AlsaTestConfig config({{"second", "Second card", ""}, {"first", "First card", ""}});
        EXPECT_EQ(PcmHintNames(), (std::vector<std::string>{"default", "null", "second", "first"}));
    }
    EXPECT_EQ(PcmHintNames(), (std::vector<std::string>{"default", "null"}));
    snd_pcm_t* pcm = nullptr;
    ASSERT_EQ(snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0), 0);
    snd_pcm_close(pcm);
}

} // namespace
