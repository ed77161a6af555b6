sw_benchmark(numeric_helpers LINK sw_dsp)
