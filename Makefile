# Front door for building, running, testing and benchmarking Sonwick.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# ccache takes the headers a compile read from the compiler's own dependency file instead of
# running the preprocessor once more for each compile it has no result for: a cold build
# preprocesses every source once instead of twice. Results are shared with the other mode.
export CCACHE_DEPEND := true

.PHONY: setup configure build run run-l test bench asan tsan fuzz clean

setup:
	@scripts/setup

CONFIGURE = cmake -S . -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache

$(BUILD)/build.ninja:
	$(CONFIGURE) -B $(BUILD) $(CMAKE_FLAGS)

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/shell/sonwick

run-l: build
	$(BUILD)/src/shell/sonwick_l

# The benchmarks are built too, not run: a change that breaks one fails the tests.
test: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	scripts/check-format
	scripts/check-layers $(BUILD)
	scripts/run-tests $(BUILD) $(JOBS)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	scripts/run-benchmarks $(BUILD)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer. Leaks that system
# libraries keep on their own are passed over as tests/leak_suppressions.txt names them. Undefined
# behaviour fails the test that shows it: by default UBSan only prints, and ctest hides the output
# of a test that passes. A Debug build under both sanitizers runs the tests several times slower
# than the optimised build (the DSP program, a minute of noise through every filter at every
# corner, takes far more than ten minutes), so a program's one shuffled process gets an hour, and
# each test alone ASAN_TEST_TIMEOUT seconds. A test carries its limit from the configure, so the
# build folder is configured each time: one made before takes a changed limit too.
asan: export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/leak_suppressions.txt
asan: export UBSAN_OPTIONS = halt_on_error=1:print_stacktrace=1
asan: export SHUFFLED_TIMEOUT = 3600
ASAN_TEST_TIMEOUT = 1800
asan: setup
	$(CONFIGURE) -B build-asan -DSONWICK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
		-DSONWICK_TEST_TIMEOUT=$(ASAN_TEST_TIMEOUT)
	$(MAKE) test BUILD=build-asan

# The libFuzzer targets of tests/fuzz, built with clang in build-fuzz/; scripts/run-fuzz runs one.
fuzz: setup
	cmake -S . -B build-fuzz -G Ninja -DSONWICK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
	cmake --build build-fuzz -j $(JOBS) --target fuzz_wave_reader fuzz_document fuzz_peak_cache \
		fuzz_mp3_reader fuzz_ogg_reader fuzz_sndfile_reader fuzz_compressed_wav \
		fuzz_fxp_reader fuzz_bank_reader fuzz_plugin_chunk fuzz_plugin_state fuzz_controller_map fuzz_pch_bank \
		fuzz_sub_presets fuzz_vst_wrapper fuzz_universal_fx

# The DSP tests where blocks run on one thread while another changes them (their filter, their
# waveform, the record they share); the other DSP tests are single-threaded arithmetic.
TSAN_DSP_TESTS = SharedContext.*:MultiFilterTest.Switching*:SelectorTest.*:WaveTableTest.Concurrent*

# The documents' tests where an effect is loaded, swapped and shown while documents play on the
# engine's thread.
TSAN_DOCUMENT_TESTS = EnginePlaybackTest.*Effect*

# The engine's, the platform layer's, the plug-in framework's and the VST host's tests, the
# threaded DSP tests and the documents' effect tests under ThreadSanitizer, where audio callbacks,
# timers, registrations, locks, queues, plug-in editors, a hosted plug-in's own threads and what
# the audio thread shares meet. Each test alone gets TSAN_TEST_TIMEOUT seconds (set at every
# configure, as for asan), each program's one process an hour.
TSAN_TEST_TIMEOUT = 900
TSAN_RUN = timeout 3600
# Left out: the plug-in probe's refusal of a plug-in that stops. Built with ThreadSanitizer, the
# probe's helper carries the sanitizer's own thread, which wakes ten times a second, and the probe
# rightly counts a process whose thread keeps running as one that gets on: such a plug-in is then
# refused only by the limit on the whole opening, under another message. The other builds test it.
TSAN_SKIPPED = PluginProbe.AChildThatHangsIsKilledAndProbedAgainAtTheNextPick:PluginProbe.ASlowPluginPassesWhileOneThatStopsInAStageIsRefused:EffectLoaderVst.EachBrokenPluginIsRefusedAtEveryPickNamingItAndTheReason
tsan: setup
	$(CONFIGURE) -B build-tsan -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
		-DSONWICK_TEST_TIMEOUT=$(TSAN_TEST_TIMEOUT)
	cmake --build build-tsan -j $(JOBS) --target test_engine engine_session test_dsp test_platform test_plugin \
		test_vsthost test_document
	cd build-tsan && ctest -L '^(engine|platform|plugin|vsthost)$$' -E '^($(subst :,|,$(TSAN_SKIPPED)))$$' \
		-j $(JOBS) --output-on-failure
	$(TSAN_RUN) build-tsan/tests/engine/test_engine --gtest_shuffle
	$(TSAN_RUN) build-tsan/tests/platform/test_platform --gtest_shuffle
	$(TSAN_RUN) build-tsan/tests/plugin/test_plugin --gtest_shuffle
	$(TSAN_RUN) build-tsan/tests/vsthost/test_vsthost --gtest_filter='-$(TSAN_SKIPPED)' --gtest_shuffle
	$(TSAN_RUN) build-tsan/tests/dsp/test_dsp --gtest_filter='$(TSAN_DSP_TESTS)'
	$(TSAN_RUN) build-tsan/tests/dsp/test_dsp --gtest_filter='$(TSAN_DSP_TESTS)' --gtest_shuffle
	$(TSAN_RUN) build-tsan/tests/document/test_document --gtest_filter='$(TSAN_DOCUMENT_TESTS)'
	$(TSAN_RUN) build-tsan/tests/document/test_document --gtest_filter='$(TSAN_DOCUMENT_TESTS)' --gtest_shuffle

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
