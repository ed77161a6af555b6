sw_benchmark(theme_controls LINK sw_themes_ui)
