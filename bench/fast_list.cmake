sw_benchmark(fast_list LINK sw_controls)
