sw_benchmark(themes LINK sw_themes)
