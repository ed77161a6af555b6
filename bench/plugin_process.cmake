sw_benchmark(plugin_process LINK sw_plugin)
