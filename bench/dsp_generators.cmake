sw_benchmark(dsp_generators LINK sw_dsp)
