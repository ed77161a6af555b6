sw_benchmark(convert_bits LINK sw_audiofile)
