/*
 * Loads real system libraries by file name and checks what a load leaves behind: entry points
 * after success, the missing name and an error after failure. A load succeeds only when the file
 * opens and the requested symbols are found. The load hook is shared by all LoadedLibrary objects,
 * so the test that sets it puts the earlier one back.
 */
#include "platform/loaded_library.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadedLibrary, LoadsBySonameAndFindsItsEntryPoints) {
    LoadedLibrary library;
    ASSERT_TRUE(library.Load("libm.so.6", {"cos", "sin"})) << library.Error();
    EXPECT_TRUE(library.Loaded());
    EXPECT_EQ(library.Entry<double (*)(double)>("cos")(0.0), 1.0);
    EXPECT_EQ(library.Symbol("no_such_entry_point"), nullptr);
    EXPECT_TRUE(library.MissingName().empty());

    // Moving hands over ownership, so the source reports unloaded while the target can still
    // unload the library.
    LoadedLibrary moved = std::move(library);
    EXPECT_FALSE(library.Loaded());
    EXPECT_TRUE(moved.Loaded());
    moved.Unload();
    EXPECT_EQ(moved.Symbol("cos"), nullptr);
}

TEST(LoadedLibrary, NamesWhatIsMissingAndKeepsNothingLoaded) {
    struct Case {
        const char* file;
        std::vector<std::string> symbols;
        const char* missing;
    };
    // The second library exists but lacks its middle symbol, so the load has to fail although cos
    // and sin are there.
    const Case cases[] = {
        {"libsonwick-absent.so.0", {}, "libsonwick-absent.so.0"},
        {"libm.so.6", {"cos", "lame_encode_buffer", "sin"}, "lame_encode_buffer"},
    };
    for (const Case& c : cases) {
        LoadedLibrary library;
        EXPECT_FALSE(library.Load(c.file, c.symbols));
        EXPECT_FALSE(library.Loaded());
        EXPECT_EQ(library.MissingName(), c.missing);
        EXPECT_NE(library.Error().find(c.missing), std::string::npos) << library.Error();
        EXPECT_EQ(library.FileName(), c.file);
    }
}

TEST(LoadedLibrary, TheLoadHookMakesALibraryMissingByItsFileName) {
    const auto previous =
        LoadedLibrary::SetLoadHook([](const std::string& name) { return name != "libm.so.6"; });
    LoadedLibrary refused, other;
    EXPECT_FALSE(refused.Load("libm.so.6", {"cos"}));
    EXPECT_EQ(refused.MissingName(), "libm.so.6");
    EXPECT_TRUE(other.Load("libc.so.6", {"strlen"})) << other.Error();
    LoadedLibrary::SetLoadHook(previous);
    // The same object can load again after a refusal.
    EXPECT_TRUE(refused.Load("libm.so.6", {"cos"}));
}

} // namespace
