// A library that is no VST plug-in: it loads, but has no entry a host looks for.
extern "C" __attribute__((visibility("default"))) int sw_test_not_a_plugin() {
    return 42;
}
