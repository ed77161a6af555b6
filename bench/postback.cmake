sw_benchmark(postback LINK sw_engine)
