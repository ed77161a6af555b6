/*
 * Looks up chosen indexes in the plug-in's name functions and compares the texts. The rows
 * concentrate on the edges, where a last name is followed by an index that must give the fallback
 * text.
 */
#include "plugin/enum_names.h"

#include <functional>
#include <gtest/gtest.h>

TEST(EnumNamesTest, EachTableNamesItsIndexesAndNothingOutside) {
    struct NameCase {
        const char* Table;
        // One signature for every row; SynthNameTable takes two arguments, so lambdas fix its
        // first one and cast the index to unsigned.
        std::function<std::string(int32_t)> Name;
        int32_t Index;
        const char* Expected;
    };
    // The fallback differs by function: FMAlgorithmName gives "None" for -1 and 4, while
    // WaveShapeName gives "" for 35. An empty text can also lie inside a table: WaveShapeName has
    // none at 29 although 34 is "Fuzz5".
    const NameCase cases[] = {
        {"FMAlgorithmName", FMAlgorithmName, -1, "None"},
        {"FMAlgorithmName", FMAlgorithmName, 4, "None"},
        {"FMAlgorithmName", FMAlgorithmName, 3, "O(M+M(M))"},
        {"WaveShapeName", WaveShapeName, 29, ""},
        {"WaveShapeName", WaveShapeName, 26, "PeakInv"},
        {"WaveShapeName", WaveShapeName, 34, "Fuzz5"},
        {"WaveShapeName", WaveShapeName, 35, ""},
        {"DistortionTypeName", DistortionTypeName, 0, ""},
        {"DistortionTypeName", DistortionTypeName, 15, "SynDist3"},
        {"FilterTypeName", FilterTypeName, 50, "LPLow4"},
        {"FilterTypeName", FilterTypeName, 51, ""},
        {"FilterTypeName", FilterTypeName, 43, "1/f"},
        {"CurveName", CurveName, 32, "+Ripple"},
        {"CurveName", CurveName, 33, ""},
        {"ArpDirectionName", ArpDirectionName, 10, "RND"},
        {"ReverbSizeName", ReverbSizeName, 6, "Small"},
        {"InterpolationName", InterpolationName, 6, "Point6"},
        {"LevelOctaveName", LevelOctaveName, 3, "None"},
        {"DefaultModeName", DefaultModeName, 2, "Linear"},
        {"VelocityTargetName", VelocityTargetName, 1, "To-1"},
        {"VelocityTargetName", VelocityTargetName, -1, ""},
        {"SynthNameTable (0, i)", [](int32_t i) { return SynthNameTable(0, static_cast<uint32_t>(i)); }, 119,
         "SinMulti2"},
        {"SynthNameTable (0, i)", [](int32_t i) { return SynthNameTable(0, static_cast<uint32_t>(i)); }, 120,
         ""},
        {"SynthNameTable (0, i)", [](int32_t i) { return SynthNameTable(0, static_cast<uint32_t>(i)); }, 37,
         "1/2 Wave"},
        {"SynthNameTable (1, i)", [](int32_t i) { return SynthNameTable(1, static_cast<uint32_t>(i)); }, 0,
         ""},
    };
    for (const NameCase& c : cases) {
        // The function returns a std::string, so this compares characters, not pointers.
        EXPECT_EQ(c.Name(c.Index), c.Expected) << c.Table << " (" << c.Index << ")";
    }
}
