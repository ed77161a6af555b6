// The LSP plug-ins leave allocations of their own behind when they are closed and their library
// unloaded; LeakSanitizer would fail every case for memory that is not ours. Our own code stays
// leak-checked in the host's other test programs.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
