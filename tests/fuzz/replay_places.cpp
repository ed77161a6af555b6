#include "replay_places.h"

// Set before any code runs, so the replay test's registration at start-up finds it.
constinit const FuzzReplayPlaces kFuzzReplayPlaces{SW_FUZZ_SUITE, SW_FUZZ_SEEDS_DIR, SW_FUZZ_CASES_DIR};
