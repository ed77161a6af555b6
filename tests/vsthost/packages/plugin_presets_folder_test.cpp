/*
 * Wraps one library from each of two packages, has the wrapper write its bank and a preset, and
 * checks on disk where both landed.
 */
#include "../wrapper_environment.h"
#include "package_libraries.h"

#include <filesystem>
#include <gtest/gtest.h>

// A hosted plug-in's factory bank and presets go into a folder of its own, named for its library,
// in the program's Plugins folder.
namespace {

namespace fs = std::filesystem;

// Compares the whole file name, and gives an empty string when the package lists no such file,
// which the test's first assertion catches.
std::string Library(const std::string& package, const std::string& file) {
    for (const std::string& path : PackageLibraries(package))
        if (fs::path(path).filename() == file)
            return path;
    return {};
}

TEST(PluginPresetsFolder, PresetsOfARealPluginLandInPluginsTitle) {
    for (const auto& [package, file] :
         {std::pair<std::string, std::string>{"lsp-plugins-vst", "para-equalizer-x16-stereo.so"},
          {"dragonfly-reverb-vst", "DragonflyRoomReverb-vst.so"}}) {
        SCOPED_TRACE(file);
        const std::string library = Library(package, file);
        ASSERT_FALSE(library.empty()) << "scripts/setup installs " << package;
        WrapperEnvironment environment;
        auto wrapper = WrapperEnvironment::Wrap(library);
        ASSERT_TRUE(wrapper->Host->Loaded()) << wrapper->Host->FailureReason();
        const fs::path folder = fs::path(gPluginsDir) / fs::path(file).stem();
        // Files left by an earlier run would satisfy the existence checks below.
        fs::remove_all(folder);
        wrapper->LoadDefaultBankIf(true);
        const fs::path preset = fs::path(wrapper->GetInstrumentName()) / "My preset.fxp";
        wrapper->SaveProgramFile(preset.string());
        // Only the bank's file name is taken from the wrapper; the folder is the one worked out
        // above.
        EXPECT_TRUE(fs::is_regular_file(folder / fs::path(wrapper->GetFactoryBankName()).filename()));
        EXPECT_TRUE(fs::is_regular_file(folder / "My preset.fxp"));
        // Appending "" adds a trailing separator, and paths with and without one compare unequal,
        // so the wrapper's name must end in it.
        EXPECT_EQ(fs::path(wrapper->GetInstrumentName()), folder / "");
        EXPECT_EQ(environment.messages.Texts(), std::vector<std::string>{});
        wrapper.reset();
        fs::remove_all(folder);
    }
}

} // namespace
