#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the JACK setup dialog shows of a server, computed apart from the window so that each rule
// can be checked on a table.

// The sample rates the dialog asks about, in the order it lists them: 11025, 16000, 22050, 32000,
// 44100, 48000, 88200, 96000 and 192000 Hz.
const std::vector<int32_t>& SetupProbeRates();
// Those of them the server can run at.
std::vector<int32_t> OfferedSampleRates(const std::function<bool(int32_t rate)>& canRun);

// One line per pair of channels: "a / b". A last channel without a partner stands alone on the
// input side ("c") and ends with the separator on the output side ("c / ").
std::vector<std::string> ChannelPairLines(const std::vector<std::string>& names, bool output);

// "version : $" and eight hexadecimal digits: the library's major, minor and micro numbers one
// byte each ("1.9.21" gives "version : $00010915"); zeros for a version that cannot be read.
std::string VersionLabelText(const std::string& version);

// The hidden buffer list: JACK runs every client at the server's one period, so the minimum,
// maximum and preferred sizes are that period and there is no granularity.
std::vector<std::string> BufferSizeLines(int32_t period);
