#pragma once

// Where a fuzz target's replay test finds its inputs, and the name its test suite carries
// (WaveReaderFuzz for wave_reader). The replay test is compiled once for every target; each
// replay program defines these in replay_places.cpp, built with the program's own folders.
struct FuzzReplayPlaces {
    const char* suite;
    const char* seeds;
    const char* cases;
};

extern const FuzzReplayPlaces kFuzzReplayPlaces;
