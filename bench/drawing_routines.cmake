sw_benchmark(drawing_routines LINK sw_controls)
